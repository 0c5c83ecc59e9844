// Work Qt gives its global pool from the GUI thread runs on that thread once
// the switch is on; other threads and other pools keep their pool threads,
// and what is painted stays the same to the pixel.
#include "platform/ui/pool_on_caller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSemaphore>
#include <QStyleFactory>
#include <QTabWidget>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>

namespace {

class PoolOnCallerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ui_test_pool_on_caller";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  }
  void TearDown() override { qui::RunGlobalPoolWorkOnGuiThread(false); }
};

// Where a piece of work given to `pool` from the calling thread ran, and
// whether it had run by the time start() returned.
struct PoolRun {
  QThread* thread = nullptr;
  bool doneAtReturn = false;
};

PoolRun StartAndWait(QThreadPool* pool) {
  PoolRun run;
  QSemaphore done;
  pool->start([&] {
    run.thread = QThread::currentThread();
    done.release();
  });
  run.doneAtReturn = done.available() == 1;
  done.acquire();
  return run;
}

// A tab page as the graph dialog has them: a group box and a few controls,
// large enough that its frame lines are cut into slices for the pool.
std::unique_ptr<QTabWidget> Dialog() {
  auto tabs = std::make_unique<QTabWidget>();
  for (const char* caption : {"圆", "椭圆", "双曲线"}) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("方程");
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(new QLabel("x² + y² = r²"));
    inside->addWidget(new QLineEdit("4"));
    layout->addWidget(group);
    tabs->addTab(page, caption);
  }
  tabs->resize(520, 420);
  return tabs;
}

// A see-through fill and a full-height line on a plain image.
QImage Filled() {
  QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(QRect(10, 10, 500, 500), QColor(20, 120, 200, 128));
  p.drawLine(300, 0, 300, 599);
  return image;
}

TEST_F(PoolOnCallerTest, WorkRunsWhereTheSwitchSays) {
  QThread* gui = QThread::currentThread();
  qui::RunGlobalPoolWorkOnGuiThread(false);
  // Off: the global pool's thread does it, as Qt alone would.
  const PoolRun before = StartAndWait(QThreadPool::globalInstance());
  EXPECT_NE(before.thread, gui);

  qui::RunGlobalPoolWorkOnGuiThread();
  const long counted = qui::GlobalPoolWorkRunOnGuiThread();
  const PoolRun global = StartAndWait(QThreadPool::globalInstance());
  EXPECT_EQ(global.thread, gui);
  EXPECT_TRUE(global.doneAtReturn);
  EXPECT_EQ(qui::GlobalPoolWorkRunOnGuiThread(), counted + 1);

  // Another pool keeps its own threads.
  QThreadPool own;
  const PoolRun other = StartAndWait(&own);
  EXPECT_NE(other.thread, gui);

  // Another thread giving work to the global pool still hands it off.
  PoolRun fromWorker;
  QThread* worker = QThread::create([&] { fromWorker = StartAndWait(QThreadPool::globalInstance()); });
  worker->start();
  worker->wait();
  EXPECT_NE(fromWorker.thread, worker);
  EXPECT_NE(fromWorker.thread, gui);
  delete worker;
  EXPECT_EQ(qui::GlobalPoolWorkRunOnGuiThread(), counted + 1);
}

TEST_F(PoolOnCallerTest, PaintingIsTheSameToThePixel) {
  // Drawn with Qt's own hand-offs first, then with the switch on.
  qui::RunGlobalPoolWorkOnGuiThread(false);
  std::unique_ptr<QTabWidget> offDialog = Dialog();
  const QImage off = offDialog->grab().toImage();
  const QImage fill = Filled();

  qui::RunGlobalPoolWorkOnGuiThread();
  const long counted = qui::GlobalPoolWorkRunOnGuiThread();
  std::unique_ptr<QTabWidget> onDialog = Dialog();
  const QImage on = onDialog->grab().toImage();
  const QImage fillOn = Filled();
  // Qt's fills did come this way: the switch is not a no-op.
  EXPECT_GT(qui::GlobalPoolWorkRunOnGuiThread(), counted);
  ASSERT_EQ(on.size(), off.size());
  EXPECT_TRUE(on == off);
  EXPECT_TRUE(fillOn == fill);
}

}  // namespace
