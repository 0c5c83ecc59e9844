#include "core/config_word.h"

#include <string>

#include "core/database.h"
#include "core/error_report.h"
#include "core/preferences.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

void ApplyRow(const std::string& key, qdb::Recordset& rows) {
  Preferences& p = Prefs();
  auto flag = [&] { return rows.Fields("blvalue").Value().AsBool(); };
  auto whole = [&] { return qrt::CInt(rows.Fields("intvalue").Value().AsDouble()); };
  if (key == "EmbedTrueTypeFonts") {
    if (flag()) {
      qword::Doc doc = WordApp().ActiveDocument();
      doc.SetEmbedTrueTypeFonts(true);
      doc.SetSaveSubsetFonts(true);
      doc.SetDoNotEmbedSystemFonts(true);
      doc.SetSaved(false);
    }
  } else if (key == "AutoCreateNewDrawings") {
    const bool v = flag();
    WordApp().Options().autoCreateNewDrawings = v;
  } else if (key == "CorrectSentenceCaps") {
    const bool v = flag();
    WordApp().AutoCorrect().SetCorrectSentenceCaps(v);
  } else if (key == "AutoFormatMatchParentheses") {
    const bool v = flag();
    WordApp().Options().autoFormatMatchParentheses = v;
  } else if (key == "EmbellishFormula") {
    p.EmbellishFormula = flag();
  } else if (key == "blMathType") {
    p.blMathType = flag();
  } else if (key == "blFS") {
    p.blFS = flag();
  } else if (key == "blPLZH") {
    p.blPLZH = flag();
  } else if (key == "intK") {
    const int16_t v = whole();
    p.intK = v == 0 ? int16_t{5} : v;
  } else if (key == "intKD") {
    const int16_t v = whole();
    p.intKD = v == 0 ? int16_t{8} : v;
  } else if (key == "blYkdLeft") {
    p.blYkdLeft = flag();
  } else if (key == "blYtxtLeft") {
    p.blYtxtLeft = flag();
  } else if (key == "blXkdUp") {
    p.blXkdUp = flag();
  } else if (key == "blXtxtUp") {
    p.blXtxtUp = flag();
  } else if (key == "blAutoKD") {
    p.blAutoKD = flag();
  } else if (key == "blInlineShape") {
    p.blInlineShape = flag();
  }
}

}  // namespace

void ApplyConfigRows(qdb::Recordset& rows) {
  if (rows.RecordCount() != 0) {
    while (!rows.Eof()) {
      int id = 0;
      try {
        id = static_cast<int>(rows.Fields("Id").Value().AsInteger());
        // Keys compare exactly: another letter case is another key.
        ApplyRow(rows.Fields("cName").Value().AsText(), rows);
      } catch (const qrt::RuntimeError& e) {
        // One refused option (no document open, say) must not cost the
        // preferences of the rows after it.
        ReportError(e, LineText("ConfigWord", id));
      }
      rows.MoveNext();
    }
  }
}

void ConfigWord() {
  try {
    OpenDatabase();
    qdb::Recordset& rs = DbRecordset();
    if (rs.State() == qdb::adStateOpen) rs.Close();
    rs.Open("select * from  config  order by id asc", DbConnection(), qdb::adOpenKeyset, qdb::adLockPessimistic);
    ApplyConfigRows(rs);
    CloseDatabase();
  } catch (const qrt::RuntimeError& e) {
    ReportError(e, LineText("ConfigWord", 0));
  }
  // The graph writer divides by both; a missing row must not leave them 0.
  if (Prefs().intK == 0) Prefs().intK = 5;
  if (Prefs().intKD == 0) Prefs().intKD = 8;
}

}  // namespace qcore
