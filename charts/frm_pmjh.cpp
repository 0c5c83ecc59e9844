/*
 * Computes and draws a regular polygon or a trapezoid from one shared set of text boxes.
 * optJH_Click relabels the boxes for the chosen shape, while Draw reads them according to the
 * checked option, so labels and option have to agree. Nothing is drawn unless the computation
 * returned a figure.
 */
#include "charts/frm_pmjh.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "core/doc_steps.h"
#include "core/expression.h"
#include "core/word_connection.h"
#include "ui_frm_pmjh.h"

namespace qcharts {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

FrmPMJH::FrmPMJH() : ui_(std::make_unique<Ui::frmPMJH>()) {
  ui_->setupUi(this);
  DrawFigure = [](const PolygonFigure& f) { DrawPolygonFigure(f); };
  // Uses clicked, not toggled: setChecked in optJH_Click emits no clicked, so the method does not
  // call itself.
  connect(ui_->optJH_0, &QRadioButton::clicked, this, [this] { optJH_Click(0); });
  connect(ui_->optJH_1, &QRadioButton::clicked, this, [this] { optJH_Click(1); });
  connect(ui_->cmdOK_JH_0, &QPushButton::clicked, this, [this] { cmdOK_JH_Click(0); });
  connect(ui_->cmdOK_JH_1, &QPushButton::clicked, this, [this] { cmdOK_JH_Click(1); });
  SelectAllOnEntry({ui_->txtJH_0, ui_->txtJH_1, ui_->txtJH_2});
}

FrmPMJH::~FrmPMJH() = default;

void FrmPMJH::optJH_Click(int index) {
  // The boxes keep their texts: the sides become the upper base, the side
  // length the lower base.
  if (index == 0) {
    // Needed for the reset button, which can arrive here with the other option still checked.
    ui_->optJH_0->setChecked(true);
    ui_->Label_13->setText("边数：");
    ui_->Label_14->setText("边长：");
    ui_->Label_17->hide();
    ui_->Label_18->hide();
    ui_->txtJH_2->hide();
    ui_->txtJH_3->hide();
  } else if (index == 1) {
    ui_->Label_13->setText("上底：");
    ui_->Label_14->setText("下底：");
    ui_->Label_17->setText("高：");
    ui_->Label_17->show();
    ui_->txtJH_2->show();
    ui_->Label_18->hide();
    ui_->txtJH_3->hide();
  }
}

void FrmPMJH::cmdOK_JH_Click(int index) {
  if (index == 0) Draw();
  if (index == 1) optJH_Click(0);
}

void FrmPMJH::Draw() {
  std::optional<PolygonFigure> figure;
  if (ui_->optJH_0->isChecked()) {
    figure = ComputeRegularPolygon(S(ui_->txtJH_0->text()), S(ui_->txtJH_1->text()));
  } else if (ui_->optJH_1->isChecked()) {
    // Boxes 0, 1 and 2 are here the upper base, the lower base and the height.
    figure = ComputeTrapezoid(S(ui_->txtJH_0->text()), S(ui_->txtJH_1->text()), S(ui_->txtJH_2->text()));
  } else {
    return;
  }
  // An empty result means the entries gave no figure; past this check *figure holds a value.
  if (!figure) {
    qcore::ShowInputError("");
    return;
  }
  try {
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawFigure(*figure);
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdOK_JH_Click", 4);
  }
}

}  // namespace qcharts
