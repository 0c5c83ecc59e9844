// The batch editor as a new user meets it: `quorblex bat` on a fresh host,
// the dialog driven by the dialog script, over a folder of documents with
// subfolders, a link that leads back up the tree, a read-only and a damaged
// document; then on the host's own document.
#include <gtest/gtest.h>
#include <sys/stat.h>


#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "platform/word/session.h"
#include "tests/documents/batch_fixture.h"
#include "tests/e2e/e2e_host.h"

namespace {

namespace fs = std::filesystem;
using batchfix::P;
using batchfix::WR;

class BatchEndToEnd : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
    folder = dir / "试卷";
    fs::create_directories(folder / "sub" / "deeper");
    for (const char* name : {"期中.docx", "sub/b.docx", "sub/deeper/c.docx", "ro.docx"}) Write(name);
    std::ofstream(folder / "damaged.docx") << "PK\x03\x04 cut short";
    ::chmod((folder / "ro.docx").c_str(), 0444);
    fs::create_directory_symlink(folder, folder / "sub" / "loop");
  }
  void TearDown() override { ::chmod((folder / "ro.docx").c_str(), 0644); }

  // A worksheet: a title split over a bold and an italic run, empty
  // paragraphs, a link, a picture, a header with its border.
  void Write(const std::string& name) const {
    const std::string ns = batchfix::kNamespaces;
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr" + ns + ">" +
                               P(WR("某学校期末考试"), R"(<w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr>)") +
                               "</w:hdr>";
    batchfix::WriteBody(
        (folder / name).string(),
        P(WR("某学", "<w:b/>") + WR("校2008", "<w:i/>") + WR("期末", R"(<w:color w:val="FF0000"/>)")) + P("") + P("") +
            P(WR("见") + R"(<w:hyperlink w:anchor="top">)" + WR("答案", R"(<w:u w:val="single"/>)") + "</w:hyperlink>") +
            P("") + P(WR("学校2008年")),
        R"(<w:headerReference w:type="default" r:id="rIdH1"/>)",
        {{"word/header1.xml", header, "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header", "rIdH1"}});
    qword::Application app;
    qword::Doc doc = app.Open((folder / name).string());
    doc.SetBuiltInDocumentProperty("Title", "某学校2008期末");
    qword::Range at = doc.Paragraph(6);
    at.Collapse(qword::wdCollapseStart);
    doc.InlineShapes().AddPictureData(Picture(), at, 40, 20);
    doc.Save();
  }
  static qword::Picture Picture() {
    qword::Picture p;
    p.bytes = batchfix::PngBytes(40, 20, Qt::darkGreen);
    p.format = "png";
    return p;
  }

  std::vector<std::string> Backups() const {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_symlink()) it.disable_recursion_pending();
      const std::string n = it->path().filename().string();
      if (n.find("_bak") != std::string::npos) out.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  void Drive(const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    Answers(lines);
    fs::remove(dir / "prompts.log");
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", "bat"}, 120, &errors), 0) << errors;
  }

  // The message boxes of the run, one text each.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const std::string& p : Prompts())
      if (p.rfind("msgbox|", 0) == 0) out.push_back(p);
    return out;
  }

  fs::path folder;
};

std::string Text(const qword::Document& d) { return qrt::ToUtf8(d.main.text); }
const qword::CharFormat& FormatOf(const qword::Document& d, const std::u32string& text, int offset = 0) {
  const size_t at = d.main.text.find(text);
  EXPECT_NE(at, std::u32string::npos) << qrt::ToUtf8(text);
  return d.main.formats[d.main.format[std::min(at + static_cast<size_t>(offset), d.main.format.size() - 1)]];
}

TEST_F(BatchEndToEnd, BothTabsOverAFolderThenTheActiveDocument) {
  const std::string roBefore = qword::Package::Open((folder / "ro.docx").string()).ToBytes();
  // The delete tab: empty paragraphs, header, text links, a keyword of the
  // properties.
  Drive({"set txtFolder " + folder.string(), "tick chkBlankLine", "OK", "tick chkPageHeader", "tick chkLinkInTxt",
         "set txtFileInfo 学校", "click cmdOK", "OK", "click cmdExit"});
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("删除空行可能删除"), std::string::npos);
  // The read-only and the damaged document are listed; the others are not.
  EXPECT_NE(boxes[1].find("下列文件处理失败"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find((folder / "ro.docx").string() + "（无法保存"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find((folder / "damaged.docx").string() + "（无法打开"), std::string::npos) << boxes[1];
  EXPECT_EQ(boxes[1].find("期中.docx"), std::string::npos) << boxes[1];
  for (const char* name : {"期中.docx", "sub/b.docx", "sub/deeper/c.docx"}) {
    SCOPED_TRACE(name);
    const auto d = qword::ReadDocx((folder / name).string());
    EXPECT_EQ(Text(*d).rfind("某学校2008期末\r见答案\r", 0), 0u) << Text(*d);
    EXPECT_NE(Text(*d).find("学校2008年\r"), std::string::npos) << Text(*d);
    EXPECT_EQ(d->main.paragraphs.size(), 3u) << Text(*d);
    EXPECT_EQ(d->builtInProperties["Title"], "某2008期末");
    const qword::Package pkg = qword::Package::Open((folder / name).string());
    EXPECT_EQ(pkg.Part("word/document.xml").find("<w:hyperlink"), std::string::npos);
    EXPECT_EQ(pkg.Part("word/header1.xml").find("某学校期末考试"), std::string::npos);
    EXPECT_TRUE(FormatOf(*d, U"答案").rawRunProps.find("w:u") != std::string::npos);  // the link's text keeps its look
  }
  EXPECT_EQ(qword::Package::Open((folder / "ro.docx").string()).ToBytes(), roBefore);
  // One backup of each collected document, the read-only and damaged ones
  // too, beside it.
  std::vector<std::string> backups = Backups();
  ASSERT_EQ(backups.size(), 5u);
  const std::regex backup(R"((期中|ro|damaged|sub/b|sub/deeper/c)\.docx_bak[0-9]{1,3}\.docx)");
  std::set<std::string> of;
  for (const std::string& b : backups) {
    EXPECT_TRUE(std::regex_match(b, backup)) << b;
    of.insert(b.substr(0, b.find("_bak")));
  }
  EXPECT_EQ(of.size(), 5u);

  // The modify tab: text replaced across runs, pictures scaled, formulas
  // aligned, and a file renamed.
  Drive({"set txtFolder " + folder.string(), "tab SSTab1 #1", "set txtFile_Change_4 学校,2008",
         "set txtFile_Change_5 大学,2009", "tick chkFS_1", "set txtFS_1 1.5", "tick chkDQ_0", "set txtFile_Change_0 期中",
         "set txtFile_Change_1 期末", "click cmdOK", "OK", "OK", "click cmdExit"});
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("下列文件的文件名未被修改"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("ro.docx"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find("damaged.docx"), std::string::npos) << boxes[1];
  ASSERT_TRUE(fs::exists(folder / "期末.docx"));
  EXPECT_FALSE(fs::exists(folder / "期中.docx"));
  for (const char* name : {"期末.docx", "sub/b.docx", "sub/deeper/c.docx"}) {
    SCOPED_TRACE(name);
    const auto d = qword::ReadDocx((folder / name).string());
    EXPECT_EQ(Text(*d).substr(0, Text(*d).find("见")), "某大学2009期末\r") << Text(*d);
    EXPECT_TRUE(FormatOf(*d, U"某大").bold);
    EXPECT_TRUE(FormatOf(*d, U"大", 0).bold);  // where the bold 学 was
    EXPECT_TRUE(FormatOf(*d, U"大学", 1).italic);
    EXPECT_TRUE(FormatOf(*d, U"2009").italic);
    EXPECT_EQ(FormatOf(*d, U"期末").color, 0x0000FF);
    EXPECT_NE(Text(*d).find("大学2009年"), std::string::npos);
    ASSERT_EQ(d->main.inlines.size(), 1u);
    EXPECT_NEAR(d->main.inlines[0].width, 60, 0.05);  // 40 × 1.5, once
    EXPECT_NEAR(d->main.inlines[0].height, 30, 0.05);
    EXPECT_NE(qword::Package::Open((folder / name).string()).Part("word/document.xml").find(R"(<w:textAlignment w:val="center"/>)"),
              std::string::npos);
  }
  // The second run backed up each document once more and none of the first
  // run's backups.
  backups = Backups();
  EXPECT_EQ(backups.size(), 10u);
  for (const std::string& b : backups) EXPECT_EQ(b.find("_bak", b.find("_bak") + 1), std::string::npos) << b;
  // One changed document, drawn, for a look.
  ASSERT_EQ(Run({"wordhost", "render", (folder / "期末.docx").string(), "1", (dir / "changed.png").string()}), 0);

  // The host's own document: worked on and left unsaved.
  ASSERT_EQ(Run({"wordhost", "type", "甲\\n\\n乙学校\\n\\n"}), 0);
  Drive({"tick chkActiveDoc", "tick chkBlankLine", "OK", "click cmdOK", "tab SSTab1 #1", "set txtFile_Change_4 学校",
         "set txtFile_Change_5 大学", "click cmdOK", "click cmdExit"});
  const qword::Document host = qword::Session::Attach().Snapshot().Active();
  EXPECT_EQ(Text(host).substr(0, Text(host).find("乙") + 9), "甲\r乙大学") << Text(host);
  EXPECT_FALSE(host.saved);
  EXPECT_TRUE(host.fullName.empty());
  EXPECT_EQ(Backups().size(), 10u);  // the active document is no folder run
}

}  // namespace
