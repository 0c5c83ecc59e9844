#include "platform/ui/qt_prompter.h"

#include <algorithm>

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStringList>

namespace qui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The prompt keeps the language's CR LF line breaks; a label wants LF.
QString PromptText(const std::string& s) { return Q(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QMessageBox::StandardButton ButtonFor(Answer a) {
  switch (a) {
    case kOK: return QMessageBox::Ok;
    case kCancel: return QMessageBox::Cancel;
    case kAbort: return QMessageBox::Abort;
    case kRetry: return QMessageBox::Retry;
    case kIgnore: return QMessageBox::Ignore;
    case kYes: return QMessageBox::Yes;
    case kNo: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// The buttons as the program's users know them, whatever Qt's own language.
QString CaptionFor(Answer a) {
  switch (a) {
    case kOK: return QStringLiteral("确定");
    case kCancel: return QStringLiteral("取消");
    case kAbort: return QStringLiteral("中止");
    case kRetry: return QStringLiteral("重试");
    case kIgnore: return QStringLiteral("忽略");
    case kYes: return QStringLiteral("是");
    case kNo: return QStringLiteral("否");
  }
  return QStringLiteral("确定");
}

QMessageBox::Icon IconFor(int style) {
  switch (IconOf(style)) {
    case kCritical: return QMessageBox::Critical;
    case kQuestion: return QMessageBox::Question;
    case kExclamation: return QMessageBox::Warning;
    case kInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

namespace {

// Escape and the close box answer Cancel where the box has it and OK on a
// box with OK alone; the other sets (Yes/No, Abort/Retry/Ignore) can only
// be left through one of their buttons, where Qt would pick No or Abort.
class StyledMessageBox : public QMessageBox {
 public:
  explicit StyledMessageBox(bool dismissable) : dismissable_(dismissable) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!dismissable_ && e->key() == Qt::Key_Escape) {
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!dismissable_) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }

 private:
  bool dismissable_;
};

}  // namespace

Answer QtPrompter::MsgBox(const std::string& prompt, int style, const std::string& title) {
  std::vector<Answer> answers = AnswersOf(style);
  bool hasCancel = std::find(answers.begin(), answers.end(), kCancel) != answers.end();
  bool okOnly = answers.size() == 1;
  StyledMessageBox box(hasCancel || okOnly);
  box.setWindowTitle(Q(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(PromptText(prompt));
  box.setIcon(IconFor(style));
  QMessageBox::StandardButtons buttons;
  for (Answer a : answers) buttons |= ButtonFor(a);
  box.setStandardButtons(buttons);
  for (Answer a : answers) box.button(ButtonFor(a))->setText(CaptionFor(a));
  box.setDefaultButton(ButtonFor(answers.front()));
  if (hasCancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (okOnly)
    box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (Answer a : answers)
    if (clicked && box.standardButton(clicked) == ButtonFor(a)) return a;
  return hasCancel ? kCancel : answers.front();
}

std::optional<std::string> QtPrompter::InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
  QInputDialog box;
  box.setWindowTitle(Q(title));
  box.setLabelText(PromptText(prompt));
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(Q(defaultText));
  box.setOkButtonText(CaptionFor(kOK));
  box.setCancelButtonText(CaptionFor(kCancel));
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue().toStdString();
}

std::optional<uint32_t> QtPrompter::PickColor(uint32_t initial) {
  QColor c = QColorDialog::getColor(ToQColor(initial));
  if (!c.isValid()) return std::nullopt;
  return FromQColor(c);
}

std::optional<std::string> QtPrompter::OpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                const std::string& initialDir) {
  QString path = QFileDialog::getOpenFileName(nullptr, Q(title), Q(initialDir), FilterText(filters));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtPrompter::SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                const std::string& initialName) {
  QString path = QFileDialog::getSaveFileName(nullptr, Q(title), Q(initialName), FilterText(filters));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtPrompter::PickFolder(const std::string& title, const std::string& initialDir) {
  QString path = QFileDialog::getExistingDirectory(nullptr, Q(title), Q(initialDir));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

QString QtPrompter::FilterText(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& f : filters) {
    QStringList patterns = Q(f.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    parts << Q(f.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(";;"));
}

QColor QtPrompter::ToQColor(uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

uint32_t QtPrompter::FromQColor(const QColor& color) {
  return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
         (static_cast<uint32_t>(color.blue()) << 16);
}

}  // namespace qui
