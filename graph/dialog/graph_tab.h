#pragma once
// How an item tab of the graph dialog meets the dialog. Each tab is its own
// page (a Designer form and a class) in a feature folder above the dialog;
// it registers itself once, and the dialog places it at its index, runs its
// reset when it is selected and its re-open in modify mode.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/model/model.h"

class QWidget;

namespace qgraph {

// What the tabs use of the dialog besides the model.
class GraphDialogServices {
 public:
  virtual ~GraphDialogServices() = default;
  virtual GraphModel& Model() = 0;
  // The style controls' current values (cmbStyle, cmbWidth, labColor), as
  // every store writes them into its record.
  virtual LineStyleFields CurrentStyle() const = 0;
  // chkMultImage ticked.
  virtual bool MultImage() const = 0;
  // Asks the range question when Model().ItemXFrom.. leaves the view; true
  // when the user declined (the caller stores nothing).
  virtual bool ConfirmRangeOverflow() = 0;
  // cmdCls_Click: empties the list (keeping the coordinate-system line
  // unless no axes are wanted) and redraws.
  virtual void ClearList() = 0;
  virtual void RedrawPreview() = 0;
};

class GraphTab {
 public:
  virtual ~GraphTab() = default;
  // The page shown under the tab's caption.
  virtual QWidget* Page() = 0;
  // The reset run when the tab is selected.
  virtual void Reset() = 0;
  // Modify mode: puts item n of the tab's kind back into the tab's controls
  // (forms, check boxes, texts; the dialog sets the style controls).
  virtual void Reopen(int16_t n) = 0;
};

struct GraphTabRegistration {
  int index = 0;                     // 0..11 as the dialog numbers its tabs (3 is the list)
  std::string caption;               // the tab's caption, exact
  const ItemKind* kind = nullptr;    // the kind of item it writes and re-opens
  std::function<std::unique_ptr<GraphTab>(GraphDialogServices&, QWidget* parent)> make;
};

// Called once per tab by the feature folders' registration, before the
// dialog is made. A second registration of an index replaces the first.
void RegisterGraphTab(GraphTabRegistration tab);
const std::vector<GraphTabRegistration>& RegisteredGraphTabs();

// The registration of a tab class made as Tab(dialog, parent), writing
// records of kind R.
template <class Tab, class R>
GraphTabRegistration TabAt(int index, const char* caption) {
  return {index, caption, &KindTraits<R>::Kind,
          [](GraphDialogServices& dialog, QWidget* parent) -> std::unique_ptr<GraphTab> {
            return std::make_unique<Tab>(dialog, parent);
          }};
}

}  // namespace qgraph
