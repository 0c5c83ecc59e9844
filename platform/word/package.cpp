#include "platform/word/package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "platform/runtime/failure.h"
#include "platform/system/fault_injection.h"
#include "platform/system/system.h"
#include "platform/word/zip_reader.h"

namespace qword {
namespace {

[[noreturn]] void Corrupt(const std::string& label, const std::string& why) {
  qrt::Raise(kErrCorruptFile, "The file appears to be corrupted: " + label + ": " + why);
}

// A fault inside one part; whoever reads the package names the file.
[[noreturn]] void PartError(const std::string& part, const std::string& why) {
  qrt::Raise(kErrCorruptFile, part + ": " + why);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& part) {
  const auto slash = part.rfind('/');
  const auto dot = part.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lower(part.substr(dot + 1));
}

// An entry name must stay inside the package: no absolute paths, no drive
// letters, no backslashes and no "." or ".." segments.
bool SafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  if (name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string seg = name.substr(start, end - start);
    if (seg == ".." || seg == ".") return false;
    if (seg.empty() && end != name.size()) return false;  // "a//b"
    start = end + 1;
  }
  return true;
}

const char* kContentTypesPart = "[Content_Types].xml";
const char* kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";


// Where the plain ASCII from text[i] on ends: the first byte below 0x20,
// from 0x80 or an '&'. Markup is mostly such bytes, so they are skipped
// sixteen at a time where the processor has the vector instructions, else
// eight at a time; a word that merely may hold such a byte is left to the
// byte loop, which is exact.
size_t PlainAsciiEnd(std::string_view text, size_t i) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i ampersand = _mm_set1_epi8('&');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Compared as signed bytes, those from 0x80 are below 0x20 too.
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, ampersand)));
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const uint64_t amp = w ^ (kOnes * '&');
    if (((w | ((w - kOnes * 0x20) & ~w) | ((amp - kOnes) & ~amp)) & kHigh) != 0) break;
  }
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b >= 0x80 || b == '&') break;
    ++i;
  }
  return i;
}

// The length of the UTF-8 sequence at text[i] when it is well-formed and
// its character one XML allows; 0 otherwise (the caller then looks closer).
size_t AllowedSequence(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const auto tail = [&](size_t k) { return (b(k) & 0xC0) == 0x80; };
  const unsigned char b0 = b(0);
  const size_t left = text.size() - i;
  // Chinese and most other three-byte characters: nothing to rule out.
  if (b0 >= 0xE1 && b0 <= 0xEE && b0 != 0xED) return left >= 3 && tail(1) && tail(2) ? 3 : 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && tail(1) ? 2 : 0;  // U+0080 to U+07FF
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !tail(1) || !tail(2)) return 0;
    if (b0 == 0xE0 && b(1) < 0xA0) return 0;                          // overlong
    if (b0 == 0xED && b(1) >= 0xA0) return 0;                         // a surrogate
    if (b0 == 0xEF && b(1) == 0xBF && b(2) >= 0xBE) return 0;        // U+FFFE, U+FFFF
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !tail(1) || !tail(2) || !tail(3)) return 0;
    if (b0 == 0xF0 && b(1) < 0x90) return 0;                          // overlong
    if (b0 == 0xF4 && b(1) >= 0x90) return 0;                         // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

size_t PlainTextEnd(std::string_view text, size_t i) {
  for (;;) {
    i = PlainAsciiEnd(text, i);
    if (i == text.size()) return i;
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b != '\t' && b != '\n' && b != '\r') return i;
      ++i;
      continue;
    }
    // Characters beyond ASCII mostly come several in a row.
    do {
      const size_t n = AllowedSequence(text, i);
      if (n == 0) return i;
      i += n;
    } while (i < text.size() && (b = static_cast<unsigned char>(text[i])) >= 0x80);
  }
}

namespace {

// One UTF-8 sequence at text[i]: its code point and length, or length 0
// when the bytes are not UTF-8 (overlong forms and surrogates included).
std::pair<char32_t, size_t> DecodeUtf8(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  size_t n = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
  else return {0, 0};
  if (i + n > text.size()) return {0, 0};
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

// The characters XML 1.0 allows.
bool XmlChar(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The value of a character reference "&#N;" / "&#xN;" at text[i], with its
// length; length 0 when there is none.
std::pair<char32_t, size_t> CharReference(std::string_view text, size_t i) {
  if (text.compare(i, 2, "&#") != 0) return {0, 0};
  size_t k = i + 2;
  const bool hex = k < text.size() && text[k] == 'x';
  if (hex) ++k;
  uint64_t v = 0;
  const size_t digits = k;
  for (; k < text.size() && std::isxdigit(static_cast<unsigned char>(text[k])) && k - digits < 9; ++k) {
    const char d = text[k];
    if (!hex && !std::isdigit(static_cast<unsigned char>(d))) break;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (std::tolower(d) - 'a' + 10));
  }
  if (k == digits || k >= text.size() || text[k] != ';') return {0, 0};
  return {static_cast<char32_t>(std::min<uint64_t>(v, 0x7FFFFFFF)), k + 1 - i};
}

// The encoding a part's bytes are in: a byte-order mark, else the
// declaration's encoding; UTF-8 when neither says. Encodings the parser
// cannot convert are refused rather than read as the wrong characters.
pugi::xml_encoding XmlEncodingOf(std::string_view text, const std::string& part) {
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return pugi::encoding_auto;  // UTF-16 (or UTF-32) with its mark
  if (text.size() >= 4 && (text.substr(0, 4) == std::string_view("\0<\0?", 4) ||
                           text.substr(0, 4) == std::string_view("<\0?\0", 4)))
    return pugi::encoding_auto;  // UTF-16 without a mark
  if (text.rfind("<?xml", 0) != 0) return pugi::encoding_utf8;
  const size_t end = text.find("?>");
  const std::string_view decl = text.substr(0, end == std::string_view::npos ? 0 : end);
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return pugi::encoding_utf8;
  const size_t q = decl.find_first_of("\"'", at);
  const size_t q2 = q == std::string_view::npos ? q : decl.find(decl[q], q + 1);
  if (q2 == std::string_view::npos) PartError(part, "XML declaration without a closed encoding name");
  const std::string name = Lower(std::string(decl.substr(q + 1, q2 - q - 1)));
  if (name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") return pugi::encoding_utf8;
  if (name == "iso-8859-1" || name == "latin1" || name == "iso_8859-1" || name == "l1") return pugi::encoding_latin1;
  if (name == "utf-16" || name == "utf-16le" || name == "utf-16be") return pugi::encoding_auto;
  PartError(part, "text in the encoding \"" + name + "\", which cannot be read");
}

// Text that is not UTF-8, and characters XML 1.0 forbids (raw or as a
// reference), make a part unreadable: guessing would put wrong text, or
// field marks, into the story.
void CheckXmlChars(std::string_view text, const std::string& part) {
  for (size_t i = 0; i < text.size();) {
    // Most text, markup and Chinese alike, needs no closer look.
    i = PlainTextEnd(text, i);
    if (i == text.size()) break;
    const auto [cp, n] = DecodeUtf8(text, i);
    if (n == 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "not UTF-8 text (byte 0x%02X at offset %zu)", static_cast<unsigned char>(text[i]), i);
      PartError(part, buf);
    }
    char32_t bad = XmlChar(cp) ? 0 : cp + 0x80000000u;
    if (cp == '&') {
      const auto [ref, len] = CharReference(text, i);
      if (len > 0 && !XmlChar(ref)) bad = ref + 0x80000000u;
    }
    if (bad != 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04X, which XML does not allow, at offset %zu",
                    static_cast<unsigned>(bad - 0x80000000u), i);
      PartError(part, buf);
    }
    i += n;
  }
}

}  // namespace

namespace {

// Where CleanXmlText would first change the text; its size when nowhere.
size_t FirstUnclean(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    i = PlainTextEnd(text, i);
    if (i == text.size()) break;
    const auto [cp, n] = DecodeUtf8(text, i);
    if (n == 0 || !XmlChar(cp)) return i;
    if (cp == '&') {
      const auto [ref, len] = CharReference(text, i);
      if (len > 0 && !XmlChar(ref)) return i;
    }
    i += n;
  }
  return text.size();
}

}  // namespace

std::string CleanXmlText(std::string&& text) {
  if (FirstUnclean(text) == text.size()) return std::move(text);
  return CleanXmlText(std::string_view(text));
}

std::string CleanXmlText(std::string_view text) {
  // What the story may hold but XML may not: bytes kept from text that was
  // not UTF-8 become U+FFFD, forbidden control characters (raw, or as the
  // references the serializer writes for them) are dropped.
  const size_t clean = FirstUnclean(text);
  if (clean == text.size()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, clean));
  for (size_t i = clean; i < text.size();) {
    const auto [cp, n] = DecodeUtf8(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (cp == '&') {
      const auto [ref, len] = CharReference(text, i);
      if (len > 0 && !XmlChar(ref)) {
        i += len;
        continue;
      }
    }
    if (XmlChar(cp)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

namespace {
}  // namespace

namespace {

// in_place: the bytes of text, which the parser may change and the tree
// then points into; null to parse a copy.
void ParseXmlText(pugi::xml_document& doc, std::string_view text, char* in_place, const std::string& part) {
  const pugi::xml_encoding encoding = XmlEncodingOf(text, part);
  if (encoding == pugi::encoding_utf8) CheckXmlChars(text, part);
  // pugixml parses without recursion and expands no DTD entities, so only the
  // nesting depth needs a cap before anyone walks the tree recursively.
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result r = in_place ? doc.load_buffer_inplace(in_place, text.size(), kOptions, encoding)
                                            : doc.load_buffer(text.data(), text.size(), kOptions, encoding);
  if (!r) PartError(part, std::string("XML error: ") + r.description());
}

}  // namespace

void ParseXmlInPlaceUnchecked(pugi::xml_document& doc, std::string& text, const std::string& part) {
  ParseXmlText(doc, text, text.data(), part);
}

namespace xml_detail {

void TooDeep(const std::string& part) { PartError(part, "XML nested too deeply"); }

}  // namespace xml_detail

void ParseXml(pugi::xml_document& doc, const std::string& text, const std::string& part, int max_depth) {
  ParseXmlText(doc, text, nullptr, part);
  WalkXml(doc, part, max_depth, [](pugi::xml_node, int) {});
}

void ParseXmlInPlace(pugi::xml_document& doc, std::string& text, const std::string& part, int max_depth) {
  ParseXmlInPlace(doc, text, part, max_depth, [](pugi::xml_node, int) {});
}

std::string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return CleanXmlText(out.str());
}

namespace {

// Every claimed size checked before anything is inflated.
void CheckEntries(const std::vector<ZipEntry>& entries, const PackageLimits& limits, const std::string& label) {
  if (entries.size() > limits.max_entries) Corrupt(label, "too many entries");
  uint64_t claimed_total = 0;
  for (const ZipEntry& e : entries) {
    if (!SafeEntryName(e.name)) Corrupt(label, "unsafe entry name \"" + e.name + "\"");
    if (!e.name.empty() && e.name.back() == '/') continue;
    if (e.size > limits.max_part_bytes) Corrupt(label, "entry \"" + e.name + "\" too large");
    if (e.size > limits.ratio_floor && e.size / std::max<uint64_t>(e.comp_size, 1) > limits.max_ratio)
      Corrupt(label, "entry \"" + e.name + "\" compressed beyond any plausible ratio");
    claimed_total += e.size;
    if (claimed_total > limits.max_total_uncompressed) Corrupt(label, "uncompressed size beyond the limit");
  }
}

// The container's directory, or the reason it cannot be read.
std::vector<ZipEntry> Directory(std::string_view bytes, const PackageLimits& limits, const std::string& label) {
  try {
    return ReadZipDirectory(bytes, limits.max_entries);
  } catch (const ZipFault& f) {
    Corrupt(label, std::string("not a valid zip package (") + f.what() + ")");
  }
}

}  // namespace

namespace {

std::string ReadPackageFile(const std::string& path, const PackageLimits& limits) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) qrt::Raise(qrt::kErrFileNotFound, "File not found: " + path);
  if (!S_ISREG(st.st_mode)) Corrupt(path, "not a file");
  if (static_cast<uint64_t>(st.st_size) > limits.max_file_bytes) Corrupt(path, "file too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) qrt::Raise(qrt::kErrPermissionDenied, "Permission denied: " + path);
  qsys::FailAllocHere();
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) Corrupt(path, "short read");
  return bytes;
}

}  // namespace

Package Package::Open(const std::string& path, const PackageLimits& limits) {
  return FromBytes(ReadPackageFile(path, limits), limits, path);
}

Package Package::OpenParts(const std::string& path, const std::vector<std::string>& parts,
                           const PackageLimits& limits) {
  return Read(ReadPackageFile(path, limits), limits, path, &parts);
}

Package Package::FromBytes(std::string_view bytes, const PackageLimits& limits, const std::string& label) {
  return Read(bytes, limits, label, nullptr);
}

Package Package::Read(std::string_view bytes, const PackageLimits& limits, const std::string& label,
                      const std::vector<std::string>* only) {
  if (bytes.size() > limits.max_file_bytes) Corrupt(label, "file too large");
  if (bytes.size() < 4 || bytes.substr(0, 2) != "PK") Corrupt(label, "not a zip package");
  const std::vector<ZipEntry> entries = Directory(bytes, limits, label);
  CheckEntries(entries, limits, label);

  Package pkg;
  pkg.limits_ = limits;
  for (const ZipEntry& e : entries) {
    const std::string& name = e.name;
    if (name.back() == '/') continue;
    if (only != nullptr && name != kContentTypesPart && std::find(only->begin(), only->end(), name) == only->end())
      continue;
    if (pkg.parts_.count(name)) Corrupt(label, "duplicate entry \"" + name + "\"");
    std::string data;
    qsys::FailAllocHere();
    try {
      data = InflateZipEntry(bytes, e);
    } catch (const ZipFault& f) {
      Corrupt(label, "entry \"" + name + "\" " + f.what());
    }
    pkg.parts_[name] = std::move(data);
    pkg.order_.push_back(name);
  }
  if (!pkg.Has(kContentTypesPart)) Corrupt(label, "no [Content_Types].xml");
  try {
    pkg.LoadContentTypes();
  } catch (const qrt::RuntimeError& e) {
    qrt::Raise(e.number(), "The file appears to be corrupted: " + label + ": " + e.description());
  }
  return pkg;
}

void Package::LoadContentTypes() {
  pugi::xml_document doc;
  ParseXml(doc, parts_.at(kContentTypesPart), kContentTypesPart, limits_.max_xml_depth);
  const pugi::xml_node types = doc.child("Types");
  if (!types) PartError(kContentTypesPart, "no Types element");
  for (pugi::xml_node n : types.children()) {
    const std::string tag = n.name();
    if (tag == "Default") {
      defaults_[Lower(n.attribute("Extension").as_string())] = n.attribute("ContentType").as_string();
    } else if (tag == "Override") {
      std::string part = n.attribute("PartName").as_string();
      if (!part.empty() && part.front() == '/') part.erase(0, 1);
      overrides_[part] = n.attribute("ContentType").as_string();
    }
  }
  // The part is rebuilt from these maps on every write.
  parts_.erase(kContentTypesPart);
  order_.erase(std::remove(order_.begin(), order_.end(), kContentTypesPart), order_.end());
}

void AddXmlDeclaration(pugi::xml_document& doc) {
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
}

std::string Package::ContentTypesXml() const {
  pugi::xml_document doc;
  AddXmlDeclaration(doc);
  pugi::xml_node types = doc.append_child("Types");
  types.append_attribute("xmlns") = kContentTypesNs;
  for (const auto& [ext, type] : defaults_) {
    pugi::xml_node d = types.append_child("Default");
    d.append_attribute("Extension") = ext.c_str();
    d.append_attribute("ContentType") = type.c_str();
  }
  for (const auto& [part, type] : overrides_) {
    if (!parts_.count(part)) continue;
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type.c_str();
  }
  return XmlText(doc);
}

bool Package::Has(const std::string& part) const { return parts_.count(part) != 0; }

const std::string& Package::Part(const std::string& part) const {
  auto it = parts_.find(part);
  if (it == parts_.end()) PartError(part, "missing part");
  return it->second;
}

void Package::SetPart(const std::string& part, std::string bytes, const std::string& content_type) {
  if (!SafeEntryName(part) || part == kContentTypesPart) qrt::Raise(qrt::kErrInvalidCall, "bad part name " + part);
  if (!parts_.count(part)) order_.push_back(part);
  parts_[part] = std::move(bytes);
  if (!content_type.empty()) {
    auto d = defaults_.find(Extension(part));
    if (d != defaults_.end() && d->second == content_type)
      overrides_.erase(part);
    else
      overrides_[part] = content_type;
  }
}

std::string Package::TakePart(const std::string& part) {
  auto it = parts_.find(part);
  if (it == parts_.end()) PartError(part, "missing part");
  return std::exchange(it->second, std::string());
}

void Package::RemovePart(const std::string& part) {
  parts_.erase(part);
  overrides_.erase(part);
  order_.erase(std::remove(order_.begin(), order_.end(), part), order_.end());
}

std::string Package::ContentType(const std::string& part) const {
  auto o = overrides_.find(part);
  if (o != overrides_.end()) return o->second;
  auto d = defaults_.find(Extension(part));
  return d != defaults_.end() ? d->second : std::string();
}

void Package::SetDefaultContentType(const std::string& extension, const std::string& type) {
  defaults_[Lower(extension)] = type;
}

std::string Package::RelsPartOf(const std::string& source) {
  if (source.empty()) return "_rels/.rels";
  const auto slash = source.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  return dir + "_rels/" + file + ".rels";
}

std::string Package::ResolveTarget(const std::string& source, const std::string& target) {
  std::string base;
  if (!target.empty() && target.front() == '/') {
    base = target.substr(1);
  } else {
    const auto slash = source.rfind('/');
    base = (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + target;
  }
  std::vector<std::string> segs;
  std::stringstream ss(base);
  std::string seg;
  while (std::getline(ss, seg, '/')) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
      continue;
    }
    segs.push_back(seg);
  }
  std::string out;
  for (const auto& s : segs) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string Package::RelativeTarget(const std::string& source, const std::string& part) {
  const auto slash = source.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  if (!dir.empty() && part.compare(0, dir.size(), dir) == 0) return part.substr(dir.size());
  return "/" + part;
}

std::vector<Relationship> Package::Relationships(const std::string& source) const {
  std::vector<Relationship> out;
  const std::string rels = RelsPartOf(source);
  if (!Has(rels)) return out;
  pugi::xml_document doc;
  ParseXml(doc, Part(rels), rels, limits_.max_xml_depth);
  for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
    Relationship rel;
    rel.id = r.attribute("Id").as_string();
    rel.type = r.attribute("Type").as_string();
    rel.target = r.attribute("Target").as_string();
    rel.external = std::string(r.attribute("TargetMode").as_string()) == "External";
    out.push_back(rel);
  }
  return out;
}

void Package::SetRelationships(const std::string& source, const std::vector<Relationship>& rels) {
  pugi::xml_document doc;
  AddXmlDeclaration(doc);
  pugi::xml_node root = doc.append_child("Relationships");
  root.append_attribute("xmlns") = kRelsNs;
  for (const auto& rel : rels) {
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = rel.id.c_str();
    r.append_attribute("Type") = rel.type.c_str();
    r.append_attribute("Target") = rel.target.c_str();
    if (rel.external) r.append_attribute("TargetMode") = "External";
  }
  if (!defaults_.count("rels"))
    defaults_["rels"] = "application/vnd.openxmlformats-package.relationships+xml";
  SetPart(RelsPartOf(source), XmlText(doc));
}

namespace {

void Put16(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, size_t at, uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// Level 7's lazy matching pays on text that repeats with small changes (a
// worksheet's lines differ in a number or two: level 2 leaves it 28 % larger)
// but takes twice as long where it gains little (a graph's coordinates: 10 %).
// Large parts are told apart by a few slices packed both ways. The slices see
// less context than the whole part and show about half of what level 7 gains
// on it, so a gain under 7 % on them keeps the part within some 15 % of level
// 7's size.
constexpr int kThoroughLevel = 7, kFastLevel = 2;
constexpr size_t kProbeFrom = 256 * 1024, kProbeSlice = 16 * 1024;

bool WorthThoroughLevel(libdeflate_compressor* thorough, libdeflate_compressor* fast, const std::string& data,
                        char* scratch, size_t scratchSize) {
  if (data.size() < kProbeFrom) return true;
  size_t slow = 0, quick = 0;
  for (const size_t at : {data.size() / 5, data.size() / 2, data.size() * 4 / 5}) {
    const char* slice = data.data() + std::min(at, data.size() - kProbeSlice);
    slow += libdeflate_deflate_compress(thorough, slice, kProbeSlice, scratch, scratchSize);
    quick += libdeflate_deflate_compress(fast, slice, kProbeSlice, scratch, scratchSize);
  }
  return slow == 0 || quick == 0 || (quick - std::min(quick, slow)) * 100 >= slow * 7;
}

}  // namespace

// The zip container is written here directly: every part is deflated in one
// call into its place in the file. Measured on a 200-page worksheet (bench_save),
// libdeflate at level 7 packs within 6 % of zlib's best in a fifth of its
// time; level 6 is faster still but a third larger on repetitive text. Where
// level 7 gains little (see WorthThoroughLevel) level 2 packs in half its
// time.
std::string Package::ToBytes() const { return Write(nullptr); }

std::string Package::Write(const CopiedEntries* copied) const {
  constexpr uint32_t kDosTime = 0, kDosDate = (1 << 5) | 1;  // fixed: saves of one document are identical
  Compressor thorough(libdeflate_alloc_compressor(kThoroughLevel));
  if (!thorough) qrt::Raise(qrt::kErrOutOfMemory);
  Compressor fast;
  const std::string content_types = copied ? std::string() : ContentTypesXml();
  std::vector<std::pair<std::string, const std::string*>> entries;
  if (!copied) entries.emplace_back(kContentTypesPart, &content_types);
  // Readers look for the package relationships early; keep them next.
  if (Has("_rels/.rels")) entries.emplace_back("_rels/.rels", &parts_.at("_rels/.rels"));
  for (const auto& name : order_)
    if (name != "_rels/.rels") entries.emplace_back(name, &parts_.at(name));
  const size_t count = entries.size() + (copied ? copied->entries.size() : 0);
  if (count > 0xFFFF) qrt::Raise(kErrTooLargeToSave, "cannot build the package: too many parts");

  size_t plain = 0, largest = 0;
  for (const auto& [name, data] : entries) {
    plain += name.size() + data->size();
    largest = std::max(largest, data->size());
  }
  // One scratch buffer, never cleared, takes every part's compressed bytes.
  const size_t scratchSize = libdeflate_deflate_compress_bound(thorough.get(), std::max(largest, kProbeSlice));
  const std::unique_ptr<char[]> scratch = std::make_unique_for_overwrite<char[]>(scratchSize);
  std::string out;
  size_t copiedBytes = 0;
  if (copied)
    for (const ZipEntry& e : copied->entries) copiedBytes += 30 + e.name.size() + e.comp_size;
  out.reserve(copiedBytes + plain / 4 + 128 * count);
  std::string central;
  central.reserve(count * (46 + 40));
  // The local header and the directory record of an entry whose data
  // follows the local header at `offset`.
  auto headers = [&](const std::string& name, size_t offset, uint32_t method, uint32_t crc, size_t packed, size_t size) {
    const bool utf8 = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const uint32_t flags = utf8 ? 1u << 11 : 0;
    Put32(out, offset, 0x04034b50);
    Put16(out, offset + 4, 20);
    Put16(out, offset + 6, flags);
    Put16(out, offset + 8, method);
    Put16(out, offset + 10, kDosTime);
    Put16(out, offset + 12, kDosDate);
    Put32(out, offset + 14, crc);
    Put32(out, offset + 18, static_cast<uint32_t>(packed));
    Put32(out, offset + 22, static_cast<uint32_t>(size));
    Put16(out, offset + 26, static_cast<uint32_t>(name.size()));
    Put16(out, offset + 28, 0);
    const size_t c = central.size();
    central.append(46, '\0');
    central += name;
    Put32(central, c, 0x02014b50);
    Put16(central, c + 4, 20);
    Put16(central, c + 6, 20);
    Put16(central, c + 8, flags);
    Put16(central, c + 10, method);
    Put16(central, c + 12, kDosTime);
    Put16(central, c + 14, kDosDate);
    Put32(central, c + 16, crc);
    Put32(central, c + 20, static_cast<uint32_t>(packed));
    Put32(central, c + 24, static_cast<uint32_t>(size));
    Put16(central, c + 28, static_cast<uint32_t>(name.size()));
    Put32(central, c + 42, static_cast<uint32_t>(offset));
  };
  // Past 4 GB the container would need its 64-bit form, far beyond what a
  // reader accepts anyway.
  auto fits = [&](const std::string& name, uint64_t size) {
    if (out.size() > 0xFFFFFFFFu || size > 0xFFFFFFFFu || name.size() > 0xFFFF)
      qrt::Raise(kErrTooLargeToSave, "cannot build the package: part " + name + " too large");
  };
  if (copied) {
    for (const ZipEntry& e : copied->entries) {
      fits(e.name, std::max(e.size, e.comp_size));
      if ((e.method != 0 && e.method != 8) || e.data_offset > copied->bytes.size() ||
          e.comp_size > copied->bytes.size() - e.data_offset)
        qrt::Raise(kErrTooLargeToSave, "cannot build the package: entry " + e.name + " cannot be copied");
      const size_t offset = out.size();
      out.append(30, '\0');
      out += e.name;
      out.append(copied->bytes.substr(e.data_offset, e.comp_size));
      headers(e.name, offset, e.method, e.crc, e.comp_size, e.size);
    }
  }
  for (const auto& [name, data] : entries) {
    const size_t offset = out.size();
    const size_t size = data->size();
    fits(name, size);
    const uint32_t crc = libdeflate_crc32(0, data->data(), size);
    out.append(30, '\0');
    out += name;
    libdeflate_compressor* compressor = thorough.get();
    if (size >= kProbeFrom) {
      if (!fast) fast.reset(libdeflate_alloc_compressor(kFastLevel));
      if (!fast) qrt::Raise(qrt::kErrOutOfMemory);
      if (!WorthThoroughLevel(thorough.get(), fast.get(), *data, scratch.get(), scratchSize)) compressor = fast.get();
    }
    size_t packed = size > 0 ? libdeflate_deflate_compress(compressor, data->data(), size, scratch.get(), scratchSize) : 0;
    // What deflate cannot shrink (pictures) is stored as it is.
    const uint32_t method = packed > 0 && packed < size ? 8 : 0;
    if (method == 8) {
      out.append(scratch.get(), packed);
    } else {
      out += *data;
      packed = size;
    }
    headers(name, offset, method, crc, packed, size);
  }
  const size_t directory = out.size();
  if (directory > 0xFFFFFFFFu) qrt::Raise(kErrTooLargeToSave, "cannot build the package: too large");
  out += central;
  const size_t end = out.size();
  out.append(22, '\0');
  Put32(out, end, 0x06054b50);
  Put16(out, end + 8, static_cast<uint32_t>(count));
  Put16(out, end + 10, static_cast<uint32_t>(count));
  Put32(out, end + 12, static_cast<uint32_t>(central.size()));
  Put32(out, end + 16, static_cast<uint32_t>(directory));
  return out;
}

void Package::CheckReadable(std::string_view bytes, const std::string& path) {
  // What the reader would refuse is never written: the file would open no
  // more, and with it the session that keeps it.
  const PackageLimits limits;
  auto refuse = [&](const std::string& why) {
    qrt::Raise(kErrTooLargeToSave, "Cannot save " + path + ": the document is too large to be read back (" + why + ")");
  };
  if (bytes.size() > limits.max_file_bytes) refuse("file of " + std::to_string(bytes.size() >> 20) + " MB");
  std::vector<ZipEntry> entries;
  try {
    entries = ReadZipDirectory(bytes, limits.max_entries);
  } catch (const ZipFault&) {
    refuse("not a readable package");
  }
  try {
    CheckEntries(entries, limits, path);
  } catch (const qrt::RuntimeError& e) {
    const std::string prefix = "The file appears to be corrupted: " + path + ": ";
    const std::string& d = e.description();
    refuse(d.rfind(prefix, 0) == 0 ? d.substr(prefix.size()) : d);
  }
}

std::unique_ptr<qsys::UnflushedFile> Package::SaveUnflushed(const std::string& path, const CopiedEntries* copied) const {
  qsys::FailAllocHere();  // the package's bytes
  const std::string bytes = Write(copied);
  CheckReadable(bytes, path);
  try {
    return std::make_unique<qsys::UnflushedFile>(path, bytes);
  } catch (const qrt::RuntimeError& e) {
    qrt::Raise(e.number(), "Cannot save " + path + ": " + e.description());
  }
}

// The system layer writes beside the target, flushes, then renames over it.
// As a word processor saves: through a symbolic link into the file it names,
// never over a read-only file, keeping the replaced file's owner and group
// (the mode is kept by the system layer).
void Package::Save(const std::string& path) const {
  // Links are followed one by one, so a link to a file not made yet (a
  // dangling link) names the file to make, and the link itself stays.
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (hops == 40) qrt::Raise(qrt::kErrPathNotFound, "Cannot save " + path + ": too many links in a row");
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(target, ec);
    if (ec) qrt::Raise(qrt::kErrPathNotFound, "Cannot save " + path + ": the link cannot be read (" + ec.message() + ")");
    target = (to.is_absolute() ? to : std::filesystem::path(target).parent_path() / to).lexically_normal().string();
  }
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    qrt::Raise(qrt::kErrPermissionDenied, "Cannot save " + target + ": the file is read-only");
  qsys::FailAllocHere();  // the package's bytes
  const std::string bytes = ToBytes();
  CheckReadable(bytes, target);
  try {
    qsys::WriteFileAtomic(target, bytes);
  } catch (const qrt::RuntimeError& e) {
    qrt::Raise(e.number(), "Cannot save " + target + ": " + e.description());
  }
  if (replacing && ::chown(target.c_str(), old.st_uid, old.st_gid) != 0) {
    // Only the owner or root may give a file away; the new file is then the
    // saver's, as when the word processor saves a copy.
  }
}

}  // namespace qword
