// The page view's hands on shapes beyond clicking and moving them: the items
// of a drawing canvas, the eight grips that resize a selected shape, typing
// into a shape's text, and drawing lines and arrows by dragging.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/word/view/page_view.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// Pixels around a shape's box that still hit it, so that thin lines can be
// clicked.
constexpr double kHitPixels = 3;
// Half the side of a grip, in pixels; a press this near its middle (and one
// pixel more) takes it.
constexpr int kGripPixels = 4;

QRectF BoxOf(const Shape& s) {
  return QRectF(static_cast<double>(s.left), static_cast<double>(s.top), static_cast<double>(s.width),
                static_cast<double>(s.height))
      .normalized();
}

// Where a shape shows: the page of the shape at the top it belongs to, and
// its box in points of that page (the items of groups and canvases are kept
// in page points too).
struct Place {
  const Shape* shape = nullptr;
  int page = 1;
  QRectF box;
};

std::optional<Place> FindPlace(const Document& doc, const std::function<bool(const Shape&)>& wanted) {
  std::optional<Place> found;
  std::function<bool(const Shape&, int)> walk = [&](const Shape& s, int page) {
    if (wanted(s)) {
      found = Place{&s, page, BoxOf(s)};
      return true;
    }
    for (const Shape& c : s.children)
      if (walk(c, page)) return true;
    return false;
  };
  for (const Shape& top : doc.shapes)
    if (walk(top, PageOfShape(doc, top))) break;
  return found;
}

std::optional<Place> PlaceOf(const Document& doc, const std::string& name) {
  return FindPlace(doc, [&](const Shape& s) { return s.name == name; });
}

// The grip k's middle on a box: the corners and the middles of the sides,
// clockwise from the top left corner.
QPointF GripOf(const QRectF& r, int k) {
  const double xs[] = {r.left(), r.center().x(), r.right(), r.right(), r.right(), r.center().x(), r.left(), r.left()};
  const double ys[] = {r.top(), r.top(), r.top(), r.center().y(), r.bottom(), r.bottom(), r.bottom(), r.center().y()};
  return {xs[k], ys[k]};
}

}  // namespace

ShapeItem PageView::ItemNamed(Application& app, const std::string& name) const {
  // The names from the top down to the shape, as the shown document has them.
  std::vector<const qword::Shape*> path;
  std::function<bool(const std::vector<qword::Shape>&)> walk = [&](const std::vector<qword::Shape>& shapes) {
    for (const qword::Shape& s : shapes) {
      path.push_back(&s);
      if (s.name == name || walk(s.children)) return true;
      path.pop_back();
    }
    return false;
  };
  Doc d = Target(app);
  if (!doc_ || !walk(doc_->shapes) || path.size() == 1) return d.Shapes().Item(name);
  ShapeItem item = d.Shapes().Item(path.front()->name);
  for (size_t i = 1; i < path.size(); ++i) {
    const Shapes inner = path[i - 1]->type == msoCanvas ? item.CanvasItems() : item.GroupItems();
    item = inner.Item(path[i]->name);
  }
  return item;
}

std::string PageView::ShapeNameAt(const PagePoint& at) const {
  const double tolerance = kHitPixels / Frame().scale;
  const int hit = ShapeAt(*doc_, at, tolerance);
  if (hit < 0) return "";
  const qword::Shape& top = doc_->shapes[static_cast<size_t>(hit)];
  if (top.type == msoCanvas) {
    // An item of the canvas before the canvas itself, the one in front first.
    const QPointF p(static_cast<double>(at.at.x), static_cast<double>(at.at.y));
    for (auto c = top.children.rbegin(); c != top.children.rend(); ++c)
      if (BoxOf(*c).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(p)) return c->name;
  }
  return top.name;
}

std::vector<QRect> PageView::Handles() const {
  std::vector<QRect> out;
  if (!doc_) return out;
  const PageFrame frame = Frame();
  const QPointF origin = -QPointF(ScrollPosition());
  for (const std::string& name : doc_->selection.shapes) {
    const std::optional<Place> place = PlaceOf(*doc_, name);
    const QRectF box = place ? QRectF(place->box.topLeft() * frame.scale, place->box.size() * frame.scale)
                                   .translated(frame.PageRect(place->page).topLeft() + origin)
                             : QRectF();
    for (int k = 0; k < 8; ++k) {
      const QPoint c = GripOf(box, k).toPoint();
      out.push_back(place ? QRect(c - QPoint(kGripPixels, kGripPixels), QSize(2 * kGripPixels + 1, 2 * kGripPixels + 1))
                          : QRect());
    }
  }
  return out;
}

int PageView::HandleAt(QPoint p) const {
  const std::vector<QRect> grips = Handles();
  for (int i = 0; i < static_cast<int>(grips.size()); ++i)
    if (grips[static_cast<size_t>(i)].adjusted(-1, -1, 1, 1).contains(p)) return i;
  return -1;
}

QRectF PageView::ResizedBox(const QRectF& box) const {
  double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
  const double dx = moved_.x(), dy = moved_.y();
  if (handle_ == 0 || handle_ == 6 || handle_ == 7) l += dx;
  if (handle_ == 2 || handle_ == 3 || handle_ == 4) r += dx;
  if (handle_ == 0 || handle_ == 1 || handle_ == 2) t += dy;
  if (handle_ == 4 || handle_ == 5 || handle_ == 6) b += dy;
  // Dragged past the opposite side, the box turns over rather than vanishing.
  return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
}

void PageView::FinishResize() {
  const std::string name = std::exchange(resizing_, std::string());
  const QPointF by = std::exchange(moved_, QPointF());
  const std::optional<Place> place = PlaceOf(*doc_, name);
  if (by.isNull() || !place) {
    viewport()->update();
    return;
  }
  moved_ = by;
  const QRectF to = ResizedBox(place->box);
  moved_ = {};
  const bool line = place->shape->type == msoLine;
  // A box keeps a point of width and height; a line may lie flat.
  const float w = std::max(static_cast<float>(to.width()), line ? 0.0f : 1.0f);
  const float h = std::max(static_cast<float>(to.height()), line ? 0.0f : 1.0f);
  const float dl = static_cast<float>(to.left() - place->box.left()), dt = static_cast<float>(to.top() - place->box.top());
  Step([&](Application& app) {
    ShapeItem s = ItemNamed(app, name);
    s.SetLeft(s.Left() + dl);
    s.SetTop(s.Top() + dt);
    s.SetWidth(w);
    s.SetHeight(h);
    Target(app).Data().saved = false;
  });
}

bool PageView::HoldsText(const std::string& name) const {
  const std::optional<Place> place = PlaceOf(*doc_, name);
  return place && (place->shape->type == msoAutoShape || place->shape->type == msoTextBox);
}

void PageView::EnterText(Application& app, const std::string& name) const {
  // The insertion point goes to the end of the shape's text, before its
  // last paragraph mark.
  Range text = ItemNamed(app, name).TextFrame().TextRange();
  const int end = std::max(text.Start(), text.End() - 1);
  text.SetRange(end, end);
  text.Select();
}

void PageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && doc_ && !readOnly_ && drawing_ == DrawTool::None) {
    const std::optional<PagePoint> at = PagePointAt(event->position().toPoint());
    const std::string name = at ? ShapeNameAt(*at) : std::string();
    if (!name.empty() && HoldsText(name)) {
      drag_ = Drag::None;
      Step([&](Application& app) { EnterText(app, name); });
      return;
    }
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void PageView::FinishDrawing(QPoint) {
  if (moved_.isNull() || readOnly_) {
    // A click is not a drag: the tool waits for one.
    viewport()->update();
    return;
  }
  const DrawTool tool = std::exchange(drawing_, DrawTool::None);
  const PagePoint from = drawFrom_;
  const PointF to{from.at.x + static_cast<float>(moved_.x()), from.at.y + static_cast<float>(moved_.y())};
  moved_ = {};
  // The canvas the drag started on, if any: the line becomes one of its items.
  const QPointF start(static_cast<double>(from.at.x), static_cast<double>(from.at.y));
  const qword::Shape* canvas = nullptr;
  for (const qword::Shape& s : doc_->shapes)
    if (s.type == msoCanvas && PageOfShape(*doc_, s) == from.page && BoxOf(s).contains(start)) canvas = &s;
  const std::string canvasName = canvas ? canvas->name : std::string();
  const float cx = canvas ? canvas->left : 0, cy = canvas ? canvas->top : 0;
  const int anchor = canvas ? -1 : NearestPosition(*doc_, from);
  Step([&](Application& app) {
    Doc d = Target(app);
    auto add = [&] {
      if (!canvasName.empty())
        return d.Shapes().Item(canvasName).CanvasItems().AddLine(from.at.x - cx, from.at.y - cy, to.x - cx, to.y - cy);
      // Anchored on the page it was drawn on.
      if (anchor >= 0) d.Range(anchor, anchor).Select();
      return d.Shapes().AddLine(from.at.x, from.at.y, to.x, to.y);
    };
    ShapeItem line = add();
    if (tool == DrawTool::Arrow) line.Line().SetEndArrowheadStyle(msoArrowheadTriangle);
    line.Select();
    d.Data().saved = false;
  });
}

bool PageView::PaintShapeTools(QPainter& p, const PageFrame& frame, const QRect& visible) {
  const QPointF origin = -QPointF(visible.topLeft());
  auto onScreen = [&](const Place& place, const QRectF& box) {
    return QRectF(box.topLeft() * frame.scale, box.size() * frame.scale).translated(frame.PageRect(place.page).topLeft() + origin);
  };
  if (drag_ == Drag::Draw && !moved_.isNull()) {
    const QPointF a = QPointF(static_cast<double>(drawFrom_.at.x), static_cast<double>(drawFrom_.at.y)) * frame.scale +
                      frame.PageRect(drawFrom_.page).topLeft() + origin;
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(a, a + moved_ * frame.scale);
  }
  const SelectionState& sel = doc_->selection;
  if (sel.shapes.empty() && sel.story != kMainStory) {
    // Typing into a shape's text: its box is marked as Word marks a text
    // box being edited.
    const StoryId story = sel.story;
    const std::optional<Place> place = FindPlace(*doc_, [&](const qword::Shape& s) { return s.id == story; });
    if (!place) return true;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 90, 200), 3, Qt::DotLine));
    p.drawRect(onScreen(*place, place->box).adjusted(-3, -3, 3, 3));
    return true;
  }
  if (sel.shapes.empty()) return false;
  for (const std::string& name : sel.shapes) {
    const std::optional<Place> place = PlaceOf(*doc_, name);
    if (!place) continue;
    QRectF box = place->box;
    if (drag_ == Drag::Shapes) box.translate(moved_);
    if (drag_ == Drag::Resize && name == resizing_) box = ResizedBox(box);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
    const QRectF r = onScreen(*place, box);
    p.drawRect(r.adjusted(-2, -2, 2, 2));
    if (readOnly_ || drag_ != Drag::None) continue;
    p.setPen(QPen(QColor(0, 60, 150), 1));
    p.setBrush(Qt::white);
    for (int k = 0; k < 8; ++k) {
      const QPoint c = GripOf(r, k).toPoint();
      p.drawRect(QRect(c - QPoint(kGripPixels, kGripPixels), QSize(2 * kGripPixels, 2 * kGripPixels)));
    }
  }
  return true;
}

}  // namespace qword
