#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/word/package.h"
#include "scratch_fixture.h"
#include "tests/test_helpers.h"

namespace fs = std::filesystem;
using qword::Package;
using qword::PackageLimits;

namespace {

const char* kTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/custom/thing.bin" ContentType="application/x-thing"/></Types>)";

// Builds a zip from (name, bytes) pairs exactly as given, names unchecked, so
// that hostile packages can be made.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    bool store = false) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  for (const auto& [name, data] : entries) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    const zip_int64_t idx = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
  }
  zip_close(z);
  zip_stat_t st;
  zip_source_stat(src, &st);
  std::string out(st.size, '\0');
  zip_source_open(src);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

std::string MinimalPackage(const std::string& extra_name = {}, const std::string& extra = {}) {
  std::vector<std::pair<std::string, std::string>> e = {
      {"[Content_Types].xml", kTypes},
      {"_rels/.rels",
       R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
      {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body/></w:document>"},
      {"word/_rels/document.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId9" Type="urn:thing" Target="../custom/thing.bin"/>)"
       R"(<Relationship Id="rId10" Type="urn:link" Target="http://example.invalid/" TargetMode="External"/></Relationships>)"},
      {"custom/thing.bin", std::string("\x00\x01\x02\xff", 4)},
  };
  if (!extra_name.empty()) e.emplace_back(extra_name, extra);
  return MakeZip(e);
}

// The zip with the uncompressed size of entry `name` claimed as `size` in
// both its headers, as a crafted file does; the data stays what it was.
std::string ClaimSize(std::string zip, const std::string& name, uint32_t size) {
  auto patch = [&](const char* signature, size_t name_at, size_t size_at) {
    for (size_t at = zip.find(signature, 0, 4); at != std::string::npos; at = zip.find(signature, at + 4, 4))
      if (zip.compare(at + name_at, name.size(), name) == 0) std::memcpy(&zip[at + size_at], &size, 4);
  };
  patch("PK\3\4", 30, 22);
  patch("PK\1\2", 46, 24);
  return zip;
}

class PackageTest : public wordtest::ScratchTest {
 protected:
  PackageTest() : ScratchTest("package") {}
  // Saves note their temporaries in the host's folder: one of the test's own.
  void SetUp() override {
    ScratchTest::SetUp();
    ::setenv("QUORBLEX_WORD_HOME", (dir_.string() + ".home").c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(dir_.string() + ".home");
    ScratchTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

using qtest::ErrorOf;

// The package as a strict reader (consistency checks on) opens it; null,
// with the reason reported, when it cannot.
zip_t* OpenStrictly(const std::string& bytes) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
  if (!z) {
    ADD_FAILURE() << zip_error_strerror(&err);
    if (src) zip_source_free(src);
  }
  zip_error_fini(&err);
  return z;
}

}  // namespace

TEST_F(PackageTest, KeepsUnknownPartsTypesAndRelationshipsThroughARoundTrip) {
  Package p = Package::Open(Write("in.docx", MinimalPackage()));
  EXPECT_EQ(p.ContentType("custom/thing.bin"), "application/x-thing");
  EXPECT_EQ(p.ContentType("word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  EXPECT_EQ(p.ContentType("word/other.xml"), "application/xml");  // from the extension default
  const std::string out = (dir_ / "out.docx").string();
  p.Save(out);
  Package q = Package::Open(out);
  EXPECT_EQ(q.Part("custom/thing.bin"), std::string("\x00\x01\x02\xff", 4));
  EXPECT_EQ(q.ContentType("custom/thing.bin"), "application/x-thing");
  const auto rels = q.Relationships("word/document.xml");
  ASSERT_EQ(rels.size(), 2u);
  EXPECT_EQ(rels[0].id, "rId9");
  EXPECT_EQ(Package::ResolveTarget("word/document.xml", rels[0].target), "custom/thing.bin");
  EXPECT_TRUE(rels[1].external);
  EXPECT_EQ(rels[1].target, "http://example.invalid/");
  // The same document saves to the same bytes.
  EXPECT_EQ(p.ToBytes(), q.ToBytes());
  // [Content_Types].xml leads the zip, as strict readers want.
  const std::string bytes = q.ToBytes();
  EXPECT_EQ(bytes.substr(30, 19), "[Content_Types].xml");
}

TEST_F(PackageTest, PacksTextTightlyStoresWhatDeflateCannotShrinkAndReadsBack) {
  Package p = Package::FromBytes(MinimalPackage());
  std::string xml = "<w:document xmlns:w=\"urn:w\"><w:body>";
  for (int i = 0; i < 5000; ++i) xml += "<w:p><w:r><w:t>line " + std::to_string(i % 97) + "</w:t></w:r></w:p>";
  xml += "</w:body></w:document>";
  std::string noise(64 * 1024, '\0');
  std::mt19937 rng(7);
  for (char& c : noise) c = static_cast<char>(rng() & 0xFF);
  p.SetPart("word/document.xml", xml);
  p.SetPart("media/noise.bin", noise, "application/octet-stream");
  p.SetPart("media/empty.bin", "", "application/octet-stream");
  p.SetPart("media/bild\u00e4\u4e2d.bin", "x", "application/octet-stream");
  const std::string bytes = p.ToBytes();

  // Strict readers (consistency checks on) see every entry as written.
  zip_t* z = OpenStrictly(bytes);
  ASSERT_NE(z, nullptr);
  struct Want {
    const char* name;
    zip_uint16_t method;
  };
  for (const Want& w : {Want{"word/document.xml", ZIP_CM_DEFLATE}, Want{"media/noise.bin", ZIP_CM_STORE},
                        Want{"media/empty.bin", ZIP_CM_STORE}, Want{"media/bild\u00e4\u4e2d.bin", ZIP_CM_STORE}}) {
    SCOPED_TRACE(w.name);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, w.name, 0, &st), 0);
    EXPECT_EQ(st.comp_method, w.method);
    if (w.method == ZIP_CM_DEFLATE) {
      EXPECT_LT(st.comp_size * 10, st.size);
    }
  }
  zip_discard(z);

  const Package q = Package::FromBytes(bytes);
  EXPECT_EQ(q.PartNames(), p.PartNames());
  for (const std::string& name : p.PartNames()) EXPECT_EQ(q.Part(name), p.Part(name)) << name;
  EXPECT_EQ(q.ContentType("media/noise.bin"), "application/octet-stream");
}

// Large parts are packed at a faster level only where the thorough one would
// gain little: every kind stays within 15 % of what the thorough level makes
// of it, and reads back whole.
TEST_F(PackageTest, PacksLargePartsWithinAFewPercentOfTheThoroughLevel) {
  std::mt19937 rng(11);
  std::string worksheet = "<w:body>", coordinates = "<a:path>", mixed = "<w:body>";
  for (int i = 0; worksheet.size() < 600 * 1024; ++i)
    worksheet += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>\u7b2c" + std::to_string(i) +
                 "</w:t></w:r><w:r><w:t xml:space=\"preserve\">  x + " + std::to_string(i % 9 + 1) +
                 "x = 4</w:t></w:r></w:p>";
  while (coordinates.size() < 600 * 1024)
    coordinates += "<a:lnTo><a:pt x=\"" + std::to_string(rng() % 2000000) + "\" y=\"" +
                   std::to_string(rng() % 2000000) + "\"/></a:lnTo>";
  // Repetitive at its start, coordinates where the slices fall.
  mixed += worksheet.substr(0, 200 * 1024) + coordinates;
  struct Case {
    const char* name;
    const std::string* xml;
  } cases[] = {{"worksheet", &worksheet}, {"coordinates", &coordinates}, {"mixed", &mixed}};
  Package p = Package::FromBytes(MinimalPackage());
  for (const Case& c : cases) p.SetPart(std::string("word/") + c.name + ".xml", *c.xml);
  const std::string bytes = p.ToBytes();
  zip_t* z = OpenStrictly(bytes);
  ASSERT_NE(z, nullptr);
  libdeflate_compressor* thorough = libdeflate_alloc_compressor(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string packed(libdeflate_deflate_compress_bound(thorough, c.xml->size()), '\0');
    const size_t best = libdeflate_deflate_compress(thorough, c.xml->data(), c.xml->size(), packed.data(), packed.size());
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, (std::string("word/") + c.name + ".xml").c_str(), 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LE(st.comp_size, best + best * 15 / 100) << "thorough level: " << best;
  }
  libdeflate_free_compressor(thorough);
  zip_discard(z);
  const Package q = Package::FromBytes(bytes);
  for (const Case& c : cases) EXPECT_EQ(q.Part(std::string("word/") + c.name + ".xml"), *c.xml) << c.name;
}

TEST_F(PackageTest, ResolvesAndRelativisesTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  } cases[] = {
      {"word/document.xml", "media/image1.png", "word/media/image1.png"},
      {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
      {"word/document.xml", "/docProps/core.xml", "docProps/core.xml"},
      {"", "word/document.xml", "word/document.xml"},
      {"word/glossary/document.xml", "styles.xml", "word/glossary/styles.xml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Package::ResolveTarget(c.source, c.target), c.part) << c.source << " " << c.target;
    EXPECT_EQ(Package::ResolveTarget(c.source, Package::RelativeTarget(c.source, c.part)), c.part);
  }
  EXPECT_EQ(Package::RelsPartOf("word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(Package::RelsPartOf(""), "_rels/.rels");
}

TEST_F(PackageTest, RefusesBadFilesWithAClearErrorAndWritesNothing) {
  const std::string good = MinimalPackage();
  std::string crc_broken = MakeZip({{"[Content_Types].xml", kTypes}, {"word/document.xml", std::string(5000, 'a')}}, true);
  crc_broken[crc_broken.find(std::string(100, 'a')) + 10] = 'b';  // stored data no longer matches its CRC
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a zip"},
      {"text", "just some words, not a package", "not a zip"},
      {"truncated-half", good.substr(0, good.size() / 2), "not a valid zip"},
      {"truncated-tail", good.substr(0, good.size() - 10), "not a valid zip"},
      {"crc", crc_broken, "damaged"},
      {"dotdot", MinimalPackage("../../evil.txt", "x"), "unsafe entry name"},
      {"dotdot-inner", MinimalPackage("word/../../evil.txt", "x"), "unsafe entry name"},
      {"absolute", MinimalPackage("/etc/evil", "x"), "unsafe entry name"},
      {"backslash", MinimalPackage("..\\evil", "x"), "unsafe entry name"},
      {"drive", MinimalPackage("C:/evil", "x"), "unsafe entry name"},
      {"no-types", MakeZip({{"word/document.xml", "<a/>"}}), "no [Content_Types].xml"},
      {"bad-types-xml", MakeZip({{"[Content_Types].xml", "<Types><Default"}}), "XML error"},
      {"deep-types-xml", MakeZip({{"[Content_Types].xml", deep}}), "nested too deeply"},
      // A run of zeros inflates a thousandfold: a bomb, whatever its total.
      {"ratio-bomb", MinimalPackage("word/media/zeros.bin", std::string(8u << 20, '\0')), "ratio"},
      // A part that claims a size far beyond any document is refused before
      // anything is inflated, whatever it really holds.
      {"claims-3GB", ClaimSize(MinimalPackage(), "word/document.xml", 3u << 30), "\"word/document.xml\" too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(std::string(c.name) + ".docx", c.bytes);
    const auto before = Listing();
    std::string what;
    EXPECT_EQ(ErrorOf([&] { Package::Open(path); }, &what), qword::kErrCorruptFile);
    EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    EXPECT_NE(what.find(path), std::string::npos) << what;
    // Reading one part checks the whole package all the same.
    EXPECT_EQ(ErrorOf([&] { Package::OpenParts(path, {"word/document.xml"}); }, &what), qword::kErrCorruptFile);
    EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    EXPECT_EQ(Listing(), before);
  }
  EXPECT_EQ(ErrorOf([&] { Package::Open((dir_ / "absent.docx").string()); }), qrt::kErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { Package::Open(dir_.string()); }), qword::kErrCorruptFile);
}

TEST_F(PackageTest, OpenPartsKeepsOnlyTheNamedPartsAndTheirTypes) {
  const std::string path = Write("some.docx", MinimalPackage("word/media/big.bin", std::string(100000, 'q')));
  const Package whole = Package::Open(path);
  const Package some = Package::OpenParts(path, {"custom/thing.bin", "word/absent.xml"});
  EXPECT_EQ(some.PartNames(), std::vector<std::string>{"custom/thing.bin"});
  EXPECT_EQ(some.Part("custom/thing.bin"), whole.Part("custom/thing.bin"));
  EXPECT_EQ(some.ContentType("custom/thing.bin"), "application/x-thing");
  EXPECT_FALSE(some.Has("word/document.xml"));
  EXPECT_FALSE(some.Has("word/absent.xml"));
  EXPECT_TRUE(Package::OpenParts(path, {}).PartNames().empty());
  EXPECT_EQ(qtest::ErrorOf([&] { Package::OpenParts((dir_ / "absent.docx").string(), {"a"}); }), qrt::kErrFileNotFound);
}

TEST_F(PackageTest, CapsTotalSizeAndEntriesThatInflateBeyondTheirHeaders) {
  // Random bytes do not compress, so only the total limit can stop these.
  std::mt19937 rng(7);
  std::string noise(600 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  const std::string two = MakeZip({{"[Content_Types].xml", kTypes}, {"a.bin", noise}, {"b.bin", noise}});
  PackageLimits small;
  small.max_total_uncompressed = 1u << 20;
  std::string what;
  EXPECT_EQ(ErrorOf([&] { Package::FromBytes(two, small); }, &what), qword::kErrCorruptFile);
  EXPECT_NE(what.find("beyond the limit"), std::string::npos) << what;
  EXPECT_EQ(ErrorOf([&] { Package::FromBytes(two); }), 0);
  PackageLimits one_part;
  one_part.max_part_bytes = 100 * 1024;  // a huge XML part, in miniature
  EXPECT_EQ(ErrorOf([&] { Package::FromBytes(two, one_part); }, &what), qword::kErrCorruptFile);
  EXPECT_NE(what.find("\"a.bin\" too large"), std::string::npos) << what;

  // Headers that claim 1,000 bytes for an entry that inflates to 200,000.
  std::string lying = MakeZip({{"[Content_Types].xml", kTypes}, {"z.bin", std::string(200000, 'z')}});
  auto patch32 = [&](size_t at, uint32_t v) { std::memcpy(&lying[at], &v, 4); };
  const size_t local = lying.find(std::string("PK\3\4", 4), 4);
  const size_t central = lying.find(std::string("PK\1\2", 4), lying.find(std::string("PK\1\2", 4)) + 4);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  patch32(local + 22, 1000);
  patch32(central + 24, 1000);
  EXPECT_EQ(ErrorOf([&] { Package::FromBytes(lying); }, &what), qword::kErrCorruptFile);
}

// A long worksheet's text is far larger than any part the limits were first
// set for: a document.xml of 160 MB, what a document of 100 MB of text has,
// opens with the default limits and comes back whole. Stored, not packed:
// the limit is on what the part holds.
TEST_F(PackageTest, OpensADocumentOfWellOverAHundredMegabytes) {
  const char* words[] = {"已知", "函数", "求", "图像", "交点", "坐标轴", "方程", "三角形", "面积", "x", "=", "+", "2", "，"};
  std::mt19937 rng(11);
  std::string xml = "<w:document xmlns:w=\"urn:w\"><w:body>";
  while (xml.size() < (160u << 20)) {
    xml += "<w:p><w:r><w:t>";
    for (int k = 0; k < 24; ++k) xml += words[rng() % std::size(words)];
    xml += "</w:t></w:r></w:p>";
  }
  xml += "</w:body></w:document>";
  const std::string bytes = MakeZip({{"[Content_Types].xml", kTypes}, {"word/document.xml", xml}}, true);
  const std::string path = Write("long.docx", bytes);
  Package back;
  std::string what;
  ASSERT_EQ(ErrorOf([&] { back = Package::Open(path); }, &what), 0) << what;
  EXPECT_TRUE(back.Part("word/document.xml") == xml);
  EXPECT_NO_THROW(Package::CheckReadable(bytes, path));
}

TEST_F(PackageTest, ParseXmlCapsDepthButTakesOrdinaryNesting) {
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<a>";
    for (int i = 0; i < n; ++i) s += "</a>";
    return s;
  };
  pugi::xml_document doc;
  EXPECT_NO_THROW(qword::ParseXml(doc, nested(100), "p.xml", 100));
  EXPECT_EQ(ErrorOf([&] { qword::ParseXml(doc, nested(101), "p.xml", 100); }), qword::kErrCorruptFile);
  EXPECT_EQ(ErrorOf([&] { qword::ParseXml(doc, nested(200000), "p.xml"); }), qword::kErrCorruptFile);
  // Entities are not expanded: the classic "billion laughs" stays small text.
  const std::string laughs =
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;&b;&b;</r>";
  EXPECT_NO_THROW(qword::ParseXml(doc, laughs, "p.xml"));
  EXPECT_LT(std::string(doc.child("r").text().get()).size(), 100u);
}

// The walk every parse makes to check the depth visits each node once, in
// document order, at its depth; a reader looking at nodes through it sees
// exactly what a recursive walk would. Past the limit it throws before it
// visits the node, and parsing in place reads as parsing a copy.
TEST_F(PackageTest, TheDepthWalkVisitsEveryNodeInOrderAtItsDepth) {
  const std::string cases[] = {
      "<r/>",
      "<r>text</r>",
      "<r><a x=\"1\"/><b><c>t<![CDATA[<d>]]></c><c/></b><e>u</e>v</r>",
      "<?xml version=\"1.0\"?><r><a><b><c><d/></c></b></a><a/></r>",
      "<r><a><b/></a></r><!-- after -->",
  };
  std::function<void(pugi::xml_node, int, std::vector<std::pair<std::string, int>>&)> recurse =
      [&](pugi::xml_node n, int depth, std::vector<std::pair<std::string, int>>& out) {
        for (pugi::xml_node c : n.children()) {
          out.emplace_back(std::string(c.name()) + "|" + c.value(), depth);
          recurse(c, depth + 1, out);
        }
      };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    pugi::xml_document copy, in_place;
    qword::ParseXml(copy, xml, "p.xml");
    std::string bytes = xml;
    std::vector<std::pair<std::string, int>> want, got;
    recurse(copy, 1, want);
    qword::ParseXmlInPlace(in_place, bytes, "p.xml", 100, [&](pugi::xml_node n, int depth) {
      got.emplace_back(std::string(n.name()) + "|" + n.value(), depth);
    });
    EXPECT_EQ(got, want);
    // From any node the walk visits that node and what lies below it, at
    // their depths, and nothing after it.
    std::function<void(pugi::xml_node, int)> each = [&](pugi::xml_node n, int depth) {
      for (pugi::xml_node c : n.children()) {
        std::vector<std::pair<std::string, int>> below = {{std::string(c.name()) + "|" + c.value(), depth}}, walked;
        recurse(c, depth + 1, below);
        qword::WalkXmlBelow(c, depth, "p.xml", 100, [&](pugi::xml_node v, int d) {
          walked.emplace_back(std::string(v.name()) + "|" + v.value(), d);
        });
        EXPECT_EQ(walked, below);
        each(c, depth + 1);
      }
    };
    each(copy, 1);
    int deepest = 0;
    for (const auto& [node, depth] : want) deepest = std::max(deepest, depth);
    // At its own depth the tree passes; one less and the walk stops before
    // the first node too deep.
    std::string again = xml;
    pugi::xml_document at_limit;
    EXPECT_NO_THROW(qword::ParseXmlInPlace(at_limit, again, "p.xml", deepest));
    if (deepest > 1) {
      std::string once_more = xml;
      pugi::xml_document too_deep;
      int beyond = 0;
      EXPECT_EQ(ErrorOf([&] {
                  qword::ParseXmlInPlace(too_deep, once_more, "p.xml", deepest - 1,
                                         [&](pugi::xml_node, int depth) { beyond += depth > deepest - 1; });
                }),
                qword::kErrCorruptFile);
      EXPECT_EQ(beyond, 0);
    }
  }
}

TEST_F(PackageTest, TakingAPartLeavesItListedAndEmpty) {
  Package pkg = Package::FromBytes(MinimalPackage("custom/other.bin", "bytes of the thing"));
  EXPECT_EQ(pkg.TakePart("custom/other.bin"), "bytes of the thing");
  EXPECT_TRUE(pkg.Has("custom/other.bin"));
  EXPECT_EQ(pkg.Part("custom/other.bin"), "");
  EXPECT_NE(std::find(pkg.PartNames().begin(), pkg.PartNames().end(), "custom/other.bin"), pkg.PartNames().end());
  EXPECT_EQ(ErrorOf([&] { pkg.TakePart("absent.xml"); }), qword::kErrCorruptFile);
}

// What XML may not hold is found wherever it stands: right after runs of
// plain ASCII and of Chinese (read in large steps) and at every offset
// within them. The writer's clean-up replaces or drops it; the reader
// refuses it.
TEST_F(PackageTest, CharactersXmlForbidsAreFoundAfterLongRunsOfPlainText) {
  const struct {
    std::string bad;
    std::string cleaned;
  } cases[] = {
      {"\x01", ""},
      {"&#1;", ""},
      {"&#x1F;", ""},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xEF\xBF\xBE", ""},                                          // U+FFFE
      {"\xE5\xAEx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},                 // a character cut short
  };
  const std::string ascii = "x + 3 = 12, so x = 9";
  const std::string chinese = "\xE8\xA7\xA3\xE6\x96\xB9\xE7\xA8\x8B";  // 解方程
  for (const auto& c : cases) {
    for (size_t cut = 0; cut <= 17; ++cut) {
      const std::string lead = (ascii + chinese + ascii).substr(0, cut) + chinese + ascii.substr(0, cut % 9);
      ASSERT_EQ(qrt::ToUtf32(lead).find(qrt::kRawByteBase + 0xE8), std::u32string::npos);  // no character cut
      const std::string tail = chinese + "x &amp; &#65;\t" + ascii;
      EXPECT_EQ(qword::CleanXmlText(lead + c.bad + tail), lead + c.cleaned + tail) << c.bad << " after " << cut;
      pugi::xml_document doc;
      EXPECT_EQ(ErrorOf([&] { qword::ParseXml(doc, "<r>" + lead + c.bad + tail + "</r>", "p.xml"); }),
                qword::kErrCorruptFile)
          << c.bad << " after " << cut;
      EXPECT_NO_THROW(qword::ParseXml(doc, "<r>" + lead + tail + "</r>", "p.xml")) << cut;
    }
  }
}

namespace {

// The text check as first written, one character at a time: what the
// reader says about the first byte that is not UTF-8 or is a character
// (raw or referenced) XML forbids, empty when there is none; and what the
// writer's clean-up makes of the text.
struct ScanVerdict {
  std::string refusal;
  std::string cleaned;
};

std::pair<char32_t, size_t> DecodeOne(const std::string& t, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  size_t n = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
  else return {0, 0};
  if (i + n > t.size()) return {0, 0};
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

bool AllowedInXml(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// "&#N;" or "&#xN;" at t[i]: its value and length, length 0 when none.
std::pair<char32_t, size_t> ReferenceAt(const std::string& t, size_t i) {
  if (t.compare(i, 2, "&#") != 0) return {0, 0};
  size_t k = i + 2;
  const bool hex = k < t.size() && t[k] == 'x';
  if (hex) ++k;
  uint64_t v = 0;
  const size_t digits = k;
  for (; k < t.size() && k - digits < 9; ++k) {
    const char d = t[k];
    const bool dec = d >= '0' && d <= '9';
    const bool hx = (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F');
    if (!dec && !(hex && hx)) break;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(dec ? d - '0' : (d | 0x20) - 'a' + 10);
  }
  if (k == digits || k >= t.size() || t[k] != ';') return {0, 0};
  return {static_cast<char32_t>(std::min<uint64_t>(v, 0x7FFFFFFF)), k + 1 - i};
}

ScanVerdict ScanOneByOne(const std::string& t, size_t offset) {
  ScanVerdict v;
  for (size_t i = 0; i < t.size();) {
    const auto [cp, n] = DecodeOne(t, i);
    char buf[96];
    if (n == 0) {
      if (v.refusal.empty()) {
        std::snprintf(buf, sizeof buf, "not UTF-8 text (byte 0x%02X at offset %zu)", static_cast<unsigned char>(t[i]),
                      i + offset);
        v.refusal = buf;
      }
      v.cleaned += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    char32_t bad = AllowedInXml(cp) ? 0 : cp + 0x80000000u;
    size_t skip = n;
    if (cp == '&') {
      const auto [ref, len] = ReferenceAt(t, i);
      if (len > 0 && !AllowedInXml(ref)) bad = ref + 0x80000000u, skip = len;
    }
    if (bad != 0 && v.refusal.empty()) {
      std::snprintf(buf, sizeof buf, "character U+%04X, which XML does not allow, at offset %zu",
                    static_cast<unsigned>(bad - 0x80000000u), i + offset);
      v.refusal = buf;
    }
    if (bad == 0) v.cleaned.append(t, i, n);
    i += skip;
  }
  return v;
}

}  // namespace

// The reader's check and the writer's clean-up skip what needs no closer
// look in large steps (markup sixteen bytes at a time, runs of characters
// beyond ASCII a character at a time). They must still agree with a plain
// character-by-character check, wherever a character stands against the
// steps' edges: after 0 to 40 bytes of ASCII, at the text's very end, next
// to Chinese and to other wide characters, and in random mixtures.
TEST_F(PackageTest, TheTextCheckAgreesWithACharacterByCharacterCheck) {
  const std::vector<std::string> pieces = {
      // allowed
      "a", "\t", "\n", "\r", "\x7F", ">", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xE1\x80\x80", "\xEC\xBF\xBF",
      "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
      "\xE8\xA7\xA3\xE6\x96\xB9\xE7\xA8\x8B", "&amp;", "&#65;", "&#x10FFFF;", "&#9;", "&#xFFFD;",
      // refused or cleaned
      std::string(1, '\0'), "\x01", "\x1F", "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC2", "\xC2\x41", "\xE0\x9F\xBF",
      "\xED\xA0\x80", "\xED\xBF\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xE5\xAE", "\xE5\xAEx", "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE", "&#1;", "&#x1F;", "&#xFFFE;",
      "&#xD800;", "&#0;"};
  const std::string ascii = "So x = 3 and 2x + 1 = 7; then (x - 1) / 2 is 1.";
  const std::vector<std::string> tails = {"", "x", "\xE8\xA7\xA3", "\xF0\x9D\x91\xA5", "&#2;", "\xEF\xBC\x8C" "y"};
  const auto check = [](const std::string& text) {
    const ScanVerdict want = ScanOneByOne(text, 3);
    EXPECT_EQ(qword::CleanXmlText(text), want.cleaned) << testing::PrintToString(text);
    std::string what;
    pugi::xml_document doc;
    const int error = ErrorOf([&] { qword::ParseXml(doc, "<r>" + text + "</r>", "p.xml"); }, &what);
    if (want.refusal.empty()) {
      EXPECT_EQ(error, 0) << what << " in " << testing::PrintToString(text);
    } else {
      EXPECT_EQ(error, qword::kErrCorruptFile) << testing::PrintToString(text);
      EXPECT_EQ(what, "p.xml: " + want.refusal) << testing::PrintToString(text);
    }
  };
  for (const std::string& piece : pieces)
    for (size_t lead = 0; lead <= 40; ++lead)
      for (const std::string& tail : tails) {
        const std::string plain = (ascii + ascii).substr(0, lead);
        check(plain + piece + tail);
        check("\xE8\xA7\xA3" + plain + piece + tail);
        check(plain + "\xE6\x96\xB9\xE7\xA8\x8B" + piece + piece + tail);
      }
  // Texts of every width side by side: pieces drawn at random, with plain
  // ASCII of random length between them.
  std::mt19937 rng(20261218);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(rng() % 12);
    for (int k = 0; k < count; ++k) {
      text += ascii.substr(0, rng() % 24);
      // Mostly allowed pieces, so that a refusal can come late in the text.
      const size_t pick = rng() % 8 == 0 ? rng() % pieces.size() : rng() % 23;
      text += pieces[pick];
    }
    check(text);
  }
}

TEST_F(PackageTest, SaveIntoAMissingFolderFailsAndLeavesNoTemporaryFile) {
  Package p = Package::FromBytes(MinimalPackage());
  EXPECT_EQ(ErrorOf([&] { p.Save((dir_ / "nofolder" / "x.docx").string()); }), qrt::kErrPathNotFound);
  EXPECT_TRUE(Listing().empty());
}

TEST_F(PackageTest, SavesThroughLinksIntoTheFileTheyNameAndKeepTheLinks) {
  Package p = Package::FromBytes(MinimalPackage());
  fs::create_directories(dir_ / "real");
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // link name -> what it points to
    std::string saveAs, written;
  };
  const Case cases[] = {
      {"live", {{"live.docx", "real/live.docx"}}, "live.docx", "real/live.docx"},
      {"dangling, relative", {{"new.docx", "real/new.docx"}}, "new.docx", "real/new.docx"},
      {"dangling, absolute", {{"abs.docx", (dir_ / "real/abs.docx").string()}}, "abs.docx", "real/abs.docx"},
      {"a chain", {{"c1.docx", "c2.docx"}, {"c2.docx", "real/chain.docx"}}, "c1.docx", "real/chain.docx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir_ / link);
    if (std::string(c.label) == "live") p.Save((dir_ / c.written).string());
    p.Save((dir_ / c.saveAs).string());
    for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
    ASSERT_TRUE(fs::is_regular_file(dir_ / c.written));
    EXPECT_EQ(Package::Open((dir_ / c.saveAs).string()).Part("word/document.xml"), p.Part("word/document.xml"));
  }
  // A loop of links names no file: refused, nothing written.
  fs::create_symlink("loop2.docx", dir_ / "loop1.docx");
  fs::create_symlink("loop1.docx", dir_ / "loop2.docx");
  const auto before = Listing();
  EXPECT_EQ(ErrorOf([&] { p.Save((dir_ / "loop1.docx").string()); }), qrt::kErrPathNotFound);
  EXPECT_EQ(Listing(), before);
}

TEST_F(PackageTest, AProcessKilledWhileSavingLeavesThePreviousFileWhole) {
  const std::string path = (dir_ / "doc.docx").string();
  Package original = Package::FromBytes(MinimalPackage());
  original.Save(path);
  const std::string before = original.ToBytes();
  // Large noisy parts make each save long enough to be cut in the middle.
  std::mt19937 rng(3);
  std::string noise(8u << 20, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Package big = Package::FromBytes(before);
      big.SetPart("word/media/noise.bin", noise);
      for (;;) big.Save(path);
    }
    ::usleep(static_cast<useconds_t>(20000 + round * 37000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Either the old or a complete new document, never a broken one.
    Package after = Package::Open(path);
    EXPECT_EQ(after.Part("word/document.xml"), original.Part("word/document.xml"));
    if (after.Has("word/media/noise.bin")) {
      EXPECT_EQ(after.Part("word/media/noise.bin"), noise);
    }
  }
  // The next save removes whatever the killed saves left beside the file,
  // and only that.
  std::ofstream(dir_ / "notes.txt") << "the user's";
  original.Save(path);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"doc.docx", "notes.txt"}));
}

namespace {

// Every file entry of a zip as libzip reads it (names guessed as libzip
// guesses them), in the directory's order; directories left out.
std::vector<std::pair<std::string, std::string>> ReadByLibzip(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  zip_t* z = OpenStrictly(bytes);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    const std::string name = st.name;
    if (name.back() == '/' || name == "[Content_Types].xml") continue;  // the package keeps the types apart
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    EXPECT_EQ(zip_fread(f, data.data(), data.size()), static_cast<zip_int64_t>(data.size()));
    zip_fclose(f);
    out.emplace_back(name, data);
  }
  zip_discard(z);
  return out;
}

// Names, sizes and checksums: what a mismatch shows without the bytes.
std::vector<std::string> Summary(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::vector<std::string> out;
  for (const auto& [name, data] : parts)
    out.push_back(name + " " + std::to_string(data.size()) + " " +
                  std::to_string(libdeflate_crc32(0, data.data(), data.size())));
  return out;
}

// The entries in the zip's 64-bit form, stored: sizes and offsets only in
// the 64-bit extra fields and end record, as writers of very large files
// (and some that always use it) write them.
std::string MakeZip64(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto put = [](std::string& s, uint64_t v, int n) {
    for (int k = 0; k < n; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const uint64_t offset = out.size();
    const uint32_t crc = libdeflate_crc32(0, data.data(), data.size());
    put(out, 0x04034b50, 4), put(out, 45, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 4);
    put(out, crc, 4), put(out, 0xFFFFFFFFu, 4), put(out, 0xFFFFFFFFu, 4);
    put(out, name.size(), 2), put(out, 20, 2);
    out += name;
    put(out, 1, 2), put(out, 16, 2), put(out, data.size(), 8), put(out, data.size(), 8);
    out += data;
    put(central, 0x02014b50, 4), put(central, 45, 2), put(central, 45, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 4), put(central, crc, 4), put(central, 0xFFFFFFFFu, 4), put(central, 0xFFFFFFFFu, 4);
    put(central, name.size(), 2), put(central, 28, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 4), put(central, 0xFFFFFFFFu, 4);
    central += name;
    put(central, 1, 2), put(central, 24, 2), put(central, data.size(), 8), put(central, data.size(), 8),
        put(central, offset, 8);
  }
  const uint64_t directory = out.size();
  out += central;
  const uint64_t record = out.size();
  put(out, 0x06064b50, 4), put(out, 44, 8), put(out, 45, 2), put(out, 45, 2), put(out, 0, 4), put(out, 0, 4);
  put(out, entries.size(), 8), put(out, entries.size(), 8), put(out, central.size(), 8), put(out, directory, 8);
  put(out, 0x07064b50, 4), put(out, 0, 4), put(out, record, 8), put(out, 1, 4);
  put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2), put(out, 0xFFFF, 2), put(out, 0xFFFF, 2);
  put(out, 0xFFFFFFFFu, 4), put(out, 0xFFFFFFFFu, 4), put(out, 0, 2);
  return out;
}

}  // namespace

// The package's own reader gives the parts a general zip library gives, on
// containers written in each way a file may come: packed, stored, with
// folders, empty parts and an archive comment, names in the old PC code
// page, and the 64-bit form.
TEST_F(PackageTest, ReadsEveryPartAsAGeneralZipReaderDoes) {
  std::mt19937 rng(3);
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", kTypes},
      {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body>" + std::string(5000, 'x') + "</w:body></w:document>"},
      {"word/media/noise.bin", noise},
      {"word/empty.xml", ""},
      {"word/图片.xml", "<a/>"}};
  std::string commented = MakeZip(parts);
  {
    // An archive comment after the end record, written by libzip itself.
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    zip_dir_add(z, "word/", 0);
    for (const auto& [name, data] : parts)
      zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
    const std::string comment = "PK\5\6 made by hand";  // a false end-record signature inside the comment
    zip_set_archive_comment(z, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(src, &st);
    commented.assign(st.size, '\0');
    zip_source_open(src);
    zip_source_read(src, commented.data(), commented.size());
    zip_source_close(src);
    zip_source_free(src);
  }
  // "ü.xml" in the PC code page (0x81), with no UTF-8 flag: an ASCII name
  // renamed in both headers.
  std::string cp437 = MakeZip({{"[Content_Types].xml", kTypes}, {"word/~.xml", "<b/>"}});
  for (size_t at = cp437.find("word/~"); at != std::string::npos; at = cp437.find("word/~", at)) cp437[at + 5] = '\x81';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"packed", MakeZip(parts)},
      {"stored", MakeZip(parts, true)},
      {"folder and comment", commented},
      {"code page name", cp437},
      {"64-bit form", MakeZip64(parts)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expected = ReadByLibzip(c.bytes);
    ASSERT_FALSE(expected.empty());
    Package p;
    std::string what;
    ASSERT_EQ(ErrorOf([&] { p = Package::FromBytes(c.bytes); }, &what), 0) << what;
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& name : p.PartNames()) got.emplace_back(name, p.Part(name));
    EXPECT_EQ(Summary(got), Summary(expected));
    // Reading a few parts reads them alike.
    const Package some = Package::OpenParts(Write("some.docx", c.bytes), {expected.back().first});
    EXPECT_EQ(some.Part(expected.back().first), expected.back().second);
  }
  EXPECT_EQ(ReadByLibzip(cp437).back().first, "word/ü.xml");
}

// Damage a general reader also refuses, and what this reader does not
// take, fail with the file named and nothing read.
TEST_F(PackageTest, RefusesContainersWhoseHeadersDisagreeOrThatItCannotUnpack) {
  const std::string good = MinimalPackage();
  const size_t central = good.find(std::string("PK\1\2", 4));
  ASSERT_NE(central, std::string::npos);
  auto patched = [&](size_t at, const std::string& with, size_t at2 = std::string::npos) {
    std::string b = good;
    b.replace(at, with.size(), with);
    if (at2 != std::string::npos) b.replace(at2, with.size(), with);
    return b;
  };
  const size_t end = good.rfind(std::string("PK\5\6", 4));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      // The first local header renamed: it no longer describes its entry.
      {"local name differs", patched(30, "X"), "differs from the directory"},
      {"local method differs", patched(8, "\x63"), "differs from the directory"},
      {"directory offset past the end", patched(end + 16, "\xFF\xFF\xFF\x7F"), "central directory"},
      {"entry count too high", patched(end + 8, std::string("\x30\x00\x30\x00", 4)), "central directory"},
      {"local header offset past the end", patched(central + 42, "\xFF\xFF\xFF\x7F"), "local header"},
      {"encrypted", patched(central + 8, "\x01"), "encrypted"},
      // Both headers agree on a method other than stored and deflate.
      {"bzip2", patched(8, "\x0C", central + 10), "method this reader does not know"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(std::string(c.name) + ".docx", c.bytes);
    std::string what;
    EXPECT_EQ(ErrorOf([&] { Package::Open(path); }, &what), qword::kErrCorruptFile);
    EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    EXPECT_NE(what.find(path), std::string::npos) << what;
  }
  PackageLimits few;
  few.max_entries = 3;
  std::string what;
  EXPECT_EQ(ErrorOf([&] { Package::FromBytes(good, few); }, &what), qword::kErrCorruptFile);
  EXPECT_NE(what.find("too many entries"), std::string::npos) << what;
}
