#pragma once
// The small window in which the host shows the toolbars of the attached
// templates: its buttons run their macros (customizations.h), each of which
// starts the main program with one command word, as the macros do in Word.
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <functional>
#include <string>
#include <vector>

#include "platform/word/model.h"

namespace qword {

// One button of the window: its caption and the command line it starts
// (empty when its macro is unknown), or the action it runs.
struct ToolbarButton {
  std::string caption;
  std::vector<std::string> command;
  // Run in this process instead of starting the command, when set.
  std::function<void()> run;
};

// The buttons of the bars that templates put in the host (bars with a
// context), in bar and control order; a control's macro is looked up in the
// template the bar came from. program is the main program's path.
std::vector<ToolbarButton> ToolbarButtons(const HostState& host, const std::string& program);

// The window: the buttons in rows as wide as the window, so that each one
// can be reached however narrow it is; a click runs the button's command.
// It opens as wide as its buttons but never wider than the screen.
class ToolbarWindow : public QRasterWindow {
 public:
  using Launcher = std::function<void(const std::vector<std::string>&)>;
  ToolbarWindow(std::vector<ToolbarButton> buttons, Launcher launch);
  // The button under a point of the window, -1 for none.
  int ButtonAt(QPoint p) const;
  QRect ButtonRect(int index) const;
  // The height the buttons need at that width.
  int HeightForWidth(int width) const;
  // The row of buttons drawn into an image as the window shows it (the
  // window's own surface cannot be grabbed when it sits inside another).
  void Render(QImage& into) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Paint(QPainter& painter) const;
  // The buttons' places at that width: left to right, a new row when the
  // next one would cross the right edge.
  std::vector<QRect> Arrange(int width) const;
  std::vector<ToolbarButton> buttons_;
  std::vector<int> widths_;
  Launcher launch_;
};

// Shows the window until it is closed. launch starts a command line
// (default: a new process, not waited for). Returns the exit code.
int RunToolbarWindow(const std::vector<ToolbarButton>& buttons,
                     std::function<void(const std::vector<std::string>&)> launch = {});

}  // namespace qword
