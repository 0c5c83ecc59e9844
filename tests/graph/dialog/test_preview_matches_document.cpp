// The preview shows what the document gets: the same tick labels on the same
// sides of their axes, the same dash patterns, and a tab strip whose twelve
// tabs are all in sight when the dialog opens.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QToolButton>
#include <map>
#include <set>

#include "graph/dialog/preview.h"
#include "graph/dialog/tab_rows.h"
#include "graph/writer/services.h"
#include "platform/ui/picture_box.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"

namespace graphtest {
namespace {

using Call = qui::PictureBox::DrawCall;

// A label as a reader meets it: its text, its axis and on which side of the
// axis it stands ('b'elow / 'a'bove the x axis, 'l'eft / 'r'ight of the y axis).
struct SeenLabel {
  char axis;
  std::string text;
  char side;
  bool operator<(const SeenLabel& o) const { return std::tie(axis, text, side) < std::tie(o.axis, o.text, o.side); }
  bool operator==(const SeenLabel& o) const { return std::tie(axis, text, side) == std::tie(o.axis, o.text, o.side); }
};
std::ostream& operator<<(std::ostream& os, const SeenLabel& l) { return os << l.axis << ":" << l.text << ":" << l.side; }

class PreviewMatchesDocument : public GraphDialogTest {
 protected:
  qword::Doc Doc() { return app->ActiveDocument(); }

  // The role of a shape name ("x轴上刻度标注2：…" gives "x轴上刻度标注2").
  static std::string Role(const std::string& name) { return name.substr(0, name.find("：")); }

  // The labels of the inserted group: each box's text (from its name) and
  // its side, read against the axis lines in the same group.
  std::multiset<SeenLabel> DocumentLabels() {
    std::multiset<SeenLabel> out;
    const auto& shapes = Doc().Data().shapes;
    if (shapes.empty()) {
      ADD_FAILURE() << "nothing inserted";
      return out;
    }
    // The last group inserted (each new one goes behind the others).
    const qword::Shape* last = &shapes.front();
    for (const qword::Shape& g : shapes)
      if (!g.children.empty() && !last->children.empty() && g.children.front().id > last->children.front().id) last = &g;
    float axisY = 0, axisX = 0;
    for (const qword::Shape& s : last->children) {
      if (Role(s.name) == "x轴") axisY = s.top;
      if (Role(s.name) == "y轴") axisX = s.left;
    }
    const std::string xHead = "x轴上刻度标注", yHead = "y轴上刻度标注";
    for (const qword::Shape& s : last->children) {
      const std::string role = Role(s.name);
      if (role.rfind(xHead, 0) == 0) out.insert({'x', role.substr(xHead.size()), s.top < axisY ? 'a' : 'b'});
      if (role.rfind(yHead, 0) == 0) out.insert({'y', role.substr(yHead.size()), s.left < axisX ? 'l' : 'r'});
    }
    return out;
  }

  // The labels the last redraw printed: plain ones by their print calls (the
  // letters x, y and O apart), formula ones from the lists the preview left,
  // by where their pictures were drawn.
  std::multiset<SeenLabel> PreviewLabels() {
    std::multiset<SeenLabel> out;
    qui::PictureBox& pic = *form->Picture();
    const qgraph::GraphModel& m = M();
    std::vector<Call> pictures;
    for (const Call& c : pic.Calls()) {
      if (c.kind == Call::kPaintPicture) pictures.push_back(c);
      if (c.kind != Call::kPrint || c.text == "x" || c.text == "y" || c.text == "O") continue;
      const double x = c.args[0], y = c.args[1];
      // A plain x label starts left of its tick with its top just under or
      // well above the axis; a y label stands beside the axis at its height.
      bool onX = false;
      for (const qgraph::TickEntry& e : m.XPlainLabels) onX = onX || (e.Label == c.text && std::fabs(x - static_cast<double>(e.Value)) < 0.5);
      if (onX)
        out.insert({'x', c.text, y > 0 ? 'a' : 'b'});
      else
        out.insert({'y', c.text, x < 0 ? 'l' : 'r'});
    }
    size_t k = 0;
    for (const qgraph::TickEntry& e : m.XFormulaLabels) {
      // A picture above the axis ends on it; one below hangs from it.
      if (k < pictures.size()) out.insert({'x', e.Label, pictures[k].args[1] > pictures[k].args[3] / 2 ? 'a' : 'b'});
      ++k;
    }
    for (const qgraph::TickEntry& e : m.YFormulaLabels) {
      if (k < pictures.size()) out.insert({'y', e.Label, pictures[k].args[0] < -pictures[k].args[2] / 2 ? 'l' : 'r'});
      ++k;
    }
    if (!pictures.empty()) EXPECT_EQ(k, pictures.size()) << "every formula label drawn as one picture";
    return out;
  }

  void Redraw() {
    form->Picture()->SetRecording(true);
    form->Picture()->ClearCalls();
    form->RedrawPreview();
  }
};

TEST_F(PreviewMatchesDocument, TheSameLabelsOnTheSameSides) {
  // Tick marks on; a point whose x label crowds the integers 1 and 2, and
  // one on the x axis whose "2.7" leaves 3 and 4 out. Then again with the labels
  // preferred above the x axis and left of the y axis.
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "labels above and left" : "labels below and right");
    qcore::Prefs().blXtxtUp = qcore::Prefs().blYtxtLeft = flipped;
    Control<QCheckBox>("chkDrawScale")->setChecked(true);
    AddPoint("1.1", "2.5");
    AddPoint("2.7", "0");
    Redraw();
    const std::multiset<SeenLabel> preview = PreviewLabels();
    Click("cmdOK");
    const std::multiset<SeenLabel> document = DocumentLabels();
    EXPECT_EQ(preview, document);
    // What the rule left out is out of both.
    const char below = flipped ? 'a' : 'b';
    EXPECT_EQ(document.count({'x', "1.1", below}), 1u);
    EXPECT_EQ(document.count({'x', "1", below}), 0u);
    EXPECT_EQ(document.count({'x', "2", below}), 0u);
    EXPECT_EQ(document.count({'x', "2.7", below}), 1u);
    EXPECT_EQ(document.count({'x', "3", below}), 0u);
    EXPECT_EQ(document.count({'x', "4", below}), 0u);  // 2.7 reaches it too
    EXPECT_EQ(document.count({'x', "-2", below}), 1u);
    EXPECT_EQ(document.count({'y', "2.5", flipped ? 'l' : 'r'}), 1u);
    Click("cmdCls");
    Control<QCheckBox>("chkDrawScale")->setChecked(false);
  }
}

TEST_F(PreviewMatchesDocument, FormulaLabelsToo) {
  // A key point's π labels drawn as pictures, two of which cannot stand side
  // by side: the preview and the document move the same one across the axis.
  qgraph::TrigRecord trig;
  trig.A = 1;
  trig.W = 2;
  trig.MarkZeros = qgraph::kYes;
  const double pi = 3.14159265358979;
  trig.KeyPoints = {{-pi / 6, 0, "-(@p)/6", "0"}, {pi / 12, 0, "(@p)/12", "0"}, {pi / 3, 0, "(@p)/3", "0"}};
  trig.Intervals = {{-pi / 6, pi / 3, qgraph::kYes, qgraph::kYes}};
  qgraph::StoreItem(M(), trig);
  Redraw();
  if (M().XFormulaLabels.empty()) GTEST_SKIP() << "no formula labels derived";
  const std::multiset<SeenLabel> preview = PreviewLabels();
  // Without the renderer in the program folder no picture is drawn.
  if (preview.empty()) GTEST_SKIP() << "the formula renderer is not in the program folder";
  Click("cmdOK");
  const std::multiset<SeenLabel> document = DocumentLabels();
  EXPECT_EQ(preview, document);
  std::set<char> sides;
  for (const SeenLabel& l : document) sides.insert(l.side);
  EXPECT_EQ(sides, (std::set<char>{'a', 'b'}));
  EXPECT_EQ(document.size(), 3u);
}

TEST_F(PreviewMatchesDocument, DashPatternsAreTheDocumentsOnes) {
  // Every style index: the preview draws the document's pattern (a long
  // dash as the picture box's dash, the nearest it has).
  const std::map<int, int> previewOf{{qword::msoLineSolid, qui::kDrawSolid},
                                     {qword::msoLineDash, qui::kDrawDash},
                                     {qword::msoLineLongDash, qui::kDrawDash},
                                     {qword::msoLineDashDot, qui::kDrawDashDot},
                                     {qword::msoLineDashDotDot, qui::kDrawDashDotDot}};
  for (int16_t i = -1; i <= 8; ++i) {
    const int written = qgraphw::DashStyleFromIndex(i);
    ASSERT_TRUE(previewOf.count(written)) << i;
    EXPECT_EQ(qgraph::PreviewDrawStyle(i), previewOf.at(written)) << i;
  }
  // Style 3 chosen for the coordinate system: dashed in both.
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  Choose("cmbStyle", "3");
  Redraw();
  int axisStyle = -1;
  for (const Call& c : form->Picture()->Calls())
    if (c.kind == Call::kLine && c.args[1] == 0 && c.args[3] == 0) axisStyle = c.drawStyle;
  EXPECT_EQ(axisStyle, qui::kDrawDash);
  Click("cmdOK");
  int written = -1;
  for (const qword::Shape& s : Doc().Data().shapes.back().children)
    if (Role(s.name) == "x轴") written = s.line.dashStyle;
  EXPECT_EQ(written, qword::msoLineDash);
}

TEST_F(PreviewMatchesDocument, AllTwelveTabsInSightWhenTheDialogOpens) {
  QTabWidget* tabs = Control<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 12);
  qgraph::TabRows* rows = form->Tabs();
  ASSERT_NE(rows, nullptr);
  // The tab widget's own one-row bar, with its scroll arrows, is gone.
  EXPECT_FALSE(tabs->tabBar()->isVisible());
  EXPECT_GE(rows->RowCount(), 2);
  const QRect dialog = form->rect();
  std::vector<QRect> placed;
  for (int i = 0; i < 12; ++i) {
    QToolButton* b = rows->Button(i);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_TRUE(b->isVisible()) << i;
    EXPECT_EQ(b->text(), tabs->tabText(i));
    // The whole caption shows, inside the dialog, clear of the pages.
    EXPECT_GE(b->width(), b->sizeHint().width()) << tabs->tabText(i).toStdString();
    const QRect r(b->mapTo(form.get(), QPoint(0, 0)), b->size());
    EXPECT_TRUE(dialog.contains(r)) << i;
    EXPECT_FALSE(r.intersects(tabs->geometry())) << i;
    for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << i;
    placed.push_back(r);
  }
  // The rows leave the pages the height the tallest tab was laid out for.
  EXPECT_GE(tabs->currentWidget()->height(), 355);
  // The dialog opens on the list tab; a click on a tab of the second row
  // opens it, and the strip follows a change made through the tab widget.
  EXPECT_TRUE(rows->Button(3)->isChecked());
  QTest::mouseClick(rows->Button(10), Qt::LeftButton);
  EXPECT_EQ(tabs->currentIndex(), 10);
  EXPECT_TRUE(rows->Button(10)->isChecked());
  EXPECT_FALSE(rows->Button(3)->isChecked());
  tabs->setCurrentIndex(8);
  EXPECT_TRUE(rows->Button(8)->isChecked());
  EXPECT_FALSE(rows->Button(10)->isChecked());
  // Nothing below the tab widget is covered by it.
  for (const char* below : {"fraPoint", "fraStyle", "chkMultImage", "cmdOK"}) {
    QWidget* w = Control<QWidget>(below);
    EXPECT_GE(w->geometry().top(), tabs->geometry().bottom()) << below;
    EXPECT_TRUE(dialog.contains(w->geometry())) << below;
  }
}

}  // namespace
}  // namespace graphtest
