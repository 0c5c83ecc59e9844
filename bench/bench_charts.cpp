// Each chart tool's default figure drawn into a fresh document and placed,
// with and without the step's save; and the number line with 20 intervals.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "bench/fresh_document_host.h"
#include "charts/chart_drawer.h"
#include "charts/grid.h"
#include "charts/histogram.h"
#include "charts/number_line.h"
#include "charts/pie.h"
#include "charts/polygon.h"
#include "charts/sector.h"
#include "charts/segment_diagram.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;

// The default figures, computed once; the rounds time the drawing.
std::vector<qcharts::Mark> NumberLineMarks(int intervals) {
  // One line object serves the whole loop: each press is accepted before the next is made, so
  // later intervals are worked out against the earlier ones. The marks of all presses are
  // collected in order.
  qcharts::NumberLine line;
  std::vector<qcharts::Mark> all;
  qcharts::NumberLineEntries e;
  e.length = "15";
  e.fullTicks = true;
  for (int i = 0; i < intervals; ++i) {
    // The entries cycle, so the figure is the same on every run. The left end stays within -4 to
    // -1 and the right end within 1 to 4, which keeps a below b; i = 5 gives kind 5 from -3 to 2.
    // Twenty intervals go through the eight kinds two and a half times.
    e.kind = i % 8;
    e.a = std::to_string(-4 + i % 4);
    e.b = std::to_string(1 + i % 4);
    const qcharts::NumberLinePress p = line.Press(e, qcharts::RGB(200, 0, 0));
    all.insert(all.end(), p.marks.begin(), p.marks.end());
    line.Accept(p);
  }
  return all;
}

// Runs one benchmark in a program folder of its own. The figure is computed by the caller
// beforehand, so the timed part is draw and, when asked, the save.
void Round(benchmark::State& state, const std::function<void()>& draw, bool save) {
  const fs::path dir = fs::temp_directory_path() / ("bench-charts-" + std::to_string(::getpid()));
  // The folder name depends only on the process, so the benchmarks of one run share it. It has to
  // be emptied first, because copy_file fails when its target already exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "prog" / "resources" / "db");
  fs::copy_file(fs::path(QUORBLEX_SOURCE_DIR) / "resources" / "db" / "schema.sql",
                dir / "prog" / "resources" / "db" / "schema.sql");
  std::ofstream(dir / "prog" / "Zentrivo.dot") << "template";
  qsys::SetProgramFolder((dir / "prog").string());
  // The last argument makes setenv replace a value already in the environment, so the data and the
  // host's home lie inside this folder.
  setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
  setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
  auto host = std::make_shared<benchhost::FreshDocumentHost>();
  qcore::SetWordHost(host);
  const std::string out = (dir / "chart.docx").string();
  int shapes = 0;
  for (auto _ : state) {
    // Attaching the document and clearing the shape names are repeated for each iteration but kept
    // out of the time. Without them the shapes and names of one iteration would carry over into
    // the next.
    state.PauseTiming();
    qcore::Document_init();
    qcore::ResetShapeNameList();
    state.ResumeTiming();
    draw();
    if (save) qword::WriteDocx(qcore::WordApp().ActiveDocument().Data(), out, false);
    // Overwritten each time, so the counter reports the last iteration.
    shapes = static_cast<int>(qcore::WordApp().ActiveDocument().Data().shapes.size());
  }
  state.counters["top_shapes"] = shapes;
  // The host is unset before the folder it worked with is deleted.
  qcore::SetWordHost(nullptr);
  fs::remove_all(dir);
}

// The marks are captured by reference, which holds because Round calls the lambda only before it
// returns.
void NumberLine(benchmark::State& state, int intervals, bool save) {
  const std::vector<qcharts::Mark> marks = NumberLineMarks(intervals);
  state.counters["marks"] = static_cast<double>(marks.size());
  Round(state, [&] { qcharts::DrawAndPlace(marks, "区间"); }, save);
}
void Sector(benchmark::State& state, bool save) {
  // The entries must yield a figure, since the result is dereferenced without a test. The figure
  // is copied out because the result itself is a temporary.
  const qcharts::SectorFigure f = *qcharts::ComputeSector("120", "2", qcharts::kSector).figure;
  Round(state, [&] { qcharts::DrawSectorFigure(f); }, save);
}
void Pie(benchmark::State& state, bool save) {
  // The random colours are chosen once, before the timing, so each iteration draws the same pie.
  const qcharts::PieResult r =
      qcharts::ComputePie("10：35：25：30\n", "2", qcharts::PieFill::RandomColor, qcharts::PieRandom::Runtime());
  Round(state, [&] { qcharts::DrawAndPlace(r.marks, "组合"); }, save);
}
void Grid(benchmark::State& state, int style, bool save) {
  const qcharts::GridResult g = qcharts::ComputeGrid("3", "3", "1", style);
  Round(state, [&] { qcharts::DrawAndPlace(g.marks, "方格", true); }, save);
}

void SegmentDiagram(benchmark::State& state, bool equalParts, bool save) {
  // Only the equal-parts switch is set; the ratio case therefore rests on the default entries of
  // the struct.
  qcharts::SegmentDiagramEntries e;
  e.equalParts = equalParts;
  const qcharts::SegmentDiagram d = qcharts::ComputeSegmentDiagram(e);
  Round(state, [&] { qcharts::DrawAndPlace(d.marks, "区间"); }, save);
}
void Polygon(benchmark::State& state, bool save) {
  const qcharts::PolygonFigure f = *qcharts::ComputeRegularPolygon("5", "3");
  Round(state, [&] { qcharts::DrawPolygonFigure(f); }, save);
}

void Histogram(benchmark::State& state, bool save) {
  qcharts::HistogramEntries e;  // the dialog's defaults, as the frequency-count kind sets them
  e.axisBreak = true;
  e.fill = qcharts::PieFill::RandomColor;
  const qcharts::HistogramResult r = qcharts::ComputeHistogram(e, qcharts::PieRandom::Runtime());
  Round(state, [&] { qcharts::DrawAndPlace(r.marks, "组合"); }, save);
}

}  // namespace

// The arguments after the case name go to the function behind the state: here one interval and no
// save. Where a case also exists as "_saved", the difference between the two times is the cost of
// writing the .docx.
BENCHMARK_CAPTURE(NumberLine, axis_and_interval, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberLine, axis_and_interval_saved, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberLine, twenty_intervals_saved, 20, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sector, default_sector, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sector, default_sector_saved, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pie, default_pie, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pie, default_pie_saved, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grid, squares_3x3_saved, qcharts::kGridSquares, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grid, segments_3x3_saved, qcharts::kGridSegments, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SegmentDiagram, three_parts, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SegmentDiagram, three_parts_saved, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SegmentDiagram, ratio_2_1_1_saved, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Polygon, pentagon, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Polygon, pentagon_saved, true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Histogram, default_histogram, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Histogram, default_histogram_saved, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
