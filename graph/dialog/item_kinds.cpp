#include "graph/dialog/item_kinds.h"

#include <type_traits>

#include "graph/dialog/preview.h"

namespace qgraph {

namespace {

using qgraphw::WordGeometry;
using qgraphw::WriterOptions;

// The entry of a record kind from its preview drawer and its writer. The
// preview drawers take what they need of (model, picture, record, number).
template <class R, class Preview>
KindDrawers Of(Preview preview, void (*write)(const WordGeometry&, const R&)) {
  KindDrawers d;
  d.kind = &KindTraits<R>::Kind;
  d.preview = [preview](GraphModel& m, qui::PictureBox& pic, int16_t n) {
    const R* rec = RecordOf<R>(m, n);
    if (rec == nullptr) return;
    if constexpr (std::is_invocable_v<Preview, GraphModel&, qui::PictureBox&, const R&, int16_t>)
      preview(m, pic, *rec, n);
    else if constexpr (std::is_invocable_v<Preview, const GraphModel&, qui::PictureBox&, const R&>)
      preview(m, pic, *rec);
    else
      preview(pic, *rec);
  };
  d.write = [write](const WordGeometry& frame, const GraphModel& m, int16_t n, const WriterOptions&) {
    if (const R* rec = RecordOf<R>(m, n)) write(frame, *rec);
  };
  d.style = [](const GraphModel& m, int16_t n) -> std::optional<LineStyleFields> {
    const R* rec = RecordOf<R>(m, n);
    if (rec == nullptr || n >= KindTraits<R>::Count(m)) return std::nullopt;
    return static_cast<const LineStyleFields&>(*rec);
  };
  return d;
}

std::vector<KindDrawers> MakeKinds() {
  KindDrawers axes;
  axes.kind = &kAxesKind;
  axes.preview = [](GraphModel& m, qui::PictureBox& pic, int16_t) { PreviewAxes(m, pic, m.CoordSystemItem); };
  axes.write = [](const WordGeometry& frame, const GraphModel& m, int16_t, const WriterOptions& opt) {
    qgraphw::DrawAxes(frame, m.CoordSystemItem, m.ViewXMin, m.ViewXMax, opt);
  };
  KindDrawers grid;
  grid.kind = &kGridKind;
  grid.preview = [](GraphModel& m, qui::PictureBox& pic, int16_t) { PreviewGrid(m, pic, m.GridItem); };
  grid.write = [](const WordGeometry& frame, const GraphModel& m, int16_t, const WriterOptions&) {
    qgraphw::DrawGrid(frame, m.GridItem, m.CoordSystemItem);
  };
  return {
      axes,
      grid,
      Of(PreviewPoint, qgraphw::DrawGraphPoint),
      Of(PreviewTrigFunction, qgraphw::DrawTrigFunction),
      Of(PreviewLine, qgraphw::DrawLine),
      Of(PreviewInverseProportion, qgraphw::DrawInverseProportion),
      Of(PreviewPowerFunction, qgraphw::DrawPowerFunction),
      Of(PreviewExponentialFunction, qgraphw::DrawExponentialFunction),
      Of(PreviewLogFunction, qgraphw::DrawLogFunction),
      Of(PreviewAnyFunction, qgraphw::DrawAnyFunction),
      Of(PreviewCircle, qgraphw::DrawCircle),
      Of(PreviewEllipse, qgraphw::DrawEllipse),
      Of(PreviewHyperbola, qgraphw::DrawHyperbola),
      Of(PreviewParabola, qgraphw::DrawParabola),
  };
}

}  // namespace

const std::vector<KindDrawers>& ItemKinds() {
  static const std::vector<KindDrawers> kinds = MakeKinds();
  return kinds;
}

const KindDrawers* DrawersOf(const ItemKind* kind) {
  for (const KindDrawers& d : ItemKinds())
    if (d.kind == kind) return &d;
  return nullptr;
}

}  // namespace qgraph
