#include "formula/frm_gs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "core/error_report.h"
#include "core/preferences.h"
#include "formula/eq_code.h"
#include "formula/gs_command.h"
#include "formula/insert.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"

namespace qformula {

namespace {

QPointer<FrmGS>& Instance() {
  static QPointer<FrmGS> form;
  return form;
}

// The layout was drawn in twips; 15 twips make a pixel at 96 dpi.
QRect Twips(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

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

FrmGS::FrmGS() {
  setObjectName("frmGS");
  setWindowTitle(QString::fromUtf8("单击下方蓝色文字可显示对应公式录入规则"));
  resize(380, 240);
  struct Blue {
    int index;
    const char* caption;
    QRect rect;
  };
  const Blue blue[] = {
      {1, "分式", Twips(120, 120, 360, 180)},     {2, "根式", Twips(600, 120, 360, 180)},
      {3, "上标", Twips(1080, 120, 360, 180)},    {4, "下标", Twips(1560, 120, 360, 180)},
      {8, "拔", Twips(2040, 120, 180, 180)},      {5, "向量和弧", Twips(120, 360, 720, 180)},
      {6, "排列组合", Twips(1080, 360, 720, 180)}, {7, "方程组", Twips(1920, 360, 540, 180)},
  };
  for (const Blue& b : blue) {
    auto* label = new QLabel(QString::fromUtf8(b.caption), this);
    label->setObjectName(QString("lbhelp_%1").arg(b.index));
    label->setStyleSheet("color: rgb(0, 0, 255);");
    label->setGeometry(b.rect.adjusted(0, 0, 12, 4));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    lbhelp_[static_cast<size_t>(b.index)] = label;
  }
  lbhelp_[0] = new QLabel(QString::fromUtf8("帮助，提示信息显示区"), this);
  lbhelp_[0]->setObjectName("lbhelp_0");
  lbhelp_[0]->setGeometry(Twips(120, 600, 2400, 1620));
  lbhelp_[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbhelp_[0]->setWordWrap(true);
  Image1_ = new QLabel(this);
  Image1_->setObjectName("Image1");
  Image1_->setGeometry(Twips(2640, 600, 2895, 1620));
  Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtGS_ = new QLineEdit(this);
  txtGS_->setObjectName("txtGS");
  txtGS_->setGeometry(Twips(120, 2400, 5415, 375));
  txtGS_->installEventFilter(this);
  cmdOK_ = new QPushButton(QString::fromUtf8("确定"), this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setGeometry(Twips(840, 2880, 975, 375));
  cmdExit_ = new QPushButton(QString::fromUtf8("退出"), this);
  cmdExit_->setObjectName("cmdExit");
  cmdExit_->setGeometry(Twips(3120, 2880, 975, 375));
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdExit_, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  setTabOrder(txtGS_, cmdOK_);
  setTabOrder(cmdOK_, cmdExit_);
  txtGS_->setFocus();
  EndProgram = [] { qcore::exitQuorblex(); };
  Form_Load();
}

void FrmGS::Form_Load() { lbhelp_Click(1); }

void FrmGS::lbhelp_Click(int index) {
  if (index < 1 || index > 8) return;
  const GsHelpEntry& e = GsHelpEntries()[static_cast<size_t>(index)];
  auto loadPicture = [&] {
    // A picture that cannot be read leaves the box empty; the rules still show.
    Image1_->setPixmap(QPixmap(QString::fromStdString(GsPictureFolder() + "/" + e.picture)));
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
  if (watched == txtGS_ && event->type() == QEvent::KeyPress) {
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
  if (txtGS_->text().isEmpty()) return;
  const std::string text = qcore::HalfWidthText(txtGS_->text().toStdString());
  try {
    if (qcore::Prefs().blMathType) {
      InsertMathTypeFormula(text);
    } else if (!BracketsBalanced(text)) {
      // The message comes from the insertion; the typed formula stays in the
      // box so the user can correct it.
      InsertEqFormula(text);
      txtGS_->setFocus();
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
