// Stories, ranges, the selection, fields and find/replace of the document host.
#include <gtest/gtest.h>

#include "platform/runtime/failure.h"
#include "platform/word/host_document.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {
namespace {

const std::string kB = "\x13";  // field begin
const std::string kS = "\x14";  // field separator
const std::string kE = "\x15";  // field end

class TextTest : public ::testing::Test {
 protected:
  Application app;
  Doc doc = app.AddDocument();
  Selection sel = doc.Selection();

  void SetBody(const std::string& text) {
    doc.Content().SetText(text);
    sel.SetRange(0, 0);
  }
  std::string Body() { return doc.Content().Text(); }
};

TEST_F(TextTest, NewDocumentHoldsOneParagraphMarkThatCannotBeDeleted) {
  EXPECT_EQ(Body(), "\r");
  SetBody("abc");
  EXPECT_EQ(Body(), "abc\r");
  sel.WholeStory();
  sel.Delete();
  EXPECT_EQ(Body(), "\r");
  EXPECT_EQ(doc.Data().main.paragraphs.size(), 1u);
}

TEST_F(TextTest, FieldsAddWithTextMakesCodeWithoutResultAndCountsEveryMark) {
  SetBody("ab");
  sel.SetRange(1, 1);
  Field f = doc.Fields().Add(sel.Range(), wdFieldEmpty, std::string("EQ \\f(1,2)"), false);
  EXPECT_EQ(Body(), "a" + kB + "EQ \\f(1,2)" + kE + "b\r");
  EXPECT_EQ(f.Code().Text(), "EQ \\f(1,2)");
  EXPECT_EQ(f.Result().Text(), "");
  const Range all = f.All();
  EXPECT_EQ(all.Start(), 1);
  EXPECT_EQ(all.End(), 1 + 10 + 2);
  ASSERT_EQ(all.CharactersCount(), 12);
  EXPECT_EQ(all.Characters(1).Text(), kB);
  EXPECT_EQ(all.Characters(11).Text(), ")");
  EXPECT_EQ(all.Characters(12).Text(), kE);
  EXPECT_THROW(all.Characters(13), qrt::RuntimeError);
  // The selection that stood where the field went is now just after it.
  EXPECT_EQ(sel.Start(), 13);
  EXPECT_EQ(sel.End(), 13);
  EXPECT_EQ(doc.Fields().Count(), 1);
}

TEST_F(TextTest, FieldsAddReplacesTheRangeAndPreserveFormattingAddsSwitch) {
  SetBody("xyz");
  Field f = doc.Fields().Add(doc.Range(1, 2), wdFieldEmpty, std::string("PAGE"), true);
  EXPECT_EQ(f.Code().Text(), "PAGE \\* MERGEFORMAT");
  EXPECT_EQ(Body(), "x" + kB + "PAGE \\* MERGEFORMAT" + kE + "z\r");
  EXPECT_THROW(doc.Fields().Add(doc.Range(0, 0), 57, std::string("x")), qrt::RuntimeError);
}

TEST_F(TextTest, FieldWithResultSplitsCodeAndResultAtItsOwnSeparator) {
  // A field holding a nested field with a result: the outer separator is the
  // one at the outer level.
  SetBody("");
  sel.TypeText(kB + "EQ " + kB + "SYMBOL 97" + kS + "a" + kE + kS + "R" + kE);
  Fields fs = doc.Fields();
  ASSERT_EQ(fs.Count(), 2);
  EXPECT_EQ(fs.Item(1).Code().Text(), "EQ " + kB + "SYMBOL 97" + kS + "a" + kE);
  EXPECT_EQ(fs.Item(1).Result().Text(), "R");
  EXPECT_EQ(fs.Item(2).Code().Text(), "SYMBOL 97");
  EXPECT_EQ(fs.Item(2).Result().Text(), "a");
  // A range inside a field's code sees that field.
  EXPECT_EQ(doc.Range(2, 3).Fields().Count(), 1);
}

TEST_F(TextTest, ToggleShowCodesFlipsEachFieldOfTheRange) {
  SetBody("");
  Field a = doc.Fields().Add(doc.Range(0, 0), wdFieldEmpty, std::string("EQ a"));
  EXPECT_FALSE(a.ShowCodes());
  doc.Fields().ToggleShowCodes();
  EXPECT_TRUE(doc.Fields().Item(1).ShowCodes());
  // Typing after a field showing its code does not inherit that state.
  sel.SetRange(doc.Content().End() - 1, doc.Content().End() - 1);
  sel.TypeText("q");
  EXPECT_FALSE(FormatAt(doc.Data().main, doc.Content().End() - 2).showCodes);
  doc.Fields().ToggleShowCodes();
  EXPECT_FALSE(doc.Fields().Item(1).ShowCodes());
}

// Braces typed as text become nested fields, innermost first, by moving the
// selection between them as a procedure working on Word would.
TEST_F(TextTest, BraceConversionWithMoveUntilBuildsNestedFields) {
  SetBody("{EQ \\F({ SYMBOL 97},2)}");
  Range r = doc.Range(0, doc.Content().End() - 1);
  r.Select();
  sel.Collapse(wdCollapseStart);
  int rounds = 0;
  while (sel.MoveUntil("}") != 0) {
    if (sel.End() > r.End()) break;
    sel.Delete();
    sel.MoveStartUntil("{", wdBackward);
    doc.Fields().Add(sel.Range());
    sel.MoveStartUntil("{", wdBackward);
    sel.Previous().Delete();
    sel.Font().SetItalic(sel.Text().find("SYMBOL") != std::string::npos && sel.Fields().Count() <= 1);
    ++rounds;
  }
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(Body(), kB + "EQ \\F(" + kB + " SYMBOL 97" + kE + ",2)" + kE + "\r");
  ASSERT_EQ(doc.Fields().Count(), 2);
  EXPECT_EQ(doc.Fields().Item(2).All().Font().Italic(), -1);
  EXPECT_EQ(doc.Fields().Item(1).Code().Characters(1).Font().Italic(), 0);
  // The live range shrank with the deleted braces; the outer end mark went
  // in at its end, so it lies outside.
  EXPECT_EQ(r.End(), doc.Content().End() - 2);
}

TEST_F(TextTest, DeletingPartOfAFieldsMarksTakesTheWholeField) {
  SetBody("a");
  sel.SetRange(1, 1);
  doc.Fields().Add(sel.Range(), wdFieldEmpty, std::string("EQ x"));
  sel.TypeText("b");
  ASSERT_EQ(Body(), "a" + kB + "EQ x" + kE + "b\r");
  struct Case {
    int start, end;
    std::string after;
  } cases[] = {
      {2, 4, "a" + kB + " x" + kE + "b\r"},  // inside the code: only those characters
      {0, 2, "b\r"},                          // the begin mark: the whole field
      {6, 7, "ab\r"},                         // the end mark alone
      {1, 7, "ab\r"},                         // exactly the field
  };
  for (const Case& c : cases) {
    Application a;
    Doc d = a.OpenDocumentData(doc.Data());
    d.Range(c.start, c.end).Delete();
    EXPECT_EQ(d.Content().Text(), c.after) << c.start << "-" << c.end;
  }
  // Backspace right after a field takes the field with its end mark.
  sel.SetRange(7, 7);
  sel.TypeBackspace();
  EXPECT_EQ(Body(), "ab\r");
  EXPECT_EQ(doc.Fields().Count(), 0);
}

TEST_F(TextTest, TypedTextTakesTheFormattingOfTheCharacterBefore) {
  SetBody("ab");
  doc.Range(1, 2).Font().SetBold(true);
  doc.Range(1, 2).Font().SetName("Symbol");
  sel.SetRange(2, 2);
  sel.TypeText("c");
  EXPECT_EQ(doc.Range(2, 3).Font().Bold(), -1);
  EXPECT_EQ(doc.Range(2, 3).Font().Name(), "Symbol");
  // At the start of a paragraph the character after gives the formatting.
  sel.SetRange(0, 0);
  doc.Range(0, 1).Font().SetSize(20);
  sel.TypeText("z");
  EXPECT_EQ(doc.Range(0, 1).Font().Size(), 20.0f);
  // Mixed values read as undefined.
  EXPECT_EQ(doc.Range(0, 4).Font().Bold(), static_cast<int>(wdUndefined));
  EXPECT_EQ(doc.Range(0, 4).Font().Name(), "");
  EXPECT_EQ(Body(), "zabc\r");
}

TEST_F(TextTest, TextThatReplacesTextTakesTheFormattingOfTheFirstCharacterReplaced) {
  // "a" plain, "bc" bold at 20 pt, "d" italic: each replacement below starts
  // on a character whose formatting differs from the one before it.
  struct Case {
    const char* how;
    int start, end;
    int bold, italic;
    float size;  // 0: the size the text had before
  };
  const Case cases[] = {
      {"typed over the selection", 1, 3, -1, 0, 20},
      {"typed over the selection", 3, 4, 0, -1, 0},
      {"set as the range's text", 1, 3, -1, 0, 20},
      {"set as the range's text", 3, 4, 0, -1, 0},
      // A paragraph mark first: the character before gives it, as when typing.
      {"typed over the selection", 4, 6, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SetBody("abcd\rxy");
    const float plain = doc.Range(0, 1).Font().Size();
    doc.Range(1, 3).Font().SetBold(true);
    doc.Range(1, 3).Font().SetSize(20);
    doc.Range(3, 4).Font().SetItalic(true);
    const std::string how = c.how;
    if (how == "typed over the selection") {
      sel.SetRange(c.start, c.end);
      sel.TypeText("Z");
    } else {
      doc.Range(c.start, c.end).SetText("Z");
    }
    const Range z = doc.Range(c.start, c.start + 1);
    EXPECT_EQ(z.Text(), "Z") << how << " " << c.start;
    EXPECT_EQ(z.Font().Bold(), c.bold) << how << " " << c.start;
    EXPECT_EQ(z.Font().Italic(), c.italic) << how << " " << c.start;
    EXPECT_EQ(z.Font().Size(), c.size > 0 ? c.size : plain) << how << " " << c.start;
  }
}

TEST_F(TextTest, SuperscriptToggleAtInsertionPointAppliesToTextTypedThere) {
  SetBody("x");
  sel.SetRange(1, 1);
  sel.Font().SetSuperscript(wdToggle);
  EXPECT_EQ(sel.Font().Superscript(), -1);
  sel.TypeText("2");
  sel.TypeText("3");
  sel.Font().SetSuperscript(wdToggle);
  sel.TypeText("y");
  EXPECT_EQ(Body(), "x23y\r");
  EXPECT_EQ(doc.Range(0, 1).Font().Superscript(), 0);
  EXPECT_EQ(doc.Range(1, 3).Font().Superscript(), -1);
  EXPECT_EQ(doc.Range(3, 4).Font().Superscript(), 0);
  // Formatting waiting at an insertion point is gone once the selection
  // has been elsewhere.
  sel.SetRange(4, 4);
  sel.Font().SetBold(true);
  sel.SetRange(0, 0);
  sel.SetRange(4, 4);
  sel.TypeText("z");
  EXPECT_EQ(doc.Range(4, 5).Font().Bold(), 0);
  // Subscript switches superscript off on the same characters.
  doc.Range(1, 2).Font().SetSubscript(true);
  EXPECT_EQ(doc.Range(1, 2).Font().Superscript(), 0);
  EXPECT_EQ(doc.Range(1, 2).Font().Subscript(), -1);
}

TEST_F(TextTest, LiveRangesFollowEditsElsewhere) {
  SetBody("hello world");
  Range w = doc.Range(6, 11);
  doc.Range(0, 0).InsertBefore(">> ");
  EXPECT_EQ(w.Text(), "world");
  doc.Range(3, 9).Delete();  // "hello "
  EXPECT_EQ(w.Text(), "world");
  EXPECT_EQ(w.Start(), 3);
  doc.Range(5, 5).InsertAfter("-");  // inside the range
  EXPECT_EQ(w.Text(), "wo-rld");
  doc.Range(w.End(), w.End()).InsertAfter("!");  // at its end: outside
  EXPECT_EQ(w.Text(), "wo-rld");
  w.InsertAfter("?");
  EXPECT_EQ(w.Text(), "wo-rld?");
  w.InsertBefore("<");
  EXPECT_EQ(w.Text(), "<wo-rld?");
  EXPECT_EQ(Body(), ">> <wo-rld?!\r");
}

TEST_F(TextTest, BookmarksAreNamedRangesThatFollowTheText) {
  SetBody("one two");
  doc.AddBookmark("b", doc.Range(4, 7));
  EXPECT_TRUE(doc.BookmarkExists("b"));
  EXPECT_TRUE(doc.BookmarkExists("\\Page"));
  EXPECT_FALSE(doc.BookmarkExists("c"));
  doc.Range(0, 0).InsertBefore("zero ");
  EXPECT_EQ(doc.BookmarkRange("b").Text(), "two");
  doc.Range(5, 9).Delete();
  EXPECT_EQ(doc.BookmarkRange("b").Text(), "two");
  EXPECT_EQ(doc.Data().bookmarks.at("b").start, 5);
  EXPECT_THROW(doc.BookmarkRange("c"), qrt::RuntimeError);
}

TEST_F(TextTest, SelectionMovesAndExtends) {
  SetBody("abcdef");
  sel.SetRange(2, 4);
  // Moving a selection collapses it first, and that counts as one move.
  EXPECT_EQ(sel.MoveLeft(wdCharacter, 1), 1);
  EXPECT_EQ(sel.Start(), 2);
  EXPECT_EQ(sel.End(), 2);
  EXPECT_EQ(sel.MoveRight(wdCharacter, 2, wdExtend), 2);
  EXPECT_EQ(sel.Text(), "cd");
  EXPECT_EQ(sel.MoveLeft(wdCharacter, 3, wdExtend), 3);
  EXPECT_EQ(sel.Start(), 1);
  EXPECT_EQ(sel.End(), 2);
  EXPECT_EQ(sel.MoveLeft(wdCharacter, 5), 2);  // collapse, then one step to 0
  EXPECT_EQ(sel.Start(), 0);
  EXPECT_EQ(sel.Type(), wdSelectionIP);
  sel.MoveRight(wdCharacter, 1, wdExtend);
  EXPECT_EQ(sel.Type(), wdSelectionNormal);
  // Backspace removes the character before an insertion point.
  sel.SetRange(3, 3);
  sel.TypeBackspace();
  EXPECT_EQ(Body(), "abdef\r");
  EXPECT_EQ(sel.Start(), 2);
  EXPECT_EQ(sel.Delete(wdCharacter, 2), 2);
  EXPECT_EQ(Body(), "abf\r");
}

TEST_F(TextTest, MoveUntilReportsNothingWhenTheCharacterIsMissing) {
  SetBody("a{b}c");
  sel.SetRange(0, 0);
  EXPECT_EQ(sel.MoveUntil("#"), 0);
  EXPECT_EQ(sel.Start(), 0);
  EXPECT_EQ(sel.MoveUntil("}"), 3);
  EXPECT_EQ(sel.Start(), 3);
  EXPECT_EQ(sel.MoveUntil("}"), 0);  // already before it
  EXPECT_EQ(sel.MoveStartUntil("{", wdBackward), -1);
  EXPECT_EQ(sel.Text(), "b");
  EXPECT_EQ(sel.Previous().Text(), "{");
  sel.SetRange(0, 0);
  EXPECT_FALSE(sel.Previous().IsValid());
  EXPECT_THROW(sel.Previous().Delete(), qrt::RuntimeError);
}

TEST_F(TextTest, InsertSymbolTakesNegativeCodesFromTheSymbolArea) {
  SetBody("");
  sel.InsertSymbol(-3916, "Symbol", true);
  const Story& s = doc.Data().main;
  EXPECT_EQ(s.text[0], static_cast<char32_t>(0xF0B4));
  EXPECT_EQ(FormatAt(s, 0).symbolFont, "Symbol");
  EXPECT_EQ(sel.Start(), 1);
  // Text typed after a symbol is ordinary text again.
  sel.TypeText("x");
  EXPECT_EQ(FormatAt(doc.Data().main, 1).symbolFont, "");
}

TEST_F(TextTest, UnicodeTextCountsCodePoints) {
  SetBody("中文𝑥");
  EXPECT_EQ(doc.Content().CharactersCount(), 4);
  EXPECT_EQ(doc.Range(2, 3).Text(), "𝑥");
}

// ---- find and replace ----------------------------------------------------------

TEST_F(TextTest, ReplaceAllStaysInsideTheSelection) {
  SetBody("a>=b | c>=d");
  sel.SetRange(0, 4);
  Find f = sel.Find();
  f.ClearFormatting();
  f.SetText(">=");
  f.Replacement().SetText("≥");
  EXPECT_TRUE(f.Execute(FindArgs{.replace = wdReplaceAll}));
  EXPECT_EQ(Body(), "a≥b | c>=d\r");
  EXPECT_EQ(sel.Text(), "a≥b");
}

TEST_F(TextTest, LetterAndDigitCodesFormatWithoutChangingTheText) {
  SetBody("2x+1 中 y");
  sel.WholeStory();
  Find f = sel.Find();
  f.SetText("^$");
  f.Replacement().SetText("");
  f.Replacement().ClearFormatting();
  f.Replacement().Font().SetName("Times New Roman");
  f.Replacement().Font().SetItalic(true);
  EXPECT_TRUE(f.Execute(FindArgs{.replace = wdReplaceAll}));
  f.SetText("^#");
  f.Replacement().Font().SetItalic(false);
  EXPECT_TRUE(f.Execute(FindArgs{.replace = wdReplaceAll}));
  EXPECT_EQ(Body(), "2x+1 中 y\r");
  struct Case {
    int at;
    int italic;
    std::string font;
  } cases[] = {{0, 0, "Times New Roman"}, {1, -1, "Times New Roman"}, {2, 0, "Times New Roman"},
               {3, 0, "Times New Roman"}, {5, 0, CharFormat{}.fontName}, {7, -1, "Times New Roman"}};
  for (const Case& c : cases) {
    EXPECT_EQ(doc.Range(c.at, c.at + 1).Font().Italic(), c.italic) << c.at;
    EXPECT_EQ(doc.Range(c.at, c.at + 1).Font().Name(), c.font) << c.at;
  }
}

TEST_F(TextTest, FindSelectsTheMatchAndWrapsOnlyWhenAsked) {
  SetBody("find me, then me again");
  sel.SetRange(20, 20);
  Find f = sel.Find();
  f.SetText("me");
  f.SetWrap(wdFindStop);
  EXPECT_FALSE(f.Execute());
  EXPECT_EQ(sel.Start(), 20);
  f.SetWrap(wdFindContinue);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(sel.Start(), 5);
  EXPECT_EQ(sel.Text(), "me");
  // A selection that does not hold the text: the search goes on after it.
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(sel.Start(), 14);
  // Plain text matches without regard to case unless asked.
  f.SetText("FIND");
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(sel.Start(), 0);
  f.SetMatchCase(true);
  EXPECT_FALSE(f.Execute(FindArgs{.wrap = wdFindStop}));
}

TEST_F(TextTest, ReplaceAllCoversAdjacentMatchesWhetherTextGrowsOrShrinks) {
  struct Case {
    std::string body, find, with, after;
  } cases[] = {
      {"banana", "a", "", "bnn"},
      {"aaa", "a", "", ""},
      {"aaa", "a", "aa", "aaaaaa"},
      {"a+b+c", "+", "＋", "a＋b＋c"},
  };
  for (const Case& c : cases) {
    SetBody(c.body);
    sel.WholeStory();
    EXPECT_TRUE(sel.Find().Execute(FindArgs{.findText = c.find, .replaceWith = c.with, .replace = wdReplaceAll}));
    EXPECT_EQ(Body(), c.after + "\r") << c.body;
  }
}

TEST_F(TextTest, RangeFindRedefinesTheRangeAndReplaceOneReplacesTheFirst) {
  SetBody("a-b-c");
  Range r = doc.Content();
  EXPECT_TRUE(r.Find().Execute(FindArgs{.findText = "-", .replaceWith = "－", .replace = wdReplaceOne}));
  EXPECT_EQ(r.Text(), "－");
  EXPECT_EQ(r.Start(), 1);
  EXPECT_EQ(Body(), "a－b-c\r");
}

TEST_F(TextTest, WildcardRunsOfBlanksBecomeOne) {
  SetBody("EQ  \\F(a,   b) c");
  sel.WholeStory();
  EXPECT_TRUE(
      sel.Find().Execute(FindArgs{.findText = " {2,}", .matchWildcards = true, .replaceWith = " ", .replace = wdReplaceAll}));
  EXPECT_EQ(Body(), "EQ \\F(a, b) c\r");
}

TEST(FindPattern, WildcardPatternsMatchAsWordDoes) {
  struct Case {
    std::string pattern;
    std::string text;
    int start;
    int end;
  } cases[] = {
      {"[0-9]@", "ab 123 c", 3, 6},      {"a?c", "xabcx", 1, 4},        {"<is>", "this is", 5, 7},
      {"b*d", "abcdbd", 1, 4},           {"[!a-c]", "abcd", 3, 4},      {"x{2}", "axxxb", 1, 3},
      {"x{1,2}y", "xxxy", 1, 4},         {"\\(a\\)", "b(a)", 1, 4},
      {"[a-c]{2,}", "zzabcz", 2, 5},     {"q", "abc", -1, -1},
  };
  for (const Case& c : cases) {
    FindSettings s;
    s.text = c.pattern;
    s.matchWildcards = true;
    const std::u32string t = FromUtf8(c.text);
    const TextMatch m = SearchText(t, 0, static_cast<int>(t.size()), s, true);
    EXPECT_EQ(m.start, c.start) << c.pattern;
    EXPECT_EQ(m.end, c.end) << c.pattern;
  }
  FindSettings bad;
  bad.matchWildcards = true;
  for (const char* p : {"[ab", "x{2", "{3}", "a{3,1}"}) {
    bad.text = p;
    EXPECT_THROW(SearchText(U"abc", 0, 3, bad, true), qrt::RuntimeError) << p;
  }
}

}  // namespace
}  // namespace qword

namespace qword {
namespace {

// A step tells whether it changed a document by comparing it whole: a story
// that differs in any one member, or only in its last code point, is not
// equal, and an equal copy is.
TEST(StoryEquality, EveryMemberCountsAndEqualCopiesAreEqual) {
  Story base = NewStory();
  InsertText(base, 0, std::u32string(5000, U'\u5B8B') + U"x\ry", CharFormat{});
  base.rawTail = "<w:tbl/>";
  EXPECT_TRUE(base == Story(base));
  const std::pair<const char*, void (*)(Story&)> changes[] = {
      {"last code point", [](Story& s) { s.text[s.text.size() - 2] = U'z'; }},
      {"first code point", [](Story& s) { s.text[0] = U'\u4F53'; }},
      {"a code point beyond the byte range", [](Story& s) { s.text[1] = U'\u5B8B' + 0x10000; }},
      {"format index", [](Story& s) { s.format[3] = InternFormat(s, [] { CharFormat b; b.bold = true; return b; }()); }},
      {"format table", [](Story& s) { s.formats[0].size = 12; }},
      {"paragraph", [](Story& s) { s.paragraphs[0].alignment = wdAlignParagraphCenter; }},
      {"inline objects", [](Story& s) { s.inlines.emplace_back(); }},
      {"kept tail", [](Story& s) { s.rawTail.clear(); }},
      {"length", [](Story& s) { s.text.pop_back(); s.format.pop_back(); }},
  };
  for (const auto& [what, change] : changes) {
    Story other = base;
    change(other);
    EXPECT_FALSE(base == other) << what;
    EXPECT_FALSE(other == base) << what;
  }
  EXPECT_TRUE(Story{} == Story{});
}

}  // namespace
}  // namespace qword
