// Units, XML helpers and the lookups behind the value tables.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qword::docx_internal {

// ---- units and small helpers -------------------------------------------------

long long Emu(double pt) { return std::llround(pt * 12700.0); }
// A point is 12700 EMU, so 914400 EMU, one inch, gives 72 pt. The division runs in double and is
// narrowed to float only at the end.
float PtFromEmu(long long emu) { return static_cast<float>(static_cast<double>(emu) / 12700.0); }
// A twip is a twentieth of a point. Rounding goes to the nearest whole twip: 10.53 pt is 210.6,
// stored as 211, and reads back as 10.55.
long long Twips(double pt) { return std::llround(pt * 20.0); }
float PtFromTwips(long long tw) { return static_cast<float>(static_cast<double>(tw) / 20.0); }
std::string Num(long long v) { return std::to_string(v); }

// VML wants plain decimals; drop trailing zeros for readability.
std::string PtText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop above stops at the decimal point, so zeros of the whole part stay: 100 prints as
  // "100.0000", shrinks to "100." and ends as "100", while 12.5 ends as "12.5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

// Red sits in the lowest byte of an Rgb but comes first in the text: 0x0000FF becomes "FF0000".
std::string HexColor(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 255, (c >> 8) & 255, (c >> 16) & 255);
  return buf;
}

// Takes exactly six characters without a leading '#'. Another length, such as "auto", or a
// character where the hex number stops early, as in "12G456", gives the fallback.
Rgb ParseHexColor(const std::string& hex, Rgb fallback) {
  if (hex.size() != 6) return fallback;
  char* end = nullptr;
  const long v = std::strtol(hex.c_str(), &end, 16);
  if (*end) return fallback;
  // In the text red is the high byte, the reverse of Rgb: "FF8000" is split into 255, 128 and 0.
  return MakeRgb(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255));
}

pugi::xml_node Add(pugi::xml_node parent, const char* name) { return parent.append_child(name); }
// Appends without looking for an attribute of the same name, so a second call for one name leaves
// two of them on the element.
void Set(pugi::xml_node n, const char* attr, const std::string& value) { n.append_attribute(attr) = value.c_str(); }
void SetVal(pugi::xml_node n, const std::string& value) { Set(n, "w:val", value); }

// A missing element is off, but one present without w:val is on, as in a bare <w:b/>.
bool OnOff(pugi::xml_node n) {
  if (!n) return false;
  const std::string v = n.attribute("w:val").as_string("true");
  return !(v == "0" || v == "false" || v == "off");
}

// Raw format adds no indentation or line breaks, so kept XML does not gain whitespace on the way
// through. A null node gives an empty string, which lets ReadRun join in a w:rPr that may be
// absent.
std::string NodeXml(pugi::xml_node n) {
  std::ostringstream out;
  n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Appends verbatim XML (a sequence of elements) under parent.
void AppendRaw(pugi::xml_node parent, const std::string& xml) {
  if (xml.empty()) return;
  pugi::xml_document frag;
  if (!frag.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
    return;
  // Copied, not moved: the parsed nodes belong to frag and die with it. A failed parse returns
  // before this, leaving parent as it was.
  for (pugi::xml_node c : frag.children()) parent.append_copy(c);
}

// Child elements in the order the schema demands: known ones first by their
// rank, the model's verbatim ones merged in by theirs.
void SortChildren(pugi::xml_node parent, const std::vector<std::string>& order) {
  // The handles are gathered before anything moves, since moving a child while walking the
  // siblings would change the walk.
  std::vector<pugi::xml_node> kids;
  for (pugi::xml_node c : parent.children()) kids.push_back(c);
  auto rank = [&](pugi::xml_node n) {
    auto it = std::find(order.begin(), order.end(), n.name());
    // Names not in the list share the rank after the last known one, so they end up behind the
    // known elements.
    return it == order.end() ? order.size() : static_cast<size_t>(it - order.begin());
  };
  // Stable, so repeated elements, such as several w:headerReference, keep their relative order.
  std::stable_sort(kids.begin(), kids.end(), [&](pugi::xml_node a, pugi::xml_node b) { return rank(a) < rank(b); });
  // Each move puts the child last, so after one pass the children stand in sorted order.
  for (pugi::xml_node k : kids) parent.append_move(k);
}

void Set(XNode n, const char* attr, std::string_view value) { n.append_attribute(attr) = value; }
void SetVal(XNode n, std::string_view value) { Set(n, "w:val", value); }

void AppendRaw(XNode parent, const std::string& xml) {
  if (xml.empty()) return;
  pugi::xml_document frag;
  if (!frag.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
    return;
  // Each element goes in as pugixml writes it, under its name for sorting.
  for (pugi::xml_node c : frag.children()) parent.append_formatted(c.name(), NodeXml(c));
}

void SortChildren(XNode parent, const std::vector<std::string>& order) {
  const XNode first = parent.first_child();
  if (!first || !first.next_sibling()) return;  // most elements: nothing to sort
  std::vector<XNode> kids;
  for (XNode c : parent.children()) kids.push_back(c);
  if (kids.size() < 2) return;
  auto rank = [&](XNode n) {
    auto it = std::find(order.begin(), order.end(), n.name());
    return it == order.end() ? order.size() : static_cast<size_t>(it - order.begin());
  };
  // Each rank is a linear search through the names, so it is worked out once per child and not at
  // every comparison.
  std::vector<std::pair<size_t, XNode>> ranked;
  ranked.reserve(kids.size());
  for (XNode k : kids) ranked.emplace_back(rank(k), k);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [r, k] : ranked) parent.append_move(k);
}

std::string XmlText(const XmlOut& part) {
  // The whole part is scanned again only when one of its values may hold
  // what XML does not allow.
  return part.MayNeedCleaning() ? CleanXmlText(part.Write()) : part.Write();
}

// A name's place here is its rank in SortChildren: w:b has 2 and w:sz 23. Moving an entry changes
// the order of the output.
const std::vector<std::string> kRunPropOrder = {
    "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike",
    "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden",
    "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect",
    "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout",
    "w:specVanish", "w:oMath"};
// Some names also stand in the run list at another rank, w:spacing being 19 there and 21 here, so
// the lists cannot be swapped or merged.
const std::vector<std::string> kParaPropOrder = {
    "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr",
    "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap",
    "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
    "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
    "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
    "w:sectPr", "w:pPrChange"};
const std::vector<std::string> kSectPropOrder = {
    "w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz", "w:pgMar",
    "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt", "w:vAlign", "w:noEndnote",
    "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"};
const std::vector<std::string> kSettingsOrder = {
    "w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation", "w:removeDateAndTime",
    "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape", "w:printPostScriptOverText",
    "w:printFractionalCharacterWidth", "w:printFormsData", "w:embedTrueTypeFonts", "w:embedSystemFonts",
    "w:saveSubsetFonts", "w:saveFormsData", "w:mirrorMargins", "w:alignBordersAndEdges",
    "w:bordersDoNotSurroundHeader", "w:bordersDoNotSurroundFooter", "w:gutterAtTop", "w:hideSpellingErrors",
    "w:hideGrammaticalErrors", "w:activeWritingStyle", "w:proofState", "w:formsDesign", "w:attachedTemplate"};

// Codes count from one: a match at index 0 gives 1, at index 47 gives 48. kPatterns must hold at
// least 48 entries. A name matched nowhere gives 7, which callers cannot tell from a real match at
// index 6.
int PatternCode(const std::string& prst) {
  for (int i = 0; i < 48; ++i)
    if (prst == kPatterns[i]) return i + 1;
  // Presets Office has no code for: the nearest look.
  if (prst == "horz") return 19;
  if (prst == "vert") return 20;
  if (prst == "dnDiag") return 21;
  if (prst == "upDiag") return 22;
  if (prst == "cross") return 23;
  if (prst == "diagCross") return 18;
  return 7;
}

// Compares case-sensitively and expects no dot: "png" gives "image/png". Names put through
// FormatOfExtension first arrive in lower case, with "tif" already turned into "tiff".
std::string MediaContentType(const std::string& ext) {
  if (ext == "jpeg" || ext == "jpg") return "image/jpeg";
  if (ext == "emf") return "image/x-emf";
  if (ext == "wmf") return "image/x-wmf";
  return "image/" + ext;
}

std::string FormatOfExtension(std::string ext) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "jpg" || ext == "jpe") return "jpeg";
  if (ext == "tif") return "tiff";
  return ext;
}

}  // namespace qword::docx_internal
