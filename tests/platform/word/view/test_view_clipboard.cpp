// The clipboard and AutoCorrect in the page view, driven by keys as a user
// drives them (offscreen): copy in one document, switch to another, paste at
// its insertion point; AutoCorrect entries replacing what was typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/render.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/view/page_view.h"
#include "platform/word/viewport.h"
#include "platform/word/word.h"
#include "tests/platform/word/test_docx_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

QApplication& App() {
  static int argc = 1;
  static char name[] = "wordview_test_view_clipboard";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

const std::u32string kCode = U"EQ \\f(1,2)";

// "Source": "Sum: " and an EQ field on its first line; a group "pair" of a
// rectangle "a" and an oval "b". "Target": eighty lines (two pages) and a
// shape named "a" too.
Document Source() {
  Document d;
  d.name = "Source";
  docxfix::Text(d.main, U"Sum: ");
  docxfix::FieldChars(d.main, kCode);
  docxfix::Text(d.main, U" end");
  docxfix::Para(d.main);
  docxfix::Text(d.main, U"Second line");
  docxfix::Para(d.main);
  Shape g = docxfix::Box(3, "pair", msoGroup, 100, 300, 160, 60);
  g.children.push_back(docxfix::Box(1, "a", msoAutoShape, 100, 300, 60, 60));
  g.children.push_back(docxfix::Box(2, "b", msoAutoShape, 200, 300, 60, 60));
  g.children.back().autoShapeType = msoShapeOval;
  for (Shape& c : g.children) c.fill.foreColor = MakeRgb(40, 90, 220);
  d.shapes.push_back(g);
  d.nextShapeId = 4;
  return d;
}

Document Target() {
  Document d;
  d.name = "Target";
  for (int i = 1; i <= 80; ++i) {
    docxfix::Text(d.main, qrt::ToUtf32("Target line " + std::to_string(i)));
    docxfix::Para(d.main);
  }
  d.shapes.push_back(docxfix::Box(1, "a", msoAutoShape, 400, 100, 20, 20));
  d.nextShapeId = 2;
  return d;
}

class ViewClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    base_ = fs::path(root ? root : "/tmp") /
            ("viewclip-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
    ::setenv("QUORBLEX_WORD_HOME", (base_ / "word").c_str(), 1);
    Session::StartEmpty().Transact([](HostData& h) {
      h.AddDocument(Target());
      h.AddDocument(Source());  // the active one
    });
    view_ = std::make_unique<PageView>();
    view_->resize(700, 600);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }
  void TearDown() override {
    view_.reset();
    fs::remove_all(base_);
  }

  // What another process reads from the session.
  static HostData Host() { return Session::Attach().Snapshot(); }
  static Document Named(const std::string& name) {
    for (Document& d : Host().documents)
      if (d.name == name) return d;
    ADD_FAILURE() << "no document " << name;
    return {};
  }
  // Another process makes a document the active one; the view follows.
  void Activate(const std::string& name) {
    Session::Attach().TransactWord([&](Application& app) { app.Documents(name).Activate(); });
    view_->ReloadIfChanged();
    ASSERT_EQ(view_->Shown()->name, name);
  }

  QWidget* Port() const { return view_->viewport(); }
  QPoint AtCharacter(int position) const {
    const auto layout = SharedLayout(*view_->Shown());
    const LayoutLine* line = LineAt(*layout, position);
    const PointF at = PositionOf(*layout, position);
    return view_->ViewportPointOf({line->page, {at.x, line->top + line->height / 2}});
  }
  // Shows the character's page and clicks just right of its left edge.
  void ClickAt(int position) {
    const auto layout = SharedLayout(*view_->Shown());
    const LayoutLine* line = LineAt(*layout, position);
    const QRectF page = ArrangePages(*view_->Shown(), view_->Geometry()).PageRect(line->page);
    view_->ScrollTo(QPoint(0, static_cast<int>(page.top())));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, AtCharacter(position) + QPoint(1, 0));
  }
  void ClickShape(const std::string& name) {
    for (const Shape& s : view_->Shown()->shapes)
      if (s.name == name) {
        const QPoint p = view_->ViewportPointOf({PageOfShape(*view_->Shown(), s), {s.left + 30, s.top + 30}});
        QTest::mouseClick(Port(), Qt::LeftButton, {}, p);
        return;
      }
    ADD_FAILURE() << "no shape " << name;
  }
  void Key(int key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(view_.get(), static_cast<Qt::Key>(key), m); }

  fs::path base_;
  std::unique_ptr<PageView> view_;
};

TEST_F(ViewClipboardTest, TextWithAnEqFieldIsCopiedAndPastedIntoAnotherDocument) {
  ClickAt(0);
  Key(Qt::Key_End, Qt::ShiftModifier);  // "Sum: ", the field and " end"
  const int line = static_cast<int>(Source().main.text.find(U'\r'));
  ASSERT_EQ(Named("Source").selection.end, line);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(view_->LastError(), "");
  Activate("Target");
  const int at = static_cast<int>(Target().main.text.find(U"line 2"));
  ClickAt(at);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view_->LastError(), "");
  const Document t = Named("Target");
  const std::u32string want = U"Sum: " + std::u32string(1, kFieldBegin) + kCode + std::u32string(1, kFieldEnd) + U" end";
  EXPECT_EQ(t.main.text.substr(static_cast<size_t>(at), want.size() + 6), want + U"line 2");
  EXPECT_EQ(t.selection.start, at + static_cast<int>(want.size()));
  EXPECT_FALSE(t.saved);
  EXPECT_EQ(Named("Source").main.text, Source().main.text);  // the source keeps its text
}

TEST_F(ViewClipboardTest, AGroupOfShapesIsCopiedAndPastedOnTheTargetsPageTwo) {
  ClickShape("pair");
  ASSERT_EQ(Named("Source").selection.shapes, std::vector<std::string>{"pair"});
  Key(Qt::Key_C, Qt::ControlModifier);
  Activate("Target");
  const int at = static_cast<int>(Target().main.text.find(U"Target line 70"));
  ClickAt(at);
  ASSERT_EQ(Named("Target").selection.start, at);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view_->LastError(), "");
  const Document t = Named("Target");
  ASSERT_EQ(t.shapes.size(), 2u);
  const Shape& g = t.shapes.back();
  EXPECT_EQ(g.type, msoGroup);
  ASSERT_EQ(g.children.size(), 2u);
  EXPECT_NE(g.children[0].name, "a");  // the target has an "a"
  EXPECT_EQ(g.children[1].name, "b");
  EXPECT_EQ(PageOfShape(t, g), 2);
  EXPECT_EQ(t.selection.shapes, std::vector<std::string>{g.name});  // pasted shapes come selected
  // Saved and drawn again, the group's two shapes are on page 2 where they
  // were on the source's page, and page 1 has none of their blue.
  const fs::path file = base_ / "pasted.docx";
  WriteDocx(t, file.string());
  const std::unique_ptr<Document> back = ReadDocx(file.string());
  const double dpi = 72;
  auto blue = [](const QImage& img, QPoint p) {
    const QColor c = img.pixelColor(p);
    return c.blue() > 180 && c.red() < 90;
  };
  const QImage page2 = RenderPage(*back, 2, dpi), page1 = RenderPage(*back, 1, dpi);
  EXPECT_TRUE(blue(page2, QPoint(130, 330)));
  EXPECT_TRUE(blue(page2, QPoint(230, 330)));
  EXPECT_FALSE(blue(page1, QPoint(130, 330)));
}

TEST_F(ViewClipboardTest, CutAndShiftInsertMoveTextBetweenDocuments) {
  ClickAt(0);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(qrt::ToUtf8(Named("Source").main.text.substr(0, 2)), ": ");
  Activate("Target");
  ClickAt(0);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(qrt::ToUtf8(Named("Target").main.text.substr(0, 9)), "SumTarget");
}

TEST_F(ViewClipboardTest, AFailedCopyPastesNothingAndSaysSo) {
  ClickAt(0);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Key(Qt::Key_Insert, Qt::ControlModifier);  // copies as Ctrl+C does
  ASSERT_TRUE(Host().host.clipboardFilled);
  ClickAt(2);  // nothing selected: this copy fails
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_NE(view_->LastError().find("no text is selected"), std::string::npos) << view_->LastError();
  EXPECT_FALSE(Host().host.clipboardFilled);
  Activate("Target");
  ClickAt(0);
  const std::u32string before = Named("Target").main.text;
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_NE(view_->LastError().find("Clipboard is empty"), std::string::npos) << view_->LastError();
  EXPECT_EQ(Named("Target").main.text, before);
  EXPECT_EQ(Named("Target").shapes.size(), 1u);
}

TEST_F(ViewClipboardTest, AutoCorrectEntriesReplaceTheTypedWordUnlessSwitchedOff) {
  // A plain entry and a rich one: an italic "x" and an EQ field, as the
  // quick-entry list stores its formulas.
  Application scratch;
  Doc formula = scratch.AddDocument();
  formula.Content().SetText("x");
  formula.Range(0, 1).Font().SetItalic(true);
  formula.Fields().Add(formula.Range(1, 1), wdFieldEmpty, std::string("EQ \\f(1,2)"));
  Session::Attach().TransactWord([&](Application& app) {
    AutoCorrect ac = app.AutoCorrect();
    ac.Add("alpha", "α");
    ac.AddRichText("hf", formula.Range(0, formula.Content().End() - 1));
  });
  Activate("Target");
  ClickAt(0);
  struct Case {
    const char* typed;
    int ending;  // the key that ends the word
    std::u32string want;
  };
  const std::u32string field = U"x" + std::u32string(1, kFieldBegin) + kCode + std::u32string(1, kFieldEnd);
  const std::vector<Case> cases = {
      {"alpha", Qt::Key_Space, U"α "},
      {"(alpha", Qt::Key_Comma, U"(α,"},
      {"hf", Qt::Key_Period, field + U"."},
      {"alphabet", Qt::Key_Space, U"alphabet "},  // no entry's name
      {"alpha", Qt::Key_Return, U"α\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int start = Named("Target").selection.start;
    QTest::keyClicks(view_.get(), c.typed);
    const int64_t generation = view_->Generation();
    Key(c.ending);
    // One host step for the keystroke, replacement included.
    EXPECT_EQ(view_->Generation(), generation + 1);
    const Document t = Named("Target");
    EXPECT_EQ(t.main.text.substr(static_cast<size_t>(start), c.want.size()), c.want);
    EXPECT_EQ(t.selection.start, start + static_cast<int>(c.want.size()));
  }
  const Document t = Named("Target");
  const int x = static_cast<int>(t.main.text.find(field));
  EXPECT_TRUE(t.main.formats[t.main.format[static_cast<size_t>(x)]].italic);
  // Switched off, the host leaves the typed word alone.
  Session::Attach().TransactWord([](Application& app) { app.AutoCorrect().SetReplaceText(false); });
  view_->ReloadIfChanged();
  const int start = Named("Target").selection.start;
  QTest::keyClicks(view_.get(), "alpha ");
  EXPECT_EQ(Named("Target").main.text.substr(static_cast<size_t>(start), 6), U"alpha ");
}

}  // namespace
