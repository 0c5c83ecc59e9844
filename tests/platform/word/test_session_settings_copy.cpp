// A new working copy of a document whose settings alone changed copies the
// rest of the previous copy as it stands; it must still read back as the
// document, and as a full write of it would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/zip_reader.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

class SettingsCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    base_ = fs::path(root ? root : "/tmp") / ("settings-copy-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }

  // A host of its own holding one saved document with text, a style part, a
  // shape and a picture; `prepare` may change it before that first copy.
  void StartHost(const std::string& name, const std::function<void(Document&)>& prepare) {
    home_ = base_ / name;
    ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
    Session::Start();
    Session::Attach().Transact([&](HostData& h) {
      Document& d = h.Active();
      d.main = Story{};
      Text(d.main, U"第一段 x+1=2");
      Para(d.main);
      Text(d.main, U"second paragraph");
      Para(d.main);
      d.shapes.push_back(Box(1, "sq", msoAutoShape, 10, 10, 30, 20));
      Shape pic = Box(2, "图片 2", msoPicture, 100, 50, 40, 20);
      pic.picture = {PngBytes(8, 4, Qt::red), "png", "graph.png"};
      d.shapes.push_back(pic);
      d.nextShapeId = 3;
      if (prepare) prepare(d);
    });
  }

  std::string CopyFile() { return (home_ / Session::Attach().Snapshot().files.at(0)).string(); }

  // Applies `change` in one step; returns the document as the step left it
  // in memory (what its new copy must hold).
  Document Step(const std::function<void(Document&)>& change) {
    Document written;
    Session::Attach().Transact([&](HostData& h) {
      change(h.Active());
      written = h.Active();
    });
    return written;
  }

  fs::path base_, home_;
};

// The compressed bytes of the entry `name`, or of the first whose name
// starts with it when it ends in a slash.
std::string EntryBytes(const std::string& zip, const std::string& name) {
  for (const ZipEntry& e : ReadZipDirectory(zip, 1000))
    if (e.name == name || (name.back() == '/' && e.name.rfind(name, 0) == 0)) return zip.substr(e.data_offset, e.comp_size);
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// What the reader sees of a document, without what host.json keeps.
void ExpectSameDocument(Document read, const Document& expected, const std::string& label) {
  read.fullName = expected.fullName;
  read.name = expected.name;
  read.selection = expected.selection;
  read.saved = expected.saved;
  EXPECT_TRUE(read == expected) << label << ": the copy does not read back as the document";
}

// Every part, its content type and relationships, as a full write of the same
// document has them.
void ExpectPartsOfFullWrite(const std::string& copy, const Document& doc, const std::string& label) {
  const Package got = Package::FromBytes(copy);
  const Package full = Package::FromBytes(PackageFromDocument(doc, IsTemplatePath(doc.fullName)).ToBytes());
  std::vector<std::string> got_names = got.PartNames(), full_names = full.PartNames();
  std::sort(got_names.begin(), got_names.end());
  std::sort(full_names.begin(), full_names.end());
  ASSERT_EQ(got_names, full_names) << label;
  for (const std::string& part : full_names) {
    EXPECT_EQ(got.Part(part), full.Part(part)) << label << ": part " << part;
    EXPECT_EQ(got.ContentType(part), full.ContentType(part)) << label << ": type of " << part;
  }
}

}  // namespace

TEST_F(SettingsCopyTest, OnlyASettingsChangeKeepsTheOtherPartsAsTheyWerePacked) {
  struct Case {
    const char* name;
    std::function<void(Document&)> prepare;  // before the first copy
    std::function<void(Document&)> change;
    bool settingsOnly;
  };
  const std::vector<Case> cases = {
      {"template attached", nullptr, [](Document& d) { d.attachedTemplate = "/home/张 老师/Zentrivo.dot"; }, true},
      {"template detached", [](Document& d) { d.attachedTemplate = "/t/Zentrivo.dot"; },
       [](Document& d) { d.attachedTemplate.clear(); }, true},
      {"zoom", nullptr, [](Document& d) { d.window.zoom = 150; }, true},
      {"view", nullptr, [](Document& d) { d.window.viewType = wdNormalView; }, true},
      {"TrueType fonts embedded", nullptr, [](Document& d) { d.options.embedTrueTypeFonts = true; }, true},
      {"system fonts embedded", nullptr, [](Document& d) { d.options.doNotEmbedSystemFonts = false; }, true},
      {"fonts subset", nullptr, [](Document& d) { d.options.saveSubsetFonts = true; }, true},
      {"a character", nullptr, [](Document& d) { d.main.text[1] = U'二'; }, false},
      {"a character with the zoom", nullptr,
       [](Document& d) {
         d.main.text[1] = U'二';
         d.window.zoom = 75;
       },
       false},
      {"a style", nullptr,
       [](Document& d) {
         std::string& styles = d.otherParts.at("word/styles.xml").bytes;
         const size_t end = styles.rfind("</w:styles>");
         ASSERT_NE(end, std::string::npos);
         styles.insert(end, R"(<w:style w:type="paragraph" w:styleId="Qa"><w:name w:val="Qa"/></w:style>)");
       },
       false},
      {"a shape", nullptr, [](Document& d) { d.shapes.push_back(Box(d.nextShapeId++, "new", msoAutoShape, 5, 5, 9, 9)); },
       false},
      {"a section property", nullptr, [](Document& d) { d.pageSetup.leftMargin = 50; }, false},
      {"a picture", nullptr,
       [](Document& d) {
         for (Shape& s : d.shapes)
           if (s.type == msoPicture) s.picture.bytes = PngBytes(8, 4, Qt::green);
       },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHost("host" + std::to_string(n++), c.prepare);
    const std::string old_path = CopyFile();
    const std::string old_copy = qsys::ReadFileBytes(old_path);
    const Document written = Step(c.change);
    const std::string new_path = CopyFile();
    ASSERT_NE(new_path, old_path) << "no new copy was written";
    const std::string copy = qsys::ReadFileBytes(new_path);

    ExpectSameDocument(*ReadDocx(new_path), written, c.name);
    ExpectPartsOfFullWrite(copy, written, c.name);
    if (c.settingsOnly) {
      EXPECT_EQ(EntryBytes(copy, "word/document.xml"), EntryBytes(old_copy, "word/document.xml"));
      EXPECT_EQ(EntryBytes(copy, "word/media/"), EntryBytes(old_copy, "word/media/"));
      EXPECT_NE(EntryBytes(copy, "word/settings.xml"), EntryBytes(old_copy, "word/settings.xml"));
      // The same parts, laid out otherwise than a full write lays them out:
      // the copy was not written afresh.
      EXPECT_NE(copy, PackageFromDocument(written, false).ToBytes());
    } else {
      // Written afresh, exactly as a full write.
      EXPECT_EQ(copy, PackageFromDocument(written, false).ToBytes());
    }
  }
}

TEST_F(SettingsCopyTest, APreviousCopyThatCannotBeReusedIsWrittenAfresh) {
  struct Case {
    const char* name;
    std::function<void(const std::string& old_path, Document& d)> spoil;
  };
  const std::vector<Case> cases = {
      {"copy missing", [](const std::string& p, Document&) { fs::remove(p); }},
      {"copy cut short",
       [](const std::string& p, Document&) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"not a zip", [](const std::string& p, Document&) { qsys::WriteFileAtomic(p, "not a package"); }},
      {"no settings part",
       [](const std::string& p, Document&) {
         Package pkg = Package::Open(p);
         pkg.RemovePart("word/settings.xml");
         pkg.Save(p);
       }},
      {"no properties part",
       [](const std::string& p, Document&) {
         Package pkg = Package::Open(p);
         pkg.RemovePart("docProps/app.xml");
         pkg.Save(p);
       }},
      {"now a template", [](const std::string&, Document& d) { d.fullName = "/t/Worksheet.dotx"; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHost("host" + std::to_string(n++), nullptr);
    const std::string old_path = CopyFile();
    // The previous copy is spoilt after the step read it, before it writes.
    const Document written = Step([&](Document& d) {
      c.spoil(old_path, d);
      d.window.zoom = 120;
    });
    const std::string new_path = CopyFile();
    ASSERT_NE(new_path, old_path);
    const std::string copy = qsys::ReadFileBytes(new_path);
    EXPECT_EQ(copy, PackageFromDocument(written, IsTemplatePath(written.fullName)).ToBytes());
    ExpectSameDocument(*ReadDocx(new_path), written, c.name);
  }
}
