// The Qt prompter on the offscreen platform: each dialog is found among the
// top-level widgets once shown, inspected and answered as a user would.
#include "platform/ui/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <tuple>

namespace {

class QtPrompterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ui_test_qt_prompter";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  // Polls until a visible dialog of type T shows, then acts on it once.
  // A dialog that never shows fails the test instead of hanging it.
  template <typename T>
  void WhenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
          timer->stop();
          timer->deleteLater();
          delete clock;
          act(dialog);
          return;
        }
      }
      if (clock->elapsed() > 5000) {
        timer->stop();
        ADD_FAILURE() << "no dialog showed";
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
    });
    timer->start(10);
  }

  qui::QtPrompter prompter;
};

TEST_F(QtPrompterTest, IsTheCurrentPrompterOnceAQApplicationExists) {
  EXPECT_NE(dynamic_cast<qui::QtPrompter*>(&qui::CurrentPrompter()), nullptr);
}

TEST_F(QtPrompterTest, MessageBoxShowsTitleTextIconAndButtonsOfTheStyle) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    defaultButton = box->standardButton(box->defaultButton());
    box->button(QMessageBox::No)->click();
  });
  qui::Answer a = prompter.MsgBox("图形已存在\r\n是否替换？", qui::kYesNoCancel + qui::kQuestion, "函数图像");
  EXPECT_EQ(a, qui::kNo);
  EXPECT_EQ(title, QString::fromUtf8("函数图像"));
  EXPECT_EQ(text, QString::fromUtf8("图形已存在\n是否替换？"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(defaultButton, QMessageBox::Yes);
}

TEST_F(QtPrompterTest, EachButtonSetAndIconMapsToItsAnswers) {
  struct Case {
    int style;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton click;
    qui::Answer answer;
  };
  const Case cases[] = {
      {qui::kOKOnly, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, qui::kOK},
      {qui::kOKCancel + qui::kExclamation, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
       QMessageBox::Cancel, qui::kCancel},
      {qui::kAbortRetryIgnore + qui::kCritical, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
       QMessageBox::Critical, QMessageBox::Ignore, qui::kIgnore},
      {qui::kYesNo + qui::kInformation, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information,
       QMessageBox::Yes, qui::kYes},
      {qui::kRetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Retry,
       qui::kRetry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    QMessageBox::StandardButtons shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      shown = box->standardButtons();
      icon = box->icon();
      box->button(c.click)->click();
    });
    EXPECT_EQ(prompter.MsgBox("?", c.style, "t"), c.answer);
    EXPECT_EQ(shown, c.buttons);
    EXPECT_EQ(icon, c.icon);
  }
}

TEST_F(QtPrompterTest, EscapeAnswersCancelOrTheLoneOK) {
  for (auto [style, answer] : {std::pair{qui::kOKOnly, qui::kOK}, std::pair{qui::kOKCancel, qui::kCancel},
                               std::pair{qui::kYesNoCancel, qui::kCancel}}) {
    SCOPED_TRACE(style);
    WhenShown<QMessageBox>([](QMessageBox* box) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);
    });
    EXPECT_EQ(prompter.MsgBox("esc", style, "t"), answer);
  }
}

TEST_F(QtPrompterTest, YesNoAndAbortRetryIgnoreNeedAButton) {
  for (auto [style, click, answer] : {std::tuple{qui::kYesNo, QMessageBox::Yes, qui::kYes},
                                      std::tuple{qui::kAbortRetryIgnore, QMessageBox::Retry, qui::kRetry}}) {
    SCOPED_TRACE(style);
    bool stillShown = false;
    WhenShown<QMessageBox>([&, click = click](QMessageBox* box) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);
      box->close();
      stillShown = box->isVisible();
      box->button(click)->click();
    });
    EXPECT_EQ(prompter.MsgBox("?", style, "t"), answer);
    EXPECT_TRUE(stillShown);
  }
}

TEST_F(QtPrompterTest, PromptIsPlainTextNotMarkup) {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    format = box->textFormat();
    box->button(QMessageBox::Ok)->click();
  });
  prompter.MsgBox("<b>x</b> < 3", qui::kOKOnly, "t");
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, "<b>x</b> < 3");
}

TEST_F(QtPrompterTest, InputBoxReturnsTheTextOrNothingOnCancel) {
  QString label, title, initial;
  WhenShown<QInputDialog>([&](QInputDialog* d) {
    label = d->labelText();
    title = d->windowTitle();
    initial = d->textValue();
    d->setTextValue("2.5");
    d->accept();
  });
  EXPECT_EQ(prompter.InputBox("请输入半径", "圆", "1"), "2.5");
  EXPECT_EQ(label, QString::fromUtf8("请输入半径"));
  EXPECT_EQ(title, QString::fromUtf8("圆"));
  EXPECT_EQ(initial, "1");

  WhenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(prompter.InputBox("请输入半径", "圆", "1"), std::nullopt);

  // An emptied box is an answer, not a cancel.
  WhenShown<QInputDialog>([](QInputDialog* d) {
    d->setTextValue("");
    d->accept();
  });
  EXPECT_EQ(prompter.InputBox("p", "t", "1"), "");
}

TEST_F(QtPrompterTest, BoxButtonsSpeakChinese) {
  struct Case {
    int style;
    QStringList captions;  // in the order of the box's answers
  };
  const Case cases[] = {
      {qui::kOKOnly, {"确定"}},
      {qui::kOKCancel, {"确定", "取消"}},
      {qui::kYesNo, {"是", "否"}},
      {qui::kYesNoCancel, {"是", "否", "取消"}},
      {qui::kAbortRetryIgnore, {"中止", "重试", "忽略"}},
      {qui::kRetryCancel, {"重试", "取消"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QStringList shown;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      const std::vector<qui::Answer> answers = qui::AnswersOf(c.style);
      for (qui::Answer a : answers) {
        const QMessageBox::StandardButton b = a == qui::kOK ? QMessageBox::Ok : a == qui::kCancel ? QMessageBox::Cancel
                                              : a == qui::kYes ? QMessageBox::Yes : a == qui::kNo ? QMessageBox::No
                                              : a == qui::kAbort ? QMessageBox::Abort : a == qui::kRetry
                                              ? QMessageBox::Retry : QMessageBox::Ignore;
        shown << (box->button(b) ? box->button(b)->text() : QString("(missing)"));
      }
      // The box shows no button beyond those.
      if (box->buttons().size() != static_cast<int>(answers.size())) shown << "(extra)";
      box->buttons().front()->click();
    });
    prompter.MsgBox("?", c.style, "t");
    EXPECT_EQ(shown, c.captions);
  }

  QStringList inputButtons;
  WhenShown<QInputDialog>([&](QInputDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) inputButtons << b->text();
    d->reject();
  });
  prompter.InputBox("p", "t", "");
  inputButtons.sort();
  EXPECT_EQ(inputButtons, (QStringList{"取消", "确定"}));
}

TEST_F(QtPrompterTest, ColourPickerSpeaksBgr) {
  QColor initial;
  WhenShown<QColorDialog>([&](QColorDialog* d) {
    initial = d->currentColor();
    d->setCurrentColor(QColor(0x11, 0x22, 0x33));
    d->accept();
  });
  EXPECT_EQ(prompter.PickColor(0x0000FF), 0x332211u);
  EXPECT_EQ(initial, QColor(255, 0, 0));

  WhenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
  EXPECT_EQ(prompter.PickColor(0), std::nullopt);
}

TEST_F(QtPrompterTest, OpenFileOffersTheFiltersAndReturnsTheChoice) {
  QDir dir(qEnvironmentVariable("QUORBLEX_TEST_TMP", QDir::tempPath()) + "/qt_prompter");
  dir.mkpath(".");
  QString file = dir.filePath("题.docx");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList filters;
  QString title;
  WhenShown<QFileDialog>([&](QFileDialog* d) {
    filters = d->nameFilters();
    title = d->windowTitle();
    d->selectFile(file);
    static_cast<QDialog*>(d)->accept();  // as the dialog's Open button does
  });
  auto chosen = prompter.OpenFile("打开文档", {{"Word 文档", "*.doc;*.docx"}, {"所有文件", "*.*"}},
                                  dir.path().toStdString());
  EXPECT_EQ(chosen, file.toStdString());
  EXPECT_EQ(title, QString::fromUtf8("打开文档"));
  EXPECT_EQ(filters, QStringList({QString::fromUtf8("Word 文档 (*.doc *.docx)"), QString::fromUtf8("所有文件 (*.*)")}));

  WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(prompter.PickFolder("选择文件夹", dir.path().toStdString()), std::nullopt);
}

TEST(QtPrompterConversions, FilterTextAndColours) {
  EXPECT_EQ(qui::QtPrompter::FilterText({}), "");
  EXPECT_EQ(qui::QtPrompter::FilterText({{"JPEG 图片", "*.jpg; *.jpeg"}, {"WMF", "*.wmf"}}),
            QString::fromUtf8("JPEG 图片 (*.jpg *.jpeg);;WMF (*.wmf)"));
  EXPECT_EQ(qui::QtPrompter::ToQColor(0x00FF8000), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(qui::QtPrompter::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  for (uint32_t c : {0u, 0xFFFFFFu, 0x0000FFu, 0x00FF00u, 0x123456u})
    EXPECT_EQ(qui::QtPrompter::FromQColor(qui::QtPrompter::ToQColor(c)), c);
}

}  // namespace
