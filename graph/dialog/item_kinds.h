#pragma once
// What draws each kind of item the graph list holds: its preview on the
// dialog's picture box and its writer into the document. The preview, the
// insertion and modify mode walk the list through these entries and never
// look at a caption.
//
// The kinds of the first graph tool are listed in item_kinds.cpp. Any other
// kind is added by one registration, RegisterGraphKind, made by the folder
// that holds it before the dialog is made: its record names its code and
// caption (a static constexpr ItemKind kKind) and keeps its records in the
// model's other kinds, the call gives its preview drawer, its writer and
// the tab that writes and re-opens it. Nothing else names the kind.
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "graph/dialog/graph_tab.h"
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

// The writer of a record kind.
template <class R>
using KindWriter = void (*)(const qgraphw::WordGeometry& frame, const R& rec);

// The entry of a record kind from its preview drawer and its writer. The
// preview drawer takes what it needs of (model, picture, record, number):
// (GraphModel&, PictureBox&, const R&, int16_t), (const GraphModel&,
// PictureBox&, const R&) or (PictureBox&, const R&).
template <class R, class Preview>
KindDrawers DrawersFor(Preview preview, KindWriter<R> write) {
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
  d.write = [write](const qgraphw::WordGeometry& frame, const GraphModel& m, int16_t n, const qgraphw::WriterOptions&) {
    if (const R* rec = RecordOf<R>(m, n)) write(frame, *rec);
  };
  d.style = [](const GraphModel& m, int16_t n) -> std::optional<LineStyleFields> {
    const R* rec = RecordOf<R>(m, n);
    if (rec == nullptr) return std::nullopt;
    return static_cast<const LineStyleFields&>(*rec);
  };
  return d;
}

// Adds an entry to ItemKinds(); an entry of a kind already there replaces
// it. Made before the dialog is, as the tabs are registered.
void RegisterItemKind(KindDrawers drawers);

// The one registration of a kind: its record R, its preview drawer and its
// writer; with a tab class, also the tab at `tabIndex` under `tabCaption`
// that writes and re-opens it (an index past the form's own pages adds a
// page).
template <class R, class Preview>
void RegisterGraphKind(Preview preview, KindWriter<R> write) {
  RegisterItemKind(DrawersFor<R>(preview, write));
}
template <class Tab, class R, class Preview>
void RegisterGraphKind(Preview preview, KindWriter<R> write, int tabIndex, const char* tabCaption) {
  RegisterGraphKind<R>(preview, write);
  RegisterGraphTab(TabAt<Tab, R>(tabIndex, tabCaption));
}

}  // namespace qgraph
