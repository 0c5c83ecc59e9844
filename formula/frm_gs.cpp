#include "formula/frm_gs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/error_report.h"
#include "core/preferences.h"
#include "formula/eq_code.h"
#include "formula/gs_command.h"
#include "formula/insert.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "ui_frm_gs.h"

namespace qformula {

namespace {

QPointer<FrmGS>& Instance() {
  static QPointer<FrmGS> form;
  return form;
}

}  // namespace

const std::array<GsHelpEntry, 9>& GsHelpEntries() {
  static const std::array<GsHelpEntry, 9> entries = {{
      {0, "", ""},
      {10, "分式录入规则： \r\n标准形式：\r\n(分子)/(分母)\r\n简化形式：\r\n分子/分母", "fs.jpg"},
      {9,
       "根式录入规则： \r\n标准形式：\r\ng(根指数,被开方数)\r\n或 sqr(根指数,被开方数)\r\n简化形式：\r\n"
       "g被开方数或 sqr被开方数\r\n注意：简化形式的被开方数仅允许一个字母或数字且为平方根",
       "gs.jpg"},
      {10, "上标(乘方)录入规则： \r\n标准形式：底数^(指数)\r\n简化形式：底数^指数\r\n注意：简化形式的上标仅允许一个字母或数字",
       "cf.jpg"},
      {10, "下标录入规则： \r\n标准形式：字母_(下标)\r\n简化形式：字母_下标\r\n注意：简化形式的下标仅允许一个字母或数字",
       "xb.jpg"},
      {10, "向量和弧录入规则： \r\n向量：xl(字母)\r\n弧：hu(字母)\r\n注意：公式编辑器中暂不支持向量的命令行代码", "xl.jpg"},
      {10, "排列、组合录入规则： \r\n排列：A(n,m)  或 P(n,m)\r\n组合：C(n,m)\r\n注意：A,P,C均要用大写", "pl.jpg"},
      {10, "方程组录入规则： \r\nfcz(方程1,方程2,....)\r\n注意：方程之间逗号隔开", "fcz.jpg"},
      {10, "上划线录入规则： \r\n标准形式：\r\n(字母)bar\r\n简化形式：\r\n字母bar\r\n注意：简化形式仅允许一个字母或数字",
       "bar.jpg"},
  }};
  return entries;
}

int GsShortcutEntry(QChar ch) {
  switch (ch.unicode()) {
    case '/': return 1;
    case 's': case 'g': return 2;
    case '^': return 3;
    case '_': return 4;
    case 'h': case 'x': return 5;
    case 'A': case 'P': case 'C': return 6;
    case 'f': return 7;
    case 'b': return 8;
    default: return 0;
  }
}

std::string GsPictureFolder() { return qsys::ProgramFolder() + "/resources/img"; }

FrmGS::FrmGS() : ui_(std::make_unique<Ui::frmGS>()) {
  ui_->setupUi(this);
  lbhelp_ = {ui_->lbhelp_0, ui_->lbhelp_1, ui_->lbhelp_2, ui_->lbhelp_3, ui_->lbhelp_4,
             ui_->lbhelp_5, ui_->lbhelp_6, ui_->lbhelp_7, ui_->lbhelp_8};
  for (int k = 1; k <= 8; ++k) lbhelp_[static_cast<size_t>(k)]->installEventFilter(this);
  ui_->txtGS->installEventFilter(this);
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  ui_->txtGS->setFocus();
  EndProgram = [] { qcore::exitQuorblex(); };
  FitHelpBox();
  Form_Load();
}

FrmGS::~FrmGS() = default;

// The rules were laid out for a small bitmap font; with the fonts at hand the
// longest (the radical's) wraps past the box. The box grows to the tallest
// text, and the input and buttons move down with it, so no rule loses a line.
void FrmGS::FitHelpBox() {
  QLabel* help = lbhelp_[0];
  int needed = help->height();
  QFont font = help->font();
  for (int k = 1; k <= 8; ++k) {
    const GsHelpEntry& e = GsHelpEntries()[static_cast<size_t>(k)];
    font.setPointSize(e.fontSize);
    help->setFont(font);
    help->setText(QString::fromUtf8(e.text).replace("\r\n", "\n"));
    needed = std::max(needed, help->heightForWidth(help->width()));
  }
  const int grow = needed - help->height();
  if (grow <= 0) return;
  help->resize(help->width(), needed);
  ui_->Image1->resize(ui_->Image1->width(), needed);
  for (QWidget* w : {static_cast<QWidget*>(ui_->txtGS), static_cast<QWidget*>(ui_->cmdOK),
                     static_cast<QWidget*>(ui_->cmdExit)})
    w->move(w->x(), w->y() + grow);
  resize(width(), height() + grow);
}

void FrmGS::Form_Load() { lbhelp_Click(1); }

void FrmGS::lbhelp_Click(int index) {
  if (index < 1 || index > 8) return;
  const GsHelpEntry& e = GsHelpEntries()[static_cast<size_t>(index)];
  auto loadPicture = [&] {
    // A picture that cannot be read leaves the box empty; the rules still show.
    QPixmap picture(QString::fromStdString(GsPictureFolder() + "/" + e.picture));
    // Most examples are wider than the box: scaled into it whole, keeping their shape.
    const QSize box = ui_->Image1->contentsRect().size();
    if (!picture.isNull() && (picture.width() > box.width() || picture.height() > box.height()))
      picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui_->Image1->setPixmap(picture);
  };
  if (index == 1) loadPicture();
  QFont font = lbhelp_[0]->font();
  font.setPointSize(e.fontSize);
  lbhelp_[0]->setFont(font);
  lbhelp_[0]->setText(QString::fromUtf8(e.text).replace("\r\n", "\n"));
  if (index != 1) loadPicture();
}

void FrmGS::txtGS_KeyPress(QChar ch, int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    cmdOK_Click();
    return;
  }
  if (const int entry = GsShortcutEntry(ch)) lbhelp_Click(entry);
}

bool FrmGS::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->txtGS && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    txtGS_KeyPress(text.isEmpty() ? QChar() : text.at(0), key->key());
    // Enter is taken here; every other key still types into the box.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int k = 1; k <= 8; ++k)
      if (watched == lbhelp_[static_cast<size_t>(k)]) {
        lbhelp_Click(k);
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

void FrmGS::cmdOK_Click() {
  if (ui_->txtGS->text().isEmpty()) return;
  const std::string text = qcore::HalfWidthText(ui_->txtGS->text().toStdString());
  try {
    if (qcore::Prefs().blMathType) {
      InsertMathTypeFormula(text);
    } else if (!BracketsBalanced(text)) {
      // The message comes from the insertion; the typed formula stays in the
      // box so the user can correct it.
      InsertEqFormula(text);
      ui_->txtGS->setFocus();
      return;
    } else {
      InsertEqFormula(text);
    }
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("frmGS.cmdOK_Click", 0));
  }
  close();
}

void FrmGS::cmdExit_Click() { EndProgram(); }

void FrmGS::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmGS* ShowFrmGS() {
  QPointer<FrmGS>& form = Instance();
  if (form.isNull()) form = new FrmGS;
  form->show();
  return form;
}

FrmGS* CurrentFrmGS() { return Instance(); }

}  // namespace qformula
