#pragma once
// frmPMJH: the plane-geometry dialog. "插入Wrod" draws one regular polygon
// or isosceles trapezoid per press and leaves the dialog open; "重置" goes
// back to the polygon. It keeps no settings, and closing it only closes it.
#include <QWidget>
#include <functional>
#include <memory>

#include "charts/polygon.h"

namespace Ui {
class frmPMJH;
}

namespace qcharts {

class FrmPMJH : public QWidget {
 public:
  FrmPMJH();
  ~FrmPMJH() override;

  // Draws and places one figure (all or nothing).
  std::function<void(const PolygonFigure&)> DrawFigure;

  void optJH_Click(int index);
  void cmdOK_JH_Click(int index);

 private:
  void Draw();

  std::unique_ptr<Ui::frmPMJH> ui_;
};

}  // namespace qcharts
