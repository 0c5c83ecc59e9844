#pragma once
// What the item tabs share between their widgets and the model: the texts of
// their boxes, and the end of every OK press.
#include <QLineEdit>
#include <QString>
#include <string>

#include "graph/dialog/graph_tab.h"
#include "graph/dialog/tab_support.h"

namespace qgraph {

inline std::string TextOf(const QLineEdit* box) { return box->text().toStdString(); }
inline void SetTextOf(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }

// Shows the refusal, or asks the range question about the item's extent and
// stores the record with the dialog's style (clearing the list first when
// asked, yet keeping the line of an item being modified). True when stored.
template <class R>
bool StoreBuilt(GraphDialogServices& dialog, const Built<R>& built, bool clearListFirst) {
  if (!built.record) {
    if (built.message) ShowTabMessage(*built.message);
    return false;
  }
  GraphModel& m = dialog.Model();
  m.ItemXFrom = built.extent.XFrom;
  m.ItemXTo = built.extent.XTo;
  m.ItemYFrom = built.extent.YFrom;
  m.ItemYTo = built.extent.YTo;
  if (dialog.ConfirmRangeOverflow()) return false;
  if (clearListFirst) {
    dialog.ClearList();
    // The modified item is rewritten in place and gets no new line: put its
    // own line back, or it would vanish from the list.
    GraphModel& after = dialog.Model();
    if (ModifiesOwnKind<R>(after))
      after.GraphList.push_back({&KindTraits<R>::Kind, after.ModifyIndex});
  }
  R rec = *built.record;
  static_cast<LineStyleFields&>(rec) = dialog.CurrentStyle();
  StoreItem(dialog.Model(), rec);
  dialog.RedrawPreview();
  return true;
}

}  // namespace qgraph
