#pragma once
// Small documents for the batch editor's tests, written as a word processor
// writes them: a body of WordprocessingML, with headers, footers, custom
// properties and links where a test needs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "tests/platform/word/test_docx_fixture.h"

namespace batchfix {

namespace fs = std::filesystem;

inline const char* const kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")";

struct Extra {
  std::string part;
  std::string xml;
  std::string contentType;
  std::string relType;  // of the main part's relationship; "" for none
  std::string relId;
};

// A .docx whose body is `body` (paragraphs), with `sect` inside its section
// properties and the extra parts given.
inline void WriteBody(const std::string& path, const std::string& body, const std::string& sect = "",
                      const std::vector<Extra>& extras = {}) {
  qword::Document empty;
  qword::WriteDocx(empty, path);
  qword::Package pkg = qword::Package::Open(path);
  pkg.SetPart("word/document.xml",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document") + kNamespaces +
                  "><w:body>" + body + "<w:sectPr>" + sect +
                  "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
                  "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  std::vector<qword::Relationship> rels = pkg.Relationships("word/document.xml");
  std::vector<qword::Relationship> pkgRels = pkg.Relationships("");
  for (const Extra& e : extras) {
    pkg.SetPart(e.part, e.xml, e.contentType);
    if (e.relType.empty()) continue;
    qword::Relationship r;
    r.id = e.relId;
    r.type = e.relType;
    if (e.part.rfind("word/", 0) == 0) {
      r.target = e.part.substr(5);
      rels.push_back(r);
    } else {
      r.target = e.part;
      pkgRels.push_back(r);
    }
  }
  pkg.SetRelationships("word/document.xml", rels);
  pkg.SetRelationships("", pkgRels);
  pkg.Save(path);
}

inline std::string WR(const std::string& text, const std::string& rPr = "") {
  return "<w:r>" + (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + text +
         "</w:t></w:r>";
}
inline std::string P(const std::string& runs, const std::string& pPr = "") {
  return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + runs + "</w:p>";
}

// An embedded OLE object of a class, drawn by a VML shape of a size.
inline std::string OleObject(const std::string& progId, double widthPt, double heightPt) {
  return "<w:r><w:object w:dxaOrig=\"1000\" w:dyaOrig=\"400\"><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" "
         "style=\"width:" + std::to_string(widthPt) + "pt;height:" + std::to_string(heightPt) +
         "pt\" o:ole=\"\"><v:imagedata r:id=\"rIdImg\" o:title=\"\"/></v:shape><o:OLEObject Type=\"Embed\" ProgID=\"" +
         progId + "\" ShapeID=\"_x0000_i1025\" DrawAspect=\"Content\" ObjectID=\"_1\" r:id=\"rIdOle\"/></w:object></w:r>";
}

// A picture file of one colour.
using docxfix::PngBytes;

// A folder of its own for one test.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir = fs::path(root ? root : "/tmp") /
          ("batch-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Read-only files and folders made by a test are made writable to go.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::none, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Touch(const std::string& name, const std::string& bytes = "x") const {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << bytes;
  }
  fs::path dir;
};

}  // namespace batchfix
