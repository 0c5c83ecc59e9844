// The graph dialog's preview: a full redraw of a graph of ten items of mixed
// kinds, with and without typeset tick labels, and one free expression
// sampled through the script engine, in milliseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>

#include "core/expression.h"
#include "graph/dialog/preview.h"
#include "graph/model/model.h"
#include "platform/ui/picture_box.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Axes with ticks, grid, a point, a sine, a line, a power, a logarithm, a
// circle, a parabola and a hyperbola over the view -10..10.
qgraph::GraphModel TenItems(bool formulaLabels) {
  qgraph::GraphModel m;
  m.ViewXMin = m.ViewYMin = -10;
  m.ViewXMax = m.ViewYMax = 10;
  m.GraphList = {qgraph::kCaptionCoordSystem, qgraph::kCaptionGrid};
  m.CoordSystemItem.DrawTicks = qgraph::kYes;
  m.GridItem.LineStyle = 2;
  m.GridItem.LineColor = 0xC0C0C0;

  qgraph::PointRecord p;
  p.X = 2, p.Y = 3, p.XText = "2", p.YText = "3", p.Label = "A";
  p.ShowDot = p.TickX = p.TickY = p.DropToXAxis = p.DropToYAxis = qgraph::kYes;
  qgraph::StoreItem(m, p);

  qgraph::TrigRecord s;
  s.Kind = 0, s.A = 2, s.W = 1;
  s.Intervals = {{-2 * kPi, 2 * kPi}};
  s.KeyPoints = {{0, 0, "0", "0"}, {kPi / 2, 2, "pi/2", "2"}, {kPi, 0, "pi", "0"},
                 {3 * kPi / 2, -2, "3pi/2", "-2"}, {2 * kPi, 0, "2pi", "0"}};
  s.MarkZeros = formulaLabels ? qgraph::kYes : qgraph::kNo;
  s.MarkExtrema = s.DrawSymmetryAxes = qgraph::kYes;
  s.LineColor = 0x0000FF;
  qgraph::StoreItem(m, s);

  qgraph::LineRecord l;
  l.X1 = -10, l.Y1 = -5, l.X2 = 10, l.Y2 = 5;
  qgraph::StoreItem(m, l);
  qgraph::PowerRecord w;
  w.Form = 1, w.N = 2, w.M = 3, w.XFrom = -8, w.XTo = 8;
  qgraph::StoreItem(m, w);
  qgraph::LogRecord g;
  g.Form = 0, g.A = 2, g.XFrom = 0.1, g.XTo = 10;
  qgraph::StoreItem(m, g);
  qgraph::CircleRecord c;
  c.CX = 1, c.CY = 1, c.R = 16, c.ShowCentre = qgraph::kYes, c.LineWidth = 2;
  qgraph::StoreItem(m, c);
  qgraph::ParabolaRecord b;
  b.K = 2, b.Opening = "y", b.RangeFrom = -6, b.RangeTo = 6, b.ShowFocus = b.ShowDirectrix = qgraph::kYes;
  qgraph::StoreItem(m, b);
  qgraph::HyperbolaRecord h;
  h.A2 = 4, h.B2 = 9, h.TransverseOnX = qgraph::kYes, h.XFrom = -10, h.XTo = 10, h.TFrom = -10, h.TTo = 10;
  h.ShowAsymptotes = h.ShowFoci = qgraph::kYes;
  qgraph::StoreItem(m, h);
  return m;
}

void RedrawBench(benchmark::State& state, bool formulaLabels) {
  qui::PictureBox pic;
  pic.resize(400, 400);
  qgraph::GraphModel m = TenItems(formulaLabels);
  qgraph::UpdateViewLabels(m, pic);
  for (auto _ : state) {
    qgraph::RedrawPreview(m, pic);
    benchmark::DoNotOptimize(pic.Image().constBits());
  }
  state.counters["labels"] = static_cast<double>(m.XPlainLabels.size() + m.YPlainLabels.size() +
                                                 m.XFormulaLabels.size() + m.YFormulaLabels.size());
}

void BM_RedrawTenItems(benchmark::State& state) { RedrawBench(state, false); }
BENCHMARK(BM_RedrawTenItems)->Unit(benchmark::kMillisecond);

// The same with the sine's x ticks marked: four π labels typeset per redraw.
void BM_RedrawTenItemsWithFormulaLabels(benchmark::State& state) { RedrawBench(state, true); }
BENCHMARK(BM_RedrawTenItemsWithFormulaLabels)->Unit(benchmark::kMillisecond);

// sin(x)/x over -10..10: 2000 samples through the script engine.
void BM_FreeExpressionSinXOverX(benchmark::State& state) {
  qui::PictureBox pic;
  pic.resize(400, 400);
  qgraph::GraphModel m;
  m.ViewXMin = m.ViewYMin = -10;
  m.ViewXMax = m.ViewYMax = 10;
  qgraph::UpdateViewLabels(m, pic);
  qgraph::AnyFuncRecord r;
  r.Expression = qcore::NormalizeExpression("sin(x)/x");
  r.Intervals = {{-10, 10}};
  for (auto _ : state) {
    pic.Cls();
    qgraph::PreviewAnyFunction(pic, r);
    benchmark::DoNotOptimize(pic.Image().constBits());
  }
}
BENCHMARK(BM_FreeExpressionSinXOverX)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
