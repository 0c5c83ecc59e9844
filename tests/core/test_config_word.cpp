#include <gtest/gtest.h>

#include "core/config_word.h"
#include "core_fixture.h"

namespace {

using coretest::CoreTest;

class ConfigWordTest : public CoreTest {
 protected:
  // Runs statements on config.mdb before the preferences are read.
  void Sql(const std::string& sql, const std::vector<qdb::Variant>& params = {}) {
    qcore::OpenDatabase();
    qcore::DbConnection().Execute(sql, params);
    qcore::CloseDatabase();
  }
  void SetRow(const std::string& key, bool bl, int value) {
    Sql("update config set blvalue=?, intvalue=? where cName=?", {qdb::Variant(bl), qdb::Variant(value), key});
  }
};

TEST_F(ConfigWordTest, ShippedRowsSetPreferencesAndWordOptions) {
  qword::Application& app = Attached();
  const qcore::Preferences& p = qcore::Prefs();
  EXPECT_TRUE(p.EmbellishFormula);
  EXPECT_FALSE(p.blMathType);
  EXPECT_EQ(p.intK, 5);
  EXPECT_EQ(p.intKD, 8);
  EXPECT_TRUE(p.blYtxtLeft);
  EXPECT_TRUE(p.blXkdUp);
  EXPECT_FALSE(p.blXtxtUp);
  const qword::DocumentOptions& o = app.ActiveDocument().Data().options;
  EXPECT_TRUE(o.embedTrueTypeFonts);
  EXPECT_TRUE(o.saveSubsetFonts);
  EXPECT_TRUE(o.doNotEmbedSystemFonts);
  EXPECT_FALSE(app.Options().autoCreateNewDrawings);
  EXPECT_FALSE(app.AutoCorrect().CorrectSentenceCaps());
  EXPECT_FALSE(app.Options().autoFormatMatchParentheses);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(ConfigWordTest, WholeNumbersAndTheirDefaults) {
  struct Case {
    int intK, intKD;
    int16_t wantK, wantKD;
  };
  const Case cases[] = {{0, 0, 5, 8}, {3, 8, 3, 8}, {7, 0, 7, 8}, {-2, 12, -2, 12}};
  for (const Case& c : cases) {
    SetRow("intK", false, c.intK);
    SetRow("intKD", false, c.intKD);
    qcore::Prefs() = {};
    Attached();
    EXPECT_EQ(qcore::Prefs().intK, c.wantK) << c.intK;
    EXPECT_EQ(qcore::Prefs().intKD, c.wantKD) << c.intKD;
  }
}

TEST_F(ConfigWordTest, KeysCompareExactlyAndTheLastRowWins) {
  // The key in other letters is another key; the second row of a key wins.
  Sql("update config set cName='BLMATHTYPE', blvalue=1 where Id=13");
  Sql("insert into config values (20, 'blFS', 'quorblex', 1, 0)");
  Sql("insert into config values (21, 'blFS', 'quorblex', 0, 0)");
  Sql("insert into config values (22, 'blAutoKD', 'quorblex', 1, 0)");
  Attached();
  EXPECT_FALSE(qcore::Prefs().blMathType);
  EXPECT_FALSE(qcore::Prefs().blFS);
  EXPECT_TRUE(qcore::Prefs().blAutoKD);
}

TEST_F(ConfigWordTest, FontRowIsAChangeToTheDocument) {
  // The font options are saved with the document: setting them leaves it
  // with changes to save.
  host->RunWithDocument();
  host->app->ActiveDocument().SetSaved(true);
  qcore::Document_init();
  EXPECT_FALSE(host->app->ActiveDocument().Saved());
}

TEST_F(ConfigWordTest, FalseFontRowLeavesTheDocumentAsItWas) {
  SetRow("EmbedTrueTypeFonts", false, 0);
  host->RunWithDocument();
  host->app->ActiveDocument().Data().options.doNotEmbedSystemFonts = false;
  qcore::Document_init();
  const qword::DocumentOptions& o = host->app->ActiveDocument().Data().options;
  EXPECT_FALSE(o.embedTrueTypeFonts);
  EXPECT_FALSE(o.doNotEmbedSystemFonts);
}

TEST_F(ConfigWordTest, RefusedRowDoesNotCostTheRowsAfterIt) {
  // No document: the font row fails. It is reported once, and every
  // preference after it still applies.
  host->app = coretest::FakeHost::NewApp();
  host->running = true;
  prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
  qcore::Document_init();
  int configReports = 0;
  for (const auto& m : Messages())
    if (m.find("ConfigWord-->line 0") != std::string::npos) ++configReports;
  EXPECT_EQ(configReports, 1);
  EXPECT_TRUE(qcore::Prefs().EmbellishFormula);
  EXPECT_TRUE(qcore::Prefs().blYtxtLeft);
  EXPECT_EQ(qcore::Prefs().intK, 5);
  EXPECT_EQ(qcore::Prefs().intKD, 8);
  EXPECT_FALSE(host->app->AutoCorrect().CorrectSentenceCaps());
}

TEST_F(ConfigWordTest, EmptyTableLeavesFlagsClearAndUsableScales) {
  Sql("delete from config");
  Attached();
  const qcore::Preferences& p = qcore::Prefs();
  EXPECT_FALSE(p.EmbellishFormula || p.blMathType || p.blFS || p.blPLZH || p.blYkdLeft || p.blYtxtLeft ||
               p.blXkdUp || p.blXtxtUp || p.blAutoKD || p.blInlineShape);
  EXPECT_EQ(p.intK, 5);
  EXPECT_EQ(p.intKD, 8);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(ConfigWordTest, ValueOutOfRangeIsReportedForItsRowOnly) {
  Sql("update config set intvalue=40000 where cName='intK'");
  prompter->AnswerMsgBox(qui::kOK);
  Attached();
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].title, "错误号: 6");
  EXPECT_NE(prompter->calls()[0].prompt.find("ConfigWord-->line 7"), std::string::npos);
  EXPECT_EQ(qcore::Prefs().intK, 5);   // default, as no row set it
  EXPECT_EQ(qcore::Prefs().intKD, 8);  // the row after it applied
  EXPECT_TRUE(qcore::Prefs().blYtxtLeft);
}

}  // namespace
