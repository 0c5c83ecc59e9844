#pragma once
// frmDot2: point labels placed by mouse. It has no window of its own: the
// next label floats at the pointer inside the document window, which hands
// each click on the pages back as a page and a page point. A left click
// places the label there and moves on to the next one of the series; a right
// click ends the mode and gives frmDot back (or closes it, saving its row).
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "charts/point_labels.h"
#include "platform/word/view_channel.h"

namespace qcharts {

inline constexpr const char* kNoDocumentWindow = "文档窗口没有打开，请先打开文档窗口再用鼠标定位标注！";

// What the mouse mode reads of frmDot and does to it when it ends.
struct PointLabelDialog {
  std::function<int()> kind;  // 0 to 5; 0 when none is set
  std::function<PointLabelInputs()> inputs;
  std::function<std::string()> sizeText;
  std::function<int()> color;
  // The mode ended: by a right click (true), or because the document window
  // went (false).
  std::function<void(bool rightClick)> ended;
};

// Where a label's box goes for a click: its top left corner the box's size
// above and to the left of the click, in whole points of the clicked page.
// Nothing for a click outside every page.
struct LabelSpot {
  int page = 1;
  int left = 0, top = 0;
  bool operator==(const LabelSpot&) const = default;
};
std::optional<LabelSpot> LabelSpotOf(const qword::PointerClick& click, QSizeF box);

// The floating label's box for a text at a font size, in points: it sizes
// itself to the text in whole pixels of the screen.
QSizeF FloatingLabelBox(const std::string& text, float size);

class FrmDot2 {
 public:
  explicit FrmDot2(PointLabelDialog dialog);
  ~FrmDot2();

  // Shows the mode anew (Form_Load): the series starts at its first label,
  // and the label floats at the pointer in the document window. Throws
  // qrt::RuntimeError when no document window can be reached.
  void Show(const std::string& channelPath = qword::ViewChannelPath());
  bool IsShown() const { return view_ != nullptr; }
  // Ends the mode: the label goes and the pointer is the window's again.
  void Unload();

  int LabelCounter() const { return LabelCounter_; }
  // The floating label's text (Label1's caption) and its box in points,
  // kept at the first label's size while the mode lasts.
  const std::string& Caption() const { return caption_; }
  QSizeF Box() const { return box_; }
  std::string NextLabelText() const;
  // One label box at (x, y) points on `page`, formatted by the kind that is
  // set now.
  void DrawPoint(int x, int y, const std::string& text, int page);
  void Form_MouseButton(const qword::PointerClick& click);

 private:
  void SendLabel();

  PointLabelDialog dialog_;
  std::unique_ptr<qword::ChannelConnection> view_;
  int LabelCounter_ = 1;
  std::string caption_;
  QSizeF box_;
};

}  // namespace qcharts
