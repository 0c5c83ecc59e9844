// The line, inverse-proportion and power tabs reach the dialog through their
// registration.
#include "graph/functions/services.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace {

class LineTabsRegistration : public graphtabtest::TabTest {};

TEST_F(LineTabsRegistration, ThreeTabsAtTheirPlaces) {
  qgraph::RegisterFunctionTabs();
  struct Want {
    int index;
    const char *caption, *kind, *okButton;
  };
  // The places have a gap, index 3 being none of these three. Captions are compared exactly, with
  // the leading blank of the first.
  const Want want[] = {{1, " 直线", "zx", "cmdOK_ZX_0"},
                       {2, "反比例函数", "fblhs", "cmdOK_FBL_0"},
                       {4, "幂函数", "mi", "cmdOK_Pwoer"}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.index);
    const auto* it = graphtabtest::RegisteredAt(w.index);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->caption, w.caption);
    ASSERT_NE(it->kind, nullptr);
    EXPECT_STREQ(it->kind->code, w.kind);
    // Building the tab and finding its own OK button shows that the registration is tied to the
    // right class, which caption and kind code alone would not prove.
    auto made = it->make(dialog, nullptr);
    EXPECT_NE(made->Page()->findChild<QPushButton*>(w.okButton), nullptr);
  }
}

}  // namespace
