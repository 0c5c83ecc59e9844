#pragma once
// The tab strip of a QTabWidget as rows of tabs, every caption shown whole:
// a tab widget's own bar is one row that hides the tabs it has no room for
// behind scroll arrows. The rows take the place of the bar (which is
// hidden) above the pages and follow the widget's current tab both ways.
#include <QWidget>
#include <vector>

class QTabWidget;
class QToolButton;

namespace qgraph {

class TabRows : public QWidget {
 public:
  // Takes the top of tabs' geometry for the rows, as many rows as the
  // captions need at that width, and leaves the pages the rest. Created
  // after the tabs have their captions.
  explicit TabRows(QTabWidget* tabs);

  int RowCount() const { return rows_; }
  // The button of tab index (nullptr out of range).
  QToolButton* Button(int index) const;

 private:
  void Select(int index);

  QTabWidget* tabs_;
  std::vector<QToolButton*> buttons_;
  int rows_ = 1;
};

}  // namespace qgraph
