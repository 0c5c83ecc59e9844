/*
 * Maps each item kind to two functions, one that previews it in a picture box and one that writes
 * it within a given frame. The table starts with the built-in kinds on first access, and later
 * registrations replace or extend it. Lookup compares the address of the kind, not its contents.
 */
#include "graph/dialog/item_kinds.h"

#include "graph/dialog/preview.h"

namespace qgraph {

namespace {

using qgraphw::WordGeometry;
using qgraphw::WriterOptions;

std::vector<KindDrawers> MakeKinds() {
  // Axes and grid are single records in the model, so their lambdas ignore the item number.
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
      DrawersFor(PreviewPoint, qgraphw::DrawGraphPoint),
      DrawersFor(PreviewTrigFunction, qgraphw::DrawTrigFunction),
      DrawersFor(PreviewLine, qgraphw::DrawLine),
      DrawersFor(PreviewInverseProportion, qgraphw::DrawInverseProportion),
      DrawersFor(PreviewPowerFunction, qgraphw::DrawPowerFunction),
      DrawersFor(PreviewExponentialFunction, qgraphw::DrawExponentialFunction),
      DrawersFor(PreviewLogFunction, qgraphw::DrawLogFunction),
      DrawersFor(PreviewAnyFunction, qgraphw::DrawAnyFunction),
      DrawersFor(PreviewCircle, qgraphw::DrawCircle),
      DrawersFor(PreviewEllipse, qgraphw::DrawEllipse),
      DrawersFor(PreviewHyperbola, qgraphw::DrawHyperbola),
      DrawersFor(PreviewParabola, qgraphw::DrawParabola),
  };
}

std::vector<KindDrawers>& Registry() {
  // Built on first use, so even a registration made during static initialisation finds the
  // built-in kinds already in place.
  static std::vector<KindDrawers> kinds = MakeKinds();
  return kinds;
}

}  // namespace

const std::vector<KindDrawers>& ItemKinds() { return Registry(); }

void RegisterItemKind(KindDrawers drawers) {
  std::vector<KindDrawers>& kinds = Registry();
  for (KindDrawers& d : kinds)
    if (d.kind == drawers.kind) {
      d = std::move(drawers);
      return;
    }
  // Appending can reallocate the vector and invalidate pointers DrawersOf returned earlier;
  // replacing an entry above keeps its address.
  kinds.push_back(std::move(drawers));
}

const KindDrawers* DrawersOf(const ItemKind* kind) {
  for (const KindDrawers& d : ItemKinds())
    if (d.kind == kind) return &d;
  return nullptr;
}

}  // namespace qgraph
