// Office Math equations: made from the LaTeX the quick-entry converter
// writes, laid out by the math-layout engine as EQ fields are, kept in the
// .docx, and made by the host's TeX toggle from the "$...$" of a selection.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/mathlayout/eq.h"
#include "platform/mathlayout/gui.h"
#include "platform/runtime/failure.h"
#include "platform/word/docx.h"
#include "platform/word/equations.h"
#include "platform/word/layout.h"
#include "platform/word/omml.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "scratch_fixture.h"

using namespace qword;

namespace {

// An equation's structure in short: an element as its local name with its
// parts in brackets, a run as its text (in quotes when upright), a property
// that matters as name=value.
std::string Outline(pugi::xml_node n) {
  std::string name = n.name();
  if (name.rfind("m:", 0) == 0) name = name.substr(2);
  if (name == "r") {
    std::string text;
    for (pugi::xml_node t : n.children("m:t")) text += t.text().get();
    const bool upright = std::string(n.child("m:rPr").child("m:sty").attribute("m:val").as_string()) == "p";
    return upright ? "'" + text + "'" : text;
  }
  std::string out;
  for (pugi::xml_node k : n.children()) {
    const std::string kn = k.name();
    if (kn == "m:dPr" || kn == "m:accPr" || kn == "m:barPr" || kn == "m:radPr") {
      for (pugi::xml_node p : k.children()) out += std::string(p.name()).substr(2) + "=" + p.attribute("m:val").as_string() + " ";
      continue;
    }
    out += Outline(k);
  }
  if (name == "oMath" || name == "e" || name == "num" || name == "den" || name == "sup" || name == "sub" || name == "deg")
    return name == "oMath" ? out : name + "(" + out + ")";
  return name + "[" + out + "]";
}

std::string OutlineOf(const std::string& latex) {
  std::string error;
  const std::optional<std::string> xml = LatexToOmml(latex, &error);
  if (!xml) return "refused: " + error;
  pugi::xml_document doc;
  if (!doc.load_string(xml->c_str())) return "not XML: " + *xml;
  return Outline(doc.first_child());
}

}  // namespace

TEST(Omml, QuickEntryLatexBecomesItsEquation) {
  struct Case {
    const char* latex;
    const char* outline;
  };
  const Case cases[] = {
      {"\\frac{1}{2}+x", "f[num(1)den(2)]+x"},
      {"\\frac{a+1}{\\sqrt{b}}", "f[num(a+1)den(rad[degHide=1 deg()e(b)])]"},
      {"\\sqrt[3]{x^{2}}", "rad[deg(3)e(sSup[e(x)sup(2)])]"},
      {"a_{n}+x_1^2", "sSub[e(a)sub(n)]+sSubSup[e(x)sub(1)sup(2)]"},
      // A script on a group takes the whole group as its base.
      {"{(x+1)}^{2}", "sSup[e((x+1))sup(2)]"},
      {"2\\pi r \\ge \\alpha \\ne \\Omega \\pm 1", "2πr≥α≠Ω±1"},
      {"x-y", "x−y"},
      {"\\left( \\frac{1}{x} \\right)", "d[begChr=( endChr=) e(f[num(1)den(x)])]"},
      // The system the quick-entry converter writes for "x+y=1;x-y=3".
      {"\\left\\{ \\begin{align} x+y=1 \\\\ x-y=3 \\\\ \\end{align}\\right.",
       "d[begChr={ endChr= e(eqArr[e(x+y=1)e(x−y=3)])]"},
      {"\\vec{AB}+\\overline{CD}", "acc[chr=\u20D7 e(AB)]+bar[pos=top e(CD)]"},
      {"\\mathrm{sin}x", "'sin'x"},
      {"0.\\overline{36}", "0.bar[pos=top e(36)]"},
      {"a<b \\& c", "a<b&c"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutlineOf(c.latex), c.outline) << c.latex;
}

TEST(Omml, FormsWithoutAnEquationAreRefusedWithWhy) {
  struct Case {
    const char* latex;
    const char* why;  // part of the message
  };
  const Case cases[] = {
      {"\\int_0^1 x", "\\int"},
      {"\\frac{1}", "argument"},
      {"{x", "\"{\""},
      {"x}", "\"}\""},
      {"\\left( x", "\\left"},
      {"x \\right)", "\\right"},
      {"x^^2", "argument"},
      {"x^2^3", "double"},
      {"\\begin{matrix} a \\end{matrix}", "matrix"},
      {"\\begin{align} a", "\\begin"},
      {"\\sqrt[3 x", "\\sqrt["},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LatexToOmml(c.latex, &error)) << c.latex;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.latex << ": " << error;
  }
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "{";
  std::string error;
  EXPECT_FALSE(LatexToOmml(deep + "x" + std::string(200, '}'), &error));
  EXPECT_FALSE(LatexToOmml(std::string(kMaxLatexChars + 1, 'x'), &error));
}

// Equations are drawn by the engine that draws EQ fields: a fraction, a
// radical and scripts take the room the same formula takes as a field.
TEST(Omml, EquationsTakeTheRoomOfTheSameEqFormula) {
  ASSERT_TRUE(qmath::EnsureGuiApplication());
  qmath::CharStyle base;
  base.size = 12;
  struct Case {
    const char* latex;
    const char32_t* code;
  };
  const Case cases[] = {
      {"\\frac{1}{2}", U"EQ \\F(1,2)"},
      {"\\sqrt{2}", U"EQ \\R(2)"},
      {"\\left\\{ \\begin{align} 1 \\\\ 2 \\\\ \\end{align}\\right.", U"EQ \\B\\LC\\{(\\A\\AL(1,2))"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> xml = LatexToOmml(c.latex);
    ASSERT_TRUE(xml) << c.latex;
    const std::optional<qmath::Box> eq = LayoutOmml(*xml, base);
    const std::optional<qmath::Box> field = qmath::LayoutFieldCode(qmath::Styled(c.code, base));
    ASSERT_TRUE(eq && field) << c.latex;
    EXPECT_NEAR(eq->width, field->width, 0.5) << c.latex;
    EXPECT_NEAR(eq->ascent, field->ascent, 0.5) << c.latex;
    EXPECT_NEAR(eq->descent, field->descent, 0.5) << c.latex;
  }
  // A superscript stands above the baseline, a subscript below, both smaller.
  const std::optional<qmath::Box> scripts = LayoutOmml(*LatexToOmml("x^{2}+a_{n}"), base);
  ASSERT_TRUE(scripts);
  const auto two = scripts->FindText(U'2'), n = scripts->FindText(U'n'), x = scripts->FindText(U'x');
  ASSERT_TRUE(!two.empty() && !n.empty() && !x.empty());
  EXPECT_LT(two[0]->pos.y(), -3);
  EXPECT_GT(n[0]->pos.y(), 1);
  EXPECT_LT(two[0]->font.pointSizeF(), x[0]->font.pointSizeF());
  EXPECT_TRUE(x[0]->font.italic());
  // What is not an equation, or not XML, gives nothing.
  EXPECT_FALSE(LayoutOmml("<w:r/>", base));
  EXPECT_FALSE(LayoutOmml("<m:oMath><m:f>", base));
}

namespace {

class TexToggle : public wordtest::ScratchTest {
 protected:
  TexToggle() : ScratchTest("textoggle") {}
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }
};

}  // namespace

// The host's TeX toggle: each "$...$" of the selection becomes an equation,
// what it cannot convert stays as typed and is reported, the rest of the text
// is left alone; the equations are saved as Office Math, read back as they
// were, and take their room on the line.
TEST_F(TexToggle, TurnsEachDollarPairOfTheSelectionIntoAnEquation) {
  Application app;
  Doc d = app.AddDocument();
  d.Content().InsertAfter("keep $x$ 1. $\\frac{1}{2}$ and $\\int x$ then $\\sqrt{3}$ $ end");
  const std::string before = d.Content().Text();
  const int from = static_cast<int>(FromUtf8(before).find(U"1."));
  d.Range(from, d.Content().End() - 1).Select();
  try {
    app.Run(kTexToggleCommand);
    FAIL() << "the refused LaTeX was not reported";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_NE(e.description().find("$\\int x$"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find("\\int has no equation form"), std::string::npos) << e.description();
  }
  const Story& main = d.Data().main;
  EXPECT_EQ(ToUtf8(main.text), "keep $x$ 1. \x01 and $\\int x$ then \x01 $ end\r");
  ASSERT_EQ(main.inlines.size(), 2u);
  EXPECT_NE(main.inlines[0].raw.find("<m:f>"), std::string::npos);
  EXPECT_NE(main.inlines[1].raw.find("<m:rad>"), std::string::npos);
  // The selection covers the converted text.
  EXPECT_EQ(app.Selection().Text(), "1. \x01 and $\\int x$ then \x01 $ end");

  // Saved, the equations stand in their paragraph as Office Math between
  // the runs; read back, the story is as it was.
  WriteDocx(d.Data(), Path("eq.docx"));
  const Package pkg = Package::Open(Path("eq.docx"));
  pugi::xml_document x;
  ASSERT_TRUE(x.load_string(pkg.Part("word/document.xml").c_str()));
  const pugi::xpath_node_set maths = x.select_nodes("/w:document/w:body/w:p/m:oMath");
  ASSERT_EQ(maths.size(), 2u);
  EXPECT_TRUE(maths[0].node().select_node(".//m:f"));
  std::unique_ptr<Document> back = ReadDocx(Path("eq.docx"));
  EXPECT_EQ(back->main.text, main.text);
  EXPECT_TRUE(back->main.inlines == main.inlines);

  // Each equation takes its room on the line: the text after the fraction
  // starts at least a fraction's width after it, and the line is taller.
  const StoryLayout layout = LayoutStory(back->main, 0, 1000, 0, 0, 0);
  ASSERT_EQ(layout.formulas.size(), 2u);
  const int fraction = static_cast<int>(back->main.text.find(kInlineObject));
  EXPECT_EQ(layout.formulas[0].begin, fraction);
  const LayoutLine& line = layout.lines.at(0);
  const double width = line.x[static_cast<size_t>(fraction + 1 - line.start)] - line.x[static_cast<size_t>(fraction - line.start)];
  EXPECT_NEAR(width, layout.formulas[0].box->width, 0.01);
  EXPECT_GT(width, 3);
  EXPECT_GT(line.height, FormatAt(back->main, 0).size * 1.3f + 2);
}

TEST_F(TexToggle, ASelectionWithoutLatexIsLeftAlone) {
  Application app;
  Doc d = app.AddDocument();
  d.Content().InsertAfter("price $5 only");
  d.Content().Select();
  app.Run(kTexToggleCommand);
  EXPECT_EQ(ToUtf8(d.Data().main.text), "price $5 only\r");
  // An empty pair is refused, not made an empty equation.
  Doc e = app.AddDocument();
  e.Content().InsertAfter("a $ $ b");
  e.Content().Select();
  EXPECT_THROW(app.Run(kTexToggleCommand), qrt::RuntimeError);
  EXPECT_EQ(ToUtf8(e.Data().main.text), "a $ $ b\r");
}
