// Layout facts of the document host: positions on the page, pages, the
// current page, line breaking.
#include <gtest/gtest.h>

#include <functional>

#include "platform/mathlayout/box.h"
#include "platform/word/layout.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  Application app;
  Doc doc = app.AddDocument();
  Selection sel = doc.Selection();
  const float left = doc.PageSetup().leftMargin;
  const float top = doc.PageSetup().topMargin;
  const float line = CharFormat{}.size * 1.3f;

  float X() { return static_cast<float>(sel.Information(wdHorizontalPositionRelativeToPage)); }
  float Y() { return static_cast<float>(sel.Information(wdVerticalPositionRelativeToPage)); }
  void Paragraphs(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "p" + std::to_string(i) + "\r";
    doc.Content().SetText(t);
  }
};

TEST_F(LayoutTest, FirstPageIsA4WithWordsMargins) {
  EXPECT_FLOAT_EQ(doc.PageSize(1).x, 595.3f);
  EXPECT_FLOAT_EQ(doc.PageSize(1).y, 841.9f);
  EXPECT_FLOAT_EQ(X(), left);
  EXPECT_FLOAT_EQ(Y(), top);
  EXPECT_EQ(sel.Information(wdActiveEndPageNumber), 1);
  EXPECT_EQ(sel.Information(wdNumberOfPagesInDocument), 1);
}

TEST_F(LayoutTest, TypingMovesTheInsertionPointAlongAndDown) {
  sel.TypeText("ab");
  EXPECT_FLOAT_EQ(X(), left + Advance(U'a', CharFormat{}) + Advance(U'b', CharFormat{}));
  EXPECT_FLOAT_EQ(Y(), top);
  sel.TypeParagraph();
  EXPECT_FLOAT_EQ(X(), left);
  EXPECT_FLOAT_EQ(Y(), top + line);
  // A bigger font makes its line taller.
  sel.Font().SetSize(21);
  sel.TypeText("X");
  sel.TypeParagraph();
  EXPECT_FLOAT_EQ(Y(), top + line + 21 * 1.3f);
  // Chinese characters take a whole em.
  sel.Font().SetSize(10);
  sel.TypeText("中文");
  EXPECT_NEAR(X(), left + 20, 0.1);
}

TEST_F(LayoutTest, TextIsMeasuredAtItsOwnSizeEvenBetweenWholePoints) {
  // 10.5 pt is the documents' default size: a Chinese character is 10.5 pt
  // wide, not 11, and Latin text scales with the size.
  const float w = doc.PageSetup().pageWidth - doc.PageSetup().leftMargin - doc.PageSetup().rightMargin;
  for (const float size : {10.5f, 7.5f, 12.0f, 13.5f}) {
    SCOPED_TRACE(size);
    doc.Content().SetText("");
    sel.SetRange(0, 0);
    sel.Font().SetSize(size);
    sel.TypeText("中文中文");
    EXPECT_NEAR(X(), left + 4 * size, 0.02);
    CharFormat f, twice;
    f.size = size;
    twice.size = 2 * size;
    float latin = 0, latinTwice = 0;
    for (const char32_t c : std::u32string(U"Quadratic xyz")) {
      latin += Advance(c, f);
      latinTwice += Advance(c, twice);
    }
    EXPECT_NEAR(latin, latinTwice / 2, latin * 1e-3f);
    // A line holds as many characters as its width has room for.
    const int fit = static_cast<int>(w / size);
    std::string chars;
    for (int k = 0; k < fit + 5; ++k) chars += "中";
    sel.TypeParagraph();
    sel.TypeText(chars);
    const int start = static_cast<int>(sel.End()) - (fit + 5);
    sel.SetRange(start + fit - 1, start + fit - 1);
    const float firstLine = Y();
    sel.SetRange(start + fit, start + fit);
    EXPECT_GT(Y(), firstLine) << fit << " fit on the line";
    sel.SetRange(start + fit - 1, start + fit - 1);
    EXPECT_NEAR(X(), left + static_cast<float>(fit - 1) * size, 0.1);
  }
}

TEST_F(LayoutTest, AlignmentShiftsTheLine) {
  doc.Content().SetText("ab");
  const float w = doc.PageSetup().pageWidth - doc.PageSetup().leftMargin - doc.PageSetup().rightMargin;
  const float text = Advance(U'a', CharFormat{}) + Advance(U'b', CharFormat{});
  struct Case {
    int alignment;
    float x;
  } cases[] = {{wdAlignParagraphLeft, left},
               {wdAlignParagraphCenter, left + (w - text) / 2},
               {wdAlignParagraphRight, left + w - text}};
  for (const Case& c : cases) {
    doc.Content().SetParagraphAlignment(c.alignment);
    sel.SetRange(0, 0);
    EXPECT_NEAR(X(), c.x, 1e-3) << c.alignment;
  }
}

TEST_F(LayoutTest, ParagraphsFlowOntoTheNextPage) {
  const float height = doc.PageSetup().pageHeight - doc.PageSetup().topMargin - doc.PageSetup().bottomMargin;
  const int perPage = static_cast<int>(height / line);
  Paragraphs(perPage + 10);
  EXPECT_EQ(doc.PagesCount(), 2);
  Range p = doc.Paragraph(perPage + 4);  // the 4th line of page 2
  sel.SetRange(p.Start() + 1, p.Start() + 1);
  EXPECT_EQ(sel.Information(wdActiveEndPageNumber), 2);
  EXPECT_EQ(sel.Information(wdNumberOfPagesInDocument), 2);
  EXPECT_NEAR(Y(), top + 3 * line, 1e-3);
  EXPECT_EQ(sel.Information(wdFirstCharacterLineNumber), 4);
  // The current page as a range runs from its first line to the end.
  Range page = doc.BookmarkRange("\\Page");
  EXPECT_EQ(page.Start(), doc.Paragraph(perPage + 1).Start());
  EXPECT_EQ(page.End(), doc.Content().End());
  sel.SetRange(0, 0);
  EXPECT_EQ(doc.BookmarkRange("\\Page").End(), doc.Paragraph(perPage).End());
  // A page break character starts a new page.
  doc.Content().SetText("a\x0c" "b");
  sel.SetRange(2, 2);
  EXPECT_EQ(sel.Information(wdActiveEndPageNumber), 2);
  EXPECT_FLOAT_EQ(Y(), top);
}

TEST_F(LayoutTest, LongParagraphsBreakAfterABlankWithinTheColumn) {
  std::string t;
  for (int i = 0; i < 60; ++i) t += "word ";
  doc.Content().SetText(t);
  const StoryLayout l = Layout(doc.Data());
  ASSERT_GT(l.lines.size(), 2u);
  const float right = doc.PageSetup().pageWidth - doc.PageSetup().rightMargin;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const LayoutLine& ln = l.lines[i];
    EXPECT_FLOAT_EQ(ln.x.front(), left);
    EXPECT_LE(ln.x.back(), right + 1e-3f);
    if (i + 1 < l.lines.size()) {
      EXPECT_EQ(doc.Data().main.text[static_cast<size_t>(ln.end - 1)], U' ') << i;
      EXPECT_EQ(l.lines[i + 1].start, ln.end);
      EXPECT_FLOAT_EQ(l.lines[i + 1].top, ln.top + line);
    }
  }
  EXPECT_EQ(l.lines.back().end, doc.Content().End());
}

TEST_F(LayoutTest, FieldCodesTakeRoomOnlyWhileShown) {
  Story s = NewStory();
  InsertText(s, 0, U"\x13" U"SYMBOL 97\x14" U"a\x15" U"\x13" U"EQ x\x15", CharFormat{});
  const std::vector<bool> v = VisibleCharacters(s);
  const std::u32string& t = s.text;
  auto shown = [&](char32_t c, size_t from) { return v[t.find(c, from)]; };
  EXPECT_FALSE(v[0]);                 // begin mark
  EXPECT_FALSE(shown(U'S', 0));       // code of a field showing its result
  EXPECT_TRUE(shown(U'a', 0));        // its result
  EXPECT_TRUE(shown(U'E', 12));       // code of a field without a result
  EXPECT_TRUE(shown(U'x', 0));
  s.formats.push_back(CharFormat{});
  s.formats.back().showCodes = true;
  s.format[0] = static_cast<uint32_t>(s.formats.size() - 1);
  const std::vector<bool> w = VisibleCharacters(s);
  EXPECT_TRUE(w[t.find(U'S')]);
  EXPECT_FALSE(w[t.find(U'a')]);
}

TEST_F(LayoutTest, LinesGrowToHoldTallFormulasButNotOrdinaryFields) {
  // Three paragraphs; the middle one holds a field. The third line starts
  // two ordinary lines down unless the field is taller than a line.
  auto thirdLineTop = [&](const std::string& code) {
    doc.Content().SetText("a\rb\rc");
    Range middle = doc.Range(2, 3);
    doc.Fields().Add(middle, wdFieldEmpty, code);
    const StoryLayout l = Layout(doc.Data());
    return l.lines.at(2).top - l.lines.at(0).top;
  };
  EXPECT_FLOAT_EQ(thirdLineTop("SYMBOL 97 \\f \"Symbol\""), 2 * line);
  const float fraction = thirdLineTop("EQ \\F(1,2)");
  const float system = thirdLineTop("EQ \\b\\lc\\{(\\a\\al\\co1(x+y=1,x-y=3,x=2))");
  EXPECT_GT(fraction, 2 * line + 2);
  EXPECT_GT(system, fraction + 5);  // three rows need more room than two
}

TEST_F(LayoutTest, LinesHoldingFormulasFillTheColumnAndStartAtItsEdge) {
  // Chinese text with formulas and no blanks: lines break between Chinese
  // characters and around formulas, never inside a formula, never before a
  // comma, and each line is as full as the next piece allows.
  Story s = NewStory();
  std::u32string text;
  for (int k = 0; k < 12; ++k) text += U"求\x13" U"EQ \\F(1,2)\x15＋x的值，";
  InsertText(s, 0, text, CharFormat{});
  const float column = 200;
  const StoryLayout l = LayoutStory(s, left, column, top, 0, 0);
  ASSERT_GT(l.lines.size(), 3u);
  ASSERT_EQ(l.formulas.size(), 12u);
  auto widthAt = [&](int position) {
    for (const FormulaSpan& f : l.formulas)
      if (f.begin == position) return static_cast<float>(f.box->width);
    return Advance(s.text[static_cast<size_t>(position)], FormatAt(s, position));
  };
  for (size_t i = 0; i < l.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const LayoutLine& ln = l.lines[i];
    EXPECT_FLOAT_EQ(ln.x.front(), left);
    EXPECT_LE(ln.x.back(), left + column + 1e-3f);
    EXPECT_NE(s.text[static_cast<size_t>(ln.start)], U'，');
    for (const FormulaSpan& f : l.formulas)
      EXPECT_EQ(f.begin >= ln.start && f.begin < ln.end, f.last >= ln.start && f.last < ln.end);
    if (i + 1 < l.lines.size()) {
      // The next line's first piece, with what may not be parted from it, did not fit.
      int next = l.lines[i + 1].start;
      float piece = widthAt(next);
      if (s.text[static_cast<size_t>(next) + 1] == U'，' || s.text[static_cast<size_t>(next)] == U'x')
        piece += widthAt(next + 1);
      EXPECT_GT(ln.x.back() + piece, left + column - 12) << "room left: " << left + column - ln.x.back();
    }
  }
  // A field's begin mark takes the formula's width; the rest of it none.
  const FormulaSpan& f = l.formulas.front();
  const LayoutLine& first = *LineAt(l, f.begin);
  EXPECT_NEAR(first.x[static_cast<size_t>(f.last + 1 - first.start)] - first.x[static_cast<size_t>(f.begin - first.start)],
              f.box->width, 1e-3);
}

TEST_F(LayoutTest, BlanksAtTheEndOfALineHangAndTheNextLineStartsAtTheMargin) {
  Story s = NewStory();
  std::u32string text;
  for (int k = 0; k < 30; ++k) text += U"word   ";
  InsertText(s, 0, text, CharFormat{});
  const StoryLayout l = LayoutStory(s, left, 150, top, 0, 0);
  ASSERT_GT(l.lines.size(), 2u);
  for (size_t i = 1; i < l.lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.text[static_cast<size_t>(l.lines[i].start)], U'w');
    EXPECT_EQ(s.text[static_cast<size_t>(l.lines[i - 1].end) - 1], U' ');
  }
}

TEST_F(LayoutTest, TheLayoutIsComputedOncePerChange) {
  doc.Content().SetText("abc\rdef");
  const std::shared_ptr<const StoryLayout> first = SharedLayout(doc.Data());
  EXPECT_EQ(SharedLayout(doc.Data()), first) << "unchanged: the same layout";
  const Document copy = doc.Data();
  EXPECT_EQ(SharedLayout(copy), first) << "the same content in another document";
  // Every change the layout depends on gives a new one, equal to a fresh layout.
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"typing", [&] { sel.SetRange(1, 1), sel.TypeText("x"); }},
      {"formatting", [&] { doc.Range(0, 2).Font().SetSize(20); }},
      {"alignment", [&] { doc.Content().SetParagraphAlignment(wdAlignParagraphCenter); }},
      {"page setup", [&] { doc.PageSetup().leftMargin += 10; }},
      {"a field", [&] { doc.Fields().Add(doc.Range(0, 0), wdFieldEmpty, "EQ \\F(1,2)"); }},
  };
  std::shared_ptr<const StoryLayout> before = first;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    const std::shared_ptr<const StoryLayout> after = SharedLayout(doc.Data());
    EXPECT_NE(after, before);
    const StoryLayout fresh = Layout(doc.Data());
    ASSERT_EQ(after->lines.size(), fresh.lines.size());
    for (size_t i = 0; i < fresh.lines.size(); ++i) {
      EXPECT_EQ(after->lines[i].x, fresh.lines[i].x);
      EXPECT_EQ(after->lines[i].top, fresh.lines[i].top);
    }
    EXPECT_EQ(SharedLayout(doc.Data()), after);
    before = after;
  }
}


// A worksheet's styles: document defaults of 12 pt runs, 8 pt after each
// paragraph and 1.5 lines; a heading of 20 pt runs with its own room and
// single lines, a smaller heading based on it, list paragraphs with no room
// between them, an exact and an at-least line, and two styles based on each
// other; a centred title.
constexpr const char* kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="24"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="360" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="480" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:b/><w:sz w:val="40"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading2"><w:basedOn w:val="Heading1"/><w:pPr><w:spacing w:before="240"/></w:pPr><w:rPr><w:sz w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="List"><w:basedOn w:val="Normal"/><w:pPr><w:contextualSpacing/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="Exact"><w:pPr><w:spacing w:line="480" w:lineRule="exact"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="Least"><w:pPr><w:spacing w:after="0" w:line="480" w:lineRule="atLeast"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="Title"><w:basedOn w:val="Heading1"/><w:pPr><w:jc w:val="center"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="LoopA"><w:basedOn w:val="LoopB"/><w:pPr><w:spacing w:before="100"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="LoopB"><w:basedOn w:val="LoopA"/><w:pPr><w:spacing w:after="0"/></w:pPr></w:style>
</w:styles>)";

std::string StyleProps(const std::string& id) { return "<w:pStyle w:val=\"" + id + "\"/>"; }

// One paragraph "ab" per entry, with those properties; the story's default
// runs are 12 pt, as the styles' document defaults make them.
Story StyledStory(const std::vector<std::string>& props) {
  Story s;
  s.formats[0].size = 12;
  for (const std::string& p : props) {
    s.text += U"ab\r";
    s.format.insert(s.format.end(), 3, 0);
    s.paragraphs.push_back(Paragraph{wdAlignParagraphLeft, p, ""});
  }
  return s;
}

// Half an em a character: positions without fonts.
float HalfEm(char32_t, const CharFormat& f) { return f.size / 2; }

TEST_F(LayoutTest, ParagraphsTakeTheSpacingTheirStylesAndTheirOwnPropertiesGive) {
  // Single spacing is 1.3 times the size: 15.6 for the 12 pt runs, 26 for
  // the heading's 20 pt, 20.8 for the smaller heading's 16 pt.
  struct Case {
    const char* what;
    bool styled;
    std::vector<std::string> props;
    std::vector<float> tops;
    float firstBaseline;  // below the first line's top
  };
  const std::string exactOwn = "<w:spacing w:line=\"200\" w:lineRule=\"atLeast\"/>";
  const Case cases[] = {
      {"without styles, close single lines", false, {StyleProps("Heading1"), ""}, {72, 87.6f}, 12},
      {"the document defaults", true, {"", "", ""}, {72, 103.4f, 134.8f}, 12},
      {"a heading's room and size", true, {StyleProps("Heading1"), "", ""}, {96, 134, 165.4f}, 20},
      {"a style based on another takes what it does not say from it", true, {"", StyleProps("Heading2"), ""},
       {72, 115.4f, 148.2f}, 12},
      {"the paragraph's own spacing over its style's", true,
       {StyleProps("Heading1") + "<w:spacing w:before=\"0\" w:line=\"480\" w:lineRule=\"auto\"/>", ""}, {72, 136}, 20},
      {"an exact line: the text at its foot", true, {StyleProps("Exact"), StyleProps("Exact"), ""}, {72, 104, 136},
       24 - 3.6f},
      {"at least: more than single spacing, or single", true, {StyleProps("Least"), exactOwn, ""}, {72, 96, 119.6f},
       24 - 3.6f},
      {"no room between list paragraphs, room after the list", true,
       {StyleProps("List"), StyleProps("List"), "", StyleProps("List")}, {72, 95.4f, 126.8f, 158.2f}, 12},
      {"styles based on each other", true, {StyleProps("LoopA"), ""}, {77, 100.4f}, 12},
      {"an unknown style is the default one", true, {StyleProps("Nope"), ""}, {72, 103.4f}, 12},
  };
  const ParagraphStyles styles(kStyles);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Story s = StyledStory(c.props);
    const StoryLayout l = LayoutStory(s, left, 400, top, 0, 0, HalfEm, c.styled ? &styles : nullptr);
    ASSERT_EQ(l.lines.size(), c.tops.size());
    for (size_t i = 0; i < c.tops.size(); ++i) EXPECT_NEAR(l.lines[i].top, c.tops[i], 1e-3) << i;
    EXPECT_NEAR(l.lines[0].baseline - l.lines[0].top, c.firstBaseline, 1e-3);
  }
}

TEST_F(LayoutTest, RunsWithoutASizeTakeTheirParagraphStylesSize) {
  Story s = StyledStory({StyleProps("Heading1"), ""});
  // The heading's second character says its size: 14 pt stays 14 pt.
  CharFormat said = s.formats[0];
  said.size = 14;
  s.formats.push_back(said);
  s.format[1] = 1;
  const ParagraphStyles styles(kStyles);
  const StoryLayout l = LayoutStory(s, left, 400, top, 0, 0, HalfEm, &styles);
  ASSERT_EQ(l.lines.size(), 2u);
  const LayoutLine& heading = l.lines[0];
  EXPECT_NEAR(heading.x[1] - heading.x[0], 10, 1e-3);  // "a" in 20 pt
  EXPECT_NEAR(heading.x[2] - heading.x[1], 7, 1e-3);   // "b" in its own 14 pt
  EXPECT_FLOAT_EQ(LaidOutFormat(s, heading, 0).size, 20);
  EXPECT_FLOAT_EQ(LaidOutFormat(s, heading, 1).size, 14);
  EXPECT_FLOAT_EQ(LaidOutFormat(s, l.lines[1], 3).size, 12);
  EXPECT_NEAR(l.lines[1].x[1] - l.lines[1].x[0], 6, 1e-3);
}

TEST_F(LayoutTest, ParagraphsTakeTheAlignmentOfTheirStyleUnlessTheyGiveTheirOwn) {
  // "ab" in the title's 20 pt is 20 pt wide in a column of 400.
  struct Case {
    const char* what;
    std::string props;
    int alignment;  // the paragraph's own
    float x;
  };
  const Case cases[] = {
      {"the style's", StyleProps("Title"), wdAlignParagraphLeft, left + 190},
      {"said left", StyleProps("Title") + "<w:jc w:val=\"left\"/>", wdAlignParagraphLeft, left},
      {"its own", StyleProps("Title"), wdAlignParagraphRight, left + 380},
      {"based on a style that says none", StyleProps("Heading1"), wdAlignParagraphLeft, left},
  };
  const ParagraphStyles styles(kStyles);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Story s = StyledStory({c.props});
    s.paragraphs[0].alignment = c.alignment;
    const StoryLayout l = LayoutStory(s, left, 400, top, 0, 0, HalfEm, &styles);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0].x.front(), c.x, 1e-3);
  }
}

TEST_F(LayoutTest, TheRoomBeforeAParagraphIsDroppedAtTheTopOfANewPage) {
  // A page of 100 pt: the first heading fits with its room, the second not.
  const ParagraphStyles styles(kStyles);
  const Story s = StyledStory({StyleProps("Heading1"), StyleProps("Heading1")});
  const StoryLayout l = LayoutStory(s, left, 400, top, top + 100, top, HalfEm, &styles);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].page, 1);
  EXPECT_FLOAT_EQ(l.lines[0].top, top + 24);
  EXPECT_EQ(l.lines[1].page, 2);
  EXPECT_FLOAT_EQ(l.lines[1].top, top);
}

TEST_F(LayoutTest, ADocumentIsLaidOutWithItsStylesPart) {
  doc.Content().SetText("a\rb");
  Document& d = doc.Data();
  d.main.paragraphs[0].rawProps = StyleProps("Heading1");
  const StoryLayout plain = Layout(d);
  ASSERT_EQ(plain.lines.size(), 2u);
  EXPECT_FLOAT_EQ(plain.lines[0].top, top);
  d.otherParts["word/styles.xml"] = {kStyles, ""};
  const std::shared_ptr<const StoryLayout> styled = SharedLayout(d);
  EXPECT_FLOAT_EQ(styled->lines[0].top, top + 24);
  // A heading line of its 20 pt runs, 26 pt, and its 12 pt after.
  EXPECT_FLOAT_EQ(styled->lines[1].top, top + 24 + 26 + 12);
  // Changing a paragraph's properties or the styles lays it out anew.
  d.main.paragraphs[0].rawProps.clear();
  const std::shared_ptr<const StoryLayout> unstyled = SharedLayout(d);
  EXPECT_NE(unstyled, styled);
  EXPECT_FLOAT_EQ(unstyled->lines[0].top, top);
  d.otherParts.erase("word/styles.xml");
  EXPECT_FLOAT_EQ(SharedLayout(d)->lines[1].top, top + 10.5f * 1.3f);
}

}  // namespace
}  // namespace qword
