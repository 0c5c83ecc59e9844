// EQ field insertion with its embellishment, the gs command, the beautifier
// and the symbol fields of a range, on the host's object model.
#include <gtest/gtest.h>

#include "formula/beautify.h"
#include "formula/frm_gs.h"
#include "formula/gs_command.h"
#include "formula/insert.h"
#include "formula/services.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

using formulatest::FormulaDocTest;

class InsertTest : public FormulaDocTest {
 protected:
  // The format of the character at 0-based offset i of the first field's code.
  qword::CharFormat CodeFormat(int i) {
    return qword::FormatAt(Doc().Data().main, FieldAt(1).Code().Start() + i);
  }
  // Offset of a piece in the first field's code, in characters.
  int CodeOffset(const std::u32string& piece) {
    return static_cast<int>(qword::FromUtf8(Code()).find(piece));
  }
};

TEST_F(InsertTest, OperatorTableAndGreekMarkers) {
  EXPECT_EQ(qformula::ToFullWidthOperators("a>=b<=c+d-e=f>g<h"), "a≥b≤c＋d－e＝f＞g＜h");
  EXPECT_EQ(qformula::MarkGreekLetters(U"@a+@b-@"), U"`+`-`");
  EXPECT_EQ(qformula::GreekState().GreekMarks, (std::vector<std::u32string>{U"a", U"b", U""}));
  EXPECT_TRUE(qformula::GreekState().HasGreekMarks);
  EXPECT_EQ(qformula::MarkGreekLetters(U"x"), U"x");
  EXPECT_FALSE(qformula::GreekState().HasGreekMarks);
  EXPECT_TRUE(qformula::GreekState().GreekMarks.empty());
}

TEST_F(InsertTest, ScriptGroupsInTextOrderWithNestedOnesInside) {
  EXPECT_EQ(qformula::ScriptGroups(U"EQ x\\S\\UP6(n+1)+a\\S\\DO(12)+y\\S(2)"),
            (std::vector<std::u32string>{U"\\S\\UP6(n+1)", U"\\S\\DO(12)", U"\\S(2)"}));
  EXPECT_EQ(qformula::ScriptGroups(U"EQ x\\S\\UP8(a\\S(2))"), (std::vector<std::u32string>{U"\\S\\UP8(a\\S(2))"}));
  EXPECT_TRUE(qformula::ScriptGroups(U"EQ \\F(a,b)").empty());
}

TEST_F(InsertTest, EmbellishedPowerHasSmallScriptsAndTypesetLetters) {
  qcore::Prefs().EmbellishFormula = true;
  Add("y=");
  Select(Doc().Content().End() - 1, Doc().Content().End() - 1);
  qformula::InsertEqFormula("x^(n+1)");
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Code(), "EQ x\\S\\UP6(n＋1)");
  EXPECT_EQ(Text(), "y={EQ x\\S\\UP6(n＋1)}");
  const int group = CodeOffset(U"\\S");
  for (int i = group; i < group + 11; ++i) EXPECT_FLOAT_EQ(CodeFormat(i).size, 7.0f) << i;
  EXPECT_FLOAT_EQ(CodeFormat(group - 1).size, 10.5f);
  const qword::CharFormat x = CodeFormat(CodeOffset(U"x"));
  EXPECT_EQ(x.fontName, "Times New Roman");
  EXPECT_TRUE(x.italic);
  EXPECT_TRUE(CodeFormat(CodeOffset(U"n")).italic);
  EXPECT_FALSE(CodeFormat(CodeOffset(U"1")).italic);
  EXPECT_FALSE(FieldAt(1).ShowCodes());
  // The new field is selected, and the screen updates again.
  EXPECT_EQ(Sel().Start(), FieldAt(1).All().Start());
  EXPECT_EQ(Sel().End(), FieldAt(1).All().End());
  EXPECT_TRUE(app->ScreenUpdating());
}

TEST_F(InsertTest, EqualScriptsAreEachMadeSmallerOnce) {
  Select(0, 0);
  qformula::InsertEqFormula("x^2+y^2");
  EXPECT_EQ(Code(), "EQ x\\S(2)＋y\\S(2)");
  // 10.5 -> 7 for both groups; reducing one group twice would give 4.
  for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(FormatOf(U"2", k).size, 7.0f) << k;
  EXPECT_FLOAT_EQ(FormatOf(U"y").size, 10.5f);
}

TEST_F(InsertTest, ScriptReductionStaysInsideTheNewField) {
  // The same group text elsewhere in the document keeps its size.
  Add("before \\S(2) ");
  const int at = Doc().Content().End() - 1;
  Add(" after \\S(2)");
  Select(at, at);
  qformula::InsertEqFormula("x^2");
  EXPECT_EQ(Text(), "before \\S(2) {EQ x\\S(2)} after \\S(2)");
  EXPECT_FLOAT_EQ(FormatOf(U"2", 0).size, 10.5f);
  EXPECT_FLOAT_EQ(FormatOf(U"2", 1).size, 7.0f);
  EXPECT_FLOAT_EQ(FormatOf(U"2", 2).size, 10.5f);
}

TEST_F(InsertTest, MergedSignsAndTheirFonts) {
  qcore::Prefs().EmbellishFormula = true;
  struct Case {
    std::string formula;
    std::u32string sign;
    std::string font;
    std::string code;
  };
  const Case cases[] = {
      {"a<>b", U"≠", "宋体", "EQ a≠b"},
      {"a+-b", U"±", "宋体", "EQ a±b"},
      {"a-+b", std::u32string(1, char32_t{0xF06D}), "Euclid Extra", "EQ a\xEF\x81\xAD" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    Doc().Content().Delete();
    Select(0, 0);
    qformula::InsertEqFormula(c.formula);
    EXPECT_EQ(Code(), c.code);
    const qword::CharFormat f = FormatOf(c.sign);
    EXPECT_EQ(f.fontName, c.font);
    EXPECT_FALSE(f.italic);
    // The letter after the merged sign moved into its place unexamined.
    EXPECT_FALSE(FormatOf(U"b").italic);
    EXPECT_TRUE(FormatOf(U"a").italic);
  }
}

TEST_F(InsertTest, GreekLettersComeBackInSymbolWithOrWithoutEmbellishment) {
  for (bool embellish : {true, false}) {
    SCOPED_TRACE(embellish);
    qcore::Prefs().EmbellishFormula = embellish;
    Doc().Content().Delete();
    Select(0, 0);
    qformula::InsertEqFormula("@a/2");
    EXPECT_EQ(Code(), "EQ \\F(a,2)");
    const qword::CharFormat a = FormatOf(U"a");
    EXPECT_EQ(a.fontName, "Symbol");
    EXPECT_EQ(a.italic, embellish);
  }
}

// The character after a merged pair is passed over by the styling; a Greek
// letter standing there still comes back, and the letters after it keep theirs.
TEST_F(InsertTest, GreekLetterRightAfterAMergedPairStillComesBack) {
  qcore::Prefs().EmbellishFormula = true;
  struct Case {
    std::string code;
    std::string shown;
    std::vector<std::pair<std::u32string, bool>> symbolItalic;  // letters in Symbol, and whether italic
  };
  const Case cases[] = {
      {"EQ @a<>@b+@c", "EQ a≠b＋c", {{U"a", true}, {U"b", false}, {U"c", true}}},
      {"EQ x+-@q=pi@w", "EQ x±q＝pw", {{U"q", false}, {U"p", true}, {U"w", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Doc().Content().Delete();
    Select(0, 0);
    qformula::InsertEqField(c.code);
    EXPECT_EQ(Code(), c.shown);
    for (const auto& [letter, italic] : c.symbolItalic) {
      const qword::CharFormat f = FormatOf(letter);
      EXPECT_EQ(f.fontName, "Symbol") << qword::ToUtf8(letter);
      EXPECT_EQ(f.italic, italic) << qword::ToUtf8(letter);
    }
  }
}

TEST_F(InsertTest, ArcAndVectorSignsAreScaledToTheirOperand) {
  qcore::Prefs().EmbellishFormula = true;
  struct Case {
    std::string code;
    std::u32string sign;
    int scaling;
  };
  const Case cases[] = {
      {"EQ \\o\\ac(\\S\\UP7(→),A)", U"→", 100},   {"EQ \\o\\ac(\\S\\UP7(→),AB)", U"→", 150},
      {"EQ \\o\\ac(\\S\\UP7(→),ABC)", U"→", 200}, {"EQ \\o\\ac(\\S\\UP7(⌒),A)", U"⌒", 150},
      {"EQ \\o\\ac(\\S\\UP7(⌒),AB)", U"⌒", 150},  {"EQ \\o\\ac(\\S\\UP7(⌒),ABC)", U"⌒", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Doc().Content().Delete();
    Select(0, 0);
    qformula::InsertEqField(c.code);
    const qword::CharFormat f = FormatOf(c.sign);
    EXPECT_FLOAT_EQ(f.size, 10.0f);
    EXPECT_EQ(f.scaling, c.scaling);
  }
}

TEST_F(InsertTest, TrailingBlankOfTheCodeGoesOnlyWithEmbellishment) {
  for (bool embellish : {true, false}) {
    qcore::Prefs().EmbellishFormula = embellish;
    Doc().Content().Delete();
    Select(0, 0);
    qformula::InsertEqField("EQ \\F(a,b) ");
    EXPECT_EQ(Code(), embellish ? "EQ \\F(a,b)" : "EQ \\F(a,b) ");
  }
}

TEST_F(InsertTest, OddCodesStillGiveTheirField) {
  qcore::Prefs().EmbellishFormula = true;
  struct Case {
    std::string code;
    int messages;  // "\\S" without a bracket group is told by the group scan
    std::string field;
  };
  const Case cases[] = {
      {"EQ x\\S", 1, "EQ x\\S"},
      {"EQ x\\S\\UP6", 1, "EQ x\\S\\UP6"},
      {"EQ @", 0, "EQ"},  // a marker without its letter; the code's end blank goes
      {"EQ →", 0, "EQ →"},
      {"EQ a⌒", 0, "EQ a⌒"},
      {"EQ a<", 0, "EQ a＜"},
      {"EQ x\\S(", 0, "EQ x\\S("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Doc().Content().Delete();
    Select(0, 0);
    for (int i = 0; i < c.messages; ++i) prompter->AnswerMsgBox(qui::kOK);
    const size_t before = prompter->calls().size();
    qformula::InsertEqField(c.code);
    EXPECT_EQ(prompter->calls().size() - before, static_cast<size_t>(c.messages));
    ASSERT_EQ(FieldCount(), 1);
    EXPECT_EQ(Code(), c.field);
    EXPECT_TRUE(app->ScreenUpdating());
  }
}

TEST_F(InsertTest, UnbalancedBracketsOnlyTellTheUser) {
  Select(Add("(a/b"));
  prompter->AnswerMsgBox(qui::kOK);
  qformula::InsertEqFormula("(a/b");
  EXPECT_EQ(FieldCount(), 0);
  EXPECT_EQ(Text(), "(a/b");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Quorblex|您输入的表达式括号不匹配，请检查您的输入"});
}

// ---- gs ----------------------------------------------------------------------

TEST_F(InsertTest, GsWritesScriptFormattingAsMarkupBeforeConverting) {
  struct Case {
    std::string text;
    int scriptFrom, scriptTo;
    bool super;
    std::string markup;
    std::string code;
  };
  const Case cases[] = {
      {"x2", 1, 2, true, "x^(2)", "EQ x\\S\\UP6(2)"},
      {"a1", 1, 2, false, "a_(1)", "EQ a\\S\\DO(1)"},
      {"x2y", 1, 2, true, "x^(2)y", "EQ x\\S\\UP6(2)y"},
      {"x23", 1, 3, true, "x^(23)", "EQ x\\S\\UP6(23)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Doc().Content().Delete();
    qword::Range r = Add(c.text);
    qword::Range script = Doc().Range(r.Start() + c.scriptFrom, r.Start() + c.scriptTo);
    if (c.super) {
      script.Font().SetSuperscript(-1);
    } else {
      script.Font().SetSubscript(-1);
    }
    qword::Range markup = Doc().Range(r.Start(), r.End());
    qformula::ScriptFormattingToMarkup(markup);
    EXPECT_EQ(Text(), c.markup);
    EXPECT_EQ(Sel().Text(), c.markup);
    EXPECT_EQ(Doc().Range(0, Doc().Content().End()).Font().Superscript(), 0);

    Doc().Content().Delete();
    r = Add(c.text);
    script = Doc().Range(r.Start() + c.scriptFrom, r.Start() + c.scriptTo);
    c.super ? script.Font().SetSuperscript(-1) : script.Font().SetSubscript(-1);
    Select(r.Start(), r.End() + 1);  // with the paragraph mark
    EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
    EXPECT_EQ(Text(), "{" + c.code + "}");
    EXPECT_EQ(Doc().Data().main.paragraphs.size(), 1u);
  }
}

TEST_F(InsertTest, GsConvertsEachPartSeparatedBySemicolons) {
  Select(Add("a/b;c/d"));
  EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
  EXPECT_EQ(Text(), "{EQ \\F(a,b)} {EQ \\F(c,d)} ");

  // A part with unbalanced brackets is told and stays as typed.
  Doc().Content().Delete();
  Select(Add("(a/b;c/d"));
  prompter->AnswerMsgBox(qui::kOK);
  EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
  EXPECT_EQ(Text(), "(a/b {EQ \\F(c,d)} ");
  Doc().Content().Delete();
  Select(Add("a/b;(c"));
  prompter->AnswerMsgBox(qui::kOK);
  EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
  EXPECT_EQ(Text(), "{EQ \\F(a,b)} (c ");
}

TEST_F(InsertTest, GsWithMathTypeMakesOneEquationOfTheLatex) {
  qcore::Prefs().blMathType = true;
  Add("x ");
  qword::Range r = Add("a/b;c/d");
  Select(r);
  EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
  // The whole text went as one formula: the host's TeX toggle made one
  // equation of the typed LaTeX, both fractions in it.
  const qword::Story& main = Doc().Data().main;
  EXPECT_EQ(Text(), "x \x01");
  ASSERT_EQ(main.inlines.size(), 1u);
  const std::string& omml = main.inlines[0].raw;
  EXPECT_EQ(omml.rfind("<m:oMath>", 0), 0u) << omml;
  size_t fractions = 0;
  for (size_t at = omml.find("<m:f>"); at != std::string::npos; at = omml.find("<m:f>", at + 1)) ++fractions;
  EXPECT_EQ(fractions, 2u) << omml;
  EXPECT_NE(omml.find(";"), std::string::npos) << omml;
  EXPECT_TRUE(app->ScreenUpdating());

  // A MathType that is there gets the selected text.
  std::string seen;
  app->RegisterMacro(qformula::kMathTypeTexToggle, [&] { seen = app->Selection().Text(); });
  Doc().Content().Delete();
  Select(Add("x^2"));
  EXPECT_TRUE(Ends(qformula::ConvertSelectionToFormula));
  EXPECT_EQ(seen, Text());
  EXPECT_EQ(seen.front(), '$');
}

TEST_F(InsertTest, GsWithTooLittleSelectedOpensTheDialog) {
  qword::Range r = Add("a");
  Select(r);
  EXPECT_FALSE(Ends(qformula::ConvertSelectionToFormula));
  ASSERT_NE(qformula::CurrentFrmGS(), nullptr);
  EXPECT_TRUE(qformula::CurrentFrmGS()->isVisible());
  EXPECT_EQ(Text(), "a");
  qformula::CurrentFrmGS()->EndProgram = [] {};
  delete qformula::CurrentFrmGS();
}

// ---- mhgs --------------------------------------------------------------------

TEST_F(InsertTest, BeautifierRestylesTheSelectionOnly) {
  Add("keep 3+x ");
  qword::Range r = Add("2x+1 >= 0");
  Add(" keep");
  Select(r);
  EXPECT_TRUE(Ends(qformula::BeautifyFormulas));
  EXPECT_EQ(Text(), "keep 3+x 2x＋1 ≥ 0 keep");
  EXPECT_EQ(FormatOf(U"x", 1).fontName, "Times New Roman");
  EXPECT_TRUE(FormatOf(U"x", 1).italic);
  EXPECT_FALSE(FormatOf(U"2").italic);
  EXPECT_FALSE(FormatOf(U"x", 0).italic);
  EXPECT_FALSE(FormatOf(U"k", 0).italic);
  EXPECT_TRUE(app->ScreenUpdating());
}

TEST_F(InsertTest, BeautifierWithoutSelectionTakesThePageAndFieldCodes) {
  Add("a-b ");
  Select(Doc().Content().End() - 1, Doc().Content().End() - 1);
  qformula::InsertEqFormula("@a+x");
  Add(" c");
  Select(1, 1);
  EXPECT_TRUE(Ends(qformula::BeautifyFormulas));
  EXPECT_EQ(Text(), "a－b {EQ a＋x} c");
  EXPECT_TRUE(FormatOf(U"c").italic);
  EXPECT_TRUE(FormatOf(U"x").italic);
  // The Greek letter stays a Greek letter.
  EXPECT_EQ(FormatOf(U"a", 1).fontName, "Symbol");
  EXPECT_EQ(FormatOf(U"a", 0).fontName, "Times New Roman");
  EXPECT_FALSE(FieldAt(1).ShowCodes());
}

// ---- symbol fields -----------------------------------------------------------

TEST_F(InsertTest, BracesBecomeFieldsInnermostFirst) {
  Add("label: ");
  qword::Range r = Add("{EQ \\F(@a,2)}");
  Add(" rest");
  qword::Range rng = Doc().Range(r.Start(), r.End());
  qformula::InsertSymbolFieldText(rng);
  EXPECT_EQ(Text(), "label: {EQ \\F({ SYMBOL 97\\f \"symbol\"},2)} rest");
  ASSERT_EQ(FieldCount(), 2);
  EXPECT_TRUE(FormatOf(U"S").italic);   // the lone SYMBOL field
  EXPECT_FALSE(FormatOf(U"E").italic);  // the EQ field around it
  EXPECT_TRUE(app->ScreenUpdating());
}

TEST_F(InsertTest, SymbolFieldTextMarkersInOrderAndPlainText) {
  qword::Range r = Add("@a+@a=@b");
  qword::Range rng = Doc().Range(r.Start(), r.End());
  qformula::InsertSymbolFieldText(rng);
  // One SYMBOL field per marker, in text order.
  EXPECT_EQ(Text(), "{ SYMBOL 97\\f \"symbol\"}＋{ SYMBOL 97\\f \"symbol\"}＝{ SYMBOL 98\\f \"symbol\"}");
  EXPECT_EQ(FieldCount(), 3);

  // Neither braces nor markers: the operators alone.
  Doc().Content().Delete();
  r = Add("a+b>=c");
  rng = Doc().Range(r.Start(), r.End());
  qformula::InsertSymbolFieldText(rng);
  EXPECT_EQ(Text(), "a＋b≥c");
  EXPECT_EQ(FieldCount(), 0);

  Doc().Content().Delete();
  r = Add("{EQ @a}");
  rng = Doc().Range(r.Start(), r.End());
  qformula::InsertSymbolFieldText(rng);
  EXPECT_EQ(Text(), "{EQ { SYMBOL 97\\f \"symbol\"}}");
  EXPECT_EQ(FieldCount(), 2);
}

TEST_F(InsertTest, SymbolFieldsInATextBoxLabel) {
  // The graph writer's tick labels: a text box whose text is the label.
  qword::ShapeItem box = Doc().Shapes().AddTextbox(qword::msoTextOrientationHorizontal, 100, 100, 80, 30);
  qword::Range start = box.TextFrame().TextRange().Characters(1);
  start.Collapse(qword::wdCollapseStart);
  start.SetText("{EQ \\F(@p,2)-1}");
  qword::Range label = box.TextFrame().TextRange();
  qformula::InsertSymbolFieldText(label);
  const qword::Shape* shape = nullptr;
  for (const qword::Shape& sh : Doc().Data().shapes)
    if (sh.id == box.Id()) shape = &sh;
  ASSERT_NE(shape, nullptr);
  const qword::Story& story = shape->textFrame.story;
  EXPECT_EQ(qword::FindFields(story).size(), 2u);
  std::u32string seen;
  for (char32_t c : story.text) seen += c == qword::kFieldBegin ? U'{' : c == qword::kFieldEnd ? U'}' : c;
  EXPECT_EQ(qword::ToUtf8(seen), "{EQ \\F({ SYMBOL 112\\f \"symbol\"},2)－1}\r");
  EXPECT_EQ(story.paragraphs.size(), 1u);
  // The main text is untouched.
  EXPECT_EQ(Text(), "");
}

}  // namespace
