// The conic tabs reach the dialog through their registration.
#include "graph/conics/services.h"
#include "tests/graph/conics/conics_fixture.h"

namespace conicstest {
namespace {

class ConicRegistration : public TabTest {};

TEST_F(ConicRegistration, FourTabsAtTheirPlaces) {
  qgraph::RegisterConicTabs();
  struct Want {
    int index;
    const char *caption, *kind;
  };
  const Want want[] = {{8, "圆", "yuan"}, {9, "椭圆", "ty"}, {10, "双曲线", "sqx"}, {11, "抛物线", "pwx"}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.index);
    const auto* it = graphtabtest::RegisteredAt(w.index);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->caption, w.caption);
    ASSERT_NE(it->kind, nullptr);
    EXPECT_STREQ(it->kind->code, w.kind);
  }
  const char* okButtons[] = {"cmdOK_Y", "cmdOK_TY", "cmdOK_SQX", "cmdOK_PWX"};
  int i = 0;
  // The button names are paired with the tabs by position, so this also requires the four tabs to
  // stand in index order. Places below 8 are skipped, and the ASSERT keeps the index inside the
  // array if more tabs turn up.
  for (const auto& t : qgraph::RegisteredGraphTabs()) {
    if (t.index < 8) continue;
    ASSERT_LT(i, 4);
    auto made = t.make(dialog, nullptr);
    EXPECT_NE(made->Page()->findChild<QPushButton*>(okButtons[i++]), nullptr) << t.caption;
  }
  EXPECT_EQ(i, 4);
}

}  // namespace
}  // namespace conicstest
