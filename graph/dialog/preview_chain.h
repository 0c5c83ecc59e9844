#pragma once
// What the preview's drawers share: a curve traced as a chain of segments.
#include <cmath>
#include <cstdint>
#include <optional>

#include "graph/model/records.h"
#include "platform/ui/picture_box.h"

namespace qgraph::preview_detail {

// A record's colour as the picture box takes it.
inline uint32_t ColorOf(Rgb c) { return static_cast<uint32_t>(c) & 0xFFFFFFu; }

// Positions reach the picture box as 32-bit floats; one beyond their range
// cannot be drawn.
inline std::optional<float> ToSingle(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// One segment in model coordinates; a point that cannot be drawn leaves the
// segment out.
inline void Segment(qui::PictureBox& pic, double x1, double y1, double x2, double y2, Rgb color) {
  auto a = ToSingle(x1), b = ToSingle(y1), c = ToSingle(x2), d = ToSingle(y2);
  if (!a || !b || !c || !d) return;
  pic.Line(*a, *b, *c, *d, ColorOf(color));
}

// A chain of segments through successive points. A point without a value
// breaks the chain: the next point with one starts a new chain, so no
// segment crosses a gap in the domain.
class Chain {
 public:
  Chain(qui::PictureBox& pic, Rgb color, bool swapAxes = false) : pic_(pic), color_(color), swap_(swapAxes) {}

  // t is the sampled variable, v the value; drawn at (t, v), or at (v, t)
  // when the axes are swapped.
  void To(double t, std::optional<double> v) {
    if (!v || !std::isfinite(*v)) {
      has_ = false;
      return;
    }
    const double x = swap_ ? *v : t, y = swap_ ? t : *v;
    if (has_) Segment(pic_, px_, py_, x, y, color_);
    px_ = x;
    py_ = y;
    has_ = true;
  }
  void Break() { has_ = false; }

 private:
  qui::PictureBox& pic_;
  Rgb color_;
  bool swap_;
  bool has_ = false;
  double px_ = 0, py_ = 0;
};

// The first point at `first`, then a counter from `start` grown by repeated
// addition of `step` while it has not passed `end` (upwards for a positive
// step, downwards for a negative one). Returns the last value sampled.
// A zero step samples the start once.
template <class F>
double Trace(Chain& chain, double first, double start, double step, double end, F f) {
  chain.To(first, f(first));
  double last = first;
  for (double t = start; step > 0 ? t <= end : t >= end; t += step) {
    chain.To(t, f(t));
    last = t;
    if (t + step == t) break;  // a step lost in a huge value would never end
  }
  return last;
}

// Saves the fill and the dash style for a mark and puts them back after it.
class KeepMarkPen {
 public:
  explicit KeepMarkPen(qui::PictureBox& pic)
      : pic_(pic), fillColor_(pic.FillColor()), fillStyle_(pic.FillStyle()), drawStyle_(pic.DrawStyle()) {}
  ~KeepMarkPen() {
    pic_.SetFillColor(fillColor_);
    pic_.SetFillStyle(fillStyle_);
    pic_.SetDrawStyle(drawStyle_);
  }
  KeepMarkPen(const KeepMarkPen&) = delete;
  KeepMarkPen& operator=(const KeepMarkPen&) = delete;

 private:
  qui::PictureBox& pic_;
  uint32_t fillColor_;
  int fillStyle_;
  int drawStyle_;
};

// A filled dot of radius r (model units along x) in the item's colour; the
// fill and the dash style are put back after it.
inline void Dot(qui::PictureBox& pic, double x, double y, double r, Rgb color) {
  auto cx = ToSingle(x), cy = ToSingle(y), cr = ToSingle(r);
  if (!cx || !cy || !cr) return;
  KeepMarkPen keep(pic);
  pic.SetFillColor(ColorOf(color));
  pic.SetFillStyle(qui::kFillSolid);
  pic.SetDrawStyle(qui::kDrawSolid);
  pic.Circle(*cx, *cy, *cr, ColorOf(color));
}

}  // namespace qgraph::preview_detail
