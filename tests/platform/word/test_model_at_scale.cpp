// What the host does without walking the whole document must be what the
// walk gave: names free or taken as the shapes say (whatever was deleted,
// renamed or changed behind the model's back), deletions widened to whole
// fields, paragraphs found by position, and parts written as pugixml wrote
// them, character for character.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <sstream>

#include "platform/runtime/utf8.h"
#include "platform/word/docx_internal.h"
#include "platform/word/package.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "platform/word/xml_out.h"

namespace qword {
namespace {

TEST(NamesAtScale, AFreedOrChangedNameIsSeenAsTheShapesHaveIt) {
  Application app;
  Doc doc = app.AddDocument();
  Shapes shapes = doc.Shapes();
  ShapeItem a = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  a.SetName("点");
  EXPECT_TRUE(doc.ShapeNameTaken("点"));
  // Deleted, renamed: the name is free again.
  a.Delete();
  EXPECT_FALSE(doc.ShapeNameTaken("点"));
  ShapeItem b = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  b.SetName("点");
  EXPECT_EQ(b.Name(), "点");
  b.SetName("线");
  ShapeItem c = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  c.SetName("点");
  EXPECT_EQ(c.Name(), "点");
  // A name given through the document's data is taken all the same.
  doc.Data().shapes.front().name = "暗";
  EXPECT_TRUE(doc.ShapeNameTaken("暗"));
  ShapeItem d = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  d.SetName("暗");
  EXPECT_EQ(d.Name(), "暗 2");
  // So is the default name a shape would get, when another holds it.
  const int next = doc.Data().nextShapeId;
  ShapeItem e = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  e.SetName("Rectangle " + std::to_string(next + 1));
  // (a number it ends with gives way to the next free one)
  EXPECT_EQ(shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1).Name(), "Rectangle 2");
  // Names inside groups and canvases count; a pasted copy takes a new one.
  ShapeItem g = shapes.Range(std::vector<std::string>{c.Name(), d.Name()}).Group();
  EXPECT_TRUE(doc.ShapeNameTaken("暗 2"));
  g.Ungroup();
  EXPECT_TRUE(doc.ShapeNameTaken("暗 2"));
  ShapeItem canvas = shapes.AddCanvas(0, 0, 50, 50);
  canvas.CanvasItems().AddShape(msoShapeOval, 1, 1, 2, 2).SetName("画布里");
  EXPECT_TRUE(doc.ShapeNameTaken("画布里"));
  c.Select();
  app.Selection().Copy();
  app.Selection().Collapse(wdCollapseEnd);
  app.Selection().Paste();
  EXPECT_EQ(app.Selection().ShapeRange().Item(1).Name(), "点 2");
  // The document replaced by another process's: its names, not the old ones.
  Document other;
  other.main = NewStory();
  Shape s;
  s.id = 1;
  s.name = "别处";
  other.shapes.push_back(s);
  app.ReplaceDocumentData(doc, other, std::nullopt);
  EXPECT_TRUE(doc.ShapeNameTaken("别处"));
  EXPECT_FALSE(doc.ShapeNameTaken("点"));
  // Two shapes of a file may share a name: renaming one leaves it taken by
  // the other, and renaming that one too frees it.
  Document twins;
  twins.main = NewStory();
  Shape t;
  t.name = "同名";
  t.id = 1;
  twins.shapes.push_back(t);
  t.id = 2;
  twins.shapes.push_back(t);
  twins.nextShapeId = 3;
  app.ReplaceDocumentData(doc, twins, std::nullopt);
  doc.Shapes().Item(1).SetName("改名");
  EXPECT_TRUE(doc.ShapeNameTaken("同名"));
  ShapeItem f = doc.Shapes().AddShape(msoShapeOval, 0, 0, 2, 2);
  f.SetName("同名");
  EXPECT_EQ(f.Name(), "同名 2");
  doc.Shapes().Item(2).SetName("又改");
  EXPECT_FALSE(doc.ShapeNameTaken("同名"));
  f.SetName("同名");
  EXPECT_EQ(f.Name(), "同名");
}

// Whole fields as the first version widened a range: every field of the
// story found, then grown until no field is cut.
void WholeFieldsAsFirstWritten(const Story& story, int& start, int& end) {
  const std::vector<FieldSpan> fields = FindFields(story);
  for (bool grown = true; grown;) {
    grown = false;
    for (const FieldSpan& f : fields) {
      auto in = [&](int p) { return p >= start && p < end; };
      const bool b = in(f.begin), e = in(f.end), sep = f.separator >= 0 && in(f.separator);
      if ((b || e || sep) && !(b && e)) {
        start = std::min(start, f.begin);
        end = std::max(end, f.end + 1);
        grown = true;
      }
    }
  }
}

// Stories of text, paragraphs, nested, unclosed and stray field marks.
Story RandomStory(std::mt19937& rng, int length) {
  const char32_t alphabet[] = {U'a', U'b', kParagraphMark, kFieldBegin, kFieldSeparator, kFieldEnd, U'x', U'字'};
  Story s;
  for (int i = 0; i < length; ++i) {
    const char32_t c = alphabet[rng() % std::size(alphabet)];
    s.text += c;
    s.format.push_back(0);
    if (c == kParagraphMark) s.paragraphs.emplace_back();
  }
  s.text += kParagraphMark;
  s.format.push_back(0);
  s.paragraphs.emplace_back();
  return s;
}

TEST(StoryAtScale, RangesWidenToWholeFieldsAsTheWalkOfEveryFieldDid) {
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    const Story s = RandomStory(rng, 1 + static_cast<int>(rng() % 60));
    const int n = static_cast<int>(s.text.size());
    for (int k = 0; k < 20; ++k) {
      int start = static_cast<int>(rng() % static_cast<unsigned>(n + 3)) - 1;
      int end = start + static_cast<int>(rng() % 6);
      int want_start = start, want_end = end;
      WholeFieldsAsFirstWritten(s, want_start, want_end);
      ExpandToWholeFields(s, start, end);
      ASSERT_EQ(std::make_pair(start, end), std::make_pair(want_start, want_end)) << "round " << round;
    }
  }
}

TEST(StoryAtScale, ParagraphsAndInlineObjectsAreFoundFromEitherEnd) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    Story s = RandomStory(rng, 1 + static_cast<int>(rng() % 80));
    // Edits at every place keep one paragraph per mark and one object per
    // object character, each object where it was put, whichever end they
    // were counted from.
    std::vector<std::string> objects;  // what the story's objects must be, in order
    auto before = [&](int p) { return static_cast<size_t>(std::count(s.text.begin(), s.text.begin() + p, kInlineObject)); };
    for (int k = 0; k < 10; ++k) {
      const int n = static_cast<int>(s.text.size());
      const int at = static_cast<int>(rng() % static_cast<unsigned>(n));
      for (int p = 0; p <= n; ++p)
        ASSERT_EQ(ParagraphIndexAt(s, p), std::count(s.text.begin(), s.text.begin() + p, kParagraphMark));
      if (k % 2 == 0) {
        const size_t slot = before(at);
        InsertText(s, at, std::u32string{U'q', kParagraphMark, kInlineObject, U'r'}, CharFormat{});
        s.inlines[slot].raw = std::to_string(round) + "." + std::to_string(k);
        objects.insert(objects.begin() + static_cast<long>(slot), s.inlines[slot].raw);
      } else {
        int end = std::min(n, at + static_cast<int>(rng() % 5));
        if (end == n && s.text.back() == kParagraphMark) --end;  // the last mark stays
        const size_t from = before(at), gone = end > at ? before(end) - from : 0;
        EraseText(s, at, end);
        objects.erase(objects.begin() + static_cast<long>(from), objects.begin() + static_cast<long>(from + gone));
      }
      ASSERT_EQ(s.paragraphs.size(), static_cast<size_t>(std::count(s.text.begin(), s.text.end(), kParagraphMark)));
      ASSERT_EQ(s.inlines.size(), objects.size());
      for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(s.inlines[i].raw, objects[i]) << "round " << round;
    }
  }
}

TEST(StoryAtScale, TypingLinesWithFieldsGivesTheTextTypedAndItsFields) {
  Application app;
  Doc doc = app.AddDocument();
  Selection sel = app.Selection();
  std::u32string want;
  for (int i = 1; i <= 400; ++i) {
    sel.TypeText("第" + std::to_string(i) + "行 ");
    want += FromUtf8("第" + std::to_string(i) + "行 ");
    if (i % 20 == 0) {
      doc.Fields().Add(sel.Range(), wdFieldEmpty, "EQ \\f(1," + std::to_string(i) + ")", false);
      want += kFieldBegin + FromUtf8("EQ \\f(1," + std::to_string(i) + ")") + kFieldEnd;
    }
    sel.TypeParagraph();
    want += kParagraphMark;
  }
  want += kParagraphMark;
  const Story& s = doc.Data().main;
  EXPECT_TRUE(s.text == want);
  EXPECT_EQ(s.paragraphs.size(), 401u);
  EXPECT_EQ(FindFields(s).size(), 20u);
  // A backspace onto a field's end takes the whole field, one onto text a character.
  const size_t end_mark = want.rfind(kFieldEnd), begin_mark = want.rfind(kFieldBegin);
  sel.SetRange(static_cast<int>(end_mark) + 1, static_cast<int>(end_mark) + 1);
  sel.TypeBackspace();
  want.erase(begin_mark, end_mark - begin_mark + 1);
  EXPECT_TRUE(doc.Data().main.text == want);
  EXPECT_EQ(FindFields(doc.Data().main).size(), 19u);
  sel.TypeBackspace();
  want.erase(begin_mark - 1, 1);
  EXPECT_TRUE(doc.Data().main.text == want);
}

// The writer's tree against pugixml: the same elements, attributes and
// text, every byte value in them, give the same characters.
TEST(XmlOutAtScale, WritesWhatPugixmlWrote) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    pugi::xml_document want;
    auto decl = want.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    docx_internal::XmlOut got;
    got.AddDeclaration();
    pugi::xml_node w = want.append_child("w:document");
    docx_internal::XNode g = got.root().append_child("w:document");
    auto value = [&] {
      std::string v;
      const int len = static_cast<int>(rng() % 12);
      for (int i = 0; i < len; ++i) v.push_back(static_cast<char>(1 + rng() % 255));
      if (rng() % 8 == 0) v += std::string("a\0b", 3);  // taken up to the NUL, as a C string
      return v;
    };
    static const char* names[] = {"w:p", "w:r", "w:t", "wp:anchor", "a:off"};
    for (int i = 0; i < 30; ++i) {
      const char* name = names[rng() % std::size(names)];
      pugi::xml_node wc = w.append_child(name);
      docx_internal::XNode gc = g.append_child(name);
      for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
        const std::string v = value();
        wc.append_attribute("x") = v.c_str();
        gc.append_attribute("x") = v;
      }
      if (rng() % 2) {
        const std::string v = value();
        wc.text().set(v.c_str());
        gc.text().set(v);
      }
      if (rng() % 3 == 0) {
        w = wc;
        g = gc;
      }
    }
    std::ostringstream out;
    want.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    ASSERT_EQ(got.Write(), out.str()) << "round " << round;
  }
}

// Long values, mostly plain with a special byte here and there (at every
// place within the eight-byte words the writer skips at once), and large
// parts that grow the writer's buffer many times over.
TEST(XmlOutAtScale, WritesLongValuesAndLargePartsAsPugixmlWrote) {
  std::mt19937 rng(5);
  static const char specials[] = {'&', '<', '>', '"', '\t', '\n', '\r', '\x01', '\x1f', '\'', 'x'};
  for (int round = 0; round < 40; ++round) {
    pugi::xml_document want;
    docx_internal::XmlOut got;
    pugi::xml_node w = want.append_child("a:path");
    docx_internal::XNode g = got.root().append_child("a:path");
    const int elements = round < 4 ? 20000 : 50;
    for (int i = 0; i < elements; ++i) {
      std::string v;
      const int len = static_cast<int>(rng() % 70);
      for (int k = 0; k < len; ++k)
        v.push_back(rng() % 23 == 0 ? specials[rng() % std::size(specials)]
                                    : static_cast<char>(rng() % 3 == 0 ? 0x80 + rng() % 0x7F : '0' + rng() % 10));
      pugi::xml_node wc = w.append_child("a:pt");
      docx_internal::XNode gc = g.append_child("a:pt");
      wc.append_attribute("x") = v.c_str();
      gc.append_attribute("x") = v;
      wc.text().set(v.c_str());
      gc.text().set(v);
    }
    std::ostringstream out;
    want.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    ASSERT_EQ(got.Write(), out.str()) << "round " << round;
  }
}

// Story text goes into the tree straight from its characters: the part
// comes out as converting the text to UTF-8 first gave, whatever the text
// holds, and the part's final text is what cleaning the whole part gave.
TEST(XmlOutAtScale, StoryTextWritesAsItsUtf8AndCleansAsBefore) {
  const std::u32string cases[] = {
      U"",
      U"plain words",
      U"a & b < c > d \"e\" 'f'",
      U"\u89E3\u65B9\u7A0B x\u00B2 + 2x \u2212 4 = 0\uFF0C\u5199\u51FA\u8FC7\u7A0B\u3002",  // mixed widths
      U"x\U0001D465\U0010FEFF",                  // four-byte characters
      U"tab\there\nline\rreturn",                // allowed control characters
      std::u32string(U"ab") + char32_t{1} + U"c" + char32_t{0x1F},  // forbidden ones
      std::u32string(U"cut") + char32_t{0} + U"after",              // a NUL ends the text
      std::u32string(U"s") + char32_t{0xD800} + char32_t{0xDFFF},   // surrogates
      std::u32string(U"n") + char32_t{0xFFFE} + char32_t{0xFFFF} + U"\uFFFD\uE000",
      std::u32string{U'r', qrt::kRawByteBase + 0xC3, qrt::kRawByteBase + 0xA9},  // kept bytes forming UTF-8
      std::u32string{U'r', qrt::kRawByteBase + 0xFF},                            // a kept byte alone
      std::u32string(U"big") + char32_t{0x110000},                                     // beyond the code space
      std::u32string(U"end") + char32_t{0x7F} + char32_t{0x80} + char32_t{0x7FF} + char32_t{0x800},
  };
  for (const std::u32string& text : cases) {
    for (const bool at_end : {false, true}) {
      const std::u32string v = at_end ? U"\u6587" + text : text + U"\u6587";
      docx_internal::XmlOut got, want;
      docx_internal::XNode g = got.root().append_child("w:t");
      docx_internal::XNode w = want.root().append_child("w:t");
      g.text().set(std::u32string_view(v));
      w.text().set(qrt::ToUtf8(v).c_str());
      const std::string raw = want.Write();
      ASSERT_EQ(got.Write(), raw) << qrt::ToUtf8(v);
      EXPECT_EQ(docx_internal::XmlText(got), CleanXmlText(std::string_view(raw))) << qrt::ToUtf8(v);
    }
  }
  // Text XML allows needs no second pass.
  docx_internal::XmlOut plain;
  plain.root().append_child("w:t").text().set(std::u32string_view(cases[3]));
  EXPECT_FALSE(plain.MayNeedCleaning());
}

// Values of every kind (attributes, text, verbatim XML) with bytes of every
// sort: the part's final text is what cleaning the whole part gave, whether
// or not the writer scanned it again.
TEST(XmlOutAtScale, APartIsCleanedWhereverCleaningWouldChangeIt) {
  const std::string values[] = {
      "",
      "plain",
      "a&b<c>d\"e",
      "\xE8\xA7\xA3 x\xC2\xB2 \xF0\x9D\x91\xA5",      // UTF-8 of every width
      "t\tl\nr\r",
      std::string("c\x01" "d\x1F", 4),
      "&#1; &#x1F; &#65;",                            // references in a value
      "\xC3",                                          // cut short at the end
      "\xC3\xA9\xE5\xAE",                              // cut short after a character
      "\xC0\xAF",                                      // overlong
      "\xED\xA0\x80",                                  // a surrogate
      "\xEF\xBF\xBE\xEF\xBF\xBF",                      // U+FFFE, U+FFFF
      "\xF4\x90\x80\x80",                              // beyond the code space
      "\xFF\xFE",
      "12345678\x80",                                  // a bad byte after a plain word
      "12345678901234567\x02",
  };
  for (const std::string& v : values) {
    for (int kind = 0; kind < 3; ++kind) {
      docx_internal::XmlOut part;
      part.AddDeclaration();
      docx_internal::XNode root = part.root().append_child("w:document");
      docx_internal::XNode e = root.append_child("w:p");
      e.append_attribute("w:val") = "ok";
      if (kind == 0) e.append_attribute("w:x") = v;
      if (kind == 1) e.text().set(v);
      if (kind == 2) root.append_formatted("w:p", "<w:p w:x=\"" + v + "\">" + v + "</w:p>");
      const std::string raw = part.Write();
      EXPECT_EQ(docx_internal::XmlText(part), CleanXmlText(std::string_view(raw))) << kind << " " << v;
    }
  }
  // A reference split between two verbatim values.
  {
    docx_internal::XmlOut part;
    docx_internal::XNode root = part.root().append_child("w:body");
    root.append_formatted("w:x", "<w:x/>&");
    root.append_formatted("w:x", "#1;<w:x/>");
    EXPECT_EQ(docx_internal::XmlText(part), "<w:body><w:x/><w:x/></w:body>");
  }
  // Random bytes, many values to a part.
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    docx_internal::XmlOut part;
    docx_internal::XNode root = part.root().append_child("w:body");
    for (int i = 0; i < 6; ++i) {
      std::string v;
      for (int k = static_cast<int>(rng() % 20); k > 0; --k)
        v.push_back(static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'a' + rng() % 26));
      switch (rng() % 3) {
        case 0: root.append_child("w:r").append_attribute("w:v") = v; break;
        case 1: root.append_child("w:t").text().set(v); break;
        default: root.append_formatted("w:x", v); break;
      }
    }
    const std::string raw = part.Write();
    ASSERT_EQ(docx_internal::XmlText(part), CleanXmlText(std::string_view(raw))) << "round " << round;
  }
}

}  // namespace
}  // namespace qword
