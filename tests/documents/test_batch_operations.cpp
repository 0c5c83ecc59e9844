// The batch editor's changes to one document, through the host's object
// model, checked in the file they save.
#include <gtest/gtest.h>
#include <sys/stat.h>


#include <filesystem>
#include <functional>

#include "batch_fixture.h"
#include "documents/batch_operations.h"
#include "platform/mathlayout/gui.h"
#include "platform/runtime/utf8.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "platform/word/word.h"
#include "tests/test_helpers.h"

namespace {

using namespace qdocs;
using namespace batchfix;
namespace fs = std::filesystem;

// Each test writes a small .docx into its own scratch folder, edits it through the host's object
// model and then judges the saved file, so a change that reached memory but not the disk fails.
class BatchOperations : public ScratchFolder {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }
  // Opens, changes, saves and reopens a file.
  std::unique_ptr<qword::Document> Change(const std::string& path, const std::function<void(qword::Doc)>& change) {
    // A new application for each call, so no open document or search option carries over from an
    // earlier change. The Doc is passed by value but acts as a handle: edits made through the
    // callback's copy are what Save writes here.
    qword::Application app;
    qword::Doc doc = app.Open(path);
    change(doc);
    doc.Save();
    doc.Close();
    return qword::ReadDocx(path);
  }
  // Paragraphs end in \r in this text, including the last one.
  static std::string MainText(const qword::Document& d) { return qrt::ToUtf8(d.main.text); }
  // Looks up the format at the first occurrence of the text. Each character holds an index into
  // the shared formats table, and offset counts whole code points, so U"大学" with offset 1 gives
  // the format of 学. The reference points into d and is valid as long as d is.
  static const qword::CharFormat& FormatOf(const qword::Document& d, const std::u32string& text, int offset = 0) {
    const size_t at = d.main.text.find(text);
    EXPECT_NE(at, std::u32string::npos);
    return d.main.formats[d.main.format[at + static_cast<size_t>(offset)]];
  }
};

TEST_F(BatchOperations, ReplacementKeepsEachCharactersFormattingAndIgnoresLeftoverFindOptions) {
  // The find item 学校 lies across a bold run and an italic run, so the match has to cross a run
  // border and the replacement has to take its formatting character by character.
  WriteBody(Path("c.docx"), P(WR("某学", "<w:b/>") + WR("校2008", "<w:i/>") + WR("期末")) +
                                P(WR("a.c abc ABC a*c")));
  const auto d = Change(Path("c.docx"), [](qword::Doc doc) {
    // What an earlier search left on the selection's Find.
    qword::Find f = doc.Selection().Find();
    // Each of these would spoil the result if ChangeFileContent kept it. Ignoring case, for
    // example, would turn ABC into Q.
    f.SetMatchWildcards(true);
    f.SetMatchCase(false);
    f.SetForward(false);
    EXPECT_TRUE(ChangeFileContent(doc, *PairLists("学校,2008,a.c,abc", "大学,2009,Z,Q")).empty());
  });
  // The dot in a.c stands for itself: "a.c" becomes Z while "abc" is left for the later pair and
  // becomes Q. ABC and a*c match no item and stay.
  EXPECT_EQ(MainText(*d), "某大学2009期末\rZ Q ABC a*c\r");
  EXPECT_TRUE(FormatOf(*d, U"某").bold);
  EXPECT_TRUE(FormatOf(*d, U"大").bold);  // in the place of the bold 学
  EXPECT_FALSE(FormatOf(*d, U"大").italic);
  EXPECT_TRUE(FormatOf(*d, U"大学", 1).italic);  // in the place of the italic 校
  EXPECT_FALSE(FormatOf(*d, U"大学", 1).bold);
  EXPECT_TRUE(FormatOf(*d, U"2009").italic);
  EXPECT_FALSE(FormatOf(*d, U"期末").italic);

  // An empty replacement list deletes every find item.
  const auto gone = Change(Path("c.docx"), [](qword::Doc doc) { ChangeFileContent(doc, *PairLists("大,Q", "")); });
  // Q stood between two blanks and nothing but Q is removed, which leaves both blanks side by
  // side.
  EXPECT_EQ(MainText(*gone), "某学2009期末\rZ  ABC a*c\r");
}

// A field in runs: its code, and its result when it has one.
std::string FieldRuns(const std::string& code, const std::string& result = "") {
  // Begin, separate and end marks each sit in a run of their own, as WordprocessingML stores a
  // complex field.
  auto mark = [](const char* type) { return std::string(R"(<w:r><w:fldChar w:fldCharType=")") + type + "\"/></w:r>"; };
  std::string out = mark("begin") + R"(<w:r><w:instrText xml:space="preserve">)" + code + "</w:instrText></w:r>";
  // A field without a result gets no separator either, so the text holds begin, code and end. The
  // EQ and SYMBOL fields below are of this kind.
  if (!result.empty()) out += mark("separate") + WR(result);
  return out + mark("end");
}

TEST_F(BatchOperations, ReplacementPassesOverTheCodesOfFieldsThatShowTheirResults) {
  // "m = ½, π, m": a formula field, a letter of the symbol font and a field
  // whose result is text. A teacher renaming the letter m and the letter F
  // changes what the page shows, never the switches and font names of the
  // codes, which Word's find does not see while the fields show results.
  WriteBody(Path("f.docx"), P(WR("m=") + FieldRuns(R"( EQ \F(m,2) )") + WR("，") +
                              FieldRuns(R"( SYMBOL 112 \f "Symbol" )") + WR("，F ") + FieldRuns(" QUOTE m ", "m")));
  const auto d = Change(Path("f.docx"), [](qword::Doc doc) {
    // The pair 1 to 3 has no match in the visible text. It is there for the code SYMBOL 112, which
    // would become 332 if codes were searched.
    EXPECT_TRUE(ChangeFileContent(doc, *PairLists("m,F,1", "n,G,3")).empty());
  });
  // In the main text a field mark is a single character, made into a string here so that it can be
  // joined with the rest.
  const std::u32string b(1, qword::kFieldBegin), s(1, qword::kFieldSeparator), e(1, qword::kFieldEnd);
  // The QUOTE field shows the difference within one field: the m in its code stays, the m in its
  // result becomes n.
  EXPECT_EQ(d->main.text, U"n=" + b + U" EQ \\F(m,2) " + e + U"，" + b + U" SYMBOL 112 \\f \"Symbol\" " + e + U"，G " +
                              b + U" QUOTE m " + s + U"n" + e + U"\r")
      << MainText(*d);

  // Text taken out before a field moves the field: an F just after its end
  // is still text, and the F of its code is not.
  WriteBody(Path("g.docx"), P(WR("FF") + FieldRuns(R"( EQ \F(1,2) )") + WR("F")));
  // Removing the two leading letters shifts the field by two characters, so field borders worked
  // out before the deletion would no longer fit.
  const auto g = Change(Path("g.docx"), [](qword::Doc doc) { ChangeFileContent(doc, *PairLists("F", "")); });
  EXPECT_EQ(g->main.text, b + U" EQ \\F(1,2) " + e + U"\r") << MainText(*g);
}

TEST_F(BatchOperations, EmptyParagraphsGoWithoutSkippingNeighbours) {
  // Runs of two and three empty paragraphs catch a loop that deletes while counting upwards: once
  // paragraph 2 is gone, the old paragraph 3 takes its number and would be skipped.
  WriteBody(Path("b.docx"), P(WR("x")) + P("") + P("") + P(WR("y")) + P("") + P("") + P("") + P(WR("z")) + P(""));
  const auto d = Change(Path("b.docx"), [](qword::Doc doc) { EXPECT_TRUE(DelBlankLine(doc).empty()); });
  // The last paragraph stays, as a document always ends with one.
  EXPECT_EQ(MainText(*d), "x\ry\rz\r\r");
}

TEST_F(BatchOperations, PropertiesAreReplacedAsTextAndOtherKindsOnlyWhenTheyStillRead) {
  // One property each of text, whole number and date, so that a replacement result can be valid
  // for one kind and unusable for another.
  const std::string custom =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
      R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="学校"><vt:lpwstr>某学校2008</vt:lpwstr></property>)"
      R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="年份"><vt:i4>2008</vt:i4></property>)"
      R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="4" name="考试日"><vt:filetime>2008-06-20T00:00:00Z</vt:filetime></property>)"
      R"(</Properties>)";
  // The part name does not begin with "word/", so WriteBody hangs its relationship on the package
  // and not on the main document, which is where custom properties belong.
  WriteBody(Path("p.docx"), P(WR("正文")), "",
            {{"docProps/custom.xml", custom, "application/vnd.openxmlformats-officedocument.custom-properties+xml",
              "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties", "rIdCustom"}});
  {
    qword::Application app;
    qword::Doc doc = app.Open(Path("p.docx"));
    doc.SetBuiltInDocumentProperty("Title", "某学校2008期末");
    doc.SetBuiltInDocumentProperty("Subject", "");
    doc.SetBuiltInDocumentProperty("Revision Number", "2008");
    doc.Save();
  }
  // Keywords deleted: the number and the date would no longer read.
  Problems problems;
  // With both items deleted, the title 某学校2008期末 becomes 某期末. The revision number and 年份 would
  // become empty and the date would become "-06-20T00:00:00Z", so these three keep their old
  // values.
  auto d = Change(Path("p.docx"), [&](qword::Doc doc) { problems = ChangeFileInfo(doc, *PairLists("学校,2008", "")); });
  EXPECT_EQ(d->builtInProperties["Title"], "某期末");
  EXPECT_EQ(d->builtInProperties["Revision Number"], "2008");
  EXPECT_EQ(d->builtInProperties.count("Subject") ? d->builtInProperties["Subject"] : "", "");
  // One problem for each value that was kept: the revision number, 年份 and 考试日. The text properties
  // add none.
  ASSERT_EQ(problems.size(), 3u) << (problems.empty() ? "" : problems[0]);
  {
    qword::Application app;
    qword::Doc doc = app.Open(Path("p.docx"));
    std::map<std::string, std::string> values;
    for (const qword::CustomProperty& p : doc.CustomDocumentProperties()) values[p.name] = p.value;
    EXPECT_EQ(values["学校"], "某");
    EXPECT_EQ(values["年份"], "2008");
    EXPECT_EQ(values["考试日"], "2008-06-20T00:00:00Z");
  }
  // A replacement that keeps them numbers and dates is stored.
  problems.clear();
  // This works on the file the first run saved. 2008 can still be found in the number and the date
  // because the refused changes left them whole.
  d = Change(Path("p.docx"), [&](qword::Doc doc) { problems = ChangeFileInfo(doc, *PairLists("2008", "2009")); });
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(d->builtInProperties["Revision Number"], "2009");
  qword::Application app;
  std::map<std::string, std::string> values;
  for (const qword::CustomProperty& p : app.Open(Path("p.docx")).CustomDocumentProperties()) values[p.name] = p.value;
  EXPECT_EQ(values["年份"], "2009");
  EXPECT_EQ(values["考试日"], "2009-06-20T00:00:00Z");
}

// Four links of three makes: two hyperlink elements on text in one paragraph, one link written as
// a field, and one around a picture. The field link has to be treated like the text links although
// its XML is different.
std::string Links() {
  const std::string picture =
      R"(<w:r><w:pict><v:shape id="p1" style="width:20pt;height:20pt"><v:imagedata o:title=""/></v:shape></w:pict></w:r>)";
  return P(R"(<w:hyperlink w:anchor="top">)" + WR("链接一", R"(<w:color w:val="0000FF"/>)") + "</w:hyperlink>" +
           WR(" 和 ") + R"(<w:hyperlink w:anchor="top">)" + WR("链接二") + "</w:hyperlink>") +
         P(R"(<w:fldSimple w:instr=" HYPERLINK \l &quot;top&quot; ">)" + WR("域链接") + "</w:fldSimple>") +
         P(R"(<w:hyperlink w:anchor="top">)" + picture + "</w:hyperlink>");
}

TEST_F(BatchOperations, HyperlinksOnTextAndOnObjectsGoApartAndTheirContentStays) {
  WriteBody(Path("l.docx"), Links());
  {
    qword::Application app;
    qword::Doc doc = app.Open(Path("l.docx"));
    // The field counts as a hyperlink too. Numbering follows the document, so the picture's link
    // is number 4.
    ASSERT_EQ(doc.HyperlinksCount(), 4);
    EXPECT_EQ(doc.HyperlinkType(1), qword::msoHyperlinkRange);
    EXPECT_EQ(doc.HyperlinkType(4), qword::msoHyperlinkInlineShape);
  }
  // Three of the four links lie on text, so one must remain. Deleting shrinks the collection while
  // it is being worked through, and a link skipped that way would show in this count.
  auto d = Change(Path("l.docx"), [](qword::Doc doc) {
    EXPECT_TRUE(DelLinkInTxt(doc).empty());
    EXPECT_EQ(doc.HyperlinksCount(), 1);
  });
  EXPECT_NE(MainText(*d).find("链接一 和 链接二\r域链接\r"), std::string::npos) << MainText(*d);
  // The colour belongs to the run itself, so it outlives the link.
  EXPECT_EQ(FormatOf(*d, U"链接一").color, 0xFF0000);  // blue as 0x00BBGGRR
  const std::string xml = qword::Package::Open(Path("l.docx")).Part("word/document.xml");
  // The word HYPERLINK occurs in the field's code alone, so its absence shows that the field is
  // gone and not just its result.
  EXPECT_EQ(xml.find("HYPERLINK"), std::string::npos);
  EXPECT_NE(xml.find("<w:hyperlink"), std::string::npos);  // the picture's

  // Written afresh, as the first half has already taken the text links out of this file.
  WriteBody(Path("l.docx"), Links());
  d = Change(Path("l.docx"), [](qword::Doc doc) {
    EXPECT_TRUE(DelLinkInShape(doc).empty());
    EXPECT_EQ(doc.HyperlinksCount(), 3);
  });
  const std::string after = qword::Package::Open(Path("l.docx")).Part("word/document.xml");
  EXPECT_NE(after.find("v:imagedata"), std::string::npos);  // the picture stays
  // The field link is still there, together with the two on text.
  EXPECT_NE(after.find("HYPERLINK"), std::string::npos);
}

TEST_F(BatchOperations, PrimaryHeadersAndFootersAreEmptiedInEverySection) {
  const std::string ns = kNamespaces;
  // Wraps paragraphs in a complete header or footer part; root is "hdr" or "ftr" and has to match
  // the content type given with the part.
  auto part = [&](const char* root, const std::string& inner) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:") + root + ns + ">" + inner +
           "</w:" + root + ">";
  };
  // Style, bottom line and centring together, to tell what the emptying takes away from what it
  // leaves.
  const std::string border = R"(<w:pStyle w:val="Header"/><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr><w:jc w:val="center"/>)";
  const std::string hdrType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
  const std::string ftrType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
  const char* hdrCt = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
  const char* ftrCt = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
  const std::vector<Extra> parts = {
      {"word/header1.xml", part("hdr", P(WR("学校名称") + WR("水印"), border)), hdrCt, hdrType, "rIdH1"},
      {"word/header2.xml", part("hdr", P(WR("首页页眉"))), hdrCt, hdrType, "rIdH2"},
      {"word/footer1.xml", part("ftr", P(WR("第1页"))), ftrCt, ftrType, "rIdF1"},
      {"word/header3.xml", part("hdr", P(WR("第一节页眉"), border)), hdrCt, hdrType, "rIdH3"},
  };
  // A section that is not the last keeps its properties in the paragraph properties of its final
  // paragraph, so this string is passed to P as pPr. The last section's properties go to WriteBody
  // instead.
  const std::string firstSection =
      R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH3"/><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)";
  WriteBody(Path("h.docx"), P(WR("一"), firstSection) + P(WR("二")),
            R"(<w:headerReference w:type="default" r:id="rIdH1"/><w:headerReference w:type="first" r:id="rIdH2"/><w:footerReference w:type="default" r:id="rIdF1"/><w:titlePg/>)",
            parts);
  Change(Path("h.docx"), [](qword::Doc doc) { EXPECT_TRUE(DelPageHeaderFooter(doc).empty()); });
  const qword::Package pkg = qword::Package::Open(Path("h.docx"));
  // header3 belongs to the first section and header1 to the second, so both must be emptied.
  for (const char* header : {"word/header1.xml", "word/header3.xml"}) {
    const std::string xml = pkg.Part(header);
    EXPECT_EQ(xml.find("<w:t"), std::string::npos) << xml;
    // The line is set to none explicitly. Direct formatting wins over the style, so a line that
    // comes with the Header style would not show either.
    EXPECT_NE(xml.find(R"(<w:bottom w:val="none")"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(w:val="Header")"), std::string::npos) << xml;  // what remains keeps its style
  }
  // The first-page header is not a primary one and keeps its text, even though titlePg puts it in
  // use.
  EXPECT_NE(pkg.Part("word/header2.xml").find("首页页眉"), std::string::npos);
  EXPECT_EQ(pkg.Part("word/footer1.xml").find("第1页"), std::string::npos);
  EXPECT_NE(pkg.Part("word/footer1.xml").find("<w:p>"), std::string::npos);  // one empty paragraph stays
}

TEST_F(BatchOperations, PicturesAndShapesScaleOnceEquationsOnlyByTheirOwnRatio) {
  // Two equation classes, written with different capitals, and a spreadsheet object that neither
  // kind of scaling may touch.
  WriteBody(Path("s.docx"), P(OleObject("Equation.3", 40, 16) + OleObject("equation.DSMT4", 60, 20) +
                              OleObject("Excel.Sheet.8", 100, 50)) +
                                P(WR("图")));
  {
    qword::Application app;
    qword::Doc doc = app.Open(Path("s.docx"));
    qword::Picture pic{PngBytes(20, 10, Qt::blue), "png", ""};
    // The size given here, 100 by 50 points, is what gets scaled, not the 20 by 10 pixels of the
    // image.
    doc.InlineShapes().AddPictureData(pic, doc.Paragraph(2).Characters(1), 100, 50);
    doc.Shapes().AddTextbox(1, 100, 100, 80, 40);
    doc.Save();
  }
  // A factor of 1.1 takes the picture from 100 by 50 to 110 by 55 and the text box from 80 by 40
  // to 88 by 44. Visiting the picture twice would give a width of 121.
  auto d = Change(Path("s.docx"), [](qword::Doc doc) { EXPECT_TRUE(ScalePictures(doc, 1.1f).empty()); });
  qword::Application app;
  qword::Doc doc = app.Open(Path("s.docx"));
  qword::InlineShapes inl = doc.InlineShapes();
  ASSERT_EQ(inl.Count(), 4);
  EXPECT_EQ(inl.Item(1).Type(), qword::wdInlineShapeEmbeddedOLEObject);
  EXPECT_EQ(inl.Item(1).OLEClassType(), "Equation.3");
  EXPECT_NEAR(inl.Item(1).Width(), 40, 0.01);  // objects are no pictures
  EXPECT_EQ(inl.Item(4).Type(), qword::wdInlineShapePicture);
  EXPECT_NEAR(inl.Item(4).Width(), 110, 0.05);
  EXPECT_NEAR(inl.Item(4).Height(), 55, 0.05);
  EXPECT_NEAR(doc.Shapes().Item(1).Width(), 88, 0.05);
  EXPECT_NEAR(doc.Shapes().Item(1).Height(), 44, 0.05);
  // Opening a path that is still open returns the same document, so without this the later Open
  // would show the sizes from before the second change.
  doc.Close();

  Change(Path("s.docx"), [](qword::Doc doc) { EXPECT_TRUE(ScaleEquations(doc, 0.75f).empty()); });
  qword::Doc again = app.Open(Path("s.docx"));
  // At 0.75 the equations go from 40 by 16 to 30 by 12 and from 60 by 20 to 45 by 15. The
  // spreadsheet keeps its size, and the picture keeps what the first scaling gave it.
  const struct {
    int item;
    float width, height;
  } want[] = {{1, 30, 12}, {2, 45, 15}, {3, 100, 50}, {4, 110, 55}};
  for (const auto& w : want) {
    EXPECT_NEAR(again.InlineShapes().Item(w.item).Width(), w.width, 0.05) << w.item;
    EXPECT_NEAR(again.InlineShapes().Item(w.item).Height(), w.height, 0.05) << w.item;
  }
  EXPECT_NEAR(again.Shapes().Item(1).Width(), 88, 0.05);
}

TEST_F(BatchOperations, FormulasCentreOnTheBaselineAndRaisedTextOnlyWhenAsked) {
  // w:position counts half-points, so 6 raises the 2 by 3 points, the value expected below when
  // raised text is kept.
  const std::string body = P(WR("x") + WR("2", R"(<w:position w:val="6"/>)")) + P(WR("y"));
  // The file is written again in each round, so the second starts from raised text as well.
  for (bool clear : {false, true}) {
    WriteBody(Path("a.docx"), body);
    const auto d = Change(Path("a.docx"), [&](qword::Doc doc) { EXPECT_TRUE(AlignFormulas(doc, clear).empty()); });
    EXPECT_FLOAT_EQ(FormatOf(*d, U"2").position, clear ? 0 : 3) << clear;
    qword::Application app;
    qword::Doc doc = app.Open(Path("a.docx"));
    EXPECT_EQ(doc.ParagraphBaseLineAlignment(1), qword::wdBaselineAlignCenter);
    EXPECT_EQ(doc.ParagraphBaseLineAlignment(2), qword::wdBaselineAlignCenter);
    // Looks for the setting in the XML itself, so it is known to be stored in the file and not
    // just reported by the object model.
    EXPECT_NE(qword::Package::Open(Path("a.docx")).Part("word/document.xml").find(R"(<w:textAlignment w:val="center"/>)"),
              std::string::npos);
  }
}

TEST_F(BatchOperations, DamagedFilesDoNotOpenAndReadOnlyOnesAreNotSaved) {
  // The bytes begin with a zip signature, so a check of the first bytes alone would accept the
  // file.
  Touch("damaged.docx", "PK\x03\x04 not really a zip");
  qword::Application app;
  EXPECT_EQ(qtest::ErrorOf([&] { app.Open(Path("damaged.docx")); }), qword::kErrCorruptFile);
  // A failed Open leaves no half-opened document in the application's list.
  EXPECT_EQ(app.DocumentsCount(), 0);

  WriteBody(Path("ro.docx"), P(WR("只读")));
  // Taken before the attempt, to show that a failed Save leaves the file byte for byte as it was.
  const std::string before = qsys::ReadFileBytes(Path("ro.docx"));
  ::chmod(Path("ro.docx").c_str(), 0444);
  qword::Doc doc = app.Open(Path("ro.docx"));
  EXPECT_EQ(app.Open(Path("ro.docx")).FullName(), doc.FullName());  // open already: the same document
  EXPECT_EQ(app.DocumentsCount(), 1);
  // Editing in memory is allowed for a read-only file. The error comes from Save.
  ChangeFileContent(doc, *PairLists("只读", "改了"));
  EXPECT_NE(qtest::ErrorOf([&] { doc.Save(); }), 0);
  EXPECT_EQ(qsys::ReadFileBytes(Path("ro.docx")), before);
  // Closing still works after the failed Save, with the change unsaved, and takes the document off
  // the list.
  doc.Close();
  EXPECT_EQ(app.DocumentsCount(), 0);
}

}  // namespace
