// The document frame driven as a user and as the embedding tool drive it
// (offscreen): a document of its own beside the user's, shown, edited by
// hand, saved and closed, each change one step of the host session that a
// second look at the session (another process's) reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/session.h"
#include "platform/word/view/document_frame.h"
#include "platform/word/view/page_view.h"
#include "platform/word/viewport.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

QApplication& App() {
  static int argc = 1;
  static char name[] = "wordview_test_document_frame";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

const Shape* Find(const std::vector<Shape>& shapes, const std::string& name) {
  for (const Shape& s : shapes) {
    if (s.name == name) return &s;
    if (const Shape* inner = Find(s.children, name)) return inner;
  }
  return nullptr;
}

std::string Utf8(const std::u32string& s) { return qrt::ToUtf8(s); }

// The frame's document: three pages of text with a field on the first line
// and a bookmark on page 2; a box on page 1 and a drawing canvas with two
// boxes (the flow chart's first items).
void WriteFrameDocument(const std::string& path) {
  Application app;
  Doc d = app.AddDocument();
  Selection s = d.Selection();
  s.TypeText("Half: ");
  d.Fields().Add(d.Range(6, 6), wdFieldEmpty, "EQ \\f(1,2)");
  s.SetRange(d.Content().End() - 1, d.Content().End() - 1);
  for (int i = 1; i <= 110; ++i) {
    s.TypeParagraph();
    s.TypeText("Question " + std::to_string(i) + " of the bank, with words to select.");
  }
  const std::string q80 = "Question 80 ";
  const int mark = static_cast<int>(d.Content().Text().find(q80));
  d.AddBookmark("q80", d.Range(mark, mark + 11));
  d.Range(0, 0).Select();
  d.Shapes().AddShape(msoShapeRectangle, 300, 150, 100, 50).SetName("box");
  ShapeItem canvas = d.Shapes().AddCanvas(100, 300, 300, 200);
  canvas.SetName("canvas");
  canvas.CanvasItems().AddShape(msoShapeRoundedRectangle, 20, 20, 60, 30).SetName("start");
  canvas.CanvasItems().AddShape(msoShapeDiamond, 150, 100, 60, 40).SetName("decide");
  WriteDocx(d.Data(), path);
}

class DocumentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    base_ = fs::path(root ? root : "/tmp") / ("frame-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
    ::setenv("QUORBLEX_WORD_HOME", (base_ / "word").c_str(), 1);
    file_ = (base_ / "bank.docx").string();
    WriteFrameDocument(file_);
    // The user's own document, active in the host.
    Session::Start().TransactWord([](Application& app) { app.Selection().TypeText("The user's worksheet"); });
    user_ = Session::Attach().Snapshot().Active().name;
    frame_ = std::make_unique<DocumentFrame>();
    frame_->resize(700, 600);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void TearDown() override {
    frame_.reset();
    fs::remove_all(base_);
  }

  std::string OpenBank(bool readOnly = false) {
    const std::string full = frame_->Open(file_, readOnly);
    EXPECT_EQ(View()->LastError(), "");
    return full;
  }

  PageView* View() { return frame_->View(); }
  QWidget* Port() { return View()->viewport(); }

  // The frame's document as the next command of another process reads it.
  Document Stored() {
    HostData h = Session::Attach().Snapshot();
    for (Document& d : h.documents)
      if (d.fullName == frame_->FullName()) return d;
    ADD_FAILURE() << "the frame's document is not in the session";
    return {};
  }
  static HostData Host() { return Session::Attach().Snapshot(); }

  QPoint AtCharacter(int position, float dx = 0) {
    const auto layout = SharedLayout(*View()->Shown());
    const LayoutLine* line = LineAt(*layout, position);
    const PointF at = PositionOf(*layout, position);
    return View()->ViewportPointOf({line->page, {at.x + dx, line->top + line->height / 2}});
  }
  // A point of a shape, by fractions of its box.
  QPoint AtShape(const std::string& name, float fx = 0.5f, float fy = 0.5f) {
    const Document& d = *View()->Shown();
    for (const Shape& top : d.shapes) {
      const bool inCanvas = top.type == msoCanvas && Find(top.children, name);
      if (top.name != name && !inCanvas) continue;
      // Canvas items are kept in page points, as the canvas is.
      const Shape& s = *Find(d.shapes, name);
      return View()->ViewportPointOf({PageOfShape(d, top), {s.left + s.width * fx, s.top + s.height * fy}});
    }
    ADD_FAILURE() << "no shape " << name;
    return {};
  }
  double Scale() { return ArrangePages(*View()->Shown(), View()->Geometry()).scale; }

  void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(Port(), Qt::LeftButton, m, p); }
  void Release(QPoint p) { QTest::mouseRelease(Port(), Qt::LeftButton, {}, p); }
  void MoveTo(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, Port()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Port(), &move);
  }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    MoveTo(from + (to - from) / 2);
    MoveTo(to);
    Release(to);
  }
  void Click(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseClick(Port(), Qt::LeftButton, m, p); }
  void Type(const QString& text) {
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(View(), &typed);
  }

  fs::path base_;
  std::string file_;
  std::string user_;
  std::unique_ptr<DocumentFrame> frame_;
};

TEST_F(DocumentFrameTest, OpensADocumentBesideTheUsersWithoutMakingItActive) {
  EXPECT_EQ(frame_->FullName(), "");
  EXPECT_EQ(View()->Shown(), nullptr) << "an empty frame shows nothing, not the user's document";
  const std::string full = OpenBank();
  EXPECT_EQ(full, fs::absolute(file_).lexically_normal().string());
  EXPECT_EQ(frame_->FullName(), full);
  ASSERT_NE(View()->Shown(), nullptr);
  EXPECT_EQ(View()->Shown()->fullName, full);
  HostData h = Host();
  ASSERT_EQ(h.documents.size(), 2u);
  EXPECT_EQ(h.Active().name, user_) << "the user's document stays active";
  // A tool finds the frame's document by its full name and works on it; the
  // frame shows what it did.
  Session::Attach().TransactWord([&](Application& app) {
    EXPECT_EQ(app.ActiveDocument().Name(), user_);
    app.Documents(full).Shapes().AddShape(msoShapeOval, 100, 100, 40, 40).SetName("tool's");
  });
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000 && !Find(View()->Shown()->shapes, "tool's")) QTest::qWait(10);
  EXPECT_NE(Find(View()->Shown()->shapes, "tool's"), nullptr) << "the frame did not reload";
  // A file that cannot be opened fails with the runtime's error and changes
  // nothing.
  try {
    frame_->Open((base_ / "missing.docx").string());
    ADD_FAILURE() << "a missing file opened";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_NE(e.number(), 0);
    EXPECT_FALSE(e.description().empty());
  }
  EXPECT_EQ(frame_->FullName(), full);
  EXPECT_EQ(Host().documents.size(), 2u);
}

TEST_F(DocumentFrameTest, ReadOnlyRefusesEveryChangeButSelectsAndCopies) {
  OpenBank(true);
  EXPECT_TRUE(frame_->ReadOnly());
  const Document before = Stored();
  const std::u32string& text = View()->Shown()->main.text;
  const int q1 = static_cast<int>(text.find(U"Question 1 "));
  // Typing, Return, Delete, Backspace, an input method's text.
  Click(AtCharacter(q1));
  QTest::keyClicks(View(), "abc");
  for (Qt::Key k : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Backspace}) QTest::keyClick(View(), k);
  Type(QStringLiteral("方程"));
  // Moving, resizing, deleting and typing into a shape; drawing.
  Click(AtShape("box"));
  Drag(AtShape("box"), AtShape("box") + QPoint(40, 30));
  Drag(View()->Handles()[4].center(), View()->Handles()[4].center() + QPoint(40, 30));
  QTest::keyClick(View(), Qt::Key_Delete);
  QTest::keyClicks(View(), "x");
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, AtShape("box"));
  frame_->StartDrawing(DocumentFrame::DrawTool::Line);
  Drag(AtCharacter(q1, 5), AtCharacter(q1, 100));
  Document after = Stored();
  EXPECT_EQ(after.main.text, before.main.text);
  EXPECT_EQ(after.shapes, before.shapes);
  EXPECT_THROW(frame_->Save(), qrt::RuntimeError);
  // Selecting still works, and so does copying.
  Drag(AtCharacter(q1), AtCharacter(q1 + 8));
  after = Stored();
  EXPECT_EQ(after.selection.start, q1);
  EXPECT_EQ(after.selection.end, q1 + 8);
  frame_->Copy();
  HostData h = Host();
  ASSERT_TRUE(h.host.clipboardFilled);
  EXPECT_EQ(Utf8(h.host.clipboard.story.text), "Question");
  // Editable again: typing goes in.
  frame_->SetReadOnly(false);
  QTest::keyClicks(View(), "Item");
  EXPECT_EQ(Utf8(Stored().main.text.substr(static_cast<size_t>(q1), 5)), "Item ");
}

TEST_F(DocumentFrameTest, PrintLayoutShowsPagesWithRoomAndWebLayoutOneColumn) {
  OpenBank();
  const Document& d = *View()->Shown();
  const int pages = SharedLayout(d)->pages;
  ASSERT_GE(pages, 3);
  const double scale = Scale();
  const double pageHeight = d.pageSetup.pageHeight, band = pageHeight - d.pageSetup.topMargin - d.pageSetup.bottomMargin;
  auto contentHeight = [&] { return View()->verticalScrollBar()->maximum() + Port()->height(); };
  EXPECT_NEAR(contentHeight(), kPageGap + pages * (pageHeight * scale + kPageGap), 2);
  const QImage print = Port()->grab().toImage();
  EXPECT_EQ(print.pixelColor(2, 2), QColor(128, 128, 128)) << "the desk around the pages";

  frame_->SetLayout(DocumentFrame::Layout::Web);
  EXPECT_EQ(frame_->CurrentLayout(), DocumentFrame::Layout::Web);
  EXPECT_NEAR(contentHeight(), pages * band * scale, 2) << "no gaps, no top and bottom margins";
  const QImage web = Port()->grab().toImage();
  EXPECT_EQ(web.pixelColor(2, 2), QColor(Qt::white));
  // The first line stands at the top of the view, where the top margin was.
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(d);
  const QPoint first = AtCharacter(0);
  EXPECT_NEAR(first.y(), (layout->lines[0].top + layout->lines[0].height / 2 - d.pageSetup.topMargin) * scale, 2);
  // Page 2's first line follows page 1's last with no room between them
  // but the line spacing.
  const LayoutLine* lastOf1 = nullptr;
  const LayoutLine* firstOf2 = nullptr;
  for (const LayoutLine& l : layout->lines) {
    if (l.page == 1) lastOf1 = &l;
    if (l.page == 2 && !firstOf2) firstOf2 = &l;
  }
  ASSERT_TRUE(lastOf1 && firstOf2);
  const double yEnd1 = View()->ViewportPointOf({1, {0, lastOf1->top + lastOf1->height}}).y();
  const double yStart2 = View()->ViewportPointOf({2, {0, firstOf2->top}}).y();
  EXPECT_GE(yStart2, yEnd1 - 1);
  EXPECT_LE(yStart2 - yEnd1, (pageHeight - d.pageSetup.bottomMargin - lastOf1->top - lastOf1->height + 1) * scale);
  // A click in the column still lands on its character, here on page 2.
  View()->ScrollTo(QPoint(0, static_cast<int>(band * scale) - 50));
  const int at = firstOf2->start + 4;
  Click(AtCharacter(at));
  EXPECT_EQ(Stored().selection.start, at);
  // Back to print layout: the same page at the top.
  View()->ScrollTo(QPoint(0, static_cast<int>(band * scale) + 100));
  EXPECT_EQ(View()->CurrentPage(), 2);
  frame_->SetLayout(DocumentFrame::Layout::Print);
  EXPECT_EQ(View()->CurrentPage(), 2);
  EXPECT_NEAR(contentHeight(), kPageGap + pages * (pageHeight * scale + kPageGap), 2);
}

TEST_F(DocumentFrameTest, NextAndPreviousPageAndGoToABookmark) {
  OpenBank();
  const int pages = SharedLayout(*View()->Shown())->pages;
  ASSERT_GE(pages, 3);
  auto topOf = [&](int page) {
    return static_cast<int>(std::floor(ArrangePages(*View()->Shown(), View()->Geometry()).PageRect(page).top() - kPageGap));
  };
  EXPECT_EQ(View()->CurrentPage(), 1);
  frame_->NextPage();
  EXPECT_EQ(View()->CurrentPage(), 2);
  EXPECT_EQ(View()->ScrollPosition().y(), topOf(2));
  frame_->NextPage();
  EXPECT_EQ(View()->CurrentPage(), 3);
  frame_->PreviousPage();
  EXPECT_EQ(View()->ScrollPosition().y(), topOf(2));
  // Scrolled into page 2: its top first, then page 1.
  View()->ScrollTo(QPoint(0, topOf(2) + 200));
  frame_->PreviousPage();
  EXPECT_EQ(View()->ScrollPosition().y(), topOf(2));
  frame_->PreviousPage();
  EXPECT_EQ(View()->ScrollPosition().y(), 0);
  frame_->PreviousPage();  // at the first page nothing moves
  EXPECT_EQ(View()->ScrollPosition().y(), 0);

  // The bookmark's text is selected and in view.
  EXPECT_TRUE(frame_->GoToBookmark("q80"));
  const Document d = Stored();
  const int mark = static_cast<int>(d.main.text.find(U"Question 80 "));
  EXPECT_EQ(d.selection.start, mark);
  EXPECT_EQ(d.selection.end, mark + 11);
  const QPoint shown = AtCharacter(mark);
  EXPECT_TRUE(Port()->rect().contains(shown)) << shown.x() << "," << shown.y();
  EXPECT_GT(View()->CurrentPage(), 1);
  EXPECT_FALSE(frame_->GoToBookmark("nothing"));
  EXPECT_EQ(Stored().selection.start, mark) << "a missing bookmark leaves the selection";
}

TEST_F(DocumentFrameTest, CopyPutsTextWithItsFieldOrTheShapesOnTheSessionsClipboard) {
  OpenBank();
  // The first line: the text and its EQ field.
  const std::u32string& text = View()->Shown()->main.text;
  const int end = static_cast<int>(text.find(U'\r'));
  Drag(AtCharacter(0), AtCharacter(end));
  frame_->Copy();
  HostData h = Host();
  ASSERT_TRUE(h.host.clipboardFilled);
  const std::u32string copied = h.host.clipboard.story.text;
  EXPECT_EQ(copied.substr(0, 6), U"Half: ");
  EXPECT_NE(copied.find(kFieldBegin), std::u32string::npos);
  EXPECT_NE(Utf8(copied).find("EQ \\f(1,2)"), std::string::npos);
  // The canvas with its items.
  Click(AtShape("canvas", 0.95f, 0.95f));
  EXPECT_EQ(Stored().selection.shapes, std::vector<std::string>{"canvas"});
  frame_->Copy();
  h = Host();
  ASSERT_EQ(h.host.clipboard.shapes.size(), 1u);
  EXPECT_EQ(h.host.clipboard.shapes[0].type, msoCanvas);
  EXPECT_EQ(h.host.clipboard.shapes[0].children.size(), 2u);
  // Two shapes of the page at once.
  Click(AtShape("box"));
  Click(AtShape("canvas", 0.95f, 0.95f), Qt::ControlModifier);
  frame_->Copy();
  EXPECT_EQ(Host().host.clipboard.shapes.size(), 2u);
  // And the user's document takes it at its insertion point.
  Session::Attach().TransactWord([&](Application& app) { app.Selection().Paste(); });
  HostData after = Host();
  EXPECT_EQ(after.Active().name, user_);
  EXPECT_NE(Find(after.Active().shapes, "decide"), nullptr);
  // Nothing selected: the copy fails and the clipboard keeps what it had.
  Click(AtCharacter(3));
  EXPECT_THROW(frame_->Copy(), qrt::RuntimeError);
  EXPECT_EQ(Host().host.clipboard.shapes.size(), 2u);
}

TEST_F(DocumentFrameTest, ACanvasItemIsSelectedAndDraggedInsideItsCanvas) {
  OpenBank();
  const double scale = Scale();
  const Document before = Stored();
  // A click on an empty part of the canvas selects the canvas; on an item,
  // the item.
  Click(AtShape("canvas", 0.95f, 0.05f));
  EXPECT_EQ(Stored().selection.shapes, std::vector<std::string>{"canvas"});
  Click(AtShape("start"));
  EXPECT_EQ(Stored().selection.shapes, std::vector<std::string>{"start"});
  Drag(AtShape("start"), AtShape("start") + QPoint(40, 24));
  const Document after = Stored();
  EXPECT_NEAR(Find(after.shapes, "start")->left - Find(before.shapes, "start")->left, 40 / scale, 0.01);
  EXPECT_NEAR(Find(after.shapes, "start")->top - Find(before.shapes, "start")->top, 24 / scale, 0.01);
  EXPECT_EQ(Find(after.shapes, "canvas")->left, Find(before.shapes, "canvas")->left) << "the canvas stays";
  EXPECT_EQ(Find(after.shapes, "decide")->left, Find(before.shapes, "decide")->left);
}

TEST_F(DocumentFrameTest, ASelectedShapeIsResizedByItsGrips) {
  OpenBank();
  const double scale = Scale();
  struct Case {
    const char* shape;
    int grip;  // clockwise from the top left corner
    QPoint by;
    float dl, dt, dw, dh;  // points
  };
  // dx = 30 px, dy = 20 px
  const float x = static_cast<float>(30 / scale), y = static_cast<float>(20 / scale);
  const std::vector<Case> cases = {
      {"box", 4, {30, 20}, 0, 0, x, y},        // bottom right: grows
      {"box", 0, {30, 20}, x, y, -x, -y},      // top left: shrinks from there
      {"box", 1, {30, 20}, 0, y, 0, -y},       // top: only the height
      {"box", 7, {30, 20}, x, 0, -x, 0},       // left: only the width
      {"decide", 3, {30, 20}, 0, 0, x, 0},     // a canvas item: right side
      {"decide", 5, {-30, -20}, 0, 0, 0, -y},  // bottom, upwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " grip " + std::to_string(c.grip));
    Click(AtShape(c.shape, 0.5f, 0.5f));
    ASSERT_EQ(Stored().selection.shapes, std::vector<std::string>{c.shape});
    const std::vector<QRect> grips = View()->Handles();
    ASSERT_EQ(grips.size(), 8u);
    const Shape start = *Find(Stored().shapes, c.shape);
    const QPoint from = grips[static_cast<size_t>(c.grip)].center();
    Drag(from, from + c.by);
    const Shape end = *Find(Stored().shapes, c.shape);
    EXPECT_NEAR(end.left - start.left, c.dl, 0.05);
    EXPECT_NEAR(end.top - start.top, c.dt, 0.05);
    EXPECT_NEAR(end.width - start.width, c.dw, 0.05);
    EXPECT_NEAR(end.height - start.height, c.dh, 0.05);
  }
  // The grips are drawn where they answer: each grip's square has more dark
  // pixels than the same place shows with nothing selected.
  Click(AtShape("box"));
  const std::vector<QRect> grips = View()->Handles();
  const QImage selected = Port()->grab().toImage();
  Click(AtCharacter(2));
  const QImage plain = Port()->grab().toImage();
  auto dark = [](const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y).lightness() < 160;
    return n;
  };
  for (const QRect& g : grips) EXPECT_GT(dark(selected, g), dark(plain, g) + 10) << g.x() << "," << g.y();
}

TEST_F(DocumentFrameTest, TypingGoesIntoAnAutoShapesText) {
  OpenBank();
  // Double click on a canvas item: its text takes the typing.
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, AtShape("start"));
  const Document entered = Stored();
  const Shape* start = Find(entered.shapes, "start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(entered.selection.story, start->id);
  QTest::keyClicks(View(), "Go");
  Type(QStringLiteral("开始"));
  EXPECT_EQ(Utf8(Find(Stored().shapes, "start")->textFrame.story.text), "Go开始\r");
  QTest::keyClick(View(), Qt::Key_Backspace);
  EXPECT_EQ(Utf8(Find(Stored().shapes, "start")->textFrame.story.text), "Go开\r");
  // One shape selected: typing goes into it, after what it holds.
  Click(AtShape("box"));
  QTest::keyClicks(View(), "A");
  QTest::keyClicks(View(), "B");
  const Document d = Stored();
  EXPECT_EQ(Utf8(Find(d.shapes, "box")->textFrame.story.text), "AB\r");
  EXPECT_EQ(Utf8(Find(d.shapes, "start")->textFrame.story.text), "Go开\r");
  EXPECT_EQ(d.main.text, View()->Shown()->main.text);
  // Two selected: nothing is typed into either, nor into the text.
  const std::u32string mainBefore = d.main.text;
  Click(AtShape("box"));
  Click(AtShape("canvas", 0.95f, 0.95f), Qt::ControlModifier);
  QTest::keyClicks(View(), "Z");
  EXPECT_EQ(Utf8(Find(Stored().shapes, "box")->textFrame.story.text), "AB\r");
}

TEST_F(DocumentFrameTest, DeleteRemovesTheSelectedShapesCanvasItemsToo) {
  OpenBank();
  Click(AtShape("decide"));
  EXPECT_EQ(Stored().selection.shapes, std::vector<std::string>{"decide"});
  QTest::keyClick(View(), Qt::Key_Delete);
  Document d = Stored();
  const Shape* canvas = Find(d.shapes, "canvas");
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->children.size(), 1u);
  EXPECT_EQ(canvas->children[0].name, "start");
  const std::u32string text = d.main.text;
  Click(AtShape("box"));
  Click(AtShape("start"), Qt::ControlModifier);
  QTest::keyClick(View(), Qt::Key_Delete);
  d = Stored();
  EXPECT_EQ(Find(d.shapes, "box"), nullptr);
  EXPECT_EQ(Find(d.shapes, "start"), nullptr);
  EXPECT_NE(Find(d.shapes, "canvas"), nullptr);
  EXPECT_EQ(d.main.text, text) << "deleting shapes deletes no text";
}

TEST_F(DocumentFrameTest, LinesAndArrowsAreDrawnByDraggingInACanvasOrOnThePage) {
  OpenBank();
  const double scale = Scale();
  // In the canvas: an arrow between the two boxes, a canvas item.
  frame_->StartDrawing(DocumentFrame::DrawTool::Arrow);
  const QPoint from = AtShape("start", 0.5f, 1.0f) + QPoint(0, 3), to = AtShape("decide", 0.5f, 0.0f) - QPoint(0, 3);
  Drag(from, to);
  EXPECT_EQ(View()->Drawing(), DocumentFrame::DrawTool::None) << "the tool ends after one line";
  Document d = Stored();
  const Shape* canvas = Find(d.shapes, "canvas");
  ASSERT_EQ(canvas->children.size(), 3u);
  const Shape& arrow = canvas->children.back();
  EXPECT_EQ(arrow.type, msoLine);
  EXPECT_EQ(arrow.line.endArrowheadStyle, msoArrowheadTriangle);
  EXPECT_EQ(d.selection.shapes, std::vector<std::string>{arrow.name});
  // Its ends, relative to the canvas, are where the drag began and ended.
  const Shape* start = Find(d.shapes, "start");
  EXPECT_NEAR(arrow.left, start->left + start->width / 2, 1);
  EXPECT_NEAR(arrow.top, start->top + start->height + 3 / scale, 1);
  EXPECT_NEAR(arrow.height, (to - from).y() / scale, 0.1);
  // On the page, on page 2: a plain line anchored there.
  frame_->NextPage();
  const int onPage2 = [&] {
    for (const LayoutLine& l : SharedLayout(*View()->Shown())->lines)
      if (l.page == 2) return l.start;
    return -1;
  }();
  ASSERT_GE(onPage2, 0);
  frame_->StartDrawing(DocumentFrame::DrawTool::Line);
  // A click without a drag draws nothing and keeps the tool.
  Click(AtCharacter(onPage2, 10));
  EXPECT_EQ(View()->Drawing(), DocumentFrame::DrawTool::Line);
  Drag(AtCharacter(onPage2, 10), AtCharacter(onPage2, 10) + QPoint(120, 60));
  d = Stored();
  ASSERT_EQ(d.shapes.size(), 3u);
  const Shape& line = d.shapes.back();
  EXPECT_EQ(line.type, msoLine);
  EXPECT_EQ(line.line.endArrowheadStyle, d.shapes[0].line.endArrowheadStyle) << "a line has no arrowhead";
  EXPECT_EQ(PageOfShape(d, line), 2);
  EXPECT_NEAR(line.width, 120 / scale, 0.1);
  EXPECT_NEAR(line.height, 60 / scale, 0.1);
  const auto at = View()->PagePointAt(AtCharacter(onPage2, 10));
  ASSERT_TRUE(at);
  EXPECT_NEAR(line.left, at->at.x, 0.6);
  EXPECT_NEAR(line.top, at->at.y, 0.6);
}

TEST_F(DocumentFrameTest, SaveSaveAsAndClose) {
  const std::string full = OpenBank();
  Click(AtCharacter(0));
  QTest::keyClicks(View(), "Saved ");
  EXPECT_FALSE(Stored().saved);
  frame_->Save();
  EXPECT_TRUE(Stored().saved);
  EXPECT_EQ(Utf8(ReadDocx(full)->main.text.substr(0, 6)), "Saved ");
  // Save as: the new file is the document's own from now on; the old one
  // keeps what it had.
  const std::string copy = (base_ / "copy.docx").string();
  QTest::keyClicks(View(), "again ");
  frame_->SaveAs(copy);
  EXPECT_EQ(frame_->FullName(), copy);
  EXPECT_EQ(Stored().name, "copy.docx");
  EXPECT_EQ(Utf8(ReadDocx(copy)->main.text.substr(0, 12)), "Saved again ");
  EXPECT_EQ(Utf8(ReadDocx(full)->main.text.substr(0, 7)), "Saved H");
  QTest::keyClicks(View(), "x");
  frame_->Save();
  EXPECT_EQ(Utf8(ReadDocx(copy)->main.text.substr(0, 13)), "Saved again x");
  // Close: the document leaves the session; the user's stays active.
  frame_->Close();
  EXPECT_EQ(frame_->FullName(), "");
  EXPECT_EQ(View()->Shown(), nullptr);
  HostData h = Host();
  ASSERT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.Active().name, user_);
  EXPECT_THROW(frame_->Save(), qrt::RuntimeError);
}

TEST_F(DocumentFrameTest, ATemplatesNamedToolbarsShowInTheFrameOnlyAndRunRegisteredActions) {
  // A template with two toolbars, opened as a document.
  const std::string dot = (base_ / "chart.dot").string();
  {
    TemplateCustomizations c;
    CommandBar own;
    own.name = "quorblex";
    own.controls = {{"起止框", true, "kt_start"}, {"隐藏", false, "kt_hidden"}, {"帮助", true, "kt_help"}};
    CommandBar other;
    other.name = "Formatting";
    other.visible = true;
    other.controls = {{"粗体", true, "kt_bold"}};
    c.bars = {own, other};
    c.macros = {{"kt_start", "start"}, {"kt_help", "help"}, {"kt_bold", "bold"}};
    Application app;
    Doc d = app.AddDocument();
    d.Selection().TypeText("Flow chart");
    d.Data().otherParts[kCustomizationsPart] = {WriteCustomizations(c), kCustomizationsType};
    WriteDocx(d.Data(), dot);
  }
  const std::vector<CommandBar> userBars = Host().host.commandBars;
  std::vector<std::vector<std::string>> started;
  frame_->SetProgram("/opt/quorblex/quorblex", [&](const std::vector<std::string>& cmd) { started.push_back(cmd); });
  EXPECT_EQ(frame_->Open(dot), fs::absolute(dot).lexically_normal().string());
  EXPECT_EQ(frame_->Toolbar(), nullptr) << "no toolbar until one is named";
  int ran = 0;
  frame_->RegisterAction("kt_start", [&] { ++ran; });
  frame_->ShowOnlyToolbars({"quorblex"});
  ToolbarWindow* bar = frame_->Toolbar();
  ASSERT_NE(bar, nullptr);
  // Two buttons: the hidden control is left out, the other bar too.
  ASSERT_EQ(bar->ButtonAt(bar->ButtonRect(1).center()), 1);
  EXPECT_EQ(bar->ButtonAt(bar->ButtonRect(1).center() + QPoint(bar->ButtonRect(1).width(), 0)), -1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ButtonRect(0).center());
  EXPECT_EQ(ran, 1) << "the registered macro runs in this process";
  EXPECT_TRUE(started.empty());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ButtonRect(1).center());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"/opt/quorblex/quorblex", "help"}));
  // The user's window shows the bars it showed.
  EXPECT_EQ(Host().host.commandBars, userBars);
  frame_->ShowOnlyToolbars({"Formatting", "quorblex"});
  ASSERT_NE(frame_->Toolbar(), nullptr);
  EXPECT_EQ(frame_->Toolbar()->ButtonAt(frame_->Toolbar()->ButtonRect(2).center()), 2) << "three buttons now";
  frame_->ShowOnlyToolbars({});
  EXPECT_EQ(frame_->Toolbar(), nullptr);
  EXPECT_EQ(Host().host.commandBars, userBars);
}

TEST_F(DocumentFrameTest, TheFrameClosesTheDocumentsItOpenedAndNoOther) {
  // A second file opened by the frame closes the first one it opened.
  const std::string first = OpenBank();
  const std::string other = (base_ / "other.docx").string();
  fs::copy_file(file_, other);
  const std::string second = frame_->Open(other);
  HostData h = Host();
  ASSERT_EQ(h.documents.size(), 2u);
  EXPECT_EQ(h.documents[1].fullName, second);
  EXPECT_EQ(h.Active().name, user_);
  // Destroyed, the frame takes its document with it.
  frame_.reset();
  h = Host();
  ASSERT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.Active().name, user_);
  // A document the user had open stays open when a frame that showed it
  // goes.
  Session::Attach().TransactWord([&](Application& app) { app.Open(first); });
  frame_ = std::make_unique<DocumentFrame>();
  EXPECT_EQ(frame_->Open(first), first);
  frame_.reset();
  h = Host();
  ASSERT_EQ(h.documents.size(), 2u);
  EXPECT_EQ(h.Active().fullName, first);
}

}  // namespace
