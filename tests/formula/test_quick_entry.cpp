// The worked cases of both quick-entry converters, from one table: each row
// is checked under every setting of the two options it holds under.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/preferences.h"
#include "formula/eq_code.h"
#include "formula/latex_code.h"
#include "platform/runtime/utf8.h"

namespace {

constexpr const char* kTable = QUORBLEX_TEST_DATA "/formula/quick_entry_cases.tsv";
constexpr const char* kNone = "n/a";

struct Row {
  int line = 0;
  std::string input;
  std::string settings;
  std::string eq;
  std::string latex;
  // Bit k set: the row holds under setting k (bit 0 of k: blFS, bit 1: blPLZH).
  unsigned holds = 0;
};

qformula::QuickEntryOptions Setting(unsigned k) { return {(k & 1u) != 0, (k & 2u) != 0}; }

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
    cells.push_back(line.substr(from, tab - from));
    from = tab + 1;
  }
  cells.push_back(line.substr(from));
  return cells;
}

// The settings a row names, as a set of the four; 0 for a word the table does
// not know.
unsigned Holds(const std::string& settings) {
  if (settings == "any") return 0xF;
  if (settings.empty()) return 0;
  unsigned holds = 0xF;
  std::istringstream words(settings);
  for (std::string w; words >> w;) {
    const bool clear = !w.empty() && w[0] == '!';
    const std::string flag = clear ? w.substr(1) : w;
    const unsigned bit = flag == "fs" ? 1u : flag == "plzh" ? 2u : 0u;
    if (bit == 0) return 0;
    for (unsigned k = 0; k < 4; ++k) {
      if (((k & bit) != 0) == clear) holds &= ~(1u << k);
    }
  }
  return holds;
}

std::vector<Row> ReadTable() {
  std::ifstream in(kTable);
  std::vector<Row> rows;
  std::string line;
  int number = 0;
  bool header = true;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind('#', 0) == 0) continue;
    if (header) {
      header = false;
      continue;
    }
    const std::vector<std::string> cells = SplitTabs(line);
    Row r;
    r.line = number;
    if (cells.size() == 4) {
      r.input = cells[0];
      r.settings = cells[1];
      r.eq = cells[2];
      r.latex = cells[3];
      r.holds = Holds(r.settings);
    }
    rows.push_back(r);
  }
  return rows;
}

const std::vector<Row>& Table() {
  static const std::vector<Row> rows = ReadTable();
  return rows;
}

std::string Eq(const std::string& typed, unsigned k) {
  return qrt::ToUtf8(qformula::FormulaToEqCode(qrt::ToUtf32(typed), Setting(k)));
}
std::string Latex(const std::string& typed, unsigned k) {
  return qrt::ToUtf8(qformula::QuickEntryToLatex(qrt::ToUtf32(typed), Setting(k)));
}

// A mistake in the table would leave cases unchecked or checked twice.
TEST(QuickEntryTable, EveryRowIsWellFormedAndNoTwoRowsOfAnInputOverlap) {
  ASSERT_GT(Table().size(), 100u) << kTable;
  std::map<std::string, unsigned> covered;
  for (const Row& r : Table()) {
    EXPECT_NE(r.holds, 0u) << "line " << r.line << ": four cells and known settings expected";
    EXPECT_FALSE(r.eq == kNone && r.latex == kNone) << "line " << r.line << " checks nothing";
    unsigned& seen = covered[r.input];
    EXPECT_EQ(seen & r.holds, 0u) << "line " << r.line << " repeats a setting of \"" << r.input << "\"";
    seen |= r.holds;
  }
}

TEST(QuickEntryTable, BothConvertersGiveEveryWorkedCase) {
  int checks = 0;
  for (const Row& r : Table()) {
    for (unsigned k = 0; k < 4; ++k) {
      if ((r.holds & (1u << k)) == 0) continue;
      const std::string where = "line " + std::to_string(r.line) + " \"" + r.input + "\" blFS=" +
                                std::to_string(k & 1u) + " blPLZH=" + std::to_string((k >> 1) & 1u);
      if (r.eq != kNone) {
        EXPECT_EQ(Eq(r.input, k), r.eq) << where;
        ++checks;
      }
      if (r.latex != kNone) {
        EXPECT_EQ(Latex(r.input, k), r.latex) << where;
        ++checks;
      }
    }
  }
  EXPECT_GT(checks, 400);
}

// The UTF-8 forms other tools call take their options from the preferences
// and give what the options give.
TEST(QuickEntryTable, UtfEightFormsReadThePreferences) {
  const qcore::Preferences saved = qcore::Prefs();
  for (unsigned k = 0; k < 4; ++k) {
    qcore::Prefs().blFS = (k & 1u) != 0;
    qcore::Prefs().blPLZH = (k & 2u) != 0;
    for (const char* typed : {"a/b+A(5,3)", "x^(1/2)-C(n,m)"}) {
      EXPECT_EQ(qformula::FormulaToEqCode(typed), Eq(typed, k)) << typed << " " << k;
      EXPECT_EQ(qformula::QuickEntryToLatex(typed), Latex(typed, k)) << typed << " " << k;
      qformula::ResetLatexMarks();
      EXPECT_EQ(qformula::RestoreScriptMarks(qformula::FormulaToLatex(typed)), Latex(typed, k)) << typed << " " << k;
    }
  }
  qcore::Prefs() = saved;
}

}  // namespace
