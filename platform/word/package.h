#pragma once
// An OPC package (the zip container of .docx and .dot files), read with
// limits so that a hostile or broken file fails cleanly, and written
// atomically so that a save that dies midway leaves the previous file whole.
// Every part is kept as bytes: parts the document mapping does not know go
// back out unchanged, with their content types and relationships.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/word/zip_reader.h"

namespace qsys {
class UnflushedFile;
}

namespace qword {

// Word's own number for a document it cannot read.
inline constexpr int kErrCorruptFile = 5792;
// A save refused because the reader could not open the result.
inline constexpr int kErrTooLargeToSave = 7;

// Far above any real worksheet (a document of 100 MB of text has a
// document.xml of some 170 MB), yet a bound on what a hostile file can make
// the reader allocate; the ratio check stops small bombs well before these.
struct PackageLimits {
  uint64_t max_file_bytes = 512ull << 20;         // the .docx itself
  uint64_t max_total_uncompressed = 1ull << 30;   // all parts together
  uint64_t max_part_bytes = 768ull << 20;         // one part
  uint64_t ratio_floor = 1ull << 20;  // parts below this size are not ratio-checked
  uint64_t max_ratio = 200;           // uncompressed / compressed beyond the floor
  size_t max_entries = 20000;
  int max_xml_depth = 256;
};

// Entries taken as they stand (compressed bytes, method, CRC, sizes) from the
// zip `bytes`, for a save that rebuilds only a few parts of a package this
// writer made before. [Content_Types].xml is among them then: the package
// that writes them adds none of its own.
struct CopiedEntries {
  std::string_view bytes;
  std::vector<ZipEntry> entries;
};

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

class Package {
 public:
  Package() = default;

  // Reads a package. Throws qrt::RuntimeError: 53 when the file is missing,
  // kErrCorruptFile when it is not a zip, is truncated or corrupt, names an
  // entry outside the package ("..", absolute), or breaks a limit.
  static Package Open(const std::string& path, const PackageLimits& limits = {});
  static Package FromBytes(std::string_view bytes, const PackageLimits& limits = {},
                           const std::string& label = "package");
  // Open for a reader that needs a few parts: the whole package is checked
  // as Open checks it, but only the named parts (and [Content_Types].xml)
  // are inflated and kept; a named part the package lacks is simply absent.
  static Package OpenParts(const std::string& path, const std::vector<std::string>& parts,
                           const PackageLimits& limits = {});

  // The zip bytes, [Content_Types].xml first.
  std::string ToBytes() const;
  // Atomic: a save cut short leaves the previous file whole. Refuses
  // (kErrTooLargeToSave, nothing written) bytes that Open would refuse.
  void Save(const std::string& path) const;
  static void CheckReadable(std::string_view bytes, const std::string& path);
  // Writes a file under a name nothing refers to yet, left for whoever names
  // it to flush (see qsys::UnflushedFile); refuses what Save refuses.
  std::unique_ptr<qsys::UnflushedFile> SaveUnflushed(const std::string& path,
                                                     const CopiedEntries* copied = nullptr) const;

  bool Has(const std::string& part) const;
  const std::string& Part(const std::string& part) const;  // throws when absent
  void SetPart(const std::string& part, std::string bytes, const std::string& content_type = {});
  void RemovePart(const std::string& part);
  // Moves a part's bytes out, for a reader that parses them in place; the
  // part stays listed, empty. Throws when absent.
  std::string TakePart(const std::string& part);
  const std::vector<std::string>& PartNames() const { return order_; }

  // Content type of a part: its override, else its extension's default.
  std::string ContentType(const std::string& part) const;
  void SetDefaultContentType(const std::string& extension, const std::string& type);

  // Relationships of a source part ("" for the package); stored in the
  // matching _rels part.
  std::vector<Relationship> Relationships(const std::string& source) const;
  void SetRelationships(const std::string& source, const std::vector<Relationship>& rels);
  // The part a relationship of `source` points to, as a package part name.
  static std::string ResolveTarget(const std::string& source, const std::string& target);
  // The target text for `part` as seen from `source`.
  static std::string RelativeTarget(const std::string& source, const std::string& part);
  static std::string RelsPartOf(const std::string& source);

  const PackageLimits& limits() const { return limits_; }

 private:
  // only: the parts to keep, all of them when null.
  static Package Read(std::string_view bytes, const PackageLimits& limits, const std::string& label,
                      const std::vector<std::string>* only);
  void LoadContentTypes();
  std::string ContentTypesXml() const;
  std::string Write(const CopiedEntries* copied) const;

  PackageLimits limits_;
  std::map<std::string, std::string> parts_;
  std::vector<std::string> order_;
  std::map<std::string, std::string> defaults_;   // lower-case extension -> type
  std::map<std::string, std::string> overrides_;  // part name -> type
};

// Parses XML from a part in its declared encoding (UTF-8, UTF-16 or
// ISO-8859-1); a parse failure, another encoding, bytes that are not text in
// it, a character XML forbids or nesting beyond the limit throws
// kErrCorruptFile naming the part.
void ParseXml(pugi::xml_document& doc, const std::string& text, const std::string& part,
              int max_depth = PackageLimits{}.max_xml_depth);
// The same without copying the bytes: the tree is built in them, so they
// change and must outlive the document.
void ParseXmlInPlace(pugi::xml_document& doc, std::string& text, const std::string& part,
                     int max_depth = PackageLimits{}.max_xml_depth);

// ParseXmlInPlace for a reader that checks the depth itself (with
// WalkXmlBelow), node by node as it goes: nothing may look below a node the
// check has not passed.
void ParseXmlInPlaceUnchecked(pugi::xml_document& doc, std::string& text, const std::string& part);

namespace xml_detail {
[[noreturn]] void TooDeep(const std::string& part);
}  // namespace xml_detail

// Calls visit(node, depth) for `top`, nested `depth` deep (the root's
// children are at depth 1), and for every node below it in document order;
// throws as ParseXml does at the first node nested beyond max_depth, before
// visiting it.
template <class Visit>
void WalkXmlBelow(pugi::xml_node top, int depth, const std::string& part, int max_depth, Visit&& visit) {
  // Each step asks the tree once for where to go (every call crosses into
  // the XML library); the depth tells when the walk is back at the top.
  if (depth > max_depth) xml_detail::TooDeep(part);
  visit(top, depth);
  const int base = depth;
  pugi::xml_node n = top;
  for (;;) {
    if (const pugi::xml_node child = n.first_child()) {
      n = child;
      if (++depth > max_depth) xml_detail::TooDeep(part);
      visit(n, depth);
      continue;
    }
    for (;;) {
      if (depth == base) return;
      if (const pugi::xml_node next = n.next_sibling()) {
        n = next;
        visit(n, depth);
        break;
      }
      --depth;
      n = n.parent();
    }
  }
}

// The same for every node of a parsed tree.
template <class Visit>
void WalkXml(const pugi::xml_document& doc, const std::string& part, int max_depth, Visit&& visit) {
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) WalkXmlBelow(n, 1, part, max_depth, visit);
}

// ParseXmlInPlace for a reader that also wants to look at every node: the
// one walk that checks the depth visits them, rather than a walk of its own.
template <class Visit>
void ParseXmlInPlace(pugi::xml_document& doc, std::string& text, const std::string& part, int max_depth,
                     Visit&& visit) {
  ParseXmlInPlaceUnchecked(doc, text, part);
  WalkXml(doc, part, max_depth, visit);
}

// Serializes a part; never emits text that is not UTF-8 or a character XML
// 1.0 forbids (see CleanXmlText).
std::string XmlText(const pugi::xml_document& doc);
// Where the text from text[i] on first needs a closer look: an '&' (it may
// be a reference to a forbidden character), a control character XML
// forbids, or bytes that are not UTF-8 or encode a forbidden character.
// Everything before it is text XML allows as it stands.
size_t PlainTextEnd(std::string_view text, size_t i);
std::string CleanXmlText(std::string_view text);
std::string CleanXmlText(std::string&& text);  // the same, without a copy when nothing changes
// Adds the declaration every part starts with (UTF-8, standalone).
void AddXmlDeclaration(pugi::xml_document& doc);

}  // namespace qword
