// The graph dialog's preview: a full redraw of a graph of ten items of mixed
// kinds, with and without typeset tick labels, beside its floor (the very
// segments, circles, points and texts of the redraw drawn by one painter
// straight onto an image), and one free expression sampled through the
// script engine, in milliseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

#include "bench/figures.h"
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
  m.GraphList = {qgraph::kAxesItem, qgraph::kGridItem};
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

// The floor: what one redraw drew, as recorded by the picture box, drawn
// again by one painter with its pens made only when they change and one font.
// The typeset labels' pictures are drawn too, already made.
void FloorBench(benchmark::State& state, bool formulaLabels) {
  qui::PictureBox pic;
  pic.resize(400, 400);
  qgraph::GraphModel m = TenItems(formulaLabels);
  qgraph::UpdateViewLabels(m, pic);
  pic.SetRecording(true);
  qgraph::RedrawPreview(m, pic);
  const std::vector<qui::PictureBox::DrawCall> calls = pic.Calls();
  struct Pixel {
    QPointF a, b;
  };
  std::vector<Pixel> at;
  for (const auto& c : calls) {
    const auto& v = c.args;
    if (v.size() >= 4) at.push_back({{pic.PixelX(v[0]), pic.PixelY(v[1])}, {pic.PixelX(v[2]), pic.PixelY(v[3])}});
    else if (v.size() >= 2) at.push_back({{pic.PixelX(v[0]), pic.PixelY(v[1])}, {}});
    else at.push_back({});
  }
  const double ppu = pic.PixelsPerUnitX();
  QImage label(24, 12, QImage::Format_RGB32);
  label.fill(Qt::gray);
  QImage image(400, 400, QImage::Format_RGB32);
  QFont font("Sans Serif");
  font.setPointSizeF(9);
  auto color = [](uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); };
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    std::tuple<uint32_t, int, int> penOn{~0u, -1, -1};
    for (size_t i = 0; i < calls.size(); ++i) {
      const auto& c = calls[i];
      const std::tuple<uint32_t, int, int> key{c.color, c.drawStyle, c.drawWidth};
      if (key != penOn) {
        QPen pen(color(c.color));
        pen.setWidth(c.drawWidth);
        pen.setStyle(c.drawStyle == 1 ? Qt::DashLine : c.drawStyle == 2 ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        penOn = key;
      }
      switch (c.kind) {
        case qui::PictureBox::DrawCall::kCls: p.fillRect(image.rect(), Qt::white); break;
        case qui::PictureBox::DrawCall::kLine: p.drawLine(at[i].a, at[i].b); break;
        case qui::PictureBox::DrawCall::kCircle:
          p.drawEllipse(at[i].a, c.args[2] * ppu, c.args[2] * ppu * c.args[5]);
          break;
        case qui::PictureBox::DrawCall::kPSet: p.drawPoint(at[i].a); break;
        case qui::PictureBox::DrawCall::kPrint: p.drawText(at[i].a, QString::fromStdString(c.text)); break;
        case qui::PictureBox::DrawCall::kPaintPicture: p.drawImage(at[i].a, label); break;
      }
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["calls"] = static_cast<double>(calls.size());
}
void BM_Floor_OnePainterTenItems(benchmark::State& state) { FloorBench(state, false); }
BENCHMARK(BM_Floor_OnePainterTenItems)->Unit(benchmark::kMillisecond);
void BM_Floor_OnePainterTenItemsWithFormulaLabels(benchmark::State& state) { FloorBench(state, true); }
BENCHMARK(BM_Floor_OnePainterTenItemsWithFormulaLabels)->Unit(benchmark::kMillisecond);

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
  return benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    for (const char* labels : {"", "WithFormulaLabels"}) {
      const double redraw = k.Ms(std::string("BM_RedrawTenItems") + labels);
      const double floor = k.Ms(std::string("BM_Floor_OnePainterTenItems") + labels);
      if (redraw > 0 && floor > 0)
        std::printf("redraw of ten items%s %.2f ms beside one painter drawing the same %.2f ms: x%.2f (aim: within x2)\n",
                    *labels ? " with formula labels" : "", redraw, floor, redraw / floor);
    }
  });
}
