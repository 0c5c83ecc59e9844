#pragma once
// frmGraph: the function-graph dialog. It holds the graph model for its life,
// hosts the item tabs, keeps the item list, the style, view and point
// controls, previews the graph and draws it into the document.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/dialog/graph_tab.h"
#include "graph/model/model.h"
#include "graph/writer/services.h"

namespace qui {
class PictureBox;
}

namespace Ui {
class frmGraph;
}

namespace qgraph {

// Line1: the sample of the current colour, dash index and whole width.
class SampleLine : public QWidget {
 public:
  explicit SampleLine(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetColor(Rgb color);
  void SetDashIndex(int index);
  void SetWidth(int width);
  Rgb Color() const { return color_; }
  int DashIndex() const { return dash_; }
  int Width() const { return width_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Rgb color_ = 0;
  int dash_ = 0;
  int width_ = 1;
};

// What the dialog hands its model to: the preview of the picture box and the
// document writers. Each is called with the model as it stands.
struct GraphDrawers {
  // Clears the preview and draws every list line, then the tick labels.
  std::function<void(GraphModel&, qui::PictureBox& picture)> redrawPreview;
  // The graph's frame from the coordinate-system record; made before any
  // item, and handed to every writer of the insertion. nullopt draws nothing.
  std::function<std::optional<qgraphw::WordGeometry>(const CoordSystemRecord&)> pageFrame;
  // Draws one item of the list into the active document in the frame.
  std::function<void(const GraphModel&, const GraphItem& item, const qgraphw::WordGeometry& frame)> drawItem;
  // The tick labels of the last preview, after all items.
  std::function<void(const GraphModel&, const qgraphw::WordGeometry& frame)> drawTickLabels;
};
// The drawers a new dialog starts with.
GraphDrawers& DefaultGraphDrawers();

class TabRows;

class FrmGraph : public QWidget, public GraphDialogServices {
 public:
  explicit FrmGraph(QWidget* parent = nullptr);
  ~FrmGraph() override;

  // GraphDialogServices
  GraphModel& Model() override { return model_; }
  LineStyleFields CurrentStyle() const override;
  bool MultImage() const override;
  bool ConfirmRangeOverflow() override;
  void ClearList() override { cmdCls_Click(); }
  void RedrawPreview() override;

  // How the dialog ends the program; tests watch it instead.
  std::function<void()> EndProgram;
  GraphDrawers Drawers;

  // The tab at an index 0..11 (nullptr for the list tab and unregistered ones).
  GraphTab* Tab(int index) const;
  // How many times the preview was redrawn (the list refilled and drawn).
  int RedrawCount() const { return redrawCount_; }
  qui::PictureBox* Picture() const;
  // The rows of tabs that stand for SSTab1's own bar.
  TabRows* Tabs() const { return tabRows_; }

  // Handlers, as the controls run them.
  void Form_Load();
  void cmdChange_Click();
  void cmdResult_Click();
  void cmdCls_Click();
  void cmdReset_Click();
  void SSTab1_Click(int index);
  void cmbWidth_Change();
  void cmbStyle_Change();
  void labColor_Click();
  void cmdCancel_Click();
  void HScrollx_Change(int value);
  void HScrolly_Change(int value);
  void LenOfAxis_Apply(int index);  // 0 the y box, 1 the x box
  void udLenOfAxis_Change(int index, int value);
  void Command1_Click(int index);
  void chkDrawScale_Click();
  void chkNoCoordinate_Click();
  void chkWG_Click();
  void chkPointTxt_Click();
  void cmdDrawPoint_Click();
  void List1_DblClick();
  void cmdOK_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateViewLabels();
  // Writes the style boxes and the swatch back from saved values.
  void SaveCurveStyle();
  void RestoreCurveStyle();
  void SetSwatch(Rgb color);
  Rgb Swatch() const { return swatch_; }
  // Makes List1 show the model's list, keeping the selected row.
  void SyncList();
  void ReopenPoint(int16_t n);
  void WriteStyleControls(const LineStyleFields& style);

  std::unique_ptr<Ui::frmGraph> ui_;
  GraphModel model_;
  // By page index: the tab made there and the kind it writes and re-opens.
  std::vector<std::unique_ptr<GraphTab>> tabs_;
  std::vector<const ItemKind*> tabKinds_;
  Rgb swatch_ = 0;
  int16_t savedCurveStyle_ = 0;
  float savedCurveWidth_ = 0;
  Rgb savedCurveColor_ = 0;
  std::array<int, 2> udValue_{10, 10};          // the up/down values before a change
  std::array<std::string, 2> lenText_{"10", "10"};  // the last accepted length texts
  int redrawCount_ = 0;
  bool drawing_ = false;
  bool zooming_ = false;  // both up/down controls change; one redraw after them
  TabRows* tabRows_ = nullptr;
};

// Creates the dialog on first use and shows it modeless.
FrmGraph* ShowFrmGraph();
// The dialog if it exists.
FrmGraph* CurrentFrmGraph();

}  // namespace qgraph
