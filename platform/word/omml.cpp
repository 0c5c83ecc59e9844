// LaTeX to Office Math, and Office Math laid out as boxes.
#include "platform/word/omml.h"

#include <algorithm>
#include <pugixml.hpp>
#include <vector>

#include "platform/latex/latex.h"
#include "platform/runtime/utf8.h"

namespace qword {

namespace {

// ---- LaTeX -> m:oMath ----------------------------------------------------------

struct Failure {
  // Becomes the error text of LatexToOmml; LayoutOmml catches the same type but drops the message
  // and returns nothing.
  std::string message;
};

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// Works byte by byte on UTF-8, which is sound because bytes of a multi-byte character never equal
// an ASCII one. The quote is escaped too, since LeftRight puts the result inside attribute values.
std::string Escape(std::u32string_view text) {
  std::string out;
  for (char c : qrt::ToUtf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// One element of a list being built: plain text (joined with its
// neighbours of the same style into one m:r) or a finished structure.
struct Atom {
  // Decides the kind of atom: when it is not empty, Join and XmlOf ignore text and upright. A
  // structure must therefore never leave it empty, or it would be written as a text run.
  std::string xml;      // a structure, or empty for text
  std::u32string text;  // text
  bool upright = false;
};

// Without m:sty the run takes the default math style, italic, so the property is written for
// upright text alone.
std::string RunXml(const std::u32string& text, bool upright) {
  std::string r = "<m:r>";
  if (upright) r += "<m:rPr><m:sty m:val=\"p\"/></m:rPr>";
  return r + "<m:t xml:space=\"preserve\">" + Escape(text) + "</m:t></m:r>";
}

// Merges neighbouring text atoms while their upright flag agrees: x, + and y become one run "x+y".
// Inside \mathrm{a+b} the letters are upright and the plus is not, so three runs come out.
std::string Join(const std::vector<Atom>& atoms) {
  std::string out;
  for (size_t k = 0; k < atoms.size();) {
    if (!atoms[k].xml.empty()) {
      out += atoms[k++].xml;
      continue;
    }
    std::u32string text;
    const bool upright = atoms[k].upright;
    while (k < atoms.size() && atoms[k].xml.empty() && atoms[k].upright == upright) text += atoms[k++].text;
    out += RunXml(text, upright);
  }
  return out;
}

std::string XmlOf(const Atom& a) { return a.xml.empty() ? RunXml(a.text, a.upright) : a.xml; }

class LatexReader {
 public:
  explicit LatexReader(std::u32string text) : s_(std::move(text)) {}

  std::string Run() {
    std::string xml = List(Stop::End, false);
    if (i_ < s_.size()) throw Failure{"a \"}\" without its \"{\""};
    return "<m:oMath>" + xml + "</m:oMath>";
  }

 private:
  enum class Stop { End, Group, Right, Row };
  std::u32string s_;
  size_t i_ = 0;
  int depth_ = 0;

  // Counts nesting for as long as the object lives, so early returns and exceptions unwind the
  // count. Both List and AtomAt hold one, so a braced group costs two levels and a \frac with
  // braced arguments three levels per nesting.
  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > kMaxMathNesting) throw Failure{"the formula nests too deep"};
    }
    ~Depth() { --d_; }
    int& d_;
  };

  // Gives 0 past the end, which lets callers compare the next character without a bounds check of
  // their own.
  char32_t Peek() const { return i_ < s_.size() ? s_[i_] : 0; }
  bool AtEnd() const { return i_ >= s_.size(); }
  void SkipSpaces() {
    while (!AtEnd() && IsSpace(Peek())) ++i_;
  }
  // Looks ahead without moving i_. A name that ends in a letter must not be followed by another
  // one, so "\rightarrow" is not taken for "\right"; for the row break "\\" that test does not
  // apply, and "\\x" still matches.
  bool PeekCommand(std::u32string_view name) const {
    if (Peek() != U'\\' || s_.compare(i_ + 1, name.size(), name) != 0) return false;
    const size_t after = i_ + 1 + name.size();
    return !(after < s_.size() && IsLetter(name.back()) && IsLetter(s_[after]));
  }
  // Starts just after the backslash and takes a run of letters, or else a single character.
  // "\frac12" gives "frac" and leaves "12" to be read as arguments.
  std::u32string CommandName() {
    std::u32string name;
    if (IsLetter(Peek())) {
      while (IsLetter(Peek())) name.push_back(s_[i_++]);
    } else if (!AtEnd()) {
      name.push_back(s_[i_++]);
    }
    return name;
  }

  // Reads atoms up to the closing token that `stop` names and joins them into XML. Text that ends
  // before that token is an error, except for Stop::End; the result is empty when there was no
  // atom.
  std::string List(Stop stop, bool upright) {
    Depth guard(depth_);
    std::vector<Atom> atoms;
    for (;;) {
      SkipSpaces();
      if (AtEnd()) {
        if (stop == Stop::Group) throw Failure{"a \"{\" without its \"}\""};
        if (stop == Stop::Right) throw Failure{"\\left without \\right"};
        if (stop == Stop::Row) throw Failure{"\\begin without \\end"};
        break;
      }
      const char32_t c = Peek();
      if (c == U'}') {
        if (stop != Stop::Group) throw Failure{"a \"}\" without its \"{\""};
        break;
      }
      // A nested \left consumes its own \right through LeftRight, so one met here belongs to the
      // list being read.
      if (stop == Stop::Right && PeekCommand(U"right")) break;
      if (stop == Stop::Row && (PeekCommand(U"\\") || PeekCommand(U"end"))) break;
      if (c == U'^' || c == U'_') {
        // The script takes the last atom alone as its base: in "ab^2" just the b is raised. With
        // nothing before it, the base stays empty and Scripts writes an empty m:e.
        Atom base;
        if (!atoms.empty()) {
          base = atoms.back();
          atoms.pop_back();
        }
        atoms.push_back({Scripts(base, upright), {}, false});
        continue;
      }
      if (c == U'&') {  // alignment points: rows are left-aligned
        ++i_;
        continue;
      }
      atoms.push_back(AtomAt(upright));
    }
    return Join(atoms);
  }

  std::string Scripts(const Atom& base, bool upright) {
    std::string sup, sub;
    bool hasSup = false, hasSub = false;
    // Two passes accept the scripts in either order, so "x_1^2" and "x^2_1" give the same
    // m:sSubSup. A repeated sign, as in "x^1^2", is left unread by the loop and refused by the
    // check after it.
    for (int k = 0; k < 2; ++k) {
      SkipSpaces();
      if (Peek() == U'^' && !hasSup) {
        ++i_;
        sup = Argument(upright);
        hasSup = true;
      } else if (Peek() == U'_' && !hasSub) {
        ++i_;
        sub = Argument(upright);
        hasSub = true;
      }
    }
    SkipSpaces();
    if (Peek() == U'^' || Peek() == U'_') throw Failure{"a double superscript or subscript"};
    const std::string e = "<m:e>" + (base.xml.empty() && base.text.empty() ? std::string() : XmlOf(base)) + "</m:e>";
    if (hasSup && hasSub) return "<m:sSubSup>" + e + "<m:sub>" + sub + "</m:sub><m:sup>" + sup + "</m:sup></m:sSubSup>";
    if (hasSup) return "<m:sSup>" + e + "<m:sup>" + sup + "</m:sup></m:sSup>";
    return "<m:sSub>" + e + "<m:sub>" + sub + "</m:sub></m:sSub>";
  }

  // A braced group or a single token, as the XML of its content.
  std::string Argument(bool upright) {
    SkipSpaces();
    // Without this check AtomAt would take these characters as plain text, and a closing brace
    // eaten here would be lacking where the enclosing group looks for it.
    if (AtEnd() || Peek() == U'}' || Peek() == U'^' || Peek() == U'_') throw Failure{"an argument is missing"};
    // One token is enough for an argument: "x^12" raises the 1 and leaves the 2 as the next atom
    // on the line.
    return XmlOf(AtomAt(upright));
  }

  Atom AtomAt(bool upright) {
    Depth guard(depth_);
    const char32_t c = Peek();
    if (c == U'{') {
      ++i_;
      std::string xml = List(Stop::Group, upright);
      // List with Stop::Group returns only while standing on the closing brace, so stepping one
      // character is enough.
      ++i_;  // "}"
      // An empty group still stands for something (a script's empty base).
      return {xml.empty() ? "<m:r><m:t></m:t></m:r>" : xml, {}, false};
    }
    if (c == U'\\') {
      ++i_;
      return Command(CommandName(), upright);
    }
    ++i_;
    // Upright is kept for letters alone, so digits and signs within \mathrm stay in ordinary runs.
    // The hyphen becomes the real minus sign.
    return {{}, std::u32string(1, c == U'-' ? U'−' : c), upright && IsLetter(c)};
  }

  Atom Command(const std::u32string& name, bool upright) {
    // Looked up first, so a name that stands for a single character never reaches the structures
    // below.
    if (const char32_t c = qlatex::CommandCharacter(name)) return {{}, std::u32string(1, c), upright};
    if (name == U"frac") {
      // Read in two statements because the numerator must be consumed first; operands within one +
      // expression have no promised order of evaluation.
      const std::string num = Argument(upright);
      const std::string den = Argument(upright);
      return {"<m:f><m:num>" + num + "</m:num><m:den>" + den + "</m:den></m:f>", {}, false};
    }
    if (name == U"sqrt") {
      SkipSpaces();
      if (Peek() == U'[') {
        ++i_;
        const size_t close = s_.find(U']', i_);
        if (close == std::u32string::npos) throw Failure{"\\sqrt[ without its \"]\""};
        // The index is read by a reader of its own on the text up to the first "]", so List can
        // run to the end of that piece. It starts from the current depth, or nested roots would
        // escape the nesting limit.
        LatexReader inner(s_.substr(i_, close - i_));
        inner.depth_ = depth_;
        const std::string index = inner.List(Stop::End, upright);
        if (inner.i_ < inner.s_.size()) throw Failure{"a \"}\" without its \"{\""};
        i_ = close + 1;
        const std::string radicand = Argument(upright);
        return {"<m:rad><m:deg>" + index + "</m:deg><m:e>" + radicand + "</m:e></m:rad>", {}, false};
      }
      const std::string radicand = Argument(upright);
      return {"<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + radicand + "</m:e></m:rad>", {},
              false};
    }
    if (name == U"vec")
      return {"<m:acc><m:accPr><m:chr m:val=\"\u20D7\"/></m:accPr><m:e>" + Argument(upright) + "</m:e></m:acc>", {},
              false};
    if (name == U"overline")
      return {"<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr><m:e>" + Argument(upright) + "</m:e></m:bar>", {},
              false};
    // The upright flag is passed down through the argument's groups and structures, not just to
    // its first letter.
    if (name == U"mathrm") return {Argument(true), {}, false};
    if (name == U"left") return LeftRight(upright);
    if (name == U"right") throw Failure{"\\right without \\left"};
    if (name == U"begin") return Environment(upright);
    if (name == U"end") throw Failure{"\\end without \\begin"};
    if (name == U"{" || name == U"}" || name == U"|" || name == U"$" || name == U"&" || name == U"%" ||
        name == U"#" || name == U"_")
      return {{}, name, false};
    if (name == U"\\") return {"", {}, false};  // a line break outside rows breaks nothing
    throw Failure{"\\" + qrt::ToUtf8(name) + " has no equation form"};
  }

  // Reads one bracket, with or without a backslash before a brace or bar. A "." gives an empty
  // string, which ends up as an empty m:val and tells the layout to draw no bracket on that side.
  std::u32string Delimiter() {
    SkipSpaces();
    if (AtEnd()) throw Failure{"a bracket is missing after \\left or \\right"};
    char32_t c = s_[i_++];
    if (c == U'\\') {
      c = Peek();
      ++i_;
      if (c != U'{' && c != U'}' && c != U'|') throw Failure{"\\left or \\right with an unknown bracket"};
    }
    if (c == U'.') return {};
    if (c != U'(' && c != U')' && c != U'[' && c != U']' && c != U'{' && c != U'}' && c != U'|')
      throw Failure{"\\left or \\right with an unknown bracket"};
    return std::u32string(1, c);
  }

  Atom LeftRight(bool upright) {
    const std::u32string left = Delimiter();
    const std::string content = List(Stop::Right, upright);
    // List with Stop::Right returns only when standing on this command, so its six characters can
    // be skipped unseen.
    i_ += 6;  // "\right"
    const std::u32string right = Delimiter();
    return {"<m:d><m:dPr><m:begChr m:val=\"" + Escape(left) + "\"/><m:endChr m:val=\"" + Escape(right) +
                "\"/></m:dPr><m:e>" + content + "</m:e></m:d>",
            {}, false};
  }

  // Returns the text between the braces as written, such as "align*", and moves past the closing
  // brace. The position is unchanged when it throws.
  std::u32string BraceWord() {
    SkipSpaces();
    const size_t close = s_.find(U'}', i_);
    if (Peek() != U'{' || close == std::u32string::npos) throw Failure{"\\begin or \\end without its name"};
    std::u32string w = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    return w;
  }

  // \begin{align} rows separated by \\ \end{align}: an equation array.
  Atom Environment(bool upright) {
    const std::u32string env = BraceWord();
    if (env != U"align" && env != U"align*" && env != U"aligned") throw Failure{"the environment " + qrt::ToUtf8(env) + " has no equation form"};
    std::string rows;
    for (;;) {
      std::string row = List(Stop::Row, upright);
      const bool isEnd = PeekCommand(U"end");
      // Steps over "\end" (four characters) or "\\" (two), the only tokens at which List with
      // Stop::Row returns.
      i_ += isEnd ? 4 : 2;
      if (!(isEnd && row.empty())) rows += "<m:e>" + row + "</m:e>";
      if (isEnd) break;
    }
    if (BraceWord() != env) throw Failure{"\\end{" + qrt::ToUtf8(env) + "} is missing"};
    return {"<m:eqArr>" + rows + "</m:eqArr>", {}, false};
  }
};

// ---- m:oMath -> box -------------------------------------------------------------

using qmath::Box;
using qmath::CharStyle;

// Operators set with a little room on each side, as the LaTeX pictures set them.
bool IsSpaced(char32_t c) {
  return c == U'+' || c == U'−' || c == U'-' || c == U'=' || c == U'<' || c == U'>' || c == U'≥' || c == U'≤' ||
         c == U'≠' || c == U'±' || c == U'∓';
}

// Lowercase Greek and its variant forms slant as Latin letters do; digits, signs and capital Greek
// stay upright.
bool Italic(char32_t c) { return IsLetter(c) || (c >= U'α' && c <= U'ω') || c == U'ϵ' || c == U'ϑ' || c == U'ϕ' || c == U'ϖ'; }

// Compares the name with its prefix as written; no namespace is resolved, so the math prefix must
// be "m:".
bool Is(pugi::xml_node n, const char* name) { return std::string_view(n.name()) == name; }

// Tells two cases apart: a missing child gives the fallback, while a child with no m:val or an
// empty one gives an empty string. Brackets rely on this: no m:begChr means "(", an empty one
// means none.
std::u32string Val(pugi::xml_node pr, const char* child, std::u32string fallback) {
  pugi::xml_node c = pr.child(child);
  if (!c) return fallback;
  pugi::xml_attribute v = c.attribute("m:val");
  return v ? qrt::ToUtf32(v.as_string()) : std::u32string();
}

class OmmlLayout {
 public:
  explicit OmmlLayout(const CharStyle& base) : base_(base) {}

  // A node's children laid out side by side.
  Box Row(pugi::xml_node node, double size) {
    // Structures recurse through here, so this one counter bounds the stack for any XML. A throw
    // skips the decrement below, which does no harm because LayoutOmml then drops the whole layout
    // object.
    if (++depth_ > kMaxMathNesting * 4) throw Failure{"too deep"};
    std::vector<Box> parts;
    std::vector<bool> spaced;
    for (pugi::xml_node k : node.children()) {
      if (k.type() != pugi::node_element) continue;
      if (Is(k, "m:r")) {
        // Adds one part per character. Parts and spaced must grow together, since the loop below
        // reads both by the same index.
        Run(k, size, parts, spaced);
      } else if (std::string_view(k.name()).ends_with("Pr")) {
        // Needed above all when Element falls back to Row for an unknown structure, whose property
        // children would otherwise be laid out as content.
        continue;  // properties
      } else {
        parts.push_back(Element(k, size));
        spaced.push_back(false);
      }
    }
    --depth_;
    Box out;
    for (size_t k = 0; k < parts.size(); ++k) {
      // An operator at the start of a row gets no room on either side, so the minus of "−x" sits
      // close to its operand. In "a+b" at size 10 the plus gets 2 before and 2 after; at the end
      // of a row it gets room before it only.
      const bool space = spaced[k] && k > 0;
      if (space) out.Append(qmath::Space(size * 0.2, Style(size, false)));
      out.Append(std::move(parts[k]));
      if (space && k + 1 < parts.size()) out.Append(qmath::Space(size * 0.2, Style(size, false)));
    }
    // An empty row still takes the height of a line of text, so an empty numerator or script base
    // keeps a sensible place.
    if (out.items.empty() && out.width == 0) {
      out.ascent = qmath::FontAscent(Style(size, false));
      out.descent = qmath::FontDescent(Style(size, false));
    }
    return out;
  }

 private:
  CharStyle base_;
  int depth_ = 0;

  // The base style with the given size and slant. Bold and vertical alignment are cleared, because
  // scripts get their size from ScriptSize and their offset from Scripts.
  CharStyle Style(double size, bool italic) const {
    CharStyle st = base_;
    st.size = size;
    st.italic = italic;
    st.bold = false;
    st.vertAlign = 0;
    return st;
  }
  // Each level is 0.7 of the one above but never below half the base size: from 10 the sizes go 7,
  // then 5 instead of 4.9, and stay at 5.
  double ScriptSize(double size) const { return std::max(base_.size * 0.5, size * 0.7); }

  void Run(pugi::xml_node r, double size, std::vector<Box>& parts, std::vector<bool>& spaced) {
    const std::u32string sty = Val(r.child("m:rPr"), "m:sty", U"i");
    // The mere presence of m:nor makes the run upright; its value is not read.
    const bool plain = sty == U"p" || r.child("m:rPr").child("m:nor");
    std::u32string text;
    for (pugi::xml_node t : r.children("m:t")) text += qrt::ToUtf32(t.text().get());
    for (char32_t c : text) {
      if (c == U' ') {
        // A space in the text becomes a fixed gap of a quarter of the size, and is not padded as
        // an operator.
        parts.push_back(qmath::Space(size * 0.25, Style(size, false)));
        spaced.push_back(false);
        continue;
      }
      const char32_t shown = c == U'-' ? U'−' : c;
      parts.push_back(qmath::TextBox(std::u32string(1, shown), Style(size, !plain && Italic(c))));
      spaced.push_back(IsSpaced(c));
    }
  }

  Box Child(pugi::xml_node node, const char* name, double size) { return Row(node.child(name), size); }

  Box Scripts(pugi::xml_node n, double size, bool sup, bool sub) {
    Box nucleus = Child(n, "m:e", size);
    // Taken before the nucleus is moved into `out`, since both offsets below are measured from the
    // bare nucleus and not from a box that a script has already enlarged.
    const double nucleusAscent = nucleus.ascent, nucleusDescent = nucleus.descent;
    Box out = std::move(nucleus);
    const double x = out.width;
    double w = 0;
    if (sup) {
      Box s = Child(n, "m:sup", ScriptSize(size));
      // At least 0.42 of the size, more for a tall nucleus. At size 10 with a script ascent of 5,
      // a nucleus ascent of 7 gives max(4.2, 4) = 4.2, and one of 15 gives 12. It is negated when
      // placed, as offsets count downwards.
      const double raise = std::max(size * 0.42, nucleusAscent - s.ascent * 0.6);
      out.Place(s, x, -raise);
      out.Cover(s, -raise);
      w = std::max(w, s.width);
    }
    if (sub) {
      Box s = Child(n, "m:sub", ScriptSize(size));
      // Mirrors the superscript: at size 10 with a script ascent of 5, a nucleus descent of 2
      // gives max(2, 1.5) = 2, and one of 8 gives 7.5.
      const double drop = std::max(size * 0.2, nucleusDescent + s.ascent * 0.4 - size * 0.25);
      out.Place(s, x, drop);
      out.Cover(s, drop);
      w = std::max(w, s.width);
    }
    // Both scripts start at the same x, so the wider one alone sets the added width, plus a small
    // gap before what follows.
    out.width += w + size * 0.05;
    return out;
  }

  Box Element(pugi::xml_node n, double size) {
    const CharStyle st = Style(size, false);
    if (Is(n, "m:f")) return qmath::Fraction(Child(n, "m:num", size), Child(n, "m:den", size), st);
    if (Is(n, "m:rad")) {
      // An absent or empty m:deg counts as hidden too, so no empty index box is made.
      const bool hidden = Val(n.child("m:radPr"), "m:degHide", U"0") == U"1" || Val(n.child("m:radPr"), "m:degHide", U"0") == U"on" ||
                          !n.child("m:deg").first_child();
      Box radicand = Child(n, "m:e", size);
      if (hidden) return qmath::Radical(std::move(radicand), nullptr, st);
      // Reduced twice, so at base size 10 the index of a root in the main row is set at 5.
      const Box index = Child(n, "m:deg", ScriptSize(ScriptSize(size)));
      return qmath::Radical(std::move(radicand), &index, st);
    }
    if (Is(n, "m:sSup")) return Scripts(n, size, true, false);
    if (Is(n, "m:sSub")) return Scripts(n, size, false, true);
    if (Is(n, "m:sSubSup")) return Scripts(n, size, true, true);
    if (Is(n, "m:d")) {
      pugi::xml_node pr = n.child("m:dPr");
      const std::u32string beg = Val(pr, "m:begChr", U"("), end = Val(pr, "m:endChr", U")");
      const std::u32string sep = Val(pr, "m:sepChr", U"|");
      Box content;
      bool first = true;
      for (pugi::xml_node e : n.children("m:e")) {
        // The separator, a bar unless m:sepChr says otherwise, goes between the m:e children and
        // never before the first; an empty one draws nothing.
        if (!first && !sep.empty()) content.Append(qmath::TextBox(sep, st));
        content.Append(Row(e, size));
        first = false;
      }
      // Just the first character of each bracket value is used, and 0 stands for a side without a
      // bracket.
      return qmath::Bracketed(std::move(content), beg.empty() ? 0 : beg[0], end.empty() ? 0 : end[0], st, st);
    }
    if (Is(n, "m:eqArr")) {
      std::vector<Box> rows;
      for (pugi::xml_node e : n.children("m:e")) rows.push_back(Row(e, size));
      // Rows as an EQ field's left-aligned array sets them.
      qmath::ArrayOptions ao;
      ao.align = qmath::Align::Left;
      return qmath::Array(std::move(rows), ao, st);
    }
    if (Is(n, "m:acc")) {
      const std::u32string chr = Val(n.child("m:accPr"), "m:chr", U"\u0302");
      Box e = Child(n, "m:e", size);
      if (chr == U"\u20D7" || chr == U"→") return qmath::OverArrow(std::move(e), st);
      if (chr == U"\u0305" || chr == U"¯" || chr == U"‾") return qmath::Overlined(std::move(e), st);
      std::u32string shown = chr;
      // A combining mark has no base letter in a box of its own, so the standalone form of the
      // accent is drawn instead.
      if (chr == U"\u0302") shown = U"ˆ";
      if (chr == U"\u0307") shown = U"˙";
      std::vector<Box> parts;
      parts.push_back(qmath::TextBox(shown, st));
      parts.push_back(std::move(e));
      return qmath::Overstrike(std::move(parts), qmath::Align::Center);
    }
    if (Is(n, "m:bar")) {
      Box e = Child(n, "m:e", size);
      return Val(n.child("m:barPr"), "m:pos", U"bot") == U"top" ? qmath::Overlined(std::move(e), st) : e;
    }
    // Other structures (functions, n-ary operators, boxes...): their parts in order.
    return Row(n, size);
  }
};

}  // namespace

std::optional<std::string> LatexToOmml(std::string_view latex, std::string* error) {
  // Writes the message only if the caller gave a place for it; on success `error` is left
  // untouched.
  auto fail = [&](std::string message) -> std::optional<std::string> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  // Counts bytes of UTF-8, not characters, and is checked before any conversion.
  if (latex.size() > kMaxLatexChars) return fail("the formula is too long");
  try {
    LatexReader reader(qrt::ToUtf32(latex));
    return reader.Run();
  } catch (const Failure& f) {
    return fail(f.message);
  }
}

bool IsOmml(std::string_view xml) {
  // Looks at the opening characters without parsing: leading white space or an XML declaration
  // makes the answer false, and true does not promise that LayoutOmml can read the rest.
  return xml.starts_with("<m:oMath>") || xml.starts_with("<m:oMath ") || xml.starts_with("<m:oMathPara");
}

std::optional<qmath::Box> LayoutOmml(std::string_view xml, const qmath::CharStyle& base) {
  pugi::xml_document doc;
  // The kept element names its prefix only; the reader needs no namespace.
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
  // The default parse options keep neither the declaration nor comments, so the first child is the
  // root element even when these come before it.
  pugi::xml_node root = doc.first_child();
  if (!root || (!Is(root, "m:oMath") && !Is(root, "m:oMathPara"))) return std::nullopt;
  try {
    OmmlLayout layout(base);
    if (Is(root, "m:oMathPara")) {
      std::vector<Box> rows;
      // One layout object serves the equations in turn, as Row brings its depth count back to
      // where it was on return. They are stacked as the rows of an array.
      for (pugi::xml_node m : root.children("m:oMath")) rows.push_back(layout.Row(m, base.size));
      qmath::ArrayOptions ao;
      return qmath::Array(std::move(rows), ao, base);
    }
    return layout.Row(root, base.size);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace qword
