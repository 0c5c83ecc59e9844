// Worked solutions and factorisations as operation lists, without a document.
#include <gtest/gtest.h>

#include <string>

#include "algebra/worked.h"

using namespace qalgebra;

namespace {

// One line per operation: "T:text", "^on", "^off", "_on", "_off", "F:code",
// "P", "S:font:number".
std::string Show(const Ops& ops) {
  // Each operation ends in a bar, the last one too, so the borders between operations are compared
  // as well: two texts "a" and "b" give "T:a|T:b|", one text gives "T:ab|". An empty list gives an
  // empty string.
  std::string s;
  for (const Op& op : ops) {
    // There is no default case. A kind that is not listed adds only its closing bar, so a new kind
    // needs a case here before an expected string can tell it apart.
    switch (op.kind) {
      case Op::kText: s += "T:" + op.text; break;
      case Op::kSuperscript: s += op.on ? "^on" : "^off"; break;
      case Op::kSubscript: s += op.on ? "_on" : "_off"; break;
      case Op::kField: s += "F:" + op.text; break;
      case Op::kParagraph: s += "P"; break;
      // The character is printed as a signed decimal number, so a negative code keeps its minus
      // sign in the expected strings.
      case Op::kSymbol: s += "S:" + op.text + ":" + std::to_string(op.character); break;
    }
    s += "|";
  }
  return s;
}

// The same text goes to the solver and to the writer, because the worked form opens with the
// equation as it was typed. A mismatch can therefore come from either of the two.
std::string Linear(const char* eq, bool worked) { return Show(LinearOps(eq, SolveLinearEquation(eq), worked)); }
std::string Quadratic(const char* eq, bool worked) { return Show(QuadraticOps(eq, SolveQuadratic(eq), worked)); }
// Only the parsed inequality reaches the writer, so the opening line has to come out of that:
// "2(x-1)<=x" is expected back with the sign ≤. The flags are independent: worked asks for the
// steps, set for the closing lines with the solution set.
std::string Inequality(const char* text, bool worked, bool set) {
  return Show(InequalityOps(ParseInequality(text), worked, set));
}

}  // namespace

// The step heading names the removal of brackets only for an equation that has some. A positive
// right side follows a space ("2x= 6"), a negative or zero one does not ("3x=-2", "5x=0"). A whole
// answer stays inside the text, while a fraction ends the text and becomes a field of its own.
TEST(LinearWorked, StepsAndAnswers) {
  struct Case {
    const char* eq;
    bool worked;
    std::string ops;
  };
  // This ends inside an open text operation, so whatever is appended must start with the words of
  // the step heading and not with another "T:".
  const std::string head = "P|T:解：|P|T:";
  // First row traced: 2(x+1)=3x-5 is 2x+2=3x-5, the x terms go left and the numbers right to give
  // -x=-7, and so x=7. Rows with worked false expect the answer line alone.
  const Case cases[] = {
      {"2(x+1)=3x-5", true, "T:2(x+1)=3x-5|" + head + "去括号、移项、合并同类项可得：|P|T:-x=-7|P|T:∴ x=7|"},
      {"3x+2=0", true, "T:3x+2=0|" + head + "移项、合并同类项可得：|P|T:3x=-2|P|T:∴ x= |F:EQ \\F(-2,3)|"},
      {"2x-6=0", true, "T:2x-6=0|" + head + "移项、合并同类项可得：|P|T:2x= 6|P|T:∴ x=3|"},
      {"5x=0", true, "T:5x=0|" + head + "移项、合并同类项可得：|P|T:5x=0|P|T:∴ x=0|"},
      {"0.5x=1", true, "T:0.5x=1|" + head + "移项、合并同类项可得：|P|T:0.5x= 1|P|T:∴ x=2|"},
      {"x+1=2x", true, "T:x+1=2x|" + head + "移项、合并同类项可得：|P|T:-x=-1|P|T:∴ x=1|"},
      // A third no longer shows as 0.3333333x: its exact fraction, as a field.
      {"x/3=1", true, "T:x/3=1|" + head + "移项、合并同类项可得：|P|F:EQ \\F(1,3)|T:x= 1|P|T:∴ x=3|"},
      {"-x/3=1", true, "T:-x/3=1|" + head + "移项、合并同类项可得：|P|T:-|F:EQ \\F(1,3)|T:x= 1|P|T:∴ x=-3|"},
      {"0.3x=0.1", false, "T:∴ x= |F:EQ \\F(1,3)|"},
      // No number, every number: said in words, never "0x=…" nor "x=K".
      {"x=x+1", true, "T:x=x+1|" + head + "移项、合并同类项可得：|P|T:∴ 原方程无解|"},
      {"2x=x+x", true, "T:2x=x+x|" + head + "移项、合并同类项可得：|P|T:∴ 原方程的解为任意实数|"},
      {"x=x", false, "T:∴ 原方程的解为任意实数|"},
      {"3x+2=0", false, "T:∴ x= |F:EQ \\F(-2,3)|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Linear(c.eq, c.worked), c.ops) << c.eq;
}

// The rows cover each way to an answer. Whole-number factors give a product and two roots, a
// perfect square gives one root, and a negative discriminant gives no real root. What is left goes
// through the formula: x^2-x-1 has 1+4=5 and so (1±√5)/2, while x^2-2x-1 has 4+4=8, whose root 2√2
// halves to 1±√2.
TEST(QuadraticWorked, FactoredDiscriminantAndFormula) {
  struct Case {
    const char* eq;
    std::string ops;
  };
  // A raised 2 takes three operations. The piece ends with a bar, so the text after it has to open
  // with a new "T:".
  const std::string sq = "^on|T:2|^off|";
  // This stops inside a text operation. A whole root is appended directly ("2|"), but a root shown
  // as a field must first close the text with a bar ("|F:..."). The smaller root is x1 in every
  // row, as with -1/2 before 1.
  const std::string x1 = "T: x|_on|T:1|_off|T:= ";
  const std::string x2 = "T: x|_on|T:2|_off|T:= ";
  // A heading stands between 解 and the standard form only where the equation had to be changed:
  // x^2=4 gets one for moving terms, (x-1)(x+2)=0 one for brackets. An equation already in
  // standard form is repeated without a heading. In the discriminant a negative coefficient is put
  // in brackets: (-1)^2-4·1·1=-3.
  const Case cases[] = {
      {"x^2-5x+6=0", "T:x|" + sq + "T:-5x+6=0|P|T:解：|P|T:x|" + sq + "T:-5x+6=0|P|T:即： (x-2)(x-3)=0|P|" + x1 + "2|P|" +
                         x2 + "3|"},
      {"x^2+x+1=0", "T:x|" + sq + "T:+x+1=0|P|T:解：|P|T:x|" + sq + "T:+x+1=0|P|T:∵ |S:quorblex:68|T:=1|" + sq +
                        "T:-4·1·1= -3<0|P|T:∴ 方程无实根|P|T:即 x∈|S:Symbol:-3898|"},
      // The leading coefficient is made positive: the worked text used to show the
      // general form -x^2+x-1=0 and the expression 1^2-4·(-1)·(-1).
      {"-x^2+x-1=0", "T:-x|" + sq + "T:+x-1=0|P|T:解：|P|T:合并同类项可得：|P|T:x|" + sq + "T:-x+1=0|P|T:∵ |S:quorblex:68|T:=(-1)|" + sq +
                         "T:-4·1·1= -3<0|P|T:∴ 方程无实根|P|T:即 x∈|S:Symbol:-3898|"},
      {"4x^2-4x+1=0", "T:4x|" + sq + "T:-4x+1=0|P|T:解：|P|T:4x|" + sq + "T:-4x+1=0|P|T:即 (2x-1)|" + sq +
                          "T:=0|P|T:∴ x= |F:EQ \\F(1,2)|"},
      {"4x^2+4x+1=0", "T:4x|" + sq + "T:+4x+1=0|P|T:解：|P|T:4x|" + sq + "T:+4x+1=0|P|T:即 (2x+1)|" + sq +
                          "T:=0|P|T:∴ x= |F:EQ \\F(-1,2)|"},
      {"x^2-6x+9=0", "T:x|" + sq + "T:-6x+9=0|P|T:解：|P|T:x|" + sq + "T:-6x+9=0|P|T:即 (x-3)|" + sq + "T:=0|P|T:∴ x=3|"},
      {"x^2-x-1=0", "T:x|" + sq + "T:-x-1=0|P|T:解：|P|T:x|" + sq + "T:-x-1=0|P|T:由求根公式可得：|P|" + x1 + "|F:EQ \\F(1-\\r(,5),2)|P|" + x2 + "|F:EQ \\F(1+\\r(,5),2)|"},
      {"x^2-2x-1=0", "T:x|" + sq + "T:-2x-1=0|P|T:解：|P|T:x|" + sq + "T:-2x-1=0|P|T:由求根公式可得：|P|" + x1 + "|F:EQ 1-\\r(,2)|P|" + x2 + "|F:EQ 1+\\r(,2)|"},
      {"2x^2-x-1=0", "T:2x|" + sq + "T:-x-1=0|P|T:解：|P|T:2x|" + sq + "T:-x-1=0|P|T:即： (2x+1)(x-1)=0|P|" + x1 + "|F:EQ \\F(-1,2)|P|" + x2 + "1|"},
      {"x^2=4", "T:x|" + sq + "T:=4|P|T:解：|P|T:移项、合并同类项可得：|P|T:x|" + sq + "T:-4=0|P|T:即： (x+2)(x-2)=0|P|" +
                    x1 + "-2|P|" + x2 + "2|"},
      {"(x-1)(x+2)=0", "T:(x-1)(x+2)=0|P|T:解：|P|T:去括号、合并同类项可得：|P|T:x|" + sq + "T:+x-2=0|P|T:即： (x+2)(x-1)=0|P|" +
                           x1 + "-2|P|" + x2 + "1|"},
      {"x^2+2x+1-4=0", "T:x|" + sq + "T:+2x+1-4=0|P|T:解：|P|T:合并同类项可得：|P|T:x|" + sq + "T:+2x-3=0|P|T:即： (x+3)(x-1)=0|P|" +
                           x1 + "-3|P|" + x2 + "1|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quadratic(c.eq, true), c.ops) << c.eq;
}

// Without the working each root has its own paragraph, and the list starts with a paragraph break.
// The short linear answer differs here: it starts with its text.
TEST(QuadraticWorked, AnswerOnly) {
  EXPECT_EQ(Quadratic("x^2-5x+6=0", false), "P|T: x|_on|T:1|_off|T:= 2|P|T: x|_on|T:2|_off|T:= 3|");
  // No real roots: said where the roots would stand, nothing stale.
  EXPECT_EQ(Quadratic("x^2+1=0", false), "P|T:方程无实根|");
}

TEST(QuadraticWorked, SquaresTyped) {
  Ops ops;
  AppendSquares(ops, "2*x^3+1");
  EXPECT_EQ(Show(ops), "T:2x|^on|T:2|^off|T:+1|");
  // The list is emptied first because AppendSquares adds to what it is given; otherwise the second
  // result would follow the first.
  ops.clear();
  // A caret with nothing after it is the edge case: there is no digit to read, and a raised 2 is
  // still expected.
  AppendSquares(ops, "x^");
  EXPECT_EQ(Show(ops), "T:x|^on|T:2|^off|");
}

// Dividing by a negative coefficient turns the sign round: -2x>4 becomes x<-2, and -3x<2 becomes
// x>-2/3. In the solution set a strict bound takes a round bracket and an inclusive one a square
// bracket, while the infinite ends stay round. An excluded point gives the union of two intervals.
TEST(InequalityWorked, StepsAnswerAndSet) {
  struct Case {
    const char* text;
    bool worked, set;
    std::string ops;
  };
  const std::string head = "P|T:解：|P|T:";
  // A fraction as a bound splits the interval into text, field and text, so the closing bracket
  // arrives in an operation of its own, as in 3x<=1.
  const Case cases[] = {
      {"3x+1>2x-1", true, true, "T:3x+1>2x-1|" + head + "移项、合并同类项可得：|P|T:x>-2|P|T: x>-2|P|T:∴ 原不等式的解集为：|P|T: x∈ (-2，+∞)|"},
      {"-2x>4", true, true, "T:-2x>4|" + head + "移项、合并同类项可得：|P|T:-2x>4|P|T: x<-2|P|T:∴ 原不等式的解集为：|P|T: x∈ (-∞，-2)|"},
      {"2(x-1)<=x", true, false, "T:2(x-1)≤x|" + head + "去括号、移项、合并同类项可得：|P|T:x≤2|P|T: x≤2|"},
      {"3x<=1", false, true, "T: x≤|F:EQ \\F(1,3)|P|T:∴ 原不等式的解集为：|P|T: x∈ (-∞，|F:EQ \\F(1,3)|T:]|"},
      {"-3x<2", false, true, "T: x>|F:EQ \\F(-2,3)|P|T:∴ 原不等式的解集为：|P|T: x∈ (|F:EQ \\F(-2,3)|T:，+∞)|"},
      {"x<>2", false, true, "T: x≠2|P|T:∴ 原不等式的解集为：|P|T: x∈ (-∞，2)∪(2，+∞)|"},
      {"x>=-1", false, true, "T: x≥-1|P|T:∴ 原不等式的解集为：|P|T: x∈ [-1，+∞)|"},
      // No x left: the answer in words right after the step's heading, never "0x>1".
      {"2x>2x+1", true, true, "T:2x>2x+1|" + head + "移项、合并同类项可得：|P|T:∴ 原不等式无解|P|T:∴ 原不等式的解集为：|P|T: x∈ |S:Symbol:-3898|"},
      {"x+1>=x", true, false, "T:x+1≥x|" + head + "移项、合并同类项可得：|P|T:∴ 原不等式的解为任意实数|"},
      {"x+1>x", false, true, "T:∴ 原不等式的解为任意实数|P|T:∴ 原不等式的解集为：|P|T: x∈ R|"},
      {"0.5x>1", true, false, "T:0.5x>1|" + head + "移项、合并同类项可得：|P|T:0.5x>1|P|T: x>2|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Inequality(c.text, c.worked, c.set), c.ops) << c.text;
}

// The expected ranges take in both zero and the point, rounded outwards to whole numbers with one
// unit to spare on each side. For -5/2 that is -3-1=-4 up to 0+1=1; for 1/3 it is 0-1=-1 up to
// 1+1=2. The kind follows the solved inequality and not the typed sign: -3x>4 is x<-4/3, hence
// kLessThanA.
TEST(InequalityNumberLine, RangePointAndKind) {
  struct Case {
    const char* text;
    // All three are compared as text, which lets the point stay an exact fraction such as "-5/2".
    const char *xmin, *xmax, *a;
    NumberLineRequest::Kind kind;
  };
  // The old figures for 3 were "-1", 4 and "3." and for -2.5 "-3.5", "1"
  // and "-2.5"; the range is now whole and the point exact.
  const Case cases[] = {
      {"x>3", "-1", "4", "3", NumberLineRequest::kBigThanA},
      {"2x<=-5", "-4", "1", "-5/2", NumberLineRequest::kNoBigThanA},
      {"3x>=1", "-1", "2", "1/3", NumberLineRequest::kNoLessThanA},
      {"-3x>4", "-3", "1", "-4/3", NumberLineRequest::kLessThanA},
      {"x<0", "-1", "1", "0", NumberLineRequest::kLessThanA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new request for each row, so that no field can pass with a value left by the row before.
    NumberLineRequest r;
    // A refusal here ends the whole test, since the fields below mean something only after a true
    // result.
    ASSERT_TRUE(NumberLineFor(ParseInequality(c.text), r));
    EXPECT_EQ(r.xmin, c.xmin);
    EXPECT_EQ(r.xmax, c.xmax);
    EXPECT_EQ(r.a, c.a);
    EXPECT_EQ(r.kind, c.kind);
  }
  NumberLineRequest none;
  // A request describes one ray from one point. x<>2 leaves two rays, x>x leaves nothing and x>=x
  // leaves the whole line, so all three are refused.
  EXPECT_FALSE(NumberLineFor(ParseInequality("x<>2"), none));
  EXPECT_FALSE(NumberLineFor(ParseInequality("x>x"), none));
  EXPECT_FALSE(NumberLineFor(ParseInequality("x>=x"), none));
}

// An exponent of 1 is left out beside other factors (360 ends in ·5) but written when the number
// is itself prime (7^1). Text runs on until an exponent interrupts it, which is why 30 is a single
// operation and 360 needs several.
TEST(Factorisation, TextsAndOps) {
  struct Case {
    int64_t n;
    const char* text;
    std::string ops;
  };
  const Case cases[] = {
      {360, "360= 2^3·3^2·5", "T:360= 2|^on|T:3|^off|T:·3|^on|T:2|^off|T:·5|"},
      {30, "30= 2·3·5", "T:30= 2·3·5|"},
      {1024, "1024= 2^10", "T:1024= 2|^on|T:10|^off|"},
      {7, "7= 7^1", "T:7= 7|^on|T:1|^off|"},
      {2147483647, "2147483647= 2147483647^1", "T:2147483647= 2147483647|^on|T:1|^off|"},
      {2147483646, "2147483646= 2·3^2·7·11·31·151·331", "T:2147483646= 2·3|^on|T:2|^off|T:·7·11·31·151·331|"},
      {98, "98= 2·7^2", "T:98= 2·7|^on|T:2|^off|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Both writers get the same factor list, so the caret form and the raised form are checked
    // against one factorisation.
    const auto f = FactorInteger(c.n);
    EXPECT_EQ(FactorisationText(c.n, f), c.text);
    EXPECT_EQ(Show(FactorisationOps(c.n, f)), c.ops);
  }
  // 1 has no prime factors, so the empty list is passed in directly. Its text has no space after
  // the equals sign, unlike the rows above.
  EXPECT_EQ(FactorisationText(1, {}), "1=1");
}
