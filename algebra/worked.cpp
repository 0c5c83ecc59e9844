/*
 * Turns solver results into lists of typing operations and plays such a list at the document's
 * selection. The builders touch no document: they append small operations through the helpers at
 * the top, and Merged joins neighbouring texts before the list goes out. The solution text steers
 * the answer line: "K" means no solution, "R" every real number, a "/" a fraction that becomes an
 * EQ field, and other text is typed as it stands. Superscript and subscript are switches that stay
 * on until another operation turns them off, so the builders emit them in pairs around the raised
 * or lowered text. TypeOps carries a finished list into the document in list order.
 */
#include "algebra/worked.h"

#include <algorithm>
#include <cmath>

#include "core/doc_steps.h"
#include "formula/services.h"
#include "platform/runtime/runtime.h"
#include "platform/word/word.h"

namespace qalgebra {

namespace {

std::string T(int64_t v) { return std::to_string(v); }

Op Make(Op::Kind kind, std::string text = {}, bool on = false, int character = 0) {
  Op op;
  op.kind = kind;
  op.text = std::move(text);
  op.on = on;
  op.character = character;
  return op;
}
Op Text(std::string text) { return Make(Op::kText, std::move(text)); }
Op Paragraph() { return Make(Op::kParagraph); }
Op Field(std::string code) { return Make(Op::kField, std::move(code)); }
Op Superscript(bool on) { return Make(Op::kSuperscript, {}, on); }
Op Subscript(bool on) { return Make(Op::kSubscript, {}, on); }
Op Symbol(int character, std::string font) { return Make(Op::kSymbol, std::move(font), false, character); }
// The number is the code point read as a signed 16-bit value: 61638 - 65536 = -3898.
constexpr int kEmptySet = -3898;  // U+F0C6 of the Symbol font
constexpr int kDiscriminantSign = 68;

// A fraction in lowest terms has a finite decimal exactly when its denominator has no prime factor
// besides 2 and 5: 40 shrinks to 5, then to 1, and passes; 6 stops at 3 and fails. The argument
// must be positive, since 0 would never leave the first loop.
bool OnlyTwosAndFives(int64_t d) {
  while (d % 2 == 0) d /= 2;
  while (d % 5 == 0) d /= 5;
  return d == 1;
}

// The magnitude of a coefficient: a whole number or a finite decimal as its
// text, a recurring one as an EQ fraction, one with no small fraction as
// its decimal text.
void AppendMagnitude(Ops& ops, const Coefficient& c) {
  // The sign is dropped here and in the fraction below, so the caller has to write it first.
  const double m = std::fabs(c.value);
  // The test relies on a reduced fraction. With 1/3 the field is "EQ \F(1,3)"; 3/8 has the
  // denominator 8 and goes on to NumberText as 0.375.
  if (c.exact && !OnlyTwosAndFives(c.exact->den)) {
    ops.push_back(Field("EQ \\F(" + T(std::llabs(c.exact->num)) + "," + T(c.exact->den) + ")"));
    return;
  }
  ops.push_back(Text(NumberText(m)));
}

// "x", "-x", or the coefficient and "x".
void AppendXTerm(Ops& ops, const Coefficient& A) {
  // A coefficient of 1 or -1 is not written out. Zero would come out as a term with a 0 in front,
  // so the builders test for it before calling.
  if (A.value == 1) {
    ops.push_back(Text("x"));
  } else if (A.value == -1) {
    ops.push_back(Text("-x"));
  } else {
    if (A.value < 0) ops.push_back(Text("-"));
    AppendMagnitude(ops, A);
    ops.push_back(Text("x"));
  }
}

// Adjacent texts typed as one.
Ops Merged(const Ops& ops) {
  // An empty text is dropped, but a switch, field or paragraph between two texts keeps them apart,
  // so formatting still covers only the text it was meant for.
  Ops out;
  for (const Op& op : ops) {
    if (op.kind == Op::kText && !out.empty() && out.back().kind == Op::kText)
      out.back().text += op.text;
    else if (!(op.kind == Op::kText && op.text.empty()))
      out.push_back(op);
  }
  return out;
}


// The subscript is switched off before "= ", otherwise the root itself would be typed lowered.
// RootValue picks between a field and plain text, so one line shape serves whole, fractional and
// surd roots.
void AppendRootLine(Ops& ops, int k, const std::string& rootText) {
  ops.push_back(Text(" x"));
  ops.push_back(Subscript(true));
  ops.push_back(Text(k == 1 ? "1" : "2"));
  ops.push_back(Subscript(false));
  ops.push_back(Text("= "));
  ops.push_back(RootValue(rootText));
}

// (qx-p) for a positive root p/q, (qx+p) otherwise; (x-t) for a whole root.
std::string Factor(double root, const std::string& text) {
  // A root p/q solves qx - p = 0, so the denominator moves in front of x and the sign turns. The
  // root -2/3 gives p = "-2", loses its minus and becomes "(3x+2)".
  const auto slash = text.find('/');
  if (slash != std::string::npos) {
    std::string p = text.substr(0, slash), q = text.substr(slash + 1);
    if (!p.empty() && p[0] == '-') p.erase(0, 1);
    return root > 0 ? "(" + q + "x-" + p + ")" : "(" + q + "x+" + p + ")";
  }
  if (root >= 0) return "(x-" + text + ")";
  // The text of a negative root starts with "-", which the "+" replaces: "-4" gives "(x+4)".
  return "(x+" + text.substr(1) + ")";
}

}  // namespace

// The text must hold a "/". Without one, both cuts would return the whole text and it would land
// in numerator and denominator alike; the callers here test for the "/" first.
std::string FractionFieldCode(std::string_view solutionText) {
  const auto slash = solutionText.find('/');
  return "EQ \\F(" + qrt::Trim(solutionText.substr(0, slash)) + "," + qrt::Trim(solutionText.substr(slash + 1)) + ")";
}

// The "/" is tested first because a fraction may also contain a root. Only the opening "sqr(" is
// exchanged, and its own closing bracket then closes the "\r(,": "sqr(3)/2" becomes "EQ
// \F(\r(,3),2)".
Op RootValue(std::string_view rootText) {
  const std::string t(rootText);
  if (t.find('/') != std::string::npos)
    return Field("EQ \\F(" + qrt::Replace(qrt::Replace(t, "sqr(", "\\r(,"), "/", ",") + ")");
  if (t.find("sqr") != std::string::npos) return Field("EQ " + qrt::Replace(t, "sqr(", "\\r(,"));
  return Text(t);
}

// Plain characters gather in a run that is flushed before each switch to superscript. "2x^2+x=0"
// gives "2x", superscript on, "2", superscript off, "+x=0".
void AppendSquares(Ops& ops, std::string_view text) {
  std::string run;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '*') continue;
    if (ch != '^') {
      run += ch;
      continue;
    }
    if (!run.empty()) ops.push_back(Text(run));
    run.clear();
    ops.push_back(Superscript(true));
    ops.push_back(Text("2"));
    ops.push_back(Superscript(false));
    // The character after "^" is skipped, whatever it is (one code point).
    if (i + 1 < text.size()) {
      // In UTF-8 the later bytes of a character have the top bits 10. They are skipped with the
      // first byte, or the next run would begin in the middle of a character.
      ++i;
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  if (!run.empty()) ops.push_back(Text(run));
}

Ops LinearOps(std::string_view typed, const LinearResult& r, bool worked) {
  Ops ops;
  const std::string s = qrt::Trim(typed);
  if (worked) {
    const auto eq = s.find('=');
    // Without "=" the left side is the whole text. The right side needs its own case, because npos
    // + 1 wraps to 0 and would return the whole text again.
    const std::string left = s.substr(0, eq), right = eq == std::string::npos ? "" : s.substr(eq + 1);
    const bool brackets = left.find('(') != std::string::npos || right.find('(') != std::string::npos;
    ops = {Text(s), Paragraph(), Text("解："), Paragraph(),
           Text(brackets ? "去括号、移项、合并同类项可得：" : "移项、合并同类项可得："), Paragraph()};
    // With no x left the answer says so in words; "0x=…" is never written.
    if (r.A.value != 0) {
      // The x term stays on the left and B moves to the right with its sign turned. A = 2 and B =
      // 3 give "2x=-3", while B = -3 gives "2x= 3".
      AppendXTerm(ops, r.A);
      if (r.B.value > 0) {
        ops.push_back(Text("=-"));
        AppendMagnitude(ops, r.B);
      } else if (r.B.value < 0) {
        ops.push_back(Text("= "));
        AppendMagnitude(ops, r.B);
      } else {
        ops.push_back(Text("=0"));
      }
      ops.push_back(Paragraph());
    }
  }
  // The answer is written in both modes, so without the steps the list holds just this line.
  if (r.SolutionText == "K") {
    ops.push_back(Text("∴ 原方程无解"));
  } else if (r.SolutionText == "R") {
    ops.push_back(Text("∴ 原方程的解为任意实数"));
  } else if (r.SolutionText.find('/') != std::string::npos) {
    ops.push_back(Text("∴ x= "));
    ops.push_back(Field(FractionFieldCode(r.SolutionText)));
  } else {
    ops.push_back(Text("∴ x=" + r.SolutionText));
  }
  return Merged(ops);
}

Ops QuadraticOps(std::string_view typed, const QuadraticResult& q, bool worked) {
  Ops ops;
  // The short form begins with a paragraph so that the answer starts below what was typed. A zero
  // discriminant also takes the two-line path here; only the worked form treats it separately.
  if (!worked) {
    ops.push_back(Paragraph());
    if (q.Discriminant < 0) {
      ops.push_back(Text("方程无实根"));
      return ops;
    }
    AppendRootLine(ops, 1, q.X1Text);
    ops.push_back(Paragraph());
    AppendRootLine(ops, 2, q.X2Text);
    return Merged(ops);
  }
  const std::string s = qrt::Trim(typed);
  AppendSquares(ops, s);
  ops.insert(ops.end(), {Paragraph(), Text("解："), Paragraph()});
  const bool brackets = s.find('(') != std::string::npos;
  std::string step;
  // An equation already ending in "=0" has nothing to move across, so its heading leaves out the
  // transposing step.
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "=0") == 0) {
    // The signs stand in for a count of terms: x^2+3x-x+2=0 has three and gets the merging
    // heading, x^2-5x+6=0 has two and gets none.
    const auto signs = std::count(s.begin(), s.end(), '-') + std::count(s.begin(), s.end(), '+');
    if (brackets)
      step = "去括号、合并同类项可得：";
    else if (signs > 2)
      step = "合并同类项可得：";
  } else {
    step = brackets ? "去括号、移项、合并同类项可得：" : "移项、合并同类项可得：";
  }
  if (!step.empty()) ops.insert(ops.end(), {Text(step), Paragraph()});

  // Negative numbers bring their own minus from T, so only positive ones need a "+". A zero b or c
  // matches no branch and its term is left out. The values 2, -6 and 3 give "2x^2-6x+3", and "=0"
  // is added on typing.
  std::string general = q.a == 1 ? "x^2" : (q.a == -1 ? "-x^2" : T(q.a) + "x^2");
  if (q.b == 1)
    general += "+x";
  else if (q.b == -1)
    general += "-x";
  else if (q.b > 0)
    general += "+" + T(q.b) + "x";
  else if (q.b < 0)
    general += T(q.b) + "x";
  if (q.c > 0) general += "+" + T(q.c);
  if (q.c < 0) general += T(q.c);
  AppendSquares(ops, general + "=0");
  ops.push_back(Paragraph());

  if (q.Discriminant < 0) {
    ops.push_back(Text("∵ "));
    ops.push_back(Symbol(kDiscriminantSign, "quorblex"));
    ops.push_back(Text("="));
    // Negative numbers are bracketed so that the square and the products read correctly. The
    // values 1, 1, 1 give "1^2-4·1·1" and then "= -3<0". A negative discriminant rules out a zero
    // a or c, so the bracketed branches only meet negative values.
    std::string expr = q.b < 0 ? "(" + T(q.b) + ")^2-4·" : T(q.b) + "^2-4·";
    expr += q.a > 0 ? T(q.a) + "·" : "(" + T(q.a) + ")·";
    expr += q.c > 0 ? T(q.c) : "(" + T(q.c) + ")";
    AppendSquares(ops, expr);
    ops.insert(ops.end(), {Text("= " + T(q.Discriminant) + "<0"), Paragraph(), Text("∴ 方程无实根"), Paragraph(),
                           Text("即 x∈"), Symbol(kEmptySet, "Symbol")});
  } else if (q.Discriminant == 0) {
    // A double root is shown as a perfect square. The sign of the root picks the sign in the
    // bracket, and the root's text supplies the digits.
    const double r = q.X1;
    if (q.X1Text.find('/') == std::string::npos) {
      AppendSquares(ops, r >= 0 ? "即 (x-" + q.X1Text + ")^2=0" : "即 (x+" + q.X1Text.substr(1) + ")^2=0");
      ops.insert(ops.end(), {Paragraph(), Text("∴ x=" + q.X1Text)});
    } else {
      const auto slash = q.X1Text.find('/');
      std::string p = q.X1Text.substr(0, slash);
      const std::string qq = q.X1Text.substr(slash + 1);
      // The minus is taken off because it is written elsewhere: turned in the bracket and put back
      // in the field. The root -1/2 gives "(2x+1)^2=0" and "EQ \F(-1,2)".
      if (p[0] == '-') p.erase(0, 1);
      AppendSquares(ops, r > 0 ? "即 (" + qq + "x-" + p + ")^2=0" : "即 (" + qq + "x+" + p + ")^2=0");
      ops.insert(ops.end(), {Paragraph(), Text("∴ x= "), Field(r > 0 ? "EQ \\F(" + p + "," + qq + ")"
                                                                    : "EQ \\F(-" + p + "," + qq + ")")});
    }
  } else {
    // Testing one root is enough, since the surd roots of an equation with whole coefficients come
    // as a pair. Rational roots are shown as a product instead: 1 and 1/2 give "(x-1)(2x-1)=0".
    if (q.X1Text.find("sqr") != std::string::npos)
      ops.insert(ops.end(), {Text("由求根公式可得："), Paragraph()});
    else
      ops.insert(ops.end(), {Text("即： " + Factor(q.X1, q.X1Text) + Factor(q.X2, q.X2Text) + "=0"), Paragraph()});
    AppendRootLine(ops, 1, q.X1Text);
    ops.push_back(Paragraph());
    AppendRootLine(ops, 2, q.X2Text);
  }
  return Merged(ops);
}

Ops InequalityOps(const InequalityResult& r, bool worked, bool withSet) {
  Ops ops;
  // The step line keeps the relation as typed and the answer uses the solved one. They differ
  // after division by a negative number: "-2x>4" is followed by "x<-2".
  const std::string rel = RelationSignText(r.Relation);
  const std::string res = RelationSignText(r.ResultRelation);
  if (worked) {
    const bool brackets = r.Left.find('(') != std::string::npos || r.Right.find('(') != std::string::npos;
    ops = {Text(r.Left + rel + r.Right), Paragraph(), Text("解："), Paragraph(),
           Text(brackets ? "去括号、移项、合并同类项可得：" : "移项、合并同类项可得："), Paragraph()};
    // With no x left the answer says so in words; "0x>…" is never written.
    const Coefficient& A = r.Linear.A;
    if (A.value != 0) {
      AppendXTerm(ops, A);
      ops.push_back(Text(rel));
      const Coefficient& B = r.Linear.B;
      if (B.value > 0) {
        ops.push_back(Text("-"));
        AppendMagnitude(ops, B);
      } else if (B.value < 0) {
        AppendMagnitude(ops, B);
      } else {
        ops.push_back(Text("0"));
      }
      ops.push_back(Paragraph());
    }
  }
  const bool fraction = r.SolutionText.find('/') != std::string::npos;
  if (r.SolutionText == "K") {
    ops.push_back(Text("∴ 原不等式无解"));
  } else if (r.SolutionText == "R") {
    ops.push_back(Text("∴ 原不等式的解为任意实数"));
  } else if (fraction) {
    ops.push_back(Text(" x" + res));
    ops.push_back(Field(FractionFieldCode(r.SolutionText)));
  } else {
    ops.push_back(Text(" x" + res + r.SolutionText));
  }
  if (withSet) {
    // The solution set follows the answer and repeats it as an interval, so both are driven by the
    // same SolutionText and ResultRelation.
    ops.insert(ops.end(), {Paragraph(), Text("∴ 原不等式的解集为："), Paragraph(), Text(" x∈ ")});
    if (r.SolutionText == "K") {
      ops.push_back(Symbol(kEmptySet, "Symbol"));
    } else if (r.SolutionText == "R") {
      ops.push_back(Text("R"));
    } else {
      // The value: one text, or the EQ fraction.
      auto v = [&] { return fraction ? Field(FractionFieldCode(r.SolutionText)) : Text(r.SolutionText); };
      const std::string& k = r.ResultRelation;
      // At most one of these tests matches. A square bracket marks an endpoint that belongs to the
      // set, and infinity always takes a round one.
      if (k == ">") ops.insert(ops.end(), {Text("("), v(), Text("，+∞)")});
      if (k == ">=") ops.insert(ops.end(), {Text("["), v(), Text("，+∞)")});
      if (k == "<") ops.insert(ops.end(), {Text("(-∞，"), v(), Text(")")});
      if (k == "<=") ops.insert(ops.end(), {Text("(-∞，"), v(), Text("]")});
      // This relation needs the value twice, which is why v builds a new operation on each call: 3
      // gives "(-∞，3)∪(3，+∞)".
      if (k == "<>") ops.insert(ops.end(), {Text("(-∞，"), v(), Text(")∪("), v(), Text("，+∞)")});
    }
  }
  return Merged(ops);
}

// Both refusals come before the first write to out, so a false return leaves the caller's request
// unchanged.
bool NumberLineFor(const InequalityResult& r, NumberLineRequest& out) {
  if (!r.Value) return false;
  const std::string& k = r.ResultRelation;
  if (k == ">") out.kind = NumberLineRequest::kBigThanA;
  else if (k == ">=") out.kind = NumberLineRequest::kNoLessThanA;
  else if (k == "<") out.kind = NumberLineRequest::kLessThanA;
  else if (k == "<=") out.kind = NumberLineRequest::kNoBigThanA;
  else return false;
  const double v = r.Value->Value();
  // The range takes in 0 and the point, with at least one unit to spare at each end. 2.5 gives -1
  // to 4, -1.5 gives -3 to 1, and 0 gives -1 to 1.
  if (v > 0) {
    out.xmin = "-1";
    out.xmax = T(static_cast<int64_t>(std::ceil(v)) + 1);
  } else {
    out.xmin = T(static_cast<int64_t>(std::floor(v)) - 1);
    out.xmax = "1";
  }
  const Fraction& f = *r.Value;
  out.a = f.den == 1 ? T(f.num) : (f.num < 0 ? "-" : "") + T(std::llabs(f.num)) + "/" + T(f.den);
  return true;
}

// Trial division for n of at least 1; 0 would keep the division in take running forever. 1 gives
// an empty list.
std::vector<PrimePower> FactorInteger(int64_t n) {
  std::vector<PrimePower> out;
  // Dividing the prime out completely changes n for the loop below, so a composite such as 9 no
  // longer divides what is left when its turn comes.
  auto take = [&](int64_t p) {
    PrimePower pp{p, 0};
    while (n % p == 0) {
      n /= p;
      ++pp.exponent;
    }
    out.push_back(pp);
  };
  if (n % 2 == 0) take(2);
  // The limit shrinks along with n. For 360, taking 2 leaves 45 and taking 3 leaves 5; then 5·5
  // exceeds 5 and the loop ends.
  for (int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) take(d);
  // What remains has no divisor up to its square root, so it is prime and occurs once; for 360
  // this is the 5.
  if (n > 1) out.push_back({n, 1});
  return out;
}

std::string FactorisationText(int64_t n, const std::vector<PrimePower>& factors) {
  if (n == 1) return "1=1";
  std::string s = T(n) + "= ";
  for (std::size_t i = 0; i < factors.size(); ++i) {
    s += T(factors[i].prime);
    if (factors[i].exponent != 1 || factors.size() == 1) s += "^" + T(factors[i].exponent);
    if (i + 1 < factors.size()) s += "·";
  }
  return s;
}

// The exponent rule must stay the same as in FactorisationText, so that the typed form and the
// text form agree.
Ops FactorisationOps(int64_t n, const std::vector<PrimePower>& factors) {
  Ops ops{Text(T(n) + "= ")};
  for (std::size_t i = 0; i < factors.size(); ++i) {
    ops.push_back(Text(T(factors[i].prime)));
    if (factors[i].exponent != 1 || factors.size() == 1)
      ops.insert(ops.end(), {Superscript(true), Text(T(factors[i].exponent)), Superscript(false)});
    if (i + 1 < factors.size()) ops.push_back(Text("·"));
  }
  return Merged(ops);
}

void TypeOps(qword::Application& app, const Ops& ops) {
  qcore::ScreenUpdatingOff screen(app);
  for (const Op& op : ops) {
    // The selection is fetched again for each operation, because typing and inserting fields move
    // it.
    qword::Selection sel = app.Selection();
    switch (op.kind) {
      case Op::kText: sel.TypeText(op.text); break;
      case Op::kParagraph: sel.TypeParagraph(); break;
      case Op::kSuperscript: sel.Font().SetSuperscript(op.on ? -1 : 0); break;
      case Op::kSubscript: sel.Font().SetSubscript(op.on ? -1 : 0); break;
      case Op::kSymbol: sel.InsertSymbol(op.character, op.text, true); break;
      case Op::kField:
        qformula::InsertEqField(op.text);
        // Collapsing to the end puts the next operation behind the field instead of over it.
        app.Selection().Collapse(qword::wdCollapseEnd);
        break;
    }
  }
}

void StartOwnLine(qword::Application& app) {
  qword::Selection sel = app.Selection();
  const qword::Range before = sel.Previous();
  // Nothing lies before the selection at the start of the story, so no break is needed.
  if (!before.IsValid()) return;
  const std::string c = before.Text();
  // A paragraph mark, a manual line break and a page break each leave the selection at the start
  // of a line.
  const bool lineStart = c == "\r" || c == "\v" || c == "\f";
  if (!lineStart) sel.TypeParagraph();
}

}  // namespace qalgebra
