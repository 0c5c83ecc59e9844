// The document window on a long worksheet (50 pages, 500 formulas, 2,000
// shapes spread over the pages): the reload and repaint of the first visible
// page after another session saved a step, and the repaint of one scroll
// step. The view is offscreen; repaint() paints synchronously.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/big_document.h"
#include "platform/word/session.h"
#include "platform/word/view/page_view.h"

namespace {

namespace fs = std::filesystem;

struct Host {
  fs::path dir;
  std::unique_ptr<qword::PageView> view;
  int pages = 0;

  Host() {
    static int argc = 1;
    static char name[] = "bench_view";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
    dir = fs::temp_directory_path() / ("quorblex-bench-view-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ::setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
    qword::Document doc = benchdoc::Pages(50, 500);
    const int length = static_cast<int>(doc.main.text.size());
    for (int i = 0; i < 2000; ++i) {
      qword::Shape s;
      s.id = doc.nextShapeId++;
      s.name = "S" + std::to_string(s.id);
      s.left = 90 + static_cast<float>(i % 20) * 20;
      s.top = 100 + static_cast<float>(i % 30) * 20;
      s.width = 15;
      s.height = 10;
      s.anchor = static_cast<int>(static_cast<long>(length - 1) * i / 2000);
      doc.shapes.push_back(s);
    }
    qword::Session::StartEmpty().Transact([&](qword::HostData& h) { h.AddDocument(std::move(doc)); });
    view = std::make_unique<qword::PageView>();
    view->resize(900, 1000);
    view->show();
    QApplication::processEvents();
    pages = qword::ArrangePages(*view->Shown(), view->Geometry()).pages;
  }
  ~Host() {
    view.reset();
    fs::remove_all(dir);
  }
};

Host& TheHost() {
  static Host* host = new Host();
  return *host;
}

// Another session moves a shape; the view reloads the document (its working
// copy is new to it) and paints the page in view.
void BM_ReloadAndFirstPageAfterAnotherSave(benchmark::State& state) {
  Host& h = TheHost();
  h.view->ScrollTo(QPoint(0, 4000));
  qword::Session other = qword::Session::Attach();
  float dx = 1;
  for (auto _ : state) {
    state.PauseTiming();
    other.Transact([&](qword::HostData& d) { d.Active().shapes[1000].left += (dx = -dx); });
    state.ResumeTiming();
    if (!h.view->ReloadIfChanged()) state.SkipWithError("the view did not see the step");
    h.view->viewport()->repaint();
  }
  state.counters["pages"] = h.pages;
}
BENCHMARK(BM_ReloadAndFirstPageAfterAnotherSave)->Unit(benchmark::kMillisecond)->Iterations(20);

// One wheel step down and back: the pages in view are drawn already.
void BM_ScrollRepaint(benchmark::State& state) {
  Host& h = TheHost();
  h.view->ScrollTo(QPoint(0, 20000));
  h.view->viewport()->repaint();
  int step = 40;
  for (auto _ : state) {
    h.view->ScrollTo(h.view->ScrollPosition() + QPoint(0, step = -step));
    h.view->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond);

// Scrolling onto a page not drawn before: the page is drawn from the shared
// layout.
void BM_ScrollOntoANewPage(benchmark::State& state) {
  Host& h = TheHost();
  int y = 0;
  const int pitch = static_cast<int>(qword::ArrangePages(*h.view->Shown(), h.view->Geometry()).PageRect(2).top() -
                                     qword::ArrangePages(*h.view->Shown(), h.view->Geometry()).PageRect(1).top());
  for (auto _ : state) {
    y = (y + pitch) % (pitch * (h.pages - 1));
    h.view->ScrollTo(QPoint(0, y));
    h.view->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollOntoANewPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
