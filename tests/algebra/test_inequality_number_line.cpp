// The inequality's number line drawn by the real number-line dialog, unseen:
// the interval is drawn even when that dialog remembers "仅画数轴".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "algebra/frm_inequality.h"
#include "core/database.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

class InequalityNumberLineTest : public formulatest::FormulaDocTest {};

TEST_F(InequalityNumberLineTest, TheIntervalIsDrawnWhateverTheAxisOnlySettingSays) {
  // The number-line dialog's remembered row: range, length, axis only ticked.
  qcore::OpenDatabase();
  qcore::DbConnection().Execute("update record set data=? where id=?",
                                {qdb::Variant("-5@@5@@8@@ 1@@0@@1@@1"), qdb::Variant(9)});
  qcore::CloseDatabase();

  qalgebra::NumberLineRequest request;
  request.xmin = "-1";
  request.xmax = "4";
  request.a = "3";
  request.kind = qalgebra::NumberLineRequest::kBigThanA;
  EXPECT_TRUE(Ends([&] { qalgebra::NumberLineTool()(request); }));

  EXPECT_TRUE(prompter->calls().empty());
  const std::vector<qword::Shape>& shapes = Doc().Data().shapes;
  ASSERT_EQ(shapes.size(), 1u);
  std::vector<std::string> roles;
  for (const qword::Shape& c : shapes[0].children) roles.push_back(c.name.substr(0, c.name.find("：")));
  EXPECT_EQ(std::count(roles.begin(), roles.end(), "数轴"), 1);
  EXPECT_EQ(std::count(roles.begin(), roles.end(), "区间曲线"), 1);
}

}  // namespace
