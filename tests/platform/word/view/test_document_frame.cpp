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
#include <QTest>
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
  // A point of a shape, by fractions of its box (canvas items on their
  // canvas).
  QPoint AtShape(const std::string& name, float fx = 0.5f, float fy = 0.5f) {
    const Document& d = *View()->Shown();
    for (const Shape& top : d.shapes) {
      const bool inCanvas = top.type == msoCanvas && Find(top.children, name);
      if (top.name != name && !inCanvas) continue;
      const Shape& s = *Find(d.shapes, name);
      const float ox = inCanvas ? top.left : 0, oy = inCanvas ? top.top : 0;
      return View()->ViewportPointOf({PageOfShape(d, top), {ox + s.left + s.width * fx, oy + s.top + s.height * fy}});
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

}  // namespace
