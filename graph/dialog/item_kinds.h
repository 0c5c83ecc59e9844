#pragma once
// What draws each kind of item the graph list holds: its preview on the
// dialog's picture box and its writer into the document. One entry a kind,
// declared once in item_kinds.cpp; the preview, the insertion and modify
// mode walk the list through these entries and never look at a caption.
#include <functional>
#include <optional>
#include <vector>

#include "graph/model/model.h"
#include "graph/writer/services.h"

namespace qui {
class PictureBox;
}

namespace qgraph {

struct KindDrawers {
  const ItemKind* kind = nullptr;
  // Draws item n on the picture box; a number with no record draws nothing.
  std::function<void(GraphModel&, qui::PictureBox&, int16_t n)> preview;
  // Draws item n into the active document in the frame given; a number
  // with no record draws nothing.
  std::function<void(const qgraphw::WordGeometry& frame, const GraphModel&, int16_t n, const qgraphw::WriterOptions&)>
      write;
  // The style fields a re-open of item n puts into the style controls;
  // nullopt for a number with no record and for the kinds no tab re-opens.
  std::function<std::optional<LineStyleFields>(const GraphModel&, int16_t n)> style;
};

// Every kind the list can hold.
const std::vector<KindDrawers>& ItemKinds();
// The entry of a kind; nullptr for a kind that has none.
const KindDrawers* DrawersOf(const ItemKind* kind);

}  // namespace qgraph
