#include "platform/word/view/page_view.h"

#include <sys/stat.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "platform/system/process.h"
#include "platform/word/autocorrect_typing.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/render.h"
#include "platform/word/story.h"
#include "platform/word/view/view_clipboard.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// How often the view looks for another process's step when the file
// watcher says nothing (a watcher can miss a replaced file).
constexpr int kPollMs = 100;
// Where the view shows the pages is told to the session this long after it
// last changed, so that scrolling is not a stream of host steps.
constexpr int kGeometryDelayMs = 150;
// A press that moves less than this is a click, not a drag.
constexpr int kDragPixels = 3;

// The state file's identity and last change, to see another process's step.
struct Stamp {
  uint64_t v[3] = {0, 0, 0};
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    s.v[0] = static_cast<uint64_t>(st.st_ino);
    s.v[1] = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
    s.v[2] = static_cast<uint64_t>(st.st_size);
  }
  return s;
}

// Characters a key may type: printable ones and the tab; the paragraph is
// ended by Return, not typed.
std::string TypedText(const QString& text) {
  std::string out;
  for (const char32_t c : text.toStdU32String()) {
    if (c == U'\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFE && c != 0xFFFF))
      out += qrt::ToUtf8(c);
  }
  return out;
}

// The word processor's key code of a key with its modifiers; 0 for keys no
// binding can name.
int WordKeyCode(const QKeyEvent& e) {
  const int key = e.key();
  int code = 0;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) code = key;
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) code = wdKeyF1 + (key - Qt::Key_F1);
  else {
    static const std::map<int, int> punctuation = {
        {Qt::Key_Slash, 191},     {Qt::Key_Question, 191}, {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
        {Qt::Key_Comma, 188},     {Qt::Key_Less, 188},     {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
        {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
        {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Minus, 189},    {Qt::Key_Underscore, 189},
        {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},     {Qt::Key_Backslash, 220},   {Qt::Key_Bar, 220}};
    auto it = punctuation.find(key);
    if (it == punctuation.end()) return 0;
    code = it->second;
  }
  if (e.modifiers() & Qt::ShiftModifier) code += wdKeyShift;
  if (e.modifiers() & Qt::ControlModifier) code += wdKeyControl;
  if (e.modifiers() & Qt::AltModifier) code += wdKeyAlt;
  return code;
}

// The command word of a template's macro; empty when the template cannot be
// read or has no such macro.
std::string MacroWord(const std::string& templatePath, const std::string& macro) {
  try {
    for (const TemplateMacro& m : CustomizationsOf(*ReadDocx(templatePath)).macros)
      if (qrt::LCase(m.name) == qrt::LCase(macro)) return m.word;
  } catch (const qrt::RuntimeError&) {
    // A template that cannot be read runs no macro.
  }
  return "";
}

}  // namespace

struct PageView::StateStamp : Stamp {};

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent), session_(Session::Attach()) {
  // The tool that shows the view may hold the host through a connection of
  // its own in this process.
  session_->StepAroundKeeper();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setMouseTracking(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  stamp_ = std::make_unique<StateStamp>();
  Load();
  // The state file is replaced by a rename: the folder's change says so.
  watcher_.addPath(QString::fromStdString(Session::Folder()));
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { ReloadIfChanged(); });
  connect(&poll_, &QTimer::timeout, this, [this] { ReloadIfChanged(); });
  poll_.start(kPollMs);
  geometryTimer_.setSingleShot(true);
  connect(&geometryTimer_, &QTimer::timeout, this, [this] { StoreGeometry(); });
}

PageView::~PageView() {
  // The window is gone: screen points no longer map to the document.
  try {
    if (sharesGeometry_ && stored_.open) session_->Transact([](HostData& h) { h.view.open = false; });
  } catch (const qrt::RuntimeError&) {
    // A busy or vanished host keeps the last geometry; nothing else is lost.
  }
}

int PageView::Zoom() const { return doc_ ? doc_->window.zoom : 100; }

PageFrame PageView::Frame() const {
  static const Document empty;
  const PageFrame print = ArrangePages(doc_ ? *doc_ : empty, Zoom(), logicalDpiY(), viewport()->width());
  return layout_ == Layout::Web ? ContinuousColumn(doc_ ? *doc_ : empty, print) : print;
}

void PageView::Load() {
  *stamp_ = StateStamp{StampOf(Session::Folder() + "/host.json")};
  HostData h = session_->Snapshot();
  generation_ = h.generation;
  stored_ = h.view;
  host_ = h.host;
  std::string file;
  std::shared_ptr<const Document> next;
  int shown = h.active;
  if (named_) {
    shown = -1;
    for (size_t i = 0; i < h.documents.size(); ++i)
      if (!target_.empty() && h.documents[i].fullName == target_) shown = static_cast<int>(i);
  }
  if (h.running && shown >= 0 && shown < static_cast<int>(h.documents.size())) {
    file = h.files[static_cast<size_t>(shown)];
    next = std::make_shared<const Document>(std::move(h.documents[static_cast<size_t>(shown)]));
  }
  // The working copy's name changes with every change of the content; the
  // drawn pages of the same copy stay good.
  if (file != shownFile_ || !next || !doc_ || next->window.zoom != doc_->window.zoom) pages_.clear();
  shownFile_ = file;
  doc_ = std::move(next);
  const QPoint keep = ScrollPosition();
  UpdateScrollBars();
  ScrollTo(keep);
  viewport()->update();
  emit DocumentChanged();
}

bool PageView::ReloadIfChanged() {
  if (StampOf(Session::Folder() + "/host.json") == *stamp_) return false;
  try {
    Load();
  } catch (const qrt::RuntimeError& e) {
    lastError_ = e.description();  // a busy host: the next look tries again
    return false;
  }
  emit Reloaded();
  return true;
}

bool PageView::Step(const std::function<void(Application&)>& action) {
  try {
    session_->TransactWord([&](Application& app) {
      if (!named_) return action(app);
      // The shown document is the active one for the step's own use of
      // Selection and ActiveDocument; the user's is active again after. A
      // step that fails is dropped whole.
      Doc user = app.HasActiveDocument() ? app.ActiveDocument() : Doc();
      Target(app).Activate();
      action(app);
      if (user.IsValid()) user.Activate();
    });
    lastError_.clear();
  } catch (const qrt::RuntimeError& e) {
    lastError_ = e.description();
  }
  try {
    Load();
  } catch (const qrt::RuntimeError& e) {
    lastError_ = e.description();
  }
  return lastError_.empty();
}

void PageView::UpdateScrollBars() {
  const QSizeF content = Frame().ContentSize();
  const QSize area = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content.width())) - area.width()));
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content.height())) - area.height()));
  horizontalScrollBar()->setPageStep(area.width());
  verticalScrollBar()->setPageStep(area.height());
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setSingleStep(40);
}

QPoint PageView::ScrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void PageView::ScrollTo(QPoint content) {
  horizontalScrollBar()->setValue(content.x());
  verticalScrollBar()->setValue(content.y());
}

void PageView::PageDown() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }
void PageView::PageUp() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }

void PageView::SetZoom(int percent) {
  if (!doc_ || percent == Zoom()) return;
  const double before = Frame().scale;
  const QPoint scroll = ScrollPosition();
  if (!Step([&](Application& app) {
        if (!named_) app.SetZoom(percent);
        else Target(app).Data().window.zoom = std::clamp(percent, 10, 500);
      }))
    return;
  // The same part of the page stays at the top of the view.
  const double ratio = Frame().scale / before;
  ScrollTo(QPoint(static_cast<int>(std::lround(scroll.x() * ratio)), static_cast<int>(std::lround(scroll.y() * ratio))));
  GeometryChanged();
}

ViewGeometry PageView::Geometry() const {
  ViewGeometry g;
  g.open = true;
  const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
  g.screenLeft = origin.x();
  g.screenTop = origin.y();
  g.width = viewport()->width();
  g.height = viewport()->height();
  g.scrollX = horizontalScrollBar()->value();
  g.scrollY = verticalScrollBar()->value();
  g.pixelsPerInch = logicalDpiY();
  return g;
}

void PageView::GeometryChanged() {
  if (!geometryTimer_.isActive()) geometryTimer_.start(kGeometryDelayMs);
}

void PageView::StoreGeometry() {
  if (!sharesGeometry_) return;
  const ViewGeometry g = Geometry();
  if (g == stored_) return;
  try {
    session_->Transact([&](HostData& h) { h.view = g; });
    Load();
  } catch (const qrt::RuntimeError& e) {
    lastError_ = e.description();
    GeometryChanged();  // told again a little later
  }
}

std::optional<PagePoint> PageView::PagePointAt(QPoint p) const {
  if (!doc_) return std::nullopt;
  return PagePointInContent(Frame(), QPointF(p + ScrollPosition()));
}

QPoint PageView::ViewportPointOf(const PagePoint& point) const {
  if (!doc_) return {};
  const QPointF at = ContentPointOf(Frame(), point) - QPointF(ScrollPosition());
  return QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
}

const QImage& PageView::PageImage(int page) {
  auto it = pages_.find(page);
  if (it != pages_.end()) return it->second;
  return pages_[page] = RenderPage(*doc_, page, Frame().scale * 72.0);
}

void PageView::KeepPages(int first, int last) {
  for (auto i = pages_.begin(); i != pages_.end();)
    i = i->first < first - 1 || i->first > last + 1 ? pages_.erase(i) : std::next(i);
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  // Web layout is one white column, with no desk around the pages.
  p.fillRect(viewport()->rect(), layout_ == Layout::Web ? QColor(Qt::white) : QColor(128, 128, 128));
  if (!doc_) return;
  const PageFrame frame = Frame();
  const QPoint scroll = ScrollPosition();
  const QRect visible(scroll, viewport()->size());
  int first = 0, last = 0;
  for (int page = 1; page <= frame.pages; ++page) {
    const QRectF r = frame.PageRect(page);
    const QRectF shown = frame.ShownRect(page);
    if (shown.bottom() < visible.top()) continue;
    if (shown.top() > visible.bottom()) break;
    if (first == 0) first = page;
    last = page;
    const QImage& img = PageImage(page);
    p.save();
    p.setClipRect(shown.translated(-scroll));
    if (!img.isNull()) p.drawImage(r.translated(-scroll), img);
    p.restore();
  }
  KeepPages(first, last);
  PaintSelection(p, frame, visible);
}

void PageView::PaintSelection(QPainter& p, const PageFrame& frame, const QRect& visible) {
  // Selected shapes, their grips, a shape's text being typed into, a line
  // being drawn.
  if (PaintShapeTools(p, frame, visible)) return;
  const SelectionState& sel = doc_->selection;
  const QPointF origin = -QPointF(visible.topLeft());
  if (sel.story != kMainStory) return;
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(*doc_);
  const int start = drag_ == Drag::Text ? std::min(dragAnchor_, dragActive_) : sel.start;
  const int end = drag_ == Drag::Text ? std::max(dragAnchor_, dragActive_) : sel.end;
  if (start == end) {
    const LayoutLine* line = LineAt(*layout, start);
    if (line == nullptr) return;
    const PointF at = PositionOf(*layout, start);
    const QPointF top = frame.PageRect(line->page).topLeft() + origin +
                        QPointF(static_cast<double>(at.x) * frame.scale, static_cast<double>(line->top) * frame.scale);
    p.setPen(QPen(Qt::black, std::max(1.0, frame.scale)));
    p.drawLine(top, top + QPointF(0, static_cast<double>(line->height) * frame.scale));
    return;
  }
  const LayoutLine* first = LineAt(*layout, start);
  if (first == nullptr) return;
  for (auto l = layout->lines.begin() + (first - layout->lines.data()); l != layout->lines.end() && l->start < end; ++l) {
    const QRectF page = frame.PageRect(l->page);
    if (page.top() > visible.bottom()) break;
    const int a = std::max(start, l->start) - l->start, b = std::min(end, l->end) - l->start;
    const double x0 = static_cast<double>(l->x[static_cast<size_t>(std::clamp(a, 0, static_cast<int>(l->x.size()) - 1))]);
    const double x1 = static_cast<double>(l->x[static_cast<size_t>(std::clamp(b, 0, static_cast<int>(l->x.size()) - 1))]);
    const QRectF r(x0 * frame.scale, static_cast<double>(l->top) * frame.scale, (x1 - x0) * frame.scale,
                   static_cast<double>(l->height) * frame.scale);
    p.fillRect(r.translated(page.topLeft() + origin), QColor(50, 110, 220, 90));
  }
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const QPoint keep = ScrollPosition();
  UpdateScrollBars();
  ScrollTo(keep);
  GeometryChanged();
}

void PageView::moveEvent(QMoveEvent* event) {
  QAbstractScrollArea::moveEvent(event);
  GeometryChanged();
}

bool PageView::viewportEvent(QEvent* event) {
  // A move of the window moves the page area on the screen too.
  if (event->type() == QEvent::Move || event->type() == QEvent::Show) GeometryChanged();
  return QAbstractScrollArea::viewportEvent(event);
}

void PageView::scrollContentsBy(int, int) {
  viewport()->update();
  GeometryChanged();
}

void PageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !doc_) return;
  const std::optional<PagePoint> at = PagePointAt(event->position().toPoint());
  drag_ = Drag::None;
  if (!at) return;
  pressAt_ = event->position().toPoint();
  if (drawing_ != DrawTool::None && !readOnly_) {
    drawFrom_ = *at;
    moved_ = {};
    drag_ = Drag::Draw;
    return;
  }
  if (const int grip = readOnly_ ? -1 : HandleAt(pressAt_); grip >= 0) {
    handle_ = grip % 8;
    resizing_ = doc_->selection.shapes[static_cast<size_t>(grip / 8)];
    moved_ = {};
    drag_ = Drag::Resize;
    return;
  }
  const bool add = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  const std::string name = ShapeNameAt(*at);
  if (!name.empty()) {
    const auto& selected = doc_->selection.shapes;
    const bool already = std::find(selected.begin(), selected.end(), name) != selected.end();
    // A click on a selected shape keeps the selection, so that it can be
    // dragged together.
    if (!already) Step([&](Application& app) { ItemNamed(app, name).Select(!add); });
    drag_ = Drag::Shapes;
    moved_ = {};
    return;
  }
  const int position = NearestPosition(*doc_, *at);
  if (position < 0) return;
  const SelectionState& sel = doc_->selection;
  const bool extend = (event->modifiers() & Qt::ShiftModifier) && sel.shapes.empty() && sel.story == kMainStory;
  dragAnchor_ = extend ? (sel.startIsActive ? sel.end : sel.start) : position;
  dragActive_ = position;
  SelectText(dragAnchor_, dragActive_);
  drag_ = Drag::Text;
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || drag_ == Drag::None || !doc_) return;
  const QPoint p = event->position().toPoint();
  if (drag_ == Drag::Shapes || drag_ == Drag::Resize || drag_ == Drag::Draw) {
    if (drag_ == Drag::Shapes && readOnly_) return;
    if ((p - pressAt_).manhattanLength() < kDragPixels && moved_.isNull()) return;
    moved_ = QPointF(p - pressAt_) / Frame().scale;
    viewport()->update();
    return;
  }
  // Off the pages the nearest page point still extends the selection.
  const std::optional<PagePoint> at = PagePointAt(p);
  if (!at) return;
  const int position = NearestPosition(*doc_, *at);
  if (position < 0 || position == dragActive_) return;
  dragActive_ = position;
  viewport()->update();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Drag was = std::exchange(drag_, Drag::None);
  if (!doc_) return;
  if (was == Drag::Resize) return FinishResize();
  if (was == Drag::Draw) return FinishDrawing(event->position().toPoint());
  if (was == Drag::Shapes && !moved_.isNull() && !readOnly_) {
    const float dx = static_cast<float>(moved_.x()), dy = static_cast<float>(moved_.y());
    moved_ = {};
    const std::vector<std::string> names = doc_->selection.shapes;
    Step([&](Application& app) {
      for (const std::string& name : names) {
        ShapeItem s = ItemNamed(app, name);
        s.IncrementLeft(dx);
        s.IncrementTop(dy);
      }
      Target(app).Data().saved = false;
    });
    return;
  }
  if (was == Drag::Text) {
    if (const std::optional<PagePoint> at = PagePointAt(event->position().toPoint())) {
      const int position = NearestPosition(*doc_, *at);
      if (position >= 0) dragActive_ = position;
    }
    const SelectionState& sel = doc_->selection;
    if (sel.start != std::min(dragAnchor_, dragActive_) || sel.end != std::max(dragAnchor_, dragActive_))
      SelectText(dragAnchor_, dragActive_);
  }
  viewport()->update();
}

void PageView::SelectText(int anchor, int active) {
  Step([&](Application& app) {
    const int length = Target(app).Content().End();
    const int a = std::clamp(anchor, 0, length), b = std::clamp(active, 0, length);
    Target(app).Range(std::min(a, b), std::max(a, b)).Select();
    Target(app).Data().selection.startIsActive = b < a;
  });
}

int PageView::LineNeighbour(int position, int direction) const {
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(*doc_);
  const LayoutLine* line = LineAt(*layout, position);
  if (line == nullptr) return position;
  const size_t index = static_cast<size_t>(line - layout->lines.data());
  if ((direction < 0 && index == 0) || (direction > 0 && index + 1 >= layout->lines.size())) return position;
  const LayoutLine& next = layout->lines[direction < 0 ? index - 1 : index + 1];
  const PointF at = PositionOf(*layout, position);
  return NearestPosition(*doc_, {next.page, {at.x, next.top + next.height / 2}});
}

void PageView::MoveCaret(QKeyEvent* event) {
  const SelectionState& sel = doc_->selection;
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const int key = event->key();
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    const bool main = sel.story == kMainStory && sel.shapes.empty();
    const int length = static_cast<int>(doc_->main.text.size());
    Step([&](Application& app) {
      qword::Selection s = Target(app).Selection();
      // A field's hidden code and a formula's inside are no places for the
      // caret (typing there would change the field): it steps over them.
      for (int steps = 0; steps <= length; ++steps) {
        const int start = s.Start(), end = s.End();
        if (key == Qt::Key_Left) s.MoveLeft(wdCharacter, 1, extend ? wdExtend : wdMove);
        else s.MoveRight(wdCharacter, 1, extend ? wdExtend : wdMove);
        if (!main || (s.Start() == start && s.End() == end)) break;
        const int active = s.Start() != start ? s.Start() : s.End();
        if (CaretCanStand(*doc_, active)) break;
      }
    });
    return;
  }
  if (sel.story != kMainStory || !sel.shapes.empty()) return;
  const int anchor = sel.startIsActive ? sel.end : sel.start;
  const int active = sel.startIsActive ? sel.start : sel.end;
  int to = active;
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(*doc_);
  const LayoutLine* line = LineAt(*layout, active);
  if (key == Qt::Key_Up) to = LineNeighbour(active, -1);
  else if (key == Qt::Key_Down) to = LineNeighbour(active, 1);
  else if (key == Qt::Key_Home && line) to = line->start;
  else if (key == Qt::Key_End && line)
    to = line->end > line->start && doc_->main.text[static_cast<size_t>(line->end - 1)] == kParagraphMark ? line->end - 1 : line->end;
  SelectText(extend ? anchor : to, to);
}

bool PageView::SelectFieldBeside(int direction) {
  // The first key next to a field selects it whole, as the word processor
  // does, so that one key does not take a whole formula; the next deletes it.
  const SelectionState& sel = doc_->selection;
  if (sel.story != kMainStory || !sel.shapes.empty() || sel.start != sel.end) return false;
  for (const FieldSpan& f : FindFields(doc_->main)) {
    if (direction < 0 ? f.end + 1 == sel.start : f.begin == sel.start) {
      SelectText(direction < 0 ? f.end + 1 : f.begin, direction < 0 ? f.begin : f.end + 1);
      return true;
    }
  }
  return false;
}

void PageView::SetProgram(const std::string& program, std::function<void(const std::vector<std::string>&)> launch) {
  program_ = program;
  launch_ = std::move(launch);
}

bool PageView::RunHotKey(QKeyEvent* event) {
  // Only keys with Ctrl or Alt: plain and shifted keys type.
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || program_.empty()) return false;
  const int code = WordKeyCode(*event);
  if (code == 0) return false;
  const KeyBinding b = Application(host_).FindKey(code);
  if (b.keyCategory != wdKeyCategoryMacro || b.command.empty()) return false;
  const std::string word = MacroWord(b.context.empty() && doc_ ? doc_->attachedTemplate : b.context, b.command);
  if (word.empty()) return true;  // bound, but to nothing that runs: the key does nothing else
  const std::vector<std::string> command = {program_, word};
  if (launch_) {
    launch_(command);
  } else {
    try {
      qsys::StartProcess(command);
    } catch (const qrt::RuntimeError& e) {
      lastError_ = e.description();
    }
  }
  return true;
}

void PageView::keyPressEvent(QKeyEvent* event) {
  if (!doc_) return;
  if (RunHotKey(event)) return;
  if (const ClipboardKey clip = ClipboardKeyOf(*event); clip != ClipboardKey::None) {
    std::string failure;
    Step([&](Application& app) { failure = RunClipboardKey(app, clip); });
    if (!failure.empty()) lastError_ = failure;
    return;
  }
  const int key = event->key();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (key == Qt::Key_PageDown) return PageDown();
  if (key == Qt::Key_PageUp) return PageUp();
  if (ctrl && (key == Qt::Key_Plus || key == Qt::Key_Equal)) return SetZoom(std::min(500, Zoom() + 10));
  if (ctrl && key == Qt::Key_Minus) return SetZoom(std::max(10, Zoom() - 10));
  if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home ||
      key == Qt::Key_End)
    return MoveCaret(event);
  auto edit = [&](const std::function<void(qword::Selection&)>& what) {
    Step([&](Application& app) {
      qword::Selection s = Target(app).Selection();
      what(s);
      Target(app).Data().saved = false;
    });
  };
  if (readOnly_) return QAbstractScrollArea::keyPressEvent(event);
  if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && SelectFieldBeside(key == Qt::Key_Delete ? 1 : -1)) return;
  if (key == Qt::Key_Delete) return edit([](qword::Selection& s) { s.Delete(); });
  if (key == Qt::Key_Backspace) {
    return edit([](qword::Selection& s) {
      // A selection goes as Delete takes it; at an insertion point the
      // character before it goes.
      if (s.Start() != s.End() || s.Type() != wdSelectionIP) s.Delete();
      else s.TypeBackspace();
    });
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return Type("\r");
  if (ctrl) return QAbstractScrollArea::keyPressEvent(event);
  const std::string text = TypedText(event->text());
  if (!text.empty()) return Type(text);
  QAbstractScrollArea::keyPressEvent(event);
}

void PageView::inputMethodEvent(QInputMethodEvent* event) {
  // What an input method composed (Chinese, for one) is typed as keys are.
  const std::string text = TypedText(event->commitString());
  if (doc_ && !text.empty() && !readOnly_) Type(text);
  event->accept();
}

void PageView::Type(const std::string& text) {
  // With one shape that holds text selected, typing goes into its text.
  std::string into;
  if (doc_) {
    const std::vector<std::string>& shapes = doc_->selection.shapes;
    if (shapes.size() == 1 && HoldsText(shapes[0])) into = shapes[0];
  }
  Step([&](Application& app) {
    if (!into.empty()) EnterText(app, into);
    // A word-ending character first lets AutoCorrect replace the word it ends;
    // the shown document is the active one for the step.
    const std::u32string typed = qrt::ToUtf32(text);
    if (typed.size() == 1) AutoCorrectBeforeTyping(app, typed.front());
    qword::Selection s = app.Selection();
    if (text == "\r") s.TypeParagraph();
    else s.TypeText(text);
    app.ActiveDocument().Data().saved = false;
  });
}

void PageView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) SetZoom(std::clamp(Zoom() + 10 * steps, 10, 500));
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

}  // namespace qword
