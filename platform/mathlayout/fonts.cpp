// Font stand-ins and the Symbol font's code table.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/mathlayout/box.h"
#include "platform/system/system.h"

namespace qmath {

namespace {

// The Symbol font's codes 0x20..0xFF as the characters its glyphs show.
constexpr char32_t kSymbolTable[224] = {
    // 0x20
    U' ', U'!', U'∀', U'#', U'∃', U'%', U'&', U'∋', U'(', U')', U'∗', U'+', U',', U'−', U'.', U'/',
    // 0x30
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40
    U'≅', U'Α', U'Β', U'Χ', U'Δ', U'Ε', U'Φ', U'Γ', U'Η', U'Ι', U'ϑ', U'Κ', U'Λ', U'Μ', U'Ν', U'Ο',
    // 0x50
    U'Π', U'Θ', U'Ρ', U'Σ', U'Τ', U'Υ', U'ς', U'Ω', U'Ξ', U'Ψ', U'Ζ', U'[', U'∴', U']', U'⊥', U'_',
    // 0x60
    U'‾', U'α', U'β', U'χ', U'δ', U'ε', U'φ', U'γ', U'η', U'ι', U'ϕ', U'κ', U'λ', U'μ', U'ν', U'ο',
    // 0x70
    U'π', U'θ', U'ρ', U'σ', U'τ', U'υ', U'ϖ', U'ω', U'ξ', U'ψ', U'ζ', U'{', U'|', U'}', U'∼', U' ',
    // 0x80 .. 0x9F are unused by the font
    U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ',
    U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ',
    // 0xA0
    U'€', U'ϒ', U'′', U'≤', U'⁄', U'∞', U'ƒ', U'♣', U'♦', U'♥', U'♠', U'↔', U'←', U'↑', U'→', U'↓',
    // 0xB0
    U'°', U'±', U'″', U'≥', U'×', U'∝', U'∂', U'•', U'÷', U'≠', U'≡', U'≈', U'…', U'⏐', U'⎯', U'↵',
    // 0xC0
    U'ℵ', U'ℑ', U'ℜ', U'℘', U'⊗', U'⊕', U'∅', U'∩', U'∪', U'⊃', U'⊇', U'⊄', U'⊂', U'⊆', U'∈', U'∉',
    // 0xD0
    U'∠', U'∇', U'®', U'©', U'™', U'∏', U'√', U'⋅', U'¬', U'∧', U'∨', U'⇔', U'⇐', U'⇑', U'⇒', U'⇓',
    // 0xE0
    U'◊', U'〈', U'®', U'©', U'™', U'∑', U'⎛', U'⎜', U'⎝', U'⎡', U'⎢', U'⎣', U'⎧', U'⎨', U'⎩', U'⎪',
    // 0xF0
    U' ', U'〉', U'∫', U'⌠', U'⎮', U'⌡', U'⎞', U'⎟', U'⎠', U'⎤', U'⎥', U'⎦', U'⎫', U'⎬', U'⎭', U' ',
};

// The package's Symbol and own-signs fonts, when they lie beside the program,
// are loaded into this process, so a document's Symbol codes and the
// discriminant sign are drawn with them whether or not they are installed.
bool PackageSymbolLoaded() {
  static std::mutex mutex;
  static bool tried = false, symbol = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (!tried && QGuiApplication::instance() != nullptr) {
    tried = true;
    const QString folder = QString::fromStdString(qsys::ProgramFolder());
    symbol = QFontDatabase::addApplicationFont(folder + "/symbol.ttf") >= 0;
    QFontDatabase::addApplicationFont(folder + "/quorblex.ttf");
  }
  return symbol;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool HasNonAscii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// True when `families` (QFontDatabase's list) holds `name`. A family that more
// than one foundry supplies is listed once per foundry, as "Name [foundry]".
bool Lists(const QStringList& families, const QString& name) {
  for (const QString& f : families) {
    if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
    if (f.size() > name.size() + 2 && f.startsWith(name, Qt::CaseInsensitive) && f[name.size()] == u' ' &&
        f[name.size() + 1] == u'[' && f.endsWith(u']'))
      return true;
  }
  return false;
}

// The first installed family of a list of candidates, else the first candidate.
QString FirstInstalled(std::initializer_list<const char*> candidates) {
  static std::mutex mutex;
  static std::map<std::string, QString> cache;
  std::string key;
  for (const char* c : candidates) key += std::string(c) + "|";
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const QStringList families = QFontDatabase::families();
  QString found;
  for (const char* c : candidates) {
    if (Lists(families, QString::fromUtf8(c))) {
      found = QString::fromUtf8(c);
      break;
    }
  }
  if (found.isEmpty()) found = QString::fromUtf8(*candidates.begin());
  cache[key] = found;
  return found;
}

enum class Role { Serif, Sans, Mono, CjkSerif, CjkSans, Symbol };

Role RoleOf(std::string_view name) {
  const std::string n = Lower(name);
  if (IsSymbolFont(name)) return Role::Symbol;
  if (HasNonAscii(name)) {
    // Chinese font names: 黑体 and the other sans faces, else the Song faces.
    if (name.find("黑") != std::string_view::npos || name.find("雅黑") != std::string_view::npos)
      return Role::CjkSans;
    return Role::CjkSerif;
  }
  if (n == "simsun" || n == "nsimsun" || n == "fangsong" || n == "kaiti" || n.find("song") != std::string::npos)
    return Role::CjkSerif;
  if (n == "simhei" || n.find("yahei") != std::string::npos) return Role::CjkSans;
  if (n.find("mono") != std::string::npos || n.find("courier") != std::string::npos || n == "consolas")
    return Role::Mono;
  if (n.find("arial") != std::string::npos || n.find("helvetica") != std::string::npos ||
      n.find("sans") != std::string::npos || n == "tahoma" || n == "verdana" || n == "calibri")
    return Role::Sans;
  return Role::Serif;
}

}  // namespace

bool IsSymbolFont(std::string_view name) {
  const std::string n = Lower(name);
  return n == "symbol" || n == "euclid extra" || n == "euclid symbol" || n == "mt extra";
}

char32_t SymbolToUnicode(char32_t code) {
  if (code >= 0xF020 && code <= 0xF0FF) code -= 0xF000;
  if (code >= 0x20 && code <= 0xFF) return kSymbolTable[code - 0x20];
  return code;
}

char32_t ShownChar(const CharStyle& style, char32_t ch) {
  const std::string n = Lower(style.font);
  if (n == "euclid extra" || n == "mt extra") {
    if (ch == 0xF06D || ch == 0x6D) return U'∓';
    return ch;
  }
  // The package's Symbol font is Symbol-encoded: its codes are drawn as they are.
  if (n == "symbol" && PackageSymbolLoaded() && ch >= 0x20 && ch <= 0xFF) return ch + 0xF000;
  if (n == "symbol" && PackageSymbolLoaded() && ch >= 0xF020 && ch <= 0xF0FF) return ch;
  if (IsSymbolFont(style.font)) return SymbolToUnicode(ch);
  return ch;
}

namespace {

// True when a family of that name is installed (cached per name).
bool Installed(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, bool> cache;
  PackageSymbolLoaded();
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  const bool found = Lists(QFontDatabase::families(), QString::fromStdString(name));
  if (cache.size() > 1024) cache.clear();
  cache[name] = found;
  return found;
}

QString StandIn(Role role) {
  switch (role) {
    case Role::CjkSerif: return FirstInstalled({"Noto Serif CJK SC", "Noto Sans CJK SC", "DejaVu Serif"});
    case Role::CjkSans: return FirstInstalled({"Noto Sans CJK SC", "Noto Serif CJK SC", "DejaVu Sans"});
    case Role::Sans: return FirstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans"});
    case Role::Mono: return FirstInstalled({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"});
    case Role::Symbol:
    case Role::Serif: break;
  }
  return FirstInstalled({"DejaVu Serif", "Liberation Serif", "Noto Serif"});
}

}  // namespace

QFont ResolveFont(const CharStyle& style) {
  // An installed font is used as it is, except the symbol fonts, whose codes
  // are mapped to Unicode and drawn in a font that has those characters.
  const bool asIs = !style.font.empty() && !IsSymbolFont(style.font) && Installed(style.font);
  QString family = asIs ? QString::fromStdString(style.font) : StandIn(RoleOf(style.font));
  if (Lower(style.font) == "symbol" && PackageSymbolLoaded()) family = QStringLiteral("Symbol");
  QFont font(family);
  font.setPointSizeF(std::max(1.0, style.size));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleHint(RoleOf(style.font) == Role::Sans ? QFont::SansSerif : QFont::Serif);
  return font;
}

}  // namespace qmath
