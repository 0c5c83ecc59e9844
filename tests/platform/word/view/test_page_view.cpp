// The page view driven as a user drives it (offscreen): clicks, drags and
// keys on the pages, each ending as one step of the host session that a
// second look at the session (another process's) reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/utf8.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/session.h"
#include "platform/word/view/page_view.h"
#include "platform/word/view/view_window.h"
#include "platform/word/viewport.h"
#include "platform/word/window.h"
#include "platform/word/word.h"
#include "tests/platform/word/test_docx_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

// Gives every test the one QApplication, made at the first call. Qt keeps a reference to argc and
// uses argv for as long as the application lives, so both are static rather than locals of the
// first call.
QApplication& App() {
  static int argc = 1;
  static char name[] = "wordview_test_page_view";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Forty paragraphs of Latin text (three pages at the default page setup)
// and three shapes on page 1.
Document Worksheet() {
  Document d;
  for (int i = 1; i <= 120; ++i) {
    docxfix::Text(d.main, qrt::ToUtf32("Line " + std::to_string(i) + " of the worksheet, with words to click on."));
    docxfix::Para(d.main);
  }
  // Box takes left, top, width and height in points after the type, so this one spans x 100 to 180
  // and y 400 to 440. Other tests check these very numbers.
  d.shapes.push_back(docxfix::Box(1, "box", msoAutoShape, 100, 400, 80, 40));
  d.shapes.push_back(docxfix::Box(2, "ring", msoAutoShape, 300, 400, 60, 60));
  // back() is still the ring here, so this has to come before the next push_back.
  d.shapes.back().autoShapeType = msoShapeOval;
  // With height 0, AtShape returns a point on the line itself for whatever fy it is given.
  d.shapes.push_back(docxfix::Box(3, "stick", msoLine, 100, 500, 200, 0));
  // Ids 1 to 3 are taken above. A step that adds a shape takes this value as its id and counts it
  // up, so it must stay above them.
  d.nextShapeId = 4;
  return d;
}

// Gives each test its own session directory, a fresh worksheet and a shown view. Tests find their
// targets with AtCharacter and AtShape, act through the mouse helpers or QTest keys, and then
// check Session(), the stored state, rather than what the view believes.
class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's session.
    base_ = fs::path(root ? root : "/tmp") /
            ("view-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run that had the same process id would otherwise bring its
    // old content into this test.
    fs::remove_all(base_);
    fs::create_directories(base_);
    ::setenv("QUORBLEX_WORD_HOME", (base_ / "word").c_str(), 1);
    // The document is in the session before the view exists, because the tests dereference
    // view_->Shown() from their first lines.
    Session::StartEmpty().Transact([](HostData& h) { h.AddDocument(Worksheet()); });
    view_ = std::make_unique<PageView>();
    view_->resize(700, 600);
    // Away from the screen's corner, viewport and screen coordinates differ, so mixing them up
    // shows in the mapping test.
    view_->move(200, 100);
    view_->show();
    // A fatal failure in SetUp makes gtest skip the test body, so no test clicks on a window that
    // never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }
  void TearDown() override {
    // The view goes first, so it isn't alive while its session's directory is removed.
    view_.reset();
    fs::remove_all(base_);
  }

  // The session as the next command of another process reads it.
  static Document Session() { return qword::Session::Attach().Snapshot().Active(); }

  // Mouse events go to this widget, and the points from AtCharacter and AtShape are in its
  // coordinates. Keys are sent to the view itself.
  QWidget* Port() const { return view_->viewport(); }

  // The viewport point of a character's left edge, `dx` points to its right,
  // in the middle of its line.
  QPoint AtCharacter(int position, float dx = 0) const {
    // dx is added in page points before the mapping, so it grows with the zoom, whereas a QPoint
    // added to the result is in pixels. The result holds only until the view scrolls or zooms.
    const auto layout = SharedLayout(*view_->Shown());
    const LayoutLine* line = LineAt(*layout, position);
    const PointF at = PositionOf(*layout, position);
    return view_->ViewportPointOf({line->page, {at.x + dx, line->top + line->height / 2}});
  }
  // fx and fy are fractions of the shape's frame: 0.5 is the middle, and fx 0.3 on the box is x =
  // 100 + 80 * 0.3 = 124 points. An unknown name records a failure but doesn't stop the test,
  // which goes on with the point (0, 0).
  QPoint AtShape(const std::string& name, float fx = 0.5f, float fy = 0.5f) const {
    for (const Shape& s : view_->Shown()->shapes)
      if (s.name == name)
        return view_->ViewportPointOf({PageOfShape(*view_->Shown(), s), {s.left + s.width * fx, s.top + s.height * fy}});
    ADD_FAILURE() << "no shape " << name;
    return {};
  }

  void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(Port(), Qt::LeftButton, m, p); }
  void Release(QPoint p) { QTest::mouseRelease(Port(), Qt::LeftButton, {}, p); }
  // A move names no button as its cause but carries the left one as held down, which is what tells
  // a drag from mere hovering. It is sent directly, so it has been handled when this returns.
  void DragTo(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, Port()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Port(), &move);
  }
  void Click(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseClick(Port(), Qt::LeftButton, m, p); }

  // Waits until the session holds the view's current geometry.
  void WaitForGeometry() {
    // Polls for at most five seconds. qWait runs the event loop between looks, so the view gets
    // its chance to store the geometry.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && !(qword::Session::Attach().Snapshot().view == view_->Geometry()))
      QTest::qWait(20);
    // An ASSERT leaves only this helper: after a timeout the calling test is marked failed but
    // still runs on.
    ASSERT_EQ(qword::Session::Attach().Snapshot().view, view_->Geometry());
  }

  fs::path base_;
  std::unique_ptr<PageView> view_;
};

TEST_F(PageViewTest, AClickSetsTheInsertionPointAtTheNearestCharacter) {
  const Document& d = *view_->Shown();
  const int line2 = static_cast<int>(d.main.text.find(U"Line 2 "));
  const int mark2 = static_cast<int>(d.main.text.find(U'\r', static_cast<size_t>(line2)));
  struct Case {
    const char* what;
    QPoint at;
    int want;
  };
  // All points are worked out before the first click, so they are right only as long as clicking
  // doesn't scroll the view. The last case leaves the insertion point at line2, which the check
  // after the loop relies on.
  const std::vector<Case> cases = {
      {"just right of a character's left edge", AtCharacter(line2 + 5, 0.8f), line2 + 5},
      {"just left of it: the same gap", AtCharacter(line2 + 5, -0.8f), line2 + 5},
      {"a little into the next character stays before it", AtCharacter(line2 + 9, 1.0f), line2 + 9},
      {"right of the line's end: before its paragraph mark", AtCharacter(line2 + 20) + QPoint(250, 0), mark2},
      {"left of the text column: the line's start", AtCharacter(line2) - QPoint(60, 0), line2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Click(c.at);
    EXPECT_EQ(view_->LastError(), "");
    const SelectionState sel = Session().selection;
    EXPECT_EQ(sel.start, c.want);
    EXPECT_EQ(sel.end, c.want);
    EXPECT_TRUE(sel.shapes.empty());
  }
  // Between two pages nothing is hit, and the selection stays.
  const PageFrame f = ArrangePages(*view_->Shown(), view_->Geometry());
  // Puts the top of page 2 at y = 100 in the viewport. The click at 100 minus half the page gap
  // then falls in the middle of the gap between pages 1 and 2.
  view_->ScrollTo(QPoint(0, static_cast<int>(f.PageRect(2).top()) - 100));
  Click(QPoint(Port()->width() / 2, 100 - static_cast<int>(kPageGap / 2)));
  EXPECT_EQ(Session().selection.start, line2);
}

TEST_F(PageViewTest, AClickSelectsAShapeAndCtrlOrShiftAddsToTheSelection) {
  using Names = std::vector<std::string>;
  Click(AtShape("box"));
  EXPECT_EQ(Session().selection.shapes, Names{"box"});
  Click(AtShape("ring"), Qt::ControlModifier);
  EXPECT_EQ(Session().selection.shapes, (Names{"box", "ring"}));
  // A thin line is hit a pixel off it.
  Click(AtShape("stick") + QPoint(0, 2), Qt::ShiftModifier);
  EXPECT_EQ(Session().selection.shapes, (Names{"box", "ring", "stick"}));
  // This point lies on the oval's very edge: 24 points right of and 18 above the centre, and 24² +
  // 18² = 30², the radius squared.
  Click(AtShape("ring", 0.9f, 0.2f));  // already selected: the selection stays for a drag
  EXPECT_EQ(Session().selection.shapes, (Names{"box", "ring", "stick"}));
  // Starts from the box's right bottom corner and goes 40 pixels on both ways, which ends left of
  // the ring and above the stick.
  Click(AtShape("box", 1.0f, 1.0f) + QPoint(40, 40));  // off every shape, in the text
  EXPECT_TRUE(Session().selection.shapes.empty());
  Click(AtShape("ring"));
  EXPECT_EQ(Session().selection.shapes, Names{"ring"});
}

TEST_F(PageViewTest, TextIsSelectedByDraggingAndByShiftWithTheArrowKeys) {
  const int line3 = static_cast<int>(view_->Shown()->main.text.find(U"Line 3 "));
  // The press fixes one end of the selection. The moves and the release carry the other, so only
  // the last point counts and the stop at line3 + 6 leaves no trace.
  Press(AtCharacter(line3 + 2));
  DragTo(AtCharacter(line3 + 6));
  DragTo(AtCharacter(line3 + 9));
  Release(AtCharacter(line3 + 9));
  SelectionState sel = Session().selection;
  EXPECT_EQ(sel.start, line3 + 2);
  EXPECT_EQ(sel.end, line3 + 9);
  // The drag ran forwards, so the end is the active side: two presses take it from 9 to 11 while
  // the start stays at 2.
  QTest::keyClick(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
  sel = Session().selection;
  EXPECT_EQ(sel.start, line3 + 2);
  EXPECT_EQ(sel.end, line3 + 11);
  // Dragged backwards the start is the active end: Shift+Left moves it.
  Press(AtCharacter(line3 + 9));
  DragTo(AtCharacter(line3 + 4));
  Release(AtCharacter(line3 + 4));
  QTest::keyClick(view_.get(), Qt::Key_Left, Qt::ShiftModifier);
  sel = Session().selection;
  EXPECT_EQ(sel.start, line3 + 3);
  EXPECT_EQ(sel.end, line3 + 9);
  // Shift+Down reaches the same column of the next line; Shift+click extends.
  Click(AtCharacter(line3 + 4));
  // Column 4 is the blank after "Line", and both paragraphs have the same text up to there, so the
  // same horizontal position is also the same character offset.
  QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
  const int line4 = static_cast<int>(view_->Shown()->main.text.find(U"Line 4 "));
  sel = Session().selection;
  EXPECT_EQ(sel.start, line3 + 4);
  EXPECT_EQ(sel.end, line4 + 4);
  // Extends from the anchor set by the plain click at line3 + 4, not from where Shift+Down left
  // the active end.
  Click(AtCharacter(line4 + 10), Qt::ShiftModifier);
  EXPECT_EQ(Session().selection.end, line4 + 10);
  EXPECT_EQ(Session().selection.start, line3 + 4);
}

TEST_F(PageViewTest, TypingInsertsAtTheInsertionPointAndDeleteAndBackspaceDelete) {
  const std::u32string before = view_->Shown()->main.text;
  // find returns the first match, the word in paragraph 1.
  const int at = static_cast<int>(before.find(U"worksheet"));
  Click(AtCharacter(at));
  QTest::keyClicks(view_.get(), "new ");
  std::u32string want = before;
  want.insert(static_cast<size_t>(at), U"new ");
  EXPECT_EQ(Session().main.text, want);
  // Typing has to mark the document as changed.
  EXPECT_FALSE(Session().saved);
  QTest::keyClick(view_.get(), Qt::Key_Backspace);  // the blank before the insertion point
  QTest::keyClick(view_.get(), Qt::Key_Delete);     // the "w" after it
  // The insertion point stood at at + 4. Backspace takes the blank at at + 3, and the "w" moves
  // into that place for Delete to take. Both are therefore one erase of two characters at at + 3,
  // leaving "neworksheet".
  want.erase(static_cast<size_t>(at) + 3, 2);
  EXPECT_EQ(Session().main.text, want);
  // Typing over a selection replaces it.
  Press(AtCharacter(at));
  // No move comes between press and release, so the release point alone has to extend the
  // selection over "new".
  Release(AtCharacter(at + 3));
  QTest::keyClicks(view_.get(), "old");
  want.replace(static_cast<size_t>(at), 3, U"old");
  EXPECT_EQ(Session().main.text, want);
  EXPECT_EQ(Session().selection.start, at + 3);
  // Return ends the paragraph; control characters type nothing.
  QTest::keyClick(view_.get(), Qt::Key_Return);
  QTest::keyClick(view_.get(), Qt::Key_Escape);
  // Return leaves the insertion point behind the new mark, at at + 4, which is where the composed
  // text goes next. Escape adds nothing.
  want.insert(static_cast<size_t>(at) + 3, U"\r");
  EXPECT_EQ(Session().main.text, want);
  // What an input method composes is typed at the insertion point too.
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("方程"));
  QApplication::sendEvent(view_.get(), &composed);
  want.insert(static_cast<size_t>(at) + 4, U"方程");
  EXPECT_EQ(Session().main.text, want);
  // Delete with shapes selected deletes them.
  Click(AtShape("ring"));
  QTest::keyClick(view_.get(), Qt::Key_Delete);
  const Document after = Session();
  // Fatal on purpose: the lines below index both remaining shapes.
  ASSERT_EQ(after.shapes.size(), 2u);
  EXPECT_EQ(after.shapes[0].name, "box");
  EXPECT_EQ(after.shapes[1].name, "stick");
}

TEST_F(PageViewTest, KeysBesideAFormulaOrAFieldStepOverItWholeAndDeleteItOnlyAtTheSecondPress) {
  // "a{EQ \F(1,2)}b{PAGE|7}c": a formula, then a field showing its result.
  Document d;
  docxfix::Text(d.main, U"a");
  docxfix::FieldChars(d.main, U"EQ \\F(1,2)");
  docxfix::Text(d.main, U"b");
  const std::u32string seven = U"7";
  // The third argument gives the field a result. The formula above is built without one, so it has
  // only its code between its marks.
  docxfix::FieldChars(d.main, U" PAGE ", &seven);
  docxfix::Text(d.main, U"c");
  docxfix::Para(d.main);
  qword::Session::Attach().Transact([&](HostData& h) { h.AddDocument(d); });
  view_->ReloadIfChanged();
  // A reference into the shown document, so it is read only here, before the next reload. The
  // positions are kept as plain numbers. The letters b and c and the digit 7 each occur once in
  // the text, so find can't stop inside a field's code.
  const std::u32string& text = view_->Shown()->main.text;
  ASSERT_EQ(text, d.main.text);
  const int formula = 1, afterFormula = static_cast<int>(text.find(U'b'));
  const int seventh = static_cast<int>(text.find(U'7')), afterField = static_cast<int>(text.find(U'c'));
  // Sets the insertion point through the object model, as a macro would, and reloads so that the
  // next key starts from there.
  auto caretAt = [&](int p) {
    qword::Session::Attach().TransactWord([&](Application& app) { app.ActiveDocument().Range(p, p).Select(); });
    view_->ReloadIfChanged();
  };
  struct Case {
    const char* what;
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int start, end;
  };
  // afterFormula is the position of "b", so afterFormula + 1 is the PAGE field's begin mark. One
  // press from there must skip the mark and the code and stop before the "7". From "c" one press
  // left must pass the hidden end mark and the "7" together.
  const std::vector<Case> cases = {
      {"left from after the formula: before it", afterFormula, Qt::Key_Left, {}, formula, formula},
      {"right from before the formula: after it", formula, Qt::Key_Right, {}, afterFormula, afterFormula},
      {"shift+left from after the formula: the whole formula", afterFormula, Qt::Key_Left, Qt::ShiftModifier, formula,
       afterFormula},
      {"left from after the field: before its result's last character", afterField, Qt::Key_Left, {}, seventh, seventh},
      {"right from after the formula: past the field's hidden code, before its result", afterFormula + 1, Qt::Key_Right,
       {}, seventh, seventh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    caretAt(c.from);
    QTest::keyClick(view_.get(), c.key, c.modifiers);
    EXPECT_EQ(view_->LastError(), "");
    EXPECT_EQ(Session().selection.start, c.start);
    EXPECT_EQ(Session().selection.end, c.end);
  }
  // Typed where the arrow left it, a key goes beside the formula, not into it.
  caretAt(afterFormula);
  QTest::keyClick(view_.get(), Qt::Key_Left);
  QTest::keyClicks(view_.get(), "Z");
  std::u32string want = d.main.text;
  // At index 1 the Z comes between "a" and the formula's begin mark.
  want.insert(static_cast<size_t>(formula), U"Z");
  EXPECT_EQ(Session().main.text, want);

  // Beside a field the first Backspace or Delete selects it whole; only the
  // second takes it.
  struct Deletion {
    const char* what;
    int from;
    Qt::Key key;
    int fieldBegin, fieldEnd;  // the field's marks
  };
  // Searching from afterFormula passes over the formula's own begin mark and finds that of the
  // PAGE field.
  const int pageBegin = static_cast<int>(d.main.text.find(kFieldBegin, static_cast<size_t>(afterFormula)));
  const std::vector<Deletion> deletions = {
      {"backspace after the formula", afterFormula, Qt::Key_Backspace, formula, afterFormula - 1},
      {"delete before the formula", formula, Qt::Key_Delete, formula, afterFormula - 1},
      {"backspace after the field", afterField, Qt::Key_Backspace, pageBegin, afterField - 1},
      {"delete before the field", pageBegin, Qt::Key_Delete, pageBegin, afterField - 1},
  };
  for (const Deletion& c : deletions) {
    SCOPED_TRACE(c.what);
    // Each case deletes its field in the end, so each starts from a new copy of the document,
    // which becomes the active one.
    qword::Session::Attach().Transact([&](HostData& h) { h.AddDocument(d); });
    view_->ReloadIfChanged();
    caretAt(c.from);
    QTest::keyClick(view_.get(), c.key);
    EXPECT_EQ(Session().main.text, d.main.text) << "nothing goes yet";
    EXPECT_EQ(Session().selection.start, c.fieldBegin);
    // fieldEnd is the position of the end mark itself, while a selection's end is the position
    // after its last character, hence the + 1.
    EXPECT_EQ(Session().selection.end, c.fieldEnd + 1);
    QTest::keyClick(view_.get(), c.key);
    std::u32string gone = d.main.text;
    gone.erase(static_cast<size_t>(c.fieldBegin), static_cast<size_t>(c.fieldEnd + 1 - c.fieldBegin));
    EXPECT_EQ(Session().main.text, gone);
  }
  // Away from a field a key still deletes one character.
  qword::Session::Attach().Transact([&](HostData& h) { h.AddDocument(d); });
  view_->ReloadIfChanged();
  // The insertion point is between "b" and the PAGE field's begin mark. Backspace looks only at
  // what is before it, so the field right behind doesn't make it select first.
  caretAt(afterFormula + 1);
  QTest::keyClick(view_.get(), Qt::Key_Backspace);
  want = d.main.text;
  want.erase(static_cast<size_t>(afterFormula), 1);
  EXPECT_EQ(Session().main.text, want);
}

TEST_F(PageViewTest, DraggingMovesTheSelectedShapesByTheDraggedDistance) {
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    view_->SetZoom(zoom);
    // Pixels per point. The mouse moves in pixels and shapes are placed in points, so at a scale
    // of 2 a drag of 60 pixels is 30 points.
    const double scale = ArrangePages(*view_->Shown(), view_->Geometry()).scale;
    // Taken anew for each zoom, since the second round starts with the shapes where the first one
    // left them.
    const Document start = Session();
    // A missing name gives an empty Shape, whose values then fail the comparisons.
    auto shape = [](const Document& d, const std::string& n) {
      for (const Shape& s : d.shapes)
        if (s.name == n) return s;
      return Shape{};
    };
    // The viewport point plus the scroll position is a point in the whole scrolled area. Taking
    // off (200, 200) brings the box's middle to that spot in the viewport, as far as the scroll
    // range allows.
    view_->ScrollTo(AtShape("box") + view_->ScrollPosition() - QPoint(200, 200));
    Click(AtShape("box"));
    Click(AtShape("stick"), Qt::ControlModifier);
    const QPoint from = AtShape("box", 0.3f, 0.3f);
    Press(from);
    DragTo(from + QPoint(10, 5));
    // Both offsets count from the press, so the shapes must end 60 pixels to the right, not 10 +
    // 60 = 70.
    DragTo(from + QPoint(60, 30));
    Release(from + QPoint(60, 30));
    const Document moved = Session();
    for (const char* n : {"box", "stick"}) {
      SCOPED_TRACE(n);
      EXPECT_NEAR(shape(moved, n).left - shape(start, n).left, 60 / scale, 0.01);
      EXPECT_NEAR(shape(moved, n).top - shape(start, n).top, 30 / scale, 0.01);
    }
    // Compared exactly: an unselected shape isn't touched at all.
    EXPECT_EQ(shape(moved, "ring").left, shape(start, "ring").left);
    // A click without moving moves nothing.
    Click(AtShape("box"));
    EXPECT_EQ(shape(Session(), "box").left, shape(moved, "box").left);
  }
}

TEST_F(PageViewTest, PageUpAndDownScrollByAScreenAndZoomKeepsTheSpotInView) {
  // Two presses of Page Down need enough height below, or the scroll bar would stop short of 2 *
  // screen. No shown document counts as 0 pages and fails here.
  ASSERT_GE(view_->Shown() ? SharedLayout(*view_->Shown())->pages : 0, 3);
  const int screen = Port()->height();
  QTest::keyClick(view_.get(), Qt::Key_PageDown);
  EXPECT_EQ(view_->ScrollPosition().y(), screen);
  QTest::keyClick(view_.get(), Qt::Key_PageDown);
  EXPECT_EQ(view_->ScrollPosition().y(), 2 * screen);
  QTest::keyClick(view_.get(), Qt::Key_PageUp);
  EXPECT_EQ(view_->ScrollPosition().y(), screen);
  // Zoom: the pages grow with it; the session's View.Zoom answers it.
  const double width100 = ArrangePages(*view_->Shown(), view_->Geometry()).PageRect(1).width();
  const auto before = view_->PagePointAt(QPoint(Port()->width() / 2, 0));
  QTest::keyClick(view_.get(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(view_->Zoom(), 110);
  view_->SetZoom(200);
  EXPECT_NEAR(ArrangePages(*view_->Shown(), view_->Geometry()).PageRect(1).width(), 2 * width100, 1);
  int zoom = 0;
  // Reads the zoom through the object model, so it also proves that the view stored it in the
  // session.
  qword::Session::Attach().TransactWord([&](Application& app) { zoom = app.Zoom(); });
  EXPECT_EQ(zoom, 200);
  const auto after = view_->PagePointAt(QPoint(Port()->width() / 2, 0));
  // Both points are optional and empty outside a page, so this guards the dereferences below.
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->page, before->page);
  EXPECT_NEAR(after->at.y, before->at.y, 20) << "the top of the view shows the same part of the page";
}

TEST_F(PageViewTest, AnotherProcessesStepIsShownAndTheScrollPositionHolds) {
  view_->ScrollTo(QPoint(0, 300));
  const QPoint scroll = view_->ScrollPosition();
  // Noted before the fork, so the child's step can't slip in unnoticed between its commit and the
  // wait.
  const int64_t shown = view_->Generation();
  const pid_t child = ::fork();
  // The child ends with _exit, so it runs neither gtest's nor Qt's cleanup, nor the TearDown that
  // would remove the directory the parent still uses. The code stays 1 unless the transaction
  // returns, and an exception is swallowed rather than carried up into the test runner's copy.
  if (child == 0) {
    int code = 1;
    try {
      qword::Session::Attach().Transact([](HostData& h) {
        Document& d = h.Active();
        Shape s = docxfix::Box(d.nextShapeId++, "added", msoAutoShape, 120, 260, 100, 60);
        s.fill.foreColor = MakeRgb(255, 0, 0);
        d.shapes.push_back(s);
      });
      code = 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The test never calls ReloadIfChanged here: it only runs the event loop, so the view has to
  // notice the change by itself.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000 && view_->Generation() == shown) QTest::qWait(10);
  ASSERT_NE(view_->Generation(), shown) << "the view did not reload";
  ASSERT_EQ(view_->Shown()->shapes.size(), 4u);
  EXPECT_EQ(view_->Shown()->shapes.back().name, "added");
  EXPECT_EQ(view_->ScrollPosition(), scroll);
  // And it is drawn: the middle of the new shape is red on the screen.
  const QImage shot = Port()->grab().toImage();
  const QPoint mid = AtShape("added");
  // Reading a pixel outside the picture gives no valid colour, so a shape out of view stops the
  // test here with a clear cause.
  ASSERT_TRUE(shot.rect().contains(mid));
  EXPECT_EQ(shot.pixelColor(mid), QColor(255, 0, 0));
}

TEST_F(PageViewTest, GetPointAndScreenMappingRoundTripWithinAPointAtEveryZoom) {
  for (int zoom : {50, 100, 200}) {
    SCOPED_TRACE(zoom);
    view_->SetZoom(zoom);
    // Scrolled so that the shape is in view, wherever that puts the pages.
    view_->ScrollTo(AtShape("box") + view_->ScrollPosition() - QPoint(150, 120));
    // Without any scrolling, a mapping that ignored the scroll position would pass as well.
    ASSERT_GT(view_->ScrollPosition().y(), 0);
    // The calls below compute from the stored geometry, which would still describe the earlier
    // zoom or scroll position if read too soon.
    WaitForGeometry();
    ScreenRect rect;
    std::optional<PagePoint> back;
    ScreenRect caret;
    // Another process answers from the geometry the session keeps.
    const ViewGeometry stored = qword::Session::Attach().Snapshot().view;
    qword::Session::Attach().TransactWord([&](Application& app) {
      rect = GetPoint(app, stored, app.ActiveDocument().Shapes().Item("box"));
      back = ScreenToDocument(app, stored, rect.left, rect.top);
      caret = GetPoint(app, stored, app.ActiveDocument().Range(30, 30));
    });
    // A point is 1/72 inch, so at 96 dpi and zoom 200 the scale is 2 * 96 / 72 = 2.67 and the
    // box's 80 points are about 213 pixels. The tolerance of 1 leaves room for whole pixels.
    const double scale = zoom / 100.0 * view_->logicalDpiY() / 72.0;
    EXPECT_NEAR(rect.width, 80 * scale, 1);
    EXPECT_NEAR(rect.height, 40 * scale, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, 1);
    EXPECT_NEAR(back->at.x, 100, 1);
    EXPECT_NEAR(back->at.y, 400, 1);
    // The screen point is where the window shows the shape: a click there
    // selects it.
    const QPoint inside = Port()->mapFromGlobal(QPoint(rect.left + rect.width / 2, rect.top + rect.height / 2));
    Click(inside);
    EXPECT_EQ(Session().selection.shapes, std::vector<std::string>{"box"});
    // And a range's left top corner is where the window draws its caret.
    const QPoint caretAt = Port()->mapFromGlobal(QPoint(caret.left, caret.top));
    // Mapping the corner back through the view and comparing it with the layout's own position for
    // character 30 ties the session's answer to what the window draws.
    const auto page = view_->PagePointAt(caretAt);
    ASSERT_TRUE(page);
    const PointF want = PositionOf(*SharedLayout(*view_->Shown()), 30);
    EXPECT_NEAR(page->at.x, want.x, 1);
  }
  // Outside every page there is no document position: the gap above the
  // first page at the top left corner of the unscrolled view.
  view_->ScrollTo(QPoint(0, 0));
  // Scrolling changed the geometry, so the stored one has to catch up again.
  WaitForGeometry();
  std::optional<PagePoint> off;
  const QPoint gap = Port()->mapToGlobal(QPoint(2, 2));
  const ViewGeometry stored = qword::Session::Attach().Snapshot().view;
  qword::Session::Attach().TransactWord([&](Application& app) { off = ScreenToDocument(app, stored, gap.x(), gap.y()); });
  EXPECT_FALSE(off);
}

TEST_F(PageViewTest, HotKeysStartTheirMacrosCommandWordAndOtherKeysStillType) {
  // A template whose macro starts "fraction", bound to Ctrl+Q in its context.
  const std::string templ = (base_ / "Zentrivo.dot").string();
  TemplateCustomizations c;
  // Pairs the macro's name, which a key binding refers to, with the command word that the view
  // hands to the program.
  c.macros = {{"Zentrivo_fs", "fraction"}};
  Document t;
  t.otherParts[kCustomizationsPart] = {WriteCustomizations(c), kCustomizationsType};
  WriteDocx(t, templ);
  // A binding's key code is the sum of the modifiers and the key. The one with 191 is what
  // Ctrl+Alt+Slash must match below, and the last names a macro that the template doesn't have.
  qword::Session::Attach().Transact([&](HostData& h) {
    h.host.customizationContext = templ;
    h.host.keyBindings.push_back({wdKeyControl + 'Q', 0, wdKeyCategoryMacro, "Zentrivo_fs", templ});
    h.host.keyBindings.push_back({wdKeyControl + wdKeyAlt + 191, 0, wdKeyCategoryMacro, "Zentrivo_fs", templ});
    h.host.keyBindings.push_back({wdKeyControl + 'M', 0, wdKeyCategoryMacro, "NoSuchMacro", templ});
  });
  ASSERT_TRUE(view_->ReloadIfChanged());
  std::vector<std::vector<std::string>> started;
  // The callback records each command line instead of starting a process, so the test can count
  // and compare them.
  view_->SetProgram("/bin/quorblex", [&](const std::vector<std::string>& cmd) { started.push_back(cmd); });
  Click(AtCharacter(3));
  const std::u32string before = Session().main.text;
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool starts;
  };
  // Covers the ways a key starts nothing: one more modifier makes another code, a binding may lead
  // to no macro, and Ctrl+W isn't bound at all.
  const std::vector<Case> cases = {
      {Qt::Key_Q, Qt::ControlModifier, true},
      {Qt::Key_Slash, Qt::ControlModifier | Qt::AltModifier, true},
      {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, false},  // another key code: unbound
      {Qt::Key_M, Qt::ControlModifier, false},                      // a macro the template lacks
      {Qt::Key_W, Qt::ControlModifier, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    started.clear();
    QTest::keyClick(view_.get(), k.key, k.modifiers);
    EXPECT_EQ(started.size(), k.starts ? 1u : 0u);
    // The size is checked again because the EXPECT above doesn't stop the test, and started[0]
    // must exist.
    if (k.starts && !started.empty()) EXPECT_EQ(started[0], (std::vector<std::string>{"/bin/quorblex", "fraction"}));
  }
  // None of them typed; a plain Q still does.
  EXPECT_EQ(Session().main.text, before);
  // The insertion point is still at 3 from the click before the loop, so the letter must turn up
  // at index 3.
  QTest::keyClick(view_.get(), 'Q');
  EXPECT_EQ(qrt::ToUtf8(Session().main.text.substr(3, 1)), "Q");
}

}  // namespace
