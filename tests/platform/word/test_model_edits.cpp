// Long random sequences of edits must keep a story whole: one format per
// character, one paragraph per mark, one inline object per object character,
// only complete fields, the last paragraph mark, and every live range,
// bookmark and anchor inside the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/runtime/failure.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {
namespace {

void ExpectWhole(const Story& s, const std::string& where) {
  ASSERT_EQ(s.format.size(), s.text.size()) << where;
  for (uint32_t f : s.format) ASSERT_LT(f, s.formats.size()) << where;
  ASSERT_EQ(static_cast<size_t>(std::count(s.text.begin(), s.text.end(), kParagraphMark)), s.paragraphs.size())
      << where;
  ASSERT_EQ(static_cast<size_t>(std::count(s.text.begin(), s.text.end(), kInlineObject)), s.inlines.size()) << where;
  ASSERT_FALSE(s.text.empty()) << where;
  ASSERT_EQ(s.text.back(), kParagraphMark) << where;
  size_t marks = 0;
  for (const FieldSpan& f : FindFields(s)) marks += f.separator >= 0 ? 3 : 2;
  const auto isMark = [](char32_t c) { return c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd; };
  ASSERT_EQ(static_cast<size_t>(std::count_if(s.text.begin(), s.text.end(), isMark)), marks) << where;
}

TEST(ModelEdits, RandomEditsKeepTheStoryWhole) {
  std::mt19937 rng(20261217);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Application app;
  Doc doc = app.AddDocument();
  Selection sel = doc.Selection();
  std::vector<Range> kept;
  int mostFields = 0;
  Picture pic;
  pic.bytes = "x";
  pic.format = "png";
  for (int step = 0; step < 3000; ++step) {
    const int len = doc.Content().End();
    const int a = pick(0, len);
    const int b = pick(a, std::min(len, a + 8));
    const int op = pick(0, 11);
    try {
      switch (op) {
        case 0: sel.SetRange(a, b); break;
        case 1: sel.TypeText(std::string(1, "ab \r"[pick(0, 3)]) + "c"); break;
        case 2: doc.Fields().Add(doc.Range(a, b), wdFieldEmpty, std::string("EQ x")); break;
        case 3: doc.Fields().Add(doc.Range(a, b)); break;
        case 4: doc.Range(a, b).Delete(); break;
        case 5: sel.TypeBackspace(); break;
        case 6:
          sel.SetRange(0, len);
          sel.Find().Execute(FindArgs{.findText = "c", .replaceWith = pick(0, 1) ? "" : "dd", .replace = wdReplaceAll});
          break;
        case 7: doc.Range(a, b).Font().SetBold(pick(0, 1)); break;
        case 8: kept.push_back(doc.Range(a, b)); break;
        case 9:
          sel.SetRange(a, b);
          doc.Shapes().AddShape(msoShapeOval, 0, 0, 1, 1);
          break;
        case 10: doc.InlineShapes().AddPictureData(pic, doc.Range(a, a), 5, 5); break;
        case 11:
          // Pasting copies the shapes anchored in the text too; keep their
          // number from doubling without end.
          if (a < b && doc.Shapes().Count() < 64) {
            sel.SetRange(a, b);
            sel.Copy();
            sel.SetRange(pick(0, len), pick(0, len));
            sel.Paste();
          }
          break;
      }
    } catch (const qrt::RuntimeError& e) {
      ADD_FAILURE() << "step " << step << " op " << op << ": " << e.description();
    }
    const std::string where = "step " + std::to_string(step) + " op " + std::to_string(op);
    const Document& d = doc.Data();
    ExpectWhole(d.main, where);
    if (HasFatalFailure()) return;
    const int n = static_cast<int>(d.main.text.size());
    ASSERT_LE(sel.End(), n) << where;
    ASSERT_LE(sel.Start(), sel.End()) << where;
    for (const Range& r : kept) {
      ASSERT_LE(r.Start(), r.End()) << where;
      ASSERT_LE(r.End(), n) << where;
    }
    for (const Shape& s : d.shapes) ASSERT_LE(s.anchor, n) << where;
    // The run must really have built nested fields and shapes along the way.
    mostFields = std::max(mostFields, doc.Fields().Count());
  }
  EXPECT_GE(mostFields, 3);
  EXPECT_GT(doc.Shapes().Count(), 0);
}

// The field index moved with edits (plain text, and text holding whole
// fields) must describe the story as a fresh scan does, and the parts of a range it reports as lying in a nested
// field of a field showing its result must be those the whole-story rule
// gives: every field begun in another's code is left alone.
TEST(ModelEdits, FieldIndexFollowsEditsAndFindsNestedCodeLikeAFullScan) {
  std::mt19937 rng(1217);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Nested, sibling, unclosed and stray marks among plain text.
  Story s = NewStory();
  const std::u32string marks = {kFieldBegin, kFieldSeparator, kFieldEnd};
  std::u32string text;
  for (int i = 0; i < 400; ++i) {
    const int r = pick(0, 9);
    text += r < 2 ? marks[0] : r < 3 ? marks[1] : r < 5 ? marks[2] : static_cast<char32_t>(U'a' + pick(0, 3));
  }
  InsertText(s, 0, text, CharFormat{});
  // Some fields show their code.
  for (const FieldSpan& f : FindFields(s))
    if (pick(0, 2) == 0) EditFormat(s, f.begin, f.begin + 1, [](CharFormat& c) { c.showCodes = true; });
  ASSERT_GE(FindFields(s).size(), 10u);

  auto reference = [](const Story& st, int start, int end) {
    std::vector<bool> hidden(st.text.size(), false);
    const std::vector<FieldSpan> fields = FindFields(st);
    for (const FieldSpan& outer : fields) {
      if (FormatAt(st, outer.begin).showCodes) continue;
      const int codeEnd = outer.separator >= 0 ? outer.separator : outer.end;
      for (const FieldSpan& inner : fields)
        if (inner.begin > outer.begin && inner.begin < codeEnd)
          for (int i = inner.begin; i <= inner.end; ++i) hidden[static_cast<size_t>(i)] = true;
    }
    std::vector<bool> out(hidden.begin() + start, hidden.begin() + end);
    return out;
  };
  auto expectSame = [](const FieldIndex& a, const FieldIndex& b, const std::string& where) {
    ASSERT_EQ(a.fields.size(), b.fields.size()) << where;
    for (size_t i = 0; i < a.fields.size(); ++i) {
      ASSERT_EQ(a.fields[i].begin, b.fields[i].begin) << where << " field " << i;
      ASSERT_EQ(a.fields[i].separator, b.fields[i].separator) << where << " field " << i;
      ASSERT_EQ(a.fields[i].end, b.fields[i].end) << where << " field " << i;
    }
    ASSERT_EQ(a.parent, b.parent) << where;
    ASSERT_EQ(a.length, b.length) << where;
  };

  // Text with marks, inserted whole: fields of its own (kept in the index),
  // and marks that part or close fields around it (the index is dropped).
  const std::u32string snippets[] = {
      {kFieldBegin, U'q', kFieldEnd},
      {kFieldBegin, U'q', kFieldSeparator, U'r', kFieldEnd},
      {kFieldBegin, kFieldBegin, U'q', kFieldEnd, kFieldSeparator, kFieldBegin, kFieldEnd, kFieldEnd, U'z'},
      {U'q', kFieldEnd},
      {kFieldSeparator},
      {kFieldBegin, U'q'},
  };
  FieldIndex index = IndexFields(s);
  int kept = 0, dropped = 0;
  for (int step = 0; step < 3000; ++step) {
    const int n = static_cast<int>(s.text.size());
    const std::string where = "step " + std::to_string(step);
    const int op = pick(0, 3);
    if (op == 0) {
      const int at = pick(0, n - 1);
      const std::u32string added(static_cast<size_t>(pick(1, 4)), U'x');
      InsertText(s, at, added, CharFormat{});
      ShiftFields(index, at, static_cast<int>(added.size()));
    } else if (op == 1) {
      // Plain text only.
      const int a = pick(0, n - 2);
      int b = a;
      while (b < n - 1 && b - a < 3 && !HoldsFieldMark(std::u32string_view(s.text).substr(static_cast<size_t>(b), 1))) ++b;
      const int removed = EraseText(s, a, b);
      ShiftFields(index, a, -removed);
    } else if (op == 2) {
      const int at = pick(0, n - 1);
      const std::u32string& added = snippets[pick(0, 5)];
      InsertText(s, at, added, CharFormat{});
      if (InsertFields(index, at, added)) {
        ++kept;
      } else {
        ++dropped;
        index = IndexFields(s);
      }
    } else {
      // Any text, marks and all.
      const int a = pick(0, n - 2);
      const int b = pick(a, std::min(n - 1, a + 8));
      const std::u32string gone = s.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
      EraseText(s, a, b);
      if (EraseFields(index, a, gone)) {
        ++kept;
      } else {
        ++dropped;
        index = IndexFields(s);
      }
    }
    expectSame(index, IndexFields(s), where);
    if (HasFatalFailure()) return;
    const int len = static_cast<int>(s.text.size());
    const int start = pick(0, len - 1);
    const int end = pick(start, std::min(len, start + 60));
    std::vector<bool> got(static_cast<size_t>(end - start), false);
    int last = start;
    for (const auto& [a, b] : NestedInHiddenCode(s, index, start, end)) {
      ASSERT_TRUE(last <= a && a < b && b <= end) << where;
      for (int i = a; i < b; ++i) got[static_cast<size_t>(i - start)] = true;
      last = b;
    }
    ASSERT_EQ(got, reference(s, start, end)) << where << " range " << start << ".." << end;
  }
  // Both ways were taken often.
  EXPECT_GT(kept, 300);
  EXPECT_GT(dropped, 100);
}

// Formatting a field after edits before it, inside its code, inside the
// field nested there and after it still leaves the nested field as it was,
// and formats all else.
TEST(ModelEdits, FormattingAfterEditsLeavesTheNestedCodeAlone) {
  Application app;
  Doc doc = app.AddDocument();
  doc.Selection().TypeText("ab cd");
  doc.Fields().Add(doc.Range(3, 3), wdFieldEmpty, std::string("EQ x"));
  const int codeEnd = doc.Fields().Item(1).Code().End();
  doc.Fields().Add(doc.Range(codeEnd, codeEnd), wdFieldEmpty, std::string("EQ y"));
  ASSERT_EQ(doc.Fields().Count(), 2);
  doc.Range(0, 1).Font().SetBold(-1);  // the fields are found here, then moved
  doc.Range(0, 0).InsertBefore("front ");
  doc.Range(1, 3).Delete();
  const int inOuterCode = doc.Fields().Item(1).Code().Start() + 2;
  doc.Range(inOuterCode, inOuterCode).InsertAfter("zz");
  const int inInnerCode = doc.Fields().Item(2).Code().Start() + 1;
  doc.Range(inInnerCode, inInnerCode).InsertAfter("ww");
  doc.Content().InsertAfter(" back");
  doc.Content().Font().SetItalic(-1);

  const Field inner = doc.Fields().Item(2);
  EXPECT_EQ(inner.Code().Text(), "EwwQ y");
  const int from = inner.All().Start(), to = inner.All().End();
  const int end = doc.Content().End();
  ASSERT_LT(to, end - 5);
  for (int i = 0; i < end; ++i) {
    const bool nested = i >= from && i < to;
    EXPECT_EQ(doc.Range(i, i + 1).Font().Italic(), nested ? 0 : -1) << "character " << i;
  }
}

// Characters replaced in one edit leave the document as replacing them one
// by one from the last does: text, formats, fields, held ranges and anchors.
TEST(ModelEdits, CharactersReplacedTogetherMatchOneByOne) {
  std::mt19937 rng(1718);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::vector<std::string> texts = {"", "x", "αβ", "q", "", "\r"};
  for (int round = 0; round < 200; ++round) {
    Application app;
    Doc one = app.AddDocument(), together = app.AddDocument();
    std::vector<Range> keptOne, keptTogether;
    // The same document twice: formatted text, a field, held ranges.
    for (Doc d : {one, together}) {
      d.Content().SetText("abcdefghij\rklmnopqrstuvwxyz");
      d.Range(3, 9).Font().SetBold(-1);
      d.Range(5, 14).Font().SetItalic(-1);
      d.Fields().Add(d.Range(16, 18), wdFieldEmpty, std::string("EQ x"));
    }
    const int len = one.Content().End() - 1;
    std::vector<std::pair<int, std::string>> changes;
    const bool marks = round % 4 == 0;  // a paragraph mark replaced or put in
    for (int at = pick(0, 3); at < len; at += pick(1, 6)) {
      const char32_t c = one.Data().main.text[static_cast<size_t>(at)];
      if (!marks && (c == kParagraphMark || HoldsFieldMark(std::u32string_view(&c, 1)))) continue;
      changes.emplace_back(at, texts[static_cast<size_t>(pick(0, marks ? 5 : 4))]);
    }
    for (int k = 0; k < 4; ++k) {
      const int a = pick(0, len), b = pick(a, len);
      keptOne.push_back(one.Range(a, b));
      keptTogether.push_back(together.Range(a, b));
    }
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
      one.Range(c->first + 1, c->first + 1).InsertAfter(c->second);
      one.Range(c->first, c->first + 1).Delete();
    }
    std::vector<std::pair<int, std::string>> shuffled = changes;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    Range whole = together.Content();
    whole.ReplaceCharacters(shuffled);
    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(ToUtf8(together.Data().main.text), ToUtf8(one.Data().main.text)) << where;
    ExpectWhole(together.Data().main, where);
    std::vector<CharFormat> a, b;
    for (size_t i = 0; i < one.Data().main.text.size(); ++i) {
      a.push_back(FormatAt(one.Data().main, static_cast<int>(i)));
      b.push_back(FormatAt(together.Data().main, static_cast<int>(i)));
    }
    EXPECT_TRUE(a == b) << where;
    ASSERT_EQ(together.Fields().Count(), one.Fields().Count()) << where;
    for (int f = 1; f <= one.Fields().Count(); ++f)
      EXPECT_EQ(together.Fields().Item(f).Code().Start(), one.Fields().Item(f).Code().Start()) << where;
    for (size_t k = 0; k < keptOne.size(); ++k) {
      EXPECT_EQ(keptTogether[k].Start(), keptOne[k].Start()) << where << " range " << k;
      EXPECT_EQ(keptTogether[k].End(), keptOne[k].End()) << where << " range " << k;
    }
  }
}

TEST(ModelEdits, CharactersReplacedTogetherRefuseTwiceOrOutside) {
  Application app;
  Doc doc = app.AddDocument();
  doc.Content().SetText("abc");
  Range r = doc.Content();
  EXPECT_THROW(r.ReplaceCharacters({{1, "x"}, {1, "y"}}), qrt::RuntimeError);
  EXPECT_THROW(r.ReplaceCharacters({{7, "x"}}), qrt::RuntimeError);
  EXPECT_EQ(doc.Content().Text(), "abc\r");
}

}  // namespace
}  // namespace qword
