#include "charts/settings_row.h"

#include "core/database.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

std::string JoinSettings(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += "@@";
    for (char c : values[i]) {
      if (c == '@' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitSettings(const std::string& data) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\\' && i + 1 < data.size() && (data[i + 1] == '@' || data[i + 1] == '\\')) {
      out.back() += data[++i];
    } else if (c == '@' && i + 1 < data.size() && data[i + 1] == '@') {
      out.emplace_back();
      ++i;
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> ReadSettingsRow(int id) {
  qcore::OpenDatabase();
  qdb::Recordset& rs = qcore::DbRecordset();
  if (rs.State() != 0) rs.Close();
  rs.Open("select data from  record  where id=?", qcore::DbConnection(), std::vector<qdb::Variant>{qdb::Variant(id)}, 1, 2);
  std::optional<std::vector<std::string>> values;
  if (!rs.Eof()) {
    const qdb::Variant v = rs.Fields("data").Value();
    const std::string data = v.IsNull() ? std::string() : v.AsText();
    if (!data.empty()) values = SplitSettings(data);
  }
  rs.Close();
  return values;
}

void WriteSettingsRow(int id, const std::vector<std::string>& values) {
  qcore::OpenDatabase();
  qdb::Recordset& rs = qcore::DbRecordset();
  if (rs.State() != 0) rs.Close();
  rs.Open("select * from  record where id=?", qcore::DbConnection(), std::vector<qdb::Variant>{qdb::Variant(id)}, 1, 2);
  rs.MoveFirst();
  rs.Fields("Date").SetValue(qdb::Variant(qrt::DateText()));
  rs.Fields("Time").SetValue(qdb::Variant(qrt::TimeText()));
  rs.Fields("Data").SetValue(qdb::Variant(JoinSettings(values)));
  rs.Update();
  rs.Close();
}

}  // namespace qcharts
