#pragma once
// The whole graph dialog with the real conic tabs in place of the test tab.
#include <cstdint>
#include <memory>

#include "graph/conics/services.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"

namespace graphtest {

class ConicDialogTest : public GraphDialogTest {
 protected:
  void SetUp() override {
    GraphDialogTest::SetUp();
    form.reset();
    qgraph::RegisterConicTabs();
    form = std::make_unique<qgraph::FrmGraph>();
    form->EndProgram = [this] { ++ends; };
    form->show();
  }
  void SelectTab(int index) { Control<QTabWidget>("SSTab1")->setCurrentIndex(index); }
  // A click on the colour swatch, the colour dialog answering `c`.
  void PickColor(qgraph::Rgb c) {
    prompter->AnswerColor(static_cast<uint32_t>(c));
    QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  }
};

}  // namespace graphtest
