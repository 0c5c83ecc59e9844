// A kind of item the graph tool does not have, added by one registration:
// the record, preview drawer, writer and tab below, and the single
// RegisterGraphKind call in the fixture. Nothing in the graph folders names
// it, yet it takes its own tab, its list lines, its preview, its re-open in
// modify mode and its shapes in the inserted group.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/drawing_kit.h"
#include "core/shape_names.h"
#include "graph/dialog/item_kinds.h"
#include "graph/dialog/tab_rows.h"
#include "platform/ui/picture_box.h"
#include "tests/graph/dialog/conic_dialog_fixture.h"

namespace graphtest {
namespace {

// ---- the whole of the new kind: a cross marking one point ------------------

struct MarkRecord : qgraph::LineStyleFields {
  // The caption ends in a space and the list adds another before the index, so the first mark's
  // line reads "记号(MARK)  0" with two spaces.
  static constexpr qgraph::ItemKind kKind{"mark", "记号(MARK) ", true};
  double X = 0, Y = 0;
};

// 0.25 is exact in binary, so the tests may compare stroke ends such as 1 - kArm = 0.75 with plain
// equality.
constexpr double kArm = 0.25;  // half the cross's width, in graph units

// Coordinates go in as graph units, the picture box's scale placing them. The rising stroke comes
// before the falling one, and the preview test picks strokes by that order.
void PreviewMark(qui::PictureBox& pic, const MarkRecord& rec) {
  pic.Line(rec.X - kArm, rec.Y - kArm, rec.X + kArm, rec.Y + kArm, static_cast<uint32_t>(rec.LineColor));
  pic.Line(rec.X - kArm, rec.Y + kArm, rec.X + kArm, rec.Y - kArm, static_cast<uint32_t>(rec.LineColor));
}

// Unlike the preview, the ends must first go through the frame's Point, which turns graph units
// into document positions. Both strokes ask for the same name, yet the shapes must end up with
// different ones that still begin with it.
void DrawMark(const qgraphw::WordGeometry& frame, const MarkRecord& rec) {
  qcore::Drawing d(qcore::ShapeNames(), qgraphw::KitFrame(frame));
  const qcore::Look look = qcore::Look::Stroke({rec.LineColor, rec.LineWidth});
  d.Line("记号", d.Frame().Point(rec.X - kArm, rec.Y - kArm), d.Frame().Point(rec.X + kArm, rec.Y + kArm), look);
  d.Line("记号", d.Frame().Point(rec.X - kArm, rec.Y + kArm), d.Frame().Point(rec.X + kArm, rec.Y - kArm), look);
}

class MarkTab : public qgraph::GraphTab {
 public:
  // Qt's parent links own the widgets: the parent deletes page_, and page_ deletes the fields and
  // button, so the tab keeps plain pointers and frees nothing.
  MarkTab(qgraph::GraphDialogServices& dialog, QWidget* parent) : dialog_(dialog), page_(new QWidget(parent)) {
    auto* layout = new QVBoxLayout(page_);
    x_ = new QLineEdit(page_);
    x_->setObjectName("txtMarkX");
    y_ = new QLineEdit(page_);
    y_->setObjectName("txtMarkY");
    auto* store = new QPushButton("确定", page_);
    store->setObjectName("cmdMark");
    layout->addWidget(x_);
    layout->addWidget(y_);
    layout->addWidget(store);
    // With page_ as context the connection ends when the page is destroyed; the lambda holds this,
    // so the tab must outlive any click on the button.
    QObject::connect(store, &QPushButton::clicked, page_, [this] { Store(); });
  }
  QWidget* Page() override { return page_; }
  void Reset() override {
    x_->clear();
    y_->clear();
  }
  // n counts from 0 within this kind. When no such record is found the fields keep their text.
  void Reopen(int16_t n) override {
    if (const MarkRecord* rec = qgraph::RecordOf<MarkRecord>(dialog_.Model(), n)) {
      x_->setText(QString::number(rec->X));
      y_->setText(QString::number(rec->Y));
    }
  }

 private:
  // Serves both adding and rewriting: the model's modify state decides which, so nothing here
  // tells the two apart. Text that is not a number, or is empty, is read as 0.
  void Store() {
    MarkRecord rec = qgraph::StartRecord<MarkRecord>(dialog_.Model());
    rec.X = x_->text().toDouble();
    rec.Y = y_->text().toDouble();
    // Assigning through the base reference replaces just the style part; X and Y set above
    // survive.
    static_cast<qgraph::LineStyleFields&>(rec) = dialog_.CurrentStyle();
    qgraph::StoreItem(dialog_.Model(), rec);
    dialog_.RedrawPreview();
  }

  qgraph::GraphDialogServices& dialog_;
  QWidget* page_;
  QLineEdit* x_;
  QLineEdit* y_;
};

void RegisterMarkKind() { qgraph::RegisterGraphKind<MarkTab, MarkRecord>(PreviewMark, DrawMark, 12, "记号"); }

// ---- the graph dialog with it -----------------------------------------------

const qgraph::ItemKind* const kMark = &qgraph::KindTraits<MarkRecord>::Kind;

class MarkKindTest : public ConicDialogTest {
 protected:
  void SetUp() override {
    // Registration precedes the base set-up so that the dialog used by the tests has tab 12.
    // Running it again for every test is harmless, as a second registration replaces the first.
    RegisterMarkKind();
    ConicDialogTest::SetUp();
  }
  void AddMark(const char* x, const char* y) {
    SelectTab(12);
    SetText("txtMarkX", x);
    SetText("txtMarkY", y);
    Click("cmdMark");
  }
  // The preview's lines in a colour.
  std::vector<std::vector<double>> PreviewLinesIn(qgraph::Rgb color) {
    qui::PictureBox* pic = form->Picture();
    // Old calls are dropped and recording is on for one redraw alone, so the result holds each
    // stroke once, in drawing order, as x1, y1, x2, y2.
    pic->ClearCalls();
    pic->SetRecording(true);
    form->RedrawPreview();
    pic->SetRecording(false);
    std::vector<std::vector<double>> out;
    for (const qui::PictureBox::DrawCall& c : pic->Calls())
      if (c.kind == qui::PictureBox::DrawCall::kLine && c.color == static_cast<uint32_t>(color)) out.push_back(c.args);
    return out;
  }
};

TEST(KindRegistration, ARegistrationAddsOneEntryAndASecondReplacesIt) {
  // The registry outlives a single test, so the mark may already be in it. Leaving it out of the
  // count makes the test independent of order: 15 entries including the mark give 14, and 15 are
  // expected afterwards.
  const size_t before = qgraph::ItemKinds().size() - (qgraph::DrawersOf(kMark) != nullptr ? 1 : 0);
  RegisterMarkKind();
  RegisterMarkKind();
  EXPECT_EQ(qgraph::ItemKinds().size(), before + 1);
  EXPECT_EQ(std::count_if(qgraph::ItemKinds().begin(), qgraph::ItemKinds().end(),
                          [](const qgraph::KindDrawers& d) { return d.kind == kMark; }),
            1);
  const qgraph::KindDrawers* d = qgraph::DrawersOf(kMark);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->preview && d->write && d->style);
  EXPECT_EQ(std::count_if(qgraph::RegisteredGraphTabs().begin(), qgraph::RegisteredGraphTabs().end(),
                          [](const qgraph::GraphTabRegistration& t) { return t.kind == kMark; }),
            1);
  // The kinds already there keep their entries.
  EXPECT_NE(qgraph::DrawersOf(&qgraph::KindTraits<qgraph::CircleRecord>::Kind), nullptr);
}

TEST_F(MarkKindTest, ItsTabAddsItemsTheListShowsAndThePreviewDraws) {
  QTabWidget* tabs = Control<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 13);
  EXPECT_EQ(tabs->tabText(12), "记号");
  ASSERT_NE(dynamic_cast<MarkTab*>(form->Tab(12)), nullptr);
  ASSERT_NE(form->Tabs()->Button(12), nullptr);
  EXPECT_EQ(form->Tabs()->Button(12)->text(), "记号");
  // The conic tabs are where they were.
  EXPECT_EQ(tabs->tabText(8), "圆");

  PickColor(0x00FF00);
  // Nothing else may draw in this green, or the four strokes counted below could not be put down
  // to the marks.
  EXPECT_TRUE(PreviewLinesIn(0x00FF00).empty());
  AddMark("1", "-2");
  AddMark("3", "0.5");
  EXPECT_EQ(ListLines(), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "记号(MARK)  0", "记号(MARK)  1"}));
  ASSERT_EQ(qgraph::KindTraits<MarkRecord>::Count(M()), 2);
  EXPECT_DOUBLE_EQ(qgraph::RecordOf<MarkRecord>(M(), 1)->X, 3);

  const auto lines = PreviewLinesIn(0x00FF00);
  // Two marks of two strokes each. lines[3] is the second mark's falling stroke, from (2.75, 0.75)
  // to (3.25, 0.25).
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::vector<double>{1 - kArm, -2 - kArm, 1 + kArm, -2 + kArm}));
  EXPECT_EQ(lines[3], (std::vector<double>{3 - kArm, 0.5 + kArm, 3 + kArm, 0.5 - kArm}));
}

TEST_F(MarkKindTest, ItsLineReopensThatRecordInItsTab) {
  AddMark("1", "1");
  Choose("cmbWidth", " 2");
  AddMark("4", "-3");
  // Setting the width back to 1 proves that the " 2" seen after re-opening comes from the record
  // and not from the last choice.
  Choose("cmbWidth", " 1");
  SelectTab(3);
  Click("cmdChange");
  // Row 0 is the coordinate system and row 1 mark 0, so row 2 is mark 1.
  DoubleClickLine(2);
  EXPECT_EQ(M().ModifyKind, kMark);
  EXPECT_EQ(M().ModifyIndex, 1);
  EXPECT_EQ(CurrentTab(), 12);
  EXPECT_EQ(Text("cmbWidth"), " 2");
  EXPECT_EQ(Text("txtMarkX"), "4");
  EXPECT_EQ(Text("txtMarkY"), "-3");
  // Its store rewrites the re-opened record and adds no line.
  SetText("txtMarkY", "2");
  Click("cmdMark");
  EXPECT_EQ(qgraph::KindTraits<MarkRecord>::Count(M()), 2);
  EXPECT_DOUBLE_EQ(qgraph::RecordOf<MarkRecord>(M(), 1)->Y, 2);
  // The neighbouring record must stay as it was, which shows that the store went to the re-opened
  // index.
  EXPECT_DOUBLE_EQ(qgraph::RecordOf<MarkRecord>(M(), 0)->Y, 1);
  EXPECT_EQ(ListLines().size(), 3u);
}

TEST_F(MarkKindTest, TheInsertionWritesItIntoTheGraphsGroup) {
  PickColor(0x0000FF);
  Choose("cmbWidth", " 2");
  AddMark("2", "1");
  Click("cmdOK");
  qword::Doc doc = app->ActiveDocument();
  ASSERT_EQ(doc.Shapes().Count(), 1);
  ASSERT_EQ(doc.Shapes().Item(1).Type(), qword::msoGroup);
  std::vector<qword::Shape> marks;
  for (const qword::Shape& child : doc.Data().shapes[0].children)
    if (child.name.rfind("记号", 0) == 0) marks.push_back(child);
  // One mark gives two line shapes, found by the start of their names among the group's children.
  ASSERT_EQ(marks.size(), 2u);
  for (const qword::Shape& m : marks) {
    EXPECT_EQ(m.type, qword::msoLine) << m.name;
    EXPECT_EQ(m.line.foreColor, 0x0000FF);
    EXPECT_FLOAT_EQ(m.line.weight, 2.0f);
    // Without a lower bound on the width, a collapsed cross of zero size would pass the squareness
    // check below.
    EXPECT_GT(m.width, 1.0f);
    EXPECT_NEAR(m.width, m.height, 0.01);  // a square cross: the frame keeps x and y to one scale
  }
  EXPECT_NE(marks[0].name, marks[1].name);
}

}  // namespace
}  // namespace graphtest
