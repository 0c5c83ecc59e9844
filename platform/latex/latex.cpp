// The LaTeX subset the formula engine writes, laid out with the box engine.
#include "platform/latex/latex.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <map>

#include "platform/mathlayout/gui.h"

namespace qlatex {

namespace {

using qmath::Box;
using qmath::CharStyle;

struct Failure {
  int status;
};

const std::map<std::u32string, char32_t>& Symbols() {
  static const std::map<std::u32string, char32_t> table = {
      {U"alpha", U'α'},   {U"beta", U'β'},     {U"gamma", U'γ'},   {U"delta", U'δ'},   {U"epsilon", U'ϵ'},
      {U"varepsilon", U'ε'}, {U"zeta", U'ζ'},  {U"eta", U'η'},     {U"theta", U'θ'},   {U"vartheta", U'ϑ'},
      {U"iota", U'ι'},    {U"kappa", U'κ'},    {U"lambda", U'λ'},  {U"mu", U'μ'},      {U"nu", U'ν'},
      {U"xi", U'ξ'},      {U"omicron", U'ο'},  {U"pi", U'π'},      {U"varpi", U'ϖ'},   {U"rho", U'ρ'},
      {U"sigma", U'σ'},   {U"varsigma", U'ς'}, {U"tau", U'τ'},     {U"upsilon", U'υ'}, {U"phi", U'ϕ'},
      {U"varphi", U'φ'},  {U"chi", U'χ'},      {U"psi", U'ψ'},     {U"omega", U'ω'},   {U"Alpha", U'Α'},
      {U"Beta", U'Β'},    {U"Gamma", U'Γ'},    {U"Delta", U'Δ'},   {U"Epsilon", U'Ε'}, {U"Zeta", U'Ζ'},
      {U"Eta", U'Η'},     {U"Theta", U'Θ'},    {U"Iota", U'Ι'},    {U"Kappa", U'Κ'},   {U"Lambda", U'Λ'},
      {U"Mu", U'Μ'},      {U"Nu", U'Ν'},       {U"Xi", U'Ξ'},      {U"Omicron", U'Ο'}, {U"Pi", U'Π'},
      {U"Rho", U'Ρ'},     {U"Sigma", U'Σ'},    {U"Tau", U'Τ'},     {U"Upsilon", U'Υ'}, {U"Phi", U'Φ'},
      {U"Chi", U'Χ'},     {U"Psi", U'Ψ'},      {U"Omega", U'Ω'},
  };
  return table;
}

const std::map<std::u32string, char32_t>& Relations() {
  static const std::map<std::u32string, char32_t> table = {
      {U"ge", U'≥'}, {U"geq", U'≥'}, {U"le", U'≤'}, {U"leq", U'≤'}, {U"ne", U'≠'}, {U"neq", U'≠'},
      {U"pm", U'±'}, {U"mp", U'∓'},
  };
  return table;
}

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// Operators set with a little space on each side.
bool IsSpaced(char32_t c) {
  return c == U'+' || c == U'-' || c == U'=' || c == U'<' || c == U'>' || c == U'≥' || c == U'≤' ||
         c == U'≠' || c == U'±' || c == U'∓';
}

class Parser {
 public:
  Parser(std::u32string text, double size) : s_(std::move(text)), base_(size) {}

  Box Run() {
    Box b = List(base_, Stop::End);
    if (i_ < s_.size()) throw Failure{kMalformed};  // a stray "}"
    return b;
  }

 private:
  enum class Stop { End, Group, Right, Row };
  std::u32string s_;
  size_t i_ = 0;
  int depth_ = 0;
  double base_;

  char32_t Peek(size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : 0; }
  bool AtEnd() const { return i_ >= s_.size(); }
  void SkipSpaces() {
    while (!AtEnd() && IsSpace(Peek())) ++i_;
  }

  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > kMaxLatexNesting) throw Failure{kTooLarge};
    }
    ~Depth() { --d_; }
    int& d_;
  };

  CharStyle Style(double size, bool italic, uint32_t color = 0xFF000000) const {
    CharStyle st;
    st.font = "Times New Roman";
    st.size = size;
    st.italic = italic;
    st.color = color;
    return st;
  }

  double ScriptSize(double size) const { return std::max(base_ * 0.5, size * 0.7); }

  // A command name after "\": a run of letters, or one other character.
  std::u32string CommandName() {
    std::u32string name;
    if (IsLetter(Peek())) {
      while (IsLetter(Peek())) name.push_back(s_[i_++]);
    } else if (!AtEnd()) {
      name.push_back(s_[i_++]);
    }
    return name;
  }

  bool PeekCommand(std::u32string_view name) const {
    if (Peek() != U'\\') return false;
    if (s_.compare(i_ + 1, name.size(), name) != 0) return false;
    const size_t after = i_ + 1 + name.size();
    return !(after < s_.size() && IsLetter(name.back()) && IsLetter(s_[after]));
  }

  // A list of atoms up to the stop: the end, a "}", a \right, or the end of an
  // align row (\\ or \end).
  Box List(double size, Stop stop, bool upright = false) {
    Depth guard(depth_);
    std::vector<Box> atoms;
    std::vector<bool> spaced;
    for (;;) {
      SkipSpaces();
      if (AtEnd()) {
        if (stop == Stop::Group) throw Failure{kMalformed};
        if (stop == Stop::Right) throw Failure{kMalformed};
        break;
      }
      const char32_t c = Peek();
      if (c == U'}') {
        if (stop != Stop::Group) throw Failure{kMalformed};
        break;
      }
      if (stop == Stop::Right && PeekCommand(U"right")) break;
      if (stop == Stop::Row && (PeekCommand(U"\\") || PeekCommand(U"end"))) break;
      if (c == U'^' || c == U'_') {
        Box nucleus;
        if (!atoms.empty()) {
          nucleus = atoms.back();
          atoms.pop_back();
          spaced.pop_back();
        }
        atoms.push_back(Scripts(std::move(nucleus), size));
        spaced.push_back(false);
        continue;
      }
      if (c == U'&') {  // alignment points are not needed for left-aligned rows
        ++i_;
        continue;
      }
      bool isOp = false;
      atoms.push_back(Atom(size, upright, &isOp));
      spaced.push_back(isOp);
    }
    Box out;
    for (size_t k = 0; k < atoms.size(); ++k) {
      const bool space = spaced[k] && k > 0;
      if (space) out.Append(qmath::Space(size * 0.2, Style(size, false)));
      out.Append(std::move(atoms[k]));
      if (space && k + 1 < atoms.size()) out.Append(qmath::Space(size * 0.2, Style(size, false)));
    }
    if (out.items.empty() && out.width == 0) {
      out.ascent = qmath::FontAscent(Style(size, false));
      out.descent = qmath::FontDescent(Style(size, false));
    }
    return out;
  }

  Box Scripts(Box nucleus, double size) {
    Box sup, sub;
    bool hasSup = false, hasSub = false;
    for (int k = 0; k < 2; ++k) {
      SkipSpaces();
      if (Peek() == U'^' && !hasSup) {
        ++i_;
        sup = Argument(ScriptSize(size));
        hasSup = true;
      } else if (Peek() == U'_' && !hasSub) {
        ++i_;
        sub = Argument(ScriptSize(size));
        hasSub = true;
      }
    }
    const double nucleusAscent = nucleus.ascent, nucleusDescent = nucleus.descent;
    Box out = std::move(nucleus);
    const double x = out.width;
    double w = 0;
    if (hasSup) {
      const double raise = std::max(size * 0.42, nucleusAscent - sup.ascent * 0.6);
      out.Place(sup, x, -raise);
      out.Cover(sup, -raise);
      w = std::max(w, sup.width);
    }
    if (hasSub) {
      const double drop = std::max(size * 0.2, nucleusDescent + sub.ascent * 0.4 - size * 0.25);
      out.Place(sub, x, drop);
      out.Cover(sub, drop);
      w = std::max(w, sub.width);
    }
    out.width += w + size * 0.05;
    return out;
  }

  // A braced group or a single token.
  Box Argument(double size, bool upright = false) {
    SkipSpaces();
    if (AtEnd()) throw Failure{kMalformed};
    if (Peek() == U'{') {
      ++i_;
      Box b = List(size, Stop::Group, upright);
      if (Peek() != U'}') throw Failure{kMalformed};
      ++i_;
      return b;
    }
    if (Peek() == U'}' || Peek() == U'^' || Peek() == U'_') throw Failure{kMalformed};
    bool isOp = false;
    return Atom(size, upright, &isOp);
  }

  Box Atom(double size, bool upright, bool* isOp) {
    Depth guard(depth_);
    const char32_t c = Peek();
    if (c == U'{') {
      ++i_;
      Box b = List(size, Stop::Group, upright);
      if (Peek() != U'}') throw Failure{kMalformed};
      ++i_;
      return b;
    }
    if (c == U'\\') {
      ++i_;
      return Command(CommandName(), size, upright, isOp);
    }
    ++i_;
    char32_t shown = c == U'-' ? U'−' : c;
    *isOp = IsSpaced(c);
    return qmath::TextBox(std::u32string(1, shown), Style(size, IsLetter(c) && !upright));
  }

  Box Command(const std::u32string& name, double size, bool upright, bool* isOp) {
    const auto& sym = Symbols();
    if (auto it = sym.find(name); it != sym.end()) {
      // Lower-case Greek is italic in maths; capitals stay upright.
      const bool lower = it->second >= U'α' && it->second <= U'ω';
      return qmath::TextBox(std::u32string(1, it->second), Style(size, lower && !upright));
    }
    if (auto it = Relations().find(name); it != Relations().end()) {
      *isOp = true;
      return qmath::TextBox(std::u32string(1, it->second), Style(size, false));
    }
    const CharStyle st = Style(size, false);
    if (name == U"frac") {
      Box num = Argument(size, upright);
      Box den = Argument(size, upright);
      return qmath::Fraction(std::move(num), std::move(den), st);
    }
    if (name == U"sqrt") {
      SkipSpaces();
      if (Peek() == U'[') {
        ++i_;
        const size_t close = s_.find(U']', i_);
        if (close == std::u32string::npos) throw Failure{kMalformed};
        Parser inner(s_.substr(i_, close - i_), ScriptSize(ScriptSize(size)));
        inner.depth_ = depth_;
        Box index = inner.Run();
        i_ = close + 1;
        Box radicand = Argument(size, upright);
        return qmath::Radical(std::move(radicand), &index, st);
      }
      Box radicand = Argument(size, upright);
      return qmath::Radical(std::move(radicand), nullptr, st);
    }
    if (name == U"vec") return qmath::OverArrow(Argument(size, upright), st);
    if (name == U"overline") return qmath::Overlined(Argument(size, upright), st);
    if (name == U"mathrm") return Argument(size, true);
    if (name == U"left") return LeftRight(size, upright);
    if (name == U"right") throw Failure{kMalformed};  // \right without \left
    if (name == U"begin") return Environment(size, upright);
    if (name == U"end") throw Failure{kMalformed};
    if (name == U"{" || name == U"}" || name == U"|" || name == U"$" || name == U"&" || name == U"%" ||
        name == U"#" || name == U"_")
      return qmath::TextBox(name, st);
    if (name == U"\\") return Box{};  // a line break outside an array
    // Anything else shows its name in red, so the picture says what went wrong.
    return qmath::TextBox(U"\\" + name, Style(size, false, 0xFFFF0000));
  }

  char32_t Delimiter() {
    SkipSpaces();
    if (AtEnd()) throw Failure{kMalformed};
    char32_t c = s_[i_++];
    if (c == U'\\') {
      if (AtEnd()) throw Failure{kMalformed};
      c = s_[i_++];
      if (c != U'{' && c != U'}' && c != U'|') throw Failure{kMalformed};
    }
    if (c == U'.') return 0;
    if (c != U'(' && c != U')' && c != U'[' && c != U']' && c != U'{' && c != U'}' && c != U'|')
      throw Failure{kMalformed};
    return c;
  }

  Box LeftRight(double size, bool upright) {
    const char32_t left = Delimiter();
    Box content = List(size, Stop::Right, upright);
    i_ += 6;  // "\right"
    const char32_t right = Delimiter();
    const CharStyle st = Style(size, false);
    return qmath::Bracketed(std::move(content), left, right, st, st);
  }

  std::u32string BraceWord() {
    SkipSpaces();
    if (Peek() != U'{') throw Failure{kMalformed};
    const size_t close = s_.find(U'}', i_);
    if (close == std::u32string::npos) throw Failure{kMalformed};
    std::u32string w = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    return w;
  }

  // \begin{align} rows separated by \\ \end{align}: rows left-aligned.
  Box Environment(double size, bool upright) {
    const std::u32string env = BraceWord();
    std::vector<Box> rows;
    for (;;) {
      Box row = List(size, Stop::Row, upright);
      if (AtEnd()) throw Failure{kMalformed};  // no \end
      const bool isEnd = PeekCommand(U"end");
      i_ += isEnd ? 4 : 2;
      if (!(isEnd && row.items.empty())) rows.push_back(row);
      if (isEnd) break;
    }
    if (BraceWord() != env) throw Failure{kMalformed};
    qmath::ArrayOptions ao;
    ao.align = qmath::Align::Left;
    ao.vspace = size * 0.2;
    return qmath::Array(std::move(rows), ao, Style(size, false));
  }
};

std::u32string Decode(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) s = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QList<uint> ucs = s.toUcs4();
  return std::u32string(ucs.begin(), ucs.end());
}

}  // namespace

char32_t CommandCharacter(std::u32string_view name) {
  const std::u32string key(name);
  if (auto it = Symbols().find(key); it != Symbols().end()) return it->second;
  if (auto it = Relations().find(key); it != Relations().end()) return it->second;
  return 0;
}

int LayoutLatex(std::string_view text, qmath::Box* box, double size) {
  if (text.size() > kMaxLatexChars) return kTooLarge;
  if (!qmath::EnsureGuiApplication()) return kNoGui;
  std::u32string s = Decode(text);
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  if (e - b < 2 || s[b] != U'$' || s[e - 1] != U'$') return kMalformed;
  s = s.substr(b + 1, e - b - 2);
  if (s.find(U'$') != std::u32string::npos) return kMalformed;
  try {
    Parser parser(std::move(s), size);
    *box = parser.Run();
    return kOk;
  } catch (const Failure& f) {
    return f.status;
  }
}

int RenderLatex(std::string_view text, QImage* image) {
  Box box;
  const int status = LayoutLatex(text, &box);
  if (status != kOk) return status;
  if (box.width <= 0 || box.Height() <= 0) {
    box.width = std::max(box.width, 1.0);
    box.ascent = std::max(box.ascent, 1.0);
  }
  *image = qmath::RenderToImage(box, kPixelsPerPoint, 2);
  return image->isNull() ? kTooLarge : kOk;
}

int CreateGif(const char* latex, const char* path) {
  if (!latex || !path) return kNullArgument;
  if (!*path) return kWriteFailed;
  try {
    QImage image;
    const int status = RenderLatex(latex, &image);
    if (status != kOk) return status;
    return WriteGif(image, path);
  } catch (...) {
    return kMalformed;
  }
}

}  // namespace qlatex
