// The page view's document and its places: which open document it shows,
// going from page to page and to a bookmark, and copying the selection.
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/runtime/failure.h"
#include "platform/word/layout.h"
#include "platform/word/view/page_view.h"
#include "platform/word/word.h"

namespace qword {

// Three states: unnamed follows the active document, named with an empty target_ means no document
// and raises, else the document is looked up by name.
Doc PageView::Target(Application& app) const {
  if (!named_) return app.ActiveDocument();
  if (target_.empty()) qrt::Raise(4248, "This command is not available because no document is open.");
  return app.Documents(target_);
}

void PageView::ShowNoDocument() {
  named_ = true;
  target_.clear();
  // Page images are keyed by page number alone, so those of the former document would pass for the
  // new one's.
  pages_.clear();
  shownFile_.clear();
  Load();
}

void PageView::ShowDocument(const std::string& fullName) {
  named_ = !fullName.empty();
  target_ = fullName;
  pages_.clear();
  shownFile_.clear();
  Load();
  ScrollTo(QPoint(0, 0));
}

void PageView::SetLayout(Layout layout) {
  if (layout == layout_) return;
  // The same page stays at the top of the view.
  const int page = CurrentPage();
  // Changed only after CurrentPage has measured the scroll position against the old layout.
  layout_ = layout;
  UpdateScrollBars();
  GoToPage(page);
  viewport()->update();
}

int PageView::CurrentPage() const {
  if (!doc_) return 0;
  const PageFrame frame = Frame();
  const int y = ScrollPosition().y();
  // The one pixel of slack absorbs the rounding down in GoToPage: a target of 1000.6 scrolls to
  // 1000, and a previous page ending at 1000.6 is not past 1001, so it is skipped.
  for (int page = 1; page <= frame.pages; ++page)
    if (frame.ShownRect(page).bottom() > y + 1) return page;
  return frame.pages;
}

void PageView::GoToPage(int page) {
  if (!doc_) return;
  const PageFrame frame = Frame();
  page = std::clamp(page, 1, frame.pages);
  const double gap = frame.continuous ? 0 : kPageGap;
  ScrollTo(QPoint(ScrollPosition().x(), static_cast<int>(std::floor(frame.ShownRect(page).top() - gap))));
}

bool PageView::GoToBookmark(const std::string& name) {
  if (!doc_) return false;
  bool found = false;
  int start = 0;
  StoryId story = kMainStory;
  // A missing bookmark ends the step normally, so found, not the step's result, tells it apart.
  const bool stepped = Step([&](Application& app) {
    Doc d = Target(app);
    if (!d.BookmarkExists(name)) return;
    const Range r = d.BookmarkRange(name);
    r.Select();
    start = r.Start();
    story = r.Story();
    found = true;
  });
  if (!stepped || !found) return false;
  // Positions in other stories don't index the main layout; such a bookmark is selected without
  // scrolling, and the result is still true.
  if (story == kMainStory) {
    const std::shared_ptr<const StoryLayout> layout = SharedLayout(*doc_);
    if (const LayoutLine* line = LineAt(*layout, start)) {
      const PageFrame frame = Frame();
      // The bookmark's line a little below the top of the view.
      const double y = frame.PageRect(line->page).top() + static_cast<double>(line->top) * frame.scale - kPageGap;
      ScrollTo(QPoint(ScrollPosition().x(), static_cast<int>(std::floor(y))));
    }
  }
  return true;
}

bool PageView::Copy() {
  if (!doc_) return false;
  return Step([&](Application& app) { Target(app).Selection().Copy(); });
}

}  // namespace qword
