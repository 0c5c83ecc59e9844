#pragma once
// A small stand-in for the graph dialog around one item tab: the model, the
// style controls' values, the multi-image box, the list clearing and the
// range question as the dialog asks it, with a scripted prompter answering.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "graph/dialog/graph_tab.h"
#include "graph/dialog/item_kinds.h"
#include "platform/ui/scripted_prompter.h"

namespace graphtabtest {

inline constexpr const char* kQuestion = "您所要绘制的函数图像将有部分超出当前坐标范围，您还要继续作图吗？";
inline constexpr const char* kInputErrorTitle = " 数据输入有误，请检查后重新输入";

// The tab registered at `index`, or nullptr.
inline const qgraph::GraphTabRegistration* RegisteredAt(int index) {
  const auto& tabs = qgraph::RegisteredGraphTabs();
  auto it = std::find_if(tabs.begin(), tabs.end(), [index](const auto& t) { return t.index == index; });
  return it == tabs.end() ? nullptr : &*it;
}

class FakeDialog : public qgraph::GraphDialogServices {
 public:
  FakeDialog() {
    model.GraphList.push_back(qgraph::kAxesItem);
    style.LineStyle = 2;
    style.LineWidth = 1.5f;
    style.LineColor = 0x0000FF;
  }
  qgraph::GraphModel& Model() override { return model; }
  qgraph::LineStyleFields CurrentStyle() const override { return style; }
  bool MultImage() const override { return multImage; }
  bool ConfirmRangeOverflow() override {
    const auto& m = model;
    if (m.ItemXFrom < m.ViewXMin || m.ItemXTo > m.ViewXMax || m.ItemYFrom < m.ViewYMin || m.ItemYTo > m.ViewYMax)
      return qui::CurrentPrompter().MsgBox(kQuestion, qui::kOKCancel) == qui::kCancel;
    return false;
  }
  void ClearList() override {
    ++clears;
    model.GraphList = {qgraph::kAxesItem};
  }
  void RedrawPreview() override { ++redraws; }

  qgraph::GraphModel model;
  qgraph::LineStyleFields style;
  bool multImage = true;
  int clears = 0, redraws = 0;
};

class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "graph_tab_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);
    qcore::Shared().ModeKey.clear();
  }
  void TearDown() override {
    tab.reset();
    qui::SetPrompter(nullptr);
  }
  // Makes the tab as the dialog does, and selects it (its reset runs).
  template <class Tab>
  void Open() {
    tab = std::make_unique<Tab>(dialog);
    tab->Reset();
  }
  template <class T>
  T* Control(const char* name) {
    T* c = tab->Page()->findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
  std::string TextOf(const char* name) { return Box(name)->text().toStdString(); }
  void Type(const char* name, const std::string& text) { Box(name)->setText(QString::fromStdString(text)); }
  void Tick(const char* name, bool on = true) { Control<QCheckBox>(name)->setChecked(on); }
  void Choose(const char* name) { Control<QRadioButton>(name)->click(); }
  void Press(const char* name) { Control<QPushButton>(name)->click(); }
  bool Hidden(const char* name) { return Control<QWidget>(name)->isHidden(); }
  // Re-opens item n of the kind with the given code in modify mode, as a
  // double click does.
  void ReopenInModify(const char* code, int16_t n) {
    dialog.model.ModifyMode = qgraph::kYes;
    dialog.model.ModifyIndex = n;
    dialog.model.ModifyKind = nullptr;
    for (const qgraph::KindDrawers& k : qgraph::ItemKinds())
      if (std::string(k.kind->code) == code) dialog.model.ModifyKind = k.kind;
    ASSERT_NE(dialog.model.ModifyKind, nullptr) << code;
    tab->Reset();
    tab->Reopen(n);
  }
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const auto& c : prompter->calls()) out.push_back(c.prompt);
    return out;
  }

  FakeDialog dialog;
  std::shared_ptr<qui::ScriptedPrompter> prompter;
  std::unique_ptr<qgraph::GraphTab> tab;
};

}  // namespace graphtabtest
