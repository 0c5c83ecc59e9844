// EQ and SYMBOL field codes: golden pictures of the codes the formula engine
// writes, the geometry of each construct, formatting, and hostile input.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <ctime>

#include "platform/mathlayout/eq.h"
#include "platform/mathlayout/gui.h"
#include "tests/platform/mathlayout/eq_fixture.h"
#include "tests/platform/mathlayout/golden.h"

using qmath::Box;
using qmath::CharStyle;
using qmath::Item;
using qmath::StyledChar;

namespace {

class EqTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }

  static Box Lay(const std::u32string& code) {
    std::optional<Box> b = qmath::LayoutFieldCode(eqfixture::Code(code));
    EXPECT_TRUE(b.has_value()) << "no layout";
    return b.value_or(Box{});
  }
  static const Item& One(const Box& b, char32_t ch) {
    auto found = b.FindText(ch);
    EXPECT_FALSE(found.empty()) << "character U+" << std::hex << static_cast<uint32_t>(ch) << " not drawn";
    static Item none;
    return found.empty() ? none : *found.front();
  }
  static std::vector<const Item*> Paths(const Box& b) {
    std::vector<const Item*> r;
    for (const Item& it : b.items)
      if (it.kind == Item::Kind::Path) r.push_back(&it);
    return r;
  }
  static std::vector<const Item*> Lines(const Box& b) {
    std::vector<const Item*> r;
    for (const Item& it : b.items)
      if (it.kind == Item::Kind::Line) r.push_back(&it);
    return r;
  }
};

struct GoldenCase {
  const char* name;
  std::u32string code;
};

TEST_F(EqTest, CodesTheSystemWritesMatchTheirGoldenPictures) {
  const std::vector<GoldenCase> cases = {
      {"eq_fraction", U"EQ \\F(x＋1,x－1)"},
      {"eq_sqrt", U"EQ \\R(,2)"},
      {"eq_root_index", U"EQ \\R(\\S\\DO(3),x)"},
      {"eq_power", U"EQ x\\S\\UP6(n＋1)"},
      {"eq_power_fraction", U"EQ x\\S\\UP8(\\F(1,2))"},
      {"eq_subscript", U"EQ a\\S\\DO(12)"},
      {"eq_arc", U"EQ \\o\\ac(\\S\\UP7(⌒),AB)"},
      {"eq_vector", U"EQ \\o\\ac(\\S\\UP7(→),a)"},
      {"eq_system", U"EQ \\B\\lc\\{(\\a\\al\\co1(x＋y＝1,x－y＝2))"},
      {"eq_recurring", U"eq 0.1\\o(\\s\\up 3(˙),3)\\o(\\s\\up 3(˙),6)"},
      {"eq_permutation", U"EQ A\\o(\\S\\UP5(5),\\S\\DO3(2))"},
      {"eq_box_top", U"EQ \\x\\to(AB)"},
      {"eq_overbar", U"EQ \\o\\ac(\\S\\UP7(-),a)"},
      {"eq_radical_over_two", U"EQ \\F(\\R(,3),2)"},
      {"eq_chinese_fraction", U"EQ \\F(频率,组距)"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage img = qmath::RenderToImage(Lay(c.code), 4, 4);
    EXPECT_TRUE(golden::MatchesGolden(img, c.name));
  }
}

TEST_F(EqTest, FractionStacksNumeratorOverBarOverDenominator) {
  const Box b = Lay(U"EQ \\F(a,bb)");
  const Item& a = One(b, U'a');
  const Item& d = One(b, U'b');
  auto lines = Lines(b);
  ASSERT_EQ(lines.size(), 1u);
  const double bar = lines[0]->pos.y();
  EXPECT_LT(a.rect.bottom(), bar + 0.5);
  EXPECT_GT(d.rect.top(), bar - 0.5);
  EXPECT_LT(bar, 0) << "the bar stands above the baseline";
  // Both parts are centred on the bar.
  const double barMid = (lines[0]->pos.x() + lines[0]->end.x()) / 2;
  EXPECT_NEAR(a.rect.center().x(), barMid, 0.5);
  EXPECT_NEAR(d.rect.center().x(), barMid, 0.5);
  EXPECT_GE(lines[0]->end.x() - lines[0]->pos.x(), d.rect.width());
}

// Fractions side by side (in one field or in two fields one after the other)
// show two bars with a gap between them, each still reaching past its rows.
TEST_F(EqTest, FractionsSideBySideKeepTheirBarsApart) {
  for (const std::u32string code : {U"EQ \\F(1,2)\\F(1,3)", U"EQ \\F(a,bb)\\F(cc,d)", U"EQ \\F(1,2)"}) {
    SCOPED_TRACE(QString::fromStdU32String(code).toStdString());
    Box row = Lay(code);
    if (code == U"EQ \\F(1,2)") row.Append(Lay(code));  // a second field behind the first
    const auto lines = Lines(row);
    ASSERT_EQ(lines.size(), 2u);
    const double gap = lines[1]->pos.x() - lines[0]->end.x();
    EXPECT_GE(gap, 0.8) << "bars at " << lines[0]->end.x() << " and " << lines[1]->pos.x();
    EXPECT_LE(gap, 2.5);
    for (const Item* bar : lines) {
      double left = bar->end.x(), right = bar->pos.x();
      for (const Item& it : row.items)
        if (it.kind == Item::Kind::Text && it.rect.center().x() > bar->pos.x() && it.rect.center().x() < bar->end.x()) {
          left = std::min(left, qmath::InkOf(it).left());
          right = std::max(right, qmath::InkOf(it).right());
        }
      EXPECT_LT(bar->pos.x(), left);
      EXPECT_GT(bar->end.x(), right);
    }
  }
}

TEST_F(EqTest, RadicalPutsItsIndexLeftOfAndAboveTheSign) {
  const Box b = Lay(U"EQ \\R(\\S\\DO(3),x)");
  const Item& index = One(b, U'3');
  const Item& radicand = One(b, U'x');
  auto paths = Paths(b);
  ASSERT_EQ(paths.size(), 1u);
  const QRectF sign = paths[0]->rect;
  EXPECT_LT(index.rect.left(), radicand.rect.left());
  EXPECT_LT(index.rect.center().x(), sign.center().x());
  EXPECT_LT(index.rect.bottom(), sign.bottom() - sign.height() * 0.3) << "index above the hook";
  EXPECT_LT(index.pos.y(), radicand.pos.y());
  // The sign's bar covers the radicand.
  EXPECT_GE(sign.right(), radicand.rect.right() - 0.1);
  EXPECT_LE(sign.top(), radicand.rect.top());

  const Box plain = Lay(U"EQ \\R(,2)");
  EXPECT_EQ(plain.FindText(U'2').size(), 1u);
  EXPECT_GT(Paths(plain)[0]->rect.height(), One(plain, U'2').rect.height() * 0.8);
}

TEST_F(EqTest, ScriptSwitchesRaiseAndLowerByTheirPoints) {
  struct Case {
    std::u32string code;
    char32_t ch;
    double baseline;  // y of the script's baseline, points (negative is up)
  };
  const std::vector<Case> cases = {
      {U"EQ x\\S\\UP6(n)", U'n', -6},
      {U"EQ x\\s\\up 3(n)", U'n', -3},
      {U"EQ a\\S\\DO(n)", U'n', 2},
      {U"EQ a\\S\\DO3(n)", U'n', 3},
      {U"EQ a\\S\\UP(n)", U'n', -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code.begin(), c.code.end()));
    const Box b = Lay(c.code);
    EXPECT_NEAR(One(b, c.ch).pos.y(), c.baseline, 1e-6);
  }
  // A bare \S raises its element like a superscript.
  const Box bare = Lay(U"EQ x\\S(2)");
  EXPECT_LT(One(bare, U'2').pos.y(), -1.0);
}

TEST_F(EqTest, ArraysStackRowsAndAlignThem) {
  const Box left = Lay(U"EQ \\a\\al\\co1(x,yyyy,z)");
  const Item& x = One(left, U'x');
  const Item& y = One(left, U'y');
  const Item& z = One(left, U'z');
  EXPECT_LT(x.pos.y(), y.pos.y());
  EXPECT_LT(y.pos.y(), z.pos.y());
  EXPECT_NEAR(x.pos.x(), y.pos.x(), 1e-6);
  EXPECT_NEAR(x.pos.x(), z.pos.x(), 1e-6);

  const Box right = Lay(U"EQ \\a\\ar(x,yyyy)");
  EXPECT_NEAR(One(right, U'x').rect.right(), One(right, U'y').rect.right(), 1e-6);
  EXPECT_GT(One(right, U'x').pos.x(), One(right, U'y').pos.x());

  // Two columns: the third element starts the second row in the first column.
  const Box two = Lay(U"EQ \\a\\co2\\hs4\\vs3(A,B,C,D)");
  EXPECT_NEAR(One(two, U'A').pos.y(), One(two, U'B').pos.y(), 1e-6);
  EXPECT_LT(One(two, U'A').pos.y(), One(two, U'C').pos.y());
  EXPECT_LT(One(two, U'A').pos.x() + One(two, U'A').rect.width() + 4 - 1e-6, One(two, U'B').pos.x() + 1e-6);
}

TEST_F(EqTest, EquationSystemHasOnlyALeftBraceAsTallAsItsRows) {
  const Box b = Lay(U"EQ \\B\\lc\\{(\\a\\al(x＋y＝1,x－y＝2))");
  auto paths = Paths(b);
  ASSERT_EQ(paths.size(), 1u) << "one stretched brace and no right bracket";
  auto xs = b.FindText(U'x');
  ASSERT_EQ(xs.size(), 2u);
  const QRectF brace = paths[0]->rect;
  EXPECT_LT(brace.right(), xs[0]->rect.left() + 0.1);
  EXPECT_LE(brace.top(), xs[0]->rect.top() + 1);
  EXPECT_GE(brace.bottom(), xs[1]->rect.bottom() - 1);
}

TEST_F(EqTest, BracketOptionsChooseTheCharacters) {
  struct Case {
    std::u32string code;
    std::u32string shown;  // characters drawn as text, in order
  };
  const std::vector<Case> cases = {
      {U"EQ \\b(a)", U"(a)"},
      {U"EQ \\b\\bc\\[(a)", U"[a]"},
      {U"EQ \\b\\bc\\|(a)", U"|a|"},
      {U"EQ \\b\\lc\\[(a)", U"[a"},
      {U"EQ \\b\\rc\\}(a)", U"a}"},
      {U"EQ \\b \\lc\\( \\rc\\] (a)", U"(a]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code.begin(), c.code.end()));
    const Box b = Lay(c.code);
    std::u32string drawn;
    for (const Item& it : b.items)
      if (it.kind == Item::Kind::Text)
        for (char32_t ch : it.text.toUcs4()) drawn.push_back(ch);
    EXPECT_EQ(drawn, c.shown);
  }
}

TEST_F(EqTest, TallContentStretchesBracketsThatCanStretch) {
  const Box frac = Lay(U"EQ \\F(1,2)");
  for (const char32_t* code : {U"EQ \\b(\\F(1,2))", U"EQ \\b\\bc\\[(\\F(1,2))", U"EQ \\b\\bc\\{(\\F(1,2))",
                               U"EQ \\b\\bc\\|(\\F(1,2))"}) {
    const std::u32string text(code);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const Box b = Lay(code);
    const auto paths = Paths(b);
    ASSERT_EQ(paths.size(), 2u);
    for (const Item* p : paths) EXPECT_GE(p->rect.height(), frac.Height() * 0.95);
    EXPECT_LT(paths[0]->rect.right(), One(b, U'1').rect.left());
    EXPECT_GT(paths[1]->rect.left(), One(b, U'1').rect.right());
  }
  // Other characters stay text, centred on the content.
  const Box angle = Lay(U"EQ \\b\\bc\\<(\\F(1,2))");
  EXPECT_TRUE(Paths(angle).empty());
  EXPECT_EQ(angle.FindText(U'<').size(), 1u);
  EXPECT_EQ(angle.FindText(U'>').size(), 1u);
}

TEST_F(EqTest, OverstrikeAlignsItsElements) {
  const Box centre = Lay(U"EQ \\o(W,i)");
  EXPECT_NEAR(One(centre, U'W').rect.center().x(), One(centre, U'i').rect.center().x(), 1e-6);
  const Box left = Lay(U"EQ \\o\\al(W,i)");
  EXPECT_NEAR(One(left, U'W').pos.x(), One(left, U'i').pos.x(), 1e-6);
  const Box right = Lay(U"EQ \\o\\ar(W,i)");
  EXPECT_NEAR(One(right, U'W').rect.right(), One(right, U'i').rect.right(), 1e-6);
}

TEST_F(EqTest, ARecurringDecimalsDotSitsAboveItsDigitByItsInk) {
  // The command writes the field in 宋体, whose stand-in draws U+02D9 at the
  // middle of the em (raised 3 pt it would sit on the digit); Times New
  // Roman's stand-in draws it at the top.
  for (const char* font : {"宋体", "Times New Roman"}) {
    SCOPED_TRACE(font);
    CharStyle style;
    style.font = font;
    const std::optional<Box> dot = qmath::LayoutFieldCode(qmath::Styled(U"eq 0.1\\o(\\s\\up 3(˙),3)", style));
    ASSERT_TRUE(dot);
    const QRectF mark = qmath::InkOf(One(*dot, U'˙'));
    const QRectF digit = qmath::InkOf(One(*dot, U'3'));
    ASSERT_FALSE(mark.isEmpty());
    ASSERT_FALSE(digit.isEmpty());
    EXPECT_LT(mark.bottom(), digit.top() - 0.5);
    EXPECT_GT(mark.bottom(), digit.top() - 4);  // above it, not floating off
    EXPECT_NEAR(mark.center().x(), digit.center().x(), 0.05);
  }
  // Marks as big as the part under them keep their place: the arc over AB.
  const Box arc = Lay(U"EQ \\o\\ac(\\S\\UP7(⌒),AB)");
  const Box arcAlone = Lay(U"EQ \\S\\UP7(⌒)");
  EXPECT_NEAR(One(arc, U'⌒').pos.y(), One(arcAlone, U'⌒').pos.y(), 1e-6);
}

TEST_F(EqTest, BoxDisplaceListAndIntegral) {
  const Box top = Lay(U"EQ \\x\\to(AB)");
  ASSERT_EQ(Lines(top).size(), 1u);
  EXPECT_LT(Lines(top)[0]->pos.y(), One(top, U'A').rect.top() + 0.1);
  EXPECT_EQ(Lines(Lay(U"EQ \\x(AB)")).size(), 4u);
  EXPECT_EQ(Lines(Lay(U"EQ \\x\\le\\ri(AB)")).size(), 2u);

  const Box moved = Lay(U"EQ a\\d\\fo10()b");
  EXPECT_NEAR(One(moved, U'b').pos.x() - One(moved, U'a').rect.right(), 10, 1e-6);
  const Box back = Lay(U"EQ a\\d\\ba2()b");
  EXPECT_NEAR(One(back, U'b').pos.x() - One(back, U'a').rect.right(), -2, 1e-6);
  EXPECT_EQ(Lines(Lay(U"EQ a\\d\\fo10\\li()b")).size(), 1u);

  const Box list = Lay(U"EQ \\l(a,b,c)");
  EXPECT_EQ(list.FindText(U',').size(), 2u);

  const Box integral = Lay(U"EQ \\i(0,1,x)");
  const Item& sign = One(integral, U'∫');
  EXPECT_GT(One(integral, U'0').pos.y(), sign.pos.y());
  EXPECT_LT(One(integral, U'1').rect.bottom(), sign.rect.top() + 0.5);
  EXPECT_GT(One(integral, U'x').pos.x(), sign.rect.right() - 0.5);
  EXPECT_EQ(Lay(U"EQ \\i\\su(1,n,k)").FindText(U'∑').size(), 1u);
}

TEST_F(EqTest, SwitchesAreCaseInsensitiveAndSeparatorsAndEscapesWork) {
  const Box upper = Lay(U"EQ \\F(a,b)");
  const Box lower = Lay(U"eq \\f(a,b)");
  EXPECT_NEAR(upper.width, lower.width, 1e-6);
  EXPECT_NEAR(One(upper, U'b').pos.y(), One(lower, U'b').pos.y(), 1e-6);
  const Box semicolon = Lay(U"EQ \\f(a;b)");
  EXPECT_NEAR(One(semicolon, U'b').pos.y(), One(upper, U'b').pos.y(), 1e-6);
  // "\," is a comma in the numerator, not a separator.
  const Box escaped = Lay(U"EQ \\F(a\\,c,b)");
  EXPECT_EQ(escaped.FindText(U',').size(), 1u);
  EXPECT_LT(One(escaped, U'c').pos.y(), One(escaped, U'b').pos.y());
  // Literal brackets inside an argument stay text and keep their commas.
  const Box literal = Lay(U"EQ \\F(2(x+1),3)");
  EXPECT_EQ(literal.FindText(U'(').size(), 1u);
  EXPECT_LT(One(literal, U'x').pos.y(), One(literal, U'3').pos.y());
}

TEST_F(EqTest, EachCharacterKeepsItsFormatting) {
  std::vector<StyledChar> code = eqfixture::Code(U"EQ \\F(a,b)");
  code[6].style.color = 0xFFFF0000;  // 'a'
  code[6].style.bold = true;
  code[8].style.size = 20;           // 'b'
  code[8].style.font = "宋体";
  const Box b = *qmath::LayoutFieldCode(code);
  const Item& a = One(b, U'a');
  const Item& d = One(b, U'b');
  EXPECT_EQ(a.color, QColor(255, 0, 0));
  EXPECT_TRUE(a.font.bold());
  EXPECT_DOUBLE_EQ(d.font.pointSizeF(), 20);
  EXPECT_TRUE(d.font.family().contains("CJK")) << d.font.family().toStdString();
  // The fraction bar takes the colour of the switch.
  code[4].style.color = 0xFF0000FF;
  const Box blue = *qmath::LayoutFieldCode(code);
  EXPECT_EQ(Lines(blue)[0]->color, QColor(0, 0, 255));
}

TEST_F(EqTest, SymbolFontCharactersShowGreekAndMathematics) {
  struct Case {
    std::string font;
    char32_t code;
    char32_t shown;
  };
  const std::vector<Case> cases = {
      {"Symbol", U'a', U'α'},   {"Symbol", U'b', U'β'},   {"Symbol", U'p', U'π'},   {"symbol", U'D', U'Δ'},
      {"Symbol", U'W', U'Ω'},   {"Symbol", 0xB1, U'±'},   {"Symbol", 0xB9, U'≠'},   {"Symbol", 0xF061, U'α'},
      {"Symbol", 0xB3, U'≥'},   {"Euclid Extra", 0xF06D, U'∓'}, {"Times New Roman", U'a', U'a'},
  };
  for (const Case& c : cases) {
    CharStyle st;
    st.font = c.font;
    EXPECT_EQ(qmath::ShownChar(st, c.code), c.shown) << c.font << " " << static_cast<uint32_t>(c.code);
  }
}

TEST_F(EqTest, DocumentFontsFindInstalledStandIns) {
  struct Case {
    std::string font;
    std::string family;  // the installed family expected
  };
  const std::vector<Case> cases = {
      {"Times New Roman", "DejaVu Serif"},     {"宋体", "Noto Serif CJK SC"}, {"SimSun", "Noto Serif CJK SC"},
      {"黑体", "Noto Sans CJK SC"},            {"Arial", "DejaVu Sans"},      {"Courier New", "DejaVu Sans Mono"},
      {"Symbol", "DejaVu Serif"},              {"Euclid Extra", "DejaVu Serif"}, {"No Such Font", "DejaVu Serif"},
      {"Noto Sans CJK SC", "Noto Sans CJK SC"}, {"dejavu sans mono", "dejavu sans mono"},
      // Installed by more than one foundry, so listed as "Nimbus Roman [urw]".
      {"Nimbus Roman", "Nimbus Roman"},
  };
  for (const Case& c : cases) {
    CharStyle st;
    st.font = c.font;
    const QFont f = qmath::ResolveFont(st);
    EXPECT_EQ(f.family().toStdString(), c.family) << c.font;
    EXPECT_TRUE(QFontInfo(f).family().startsWith(QString::fromStdString(c.family), Qt::CaseInsensitive))
        << c.font << " resolves to " << QFontInfo(f).family().toStdString();
  }
}

TEST_F(EqTest, SymbolFieldsAloneAndNestedInEq) {
  const auto sym = qmath::LayoutFieldCode(qmath::Styled(U" SYMBOL 97 \\f \"symbol\" \\s 14"));
  ASSERT_TRUE(sym);
  EXPECT_EQ(sym->FindText(U'α').size(), 1u);
  EXPECT_DOUBLE_EQ(sym->FindText(U'α')[0]->font.pointSizeF(), 14);
  ASSERT_TRUE(qmath::LayoutFieldCode(qmath::Styled(U"SYMBOL 0xB9 \\f Symbol")));
  EXPECT_EQ(qmath::LayoutFieldCode(qmath::Styled(U"SYMBOL 0xB9 \\f Symbol"))->FindText(U'≠').size(), 1u);
  EXPECT_FALSE(qmath::LayoutFieldCode(qmath::Styled(U"SYMBOL x7 \\f symbol")));

  // {EQ \F({ SYMBOL 97 \f "symbol"},2)} as the tick-label writer builds it.
  std::u32string code = U"EQ \\F(";
  code += char32_t(19);
  code += U" SYMBOL  97 \\f \"symbol\"";
  code += char32_t(20);
  code += U"a";
  code += char32_t(21);
  code += U",2)";
  const Box b = Lay(code);
  EXPECT_EQ(b.FindText(U'α').size(), 1u);
  EXPECT_TRUE(b.FindText(U'a').empty()) << "the nested result is not drawn twice";
  EXPECT_LT(One(b, U'α').pos.y(), One(b, U'2').pos.y());
}

TEST_F(EqTest, OtherFieldsAndUnknownSwitchesDegrade) {
  EXPECT_FALSE(qmath::LayoutFieldCode(qmath::Styled(U" PAGE ")));
  EXPECT_FALSE(qmath::LayoutFieldCode(qmath::Styled(U"")));
  // An unknown switch draws its arguments.
  const Box b = Lay(U"EQ \\q\\zz3(a,b)c");
  EXPECT_EQ(b.FindText(U'a').size(), 1u);
  EXPECT_EQ(b.FindText(U'b').size(), 1u);
  EXPECT_GT(One(b, U'c').pos.x(), One(b, U'a').pos.x());
  // Missing closing brackets and separators run to the end without failing.
  for (const char32_t* code : {U"EQ \\F(a", U"EQ \\R(", U"EQ \\S\\UP", U"EQ \\", U"EQ )))", U"EQ \\b\\lc\\"}) {
    const std::u32string text(code);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_TRUE(qmath::LayoutFieldCode(qmath::Styled(code)));
  }
}

TEST_F(EqTest, LongAndDeepCodesRenderOrAreRefusedQuickly) {
  // CPU time of this thread: the work done, whatever else the machine runs.
  auto cpuMs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  std::u32string flat = U"EQ ";
  while (flat.size() < 10000) flat += U"\\F(x,\\R(,2))+";
  std::u32string deep = U"EQ ";
  while (deep.size() < 10000) deep += U"\\F(";
  std::u32string huge = U"EQ " + std::u32string(30000, U'x');
  (void)qmath::LayoutFieldCode(eqfixture::Code(flat));  // fonts load once per process
  for (const std::u32string* code : {&flat, &deep, &huge}) {
    const auto styled = eqfixture::Code(*code);
    const double t0 = cpuMs();
    const auto box = qmath::LayoutFieldCode(styled);
    if (box) (void)qmath::RenderToImage(*box, 0.05, 0);
    const double ms = cpuMs() - t0;
    EXPECT_LT(ms, 50) << code->size() << " characters";
  }
  EXPECT_TRUE(qmath::LayoutFieldCode(eqfixture::Code(flat))) << "a long flat code renders";
  EXPECT_FALSE(qmath::LayoutFieldCode(eqfixture::Code(deep))) << "nesting beyond the limit is refused";
  EXPECT_FALSE(qmath::LayoutFieldCode(eqfixture::Code(huge))) << "codes beyond the size limit are refused";
}

TEST_F(EqTest, PaintsAtAnyScale) {
  const Box b = Lay(U"EQ \\F(x,2)");
  const QImage small = qmath::RenderToImage(b, 1, 0);
  const QImage large = qmath::RenderToImage(b, 8, 0);
  ASSERT_FALSE(small.isNull());
  EXPECT_NEAR(large.width(), small.width() * 8, 8);
  EXPECT_NEAR(large.height(), small.height() * 8, 8);
  auto inkShare = [](const QImage& img) {
    long dark = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    return static_cast<double>(dark) / (img.width() * img.height());
  };
  EXPECT_NEAR(inkShare(large), inkShare(small), 0.05) << "the same drawing, only larger";
}

TEST_F(EqTest, GoldenComparisonToleratesNoiseAndReportsRealDifferences) {
  // Comparing against a golden would rewrite it in update mode.
  if (std::getenv("QUORBLEX_UPDATE_GOLDEN")) GTEST_SKIP() << "goldens are being rewritten";
  const QImage golden = qmath::RenderToImage(Lay(U"EQ \\F(x＋1,x－1)"), 4, 4);
  QImage noisy = golden.convertToFormat(QImage::Format_RGB32);
  for (int x = 0; x < noisy.width(); x += 7) noisy.setPixel(x, noisy.height() / 2, qRgb(200, 200, 200));
  EXPECT_TRUE(golden::MatchesGolden(noisy, "eq_fraction"));
  const QImage other = qmath::RenderToImage(Lay(U"EQ \\F(x＋2,y－1)"), 4, 4);
  const ::testing::AssertionResult r = golden::MatchesGolden(other, "eq_fraction");
  ASSERT_FALSE(r);
  const std::string message = r.message();
  const size_t at = message.find("actual ");
  ASSERT_NE(at, std::string::npos) << message;
  const std::string actual = message.substr(at + 7, message.find(',', at) - at - 7);
  EXPECT_TRUE(QImage(QString::fromStdString(actual)).size() == other.size()) << actual;
  EXPECT_NE(message.find("-diff.png"), std::string::npos);
}

}  // namespace
