#pragma once
// frmKT: the flow-chart dialog. Its document frame holds a document made
// from the flow-chart template with an empty canvas; four buttons add boxes
// to the canvas, the frame's own toolbar draws lines and arrows between
// them, and "插入Word" pastes the whole canvas into the user's document at
// its insertion point. Closing the dialog ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class frmKT;
}

namespace qcharts {

// What the dialog asks of the document frame that shows the chart.
class FlowChartFrame {
 public:
  virtual ~FlowChartFrame() = default;
  // Opens the file beside the user's document (which stays the active one);
  // its full name. Fails with the runtime's error.
  virtual std::string Open(const std::string& path) = 0;
  virtual void PrintLayout() = 0;
  // The frame's toolbars: just these, and only in the frame.
  virtual void ShowOnlyToolbars(const std::vector<std::string>& names) = 0;
  virtual void RegisterAction(const std::string& macro, std::function<void()> action) = 0;
  // The next drag in the frame draws a line, or an arrow.
  virtual void StartDrawing(bool arrow) = 0;
  // The document leaves the host unsaved.
  virtual void Close() = 0;
};

class FrmKT : public QWidget {
 public:
  // The dialog's own document frame, or the one given.
  explicit FrmKT(std::unique_ptr<FlowChartFrame> frame = nullptr);
  ~FrmKT() override;

  std::function<void()> EndProgram;

  // Opens the template in the frame and makes the canvas; false when the
  // tool could not start (the user was told and the program ended).
  bool Form_Load();
  void cmdKT_Click(int index);
  void cmdInser2Word_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Refuse(const std::string& message);
  void Form_Unload();

  std::unique_ptr<Ui::frmKT> ui_;
  std::unique_ptr<FlowChartFrame> frame_;
  bool unloaded_ = false;
};

void ShowKT();

}  // namespace qcharts
