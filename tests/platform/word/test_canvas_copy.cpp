// A drawing canvas with flow-chart boxes: copied whole from one document
// into another at its insertion point, saved with a DrawingML canvas and a
// VML fallback that other readers draw, read back, and drawn by the page
// renderer with each box's text inside its box.
#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "platform/word/render.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace {

using namespace qword;

std::string TextOf(const Shape& s) {
  std::string t = ToUtf8(s.textFrame.story.text);
  if (!t.empty() && t.back() == '\r') t.pop_back();
  return t;
}

// A canvas holding a start box with centred, unpadded, unwrapped text, an
// empty decision box, a parallelogram and an arrow.
ShapeItem MakeChart(Doc d) {
  ShapeItem canvas = d.Shapes().AddCanvas(10, 10, 300, 500);
  canvas.SetName("程序框图画布");
  Shapes items = canvas.CanvasItems();
  struct Box {
    int type;
    float left, top;
    const char* name;
    const char* text;
  };
  for (const Box& b : {Box{msoShapeRoundedRectangle, 100, 20, "start", "开始"}, Box{msoShapeDiamond, 100, 120, "ask", ""},
                       Box{msoShapeParallelogram, 100, 220, "io", "输出"}}) {
    ShapeItem box = items.AddShape(b.type, b.left, b.top, 50, 30);
    box.SetName(b.name);
    box.Fill().SetVisible(false);
    ShapeTextFrame tf = box.TextFrame();
    tf.TextRange().SetText(b.text);
    tf.SetMarginLeft(0);
    tf.SetMarginTop(0);
    tf.SetMarginRight(0);
    tf.SetMarginBottom(0);
    tf.SetWordWrap(false);
    tf.TextRange().SetParagraphAlignment(wdAlignParagraphCenter);
  }
  ShapeItem arrow = items.AddLine(125, 50, 125, 120);
  arrow.SetName("arrow");
  arrow.Line().SetEndArrowheadStyle(msoArrowheadTriangle);
  return canvas;
}

TEST(CanvasCopy, AWholeCanvasPastesIntoAnotherDocumentAtItsInsertionPointWithItsItems) {
  Application app;
  Doc user = app.AddDocument();
  user.Selection().TypeText("one\rtwo\rthree");
  Doc chart = app.AddDocument();
  MakeChart(chart);
  chart.Shapes().Item("程序框图画布").Select();
  chart.Selection().Copy();

  user.Activate();
  user.Selection().SetRange(4, 4);  // the start of "two"
  user.Selection().Paste();
  ShapeRange pasted = user.Selection().ShapeRange();
  ASSERT_EQ(pasted.Count(), 1);
  pasted.SetLeft(120);
  pasted.SetTop(200);

  ASSERT_EQ(user.Data().shapes.size(), 1u);
  const Shape& c = user.Data().shapes[0];
  EXPECT_EQ(c.type, msoCanvas);
  EXPECT_EQ(c.name, "程序框图画布");
  EXPECT_EQ(c.anchor, 4);
  EXPECT_EQ(user.Content().Text(), "one\rtwo\rthree\r");
  ASSERT_EQ(c.children.size(), 4u);
  // Moving the canvas moved its items with it.
  const std::vector<std::string> names = {"start", "ask", "io", "arrow"};
  const std::vector<std::string> texts = {"开始", "", "输出", ""};
  const std::vector<float> tops = {20, 120, 220, 50};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(c.children[i].name, names[i]);
    EXPECT_EQ(TextOf(c.children[i]), texts[i]);
    EXPECT_NEAR(c.children[i].top, 200 + tops[i], 0.01);
  }
  EXPECT_NEAR(c.children[0].left, 220, 0.01);
  // The frame's document keeps its chart.
  EXPECT_EQ(chart.Shapes().Item("程序框图画布").CanvasItems().Count(), 4);
}

TEST(CanvasCopy, TheSavedCanvasReadsBackAndItsFallbackIsOneOtherReadersDraw) {
  Application app;
  Doc d = app.AddDocument();
  MakeChart(d);
  const Package pkg = PackageFromDocument(d.Data(), false);
  pugi::xml_document x;
  ParseXml(x, pkg.Part("word/document.xml"), "word/document.xml");
  EXPECT_TRUE(x.select_node("//mc:Choice[@Requires='wpc']//wpc:wpc"));
  EXPECT_EQ(x.select_nodes("//wpc:wpc/wps:wsp").size(), 4u);
  // The fallback: a canvas group whose polygon paths have no blank inside a
  // command's numbers, and no text box where a box has no text.
  pugi::xml_node group = x.select_node("//mc:Fallback//v:group[@editas='canvas']").node();
  ASSERT_TRUE(group);
  const std::string diamond = group.select_node("v:shape[@id='ask']").node().attribute("path").value();
  EXPECT_TRUE(std::regex_match(diamond, std::regex(R"(m\d+,\d+ l\d+,\d+(,\d+,\d+)+ x e)"))) << diamond;
  EXPECT_EQ(diamond, "m2500,0 l5000,1500,2500,3000,0,1500 x e");
  EXPECT_FALSE(group.select_node("v:shape[@id='ask']/v:textbox"));
  EXPECT_TRUE(group.select_node("v:roundrect[@id='start']/v:textbox//w:t[.='开始']"));
  EXPECT_TRUE(group.select_node("v:shape[@id='io']/v:textbox//w:t[.='输出']"));

  const std::string file = ::testing::TempDir() + "/canvas_copy.docx";
  WriteDocx(d.Data(), file);
  const std::unique_ptr<Document> back = ReadDocx(file);
  ASSERT_EQ(back->shapes.size(), 1u);
  const Shape& c = back->shapes[0];
  EXPECT_EQ(c.type, msoCanvas);
  ASSERT_EQ(c.children.size(), 4u);
  EXPECT_EQ(c.children[1].autoShapeType, msoShapeDiamond);
  EXPECT_EQ(TextOf(c.children[0]), "开始");
  EXPECT_NEAR(c.children[2].top, 10 + 220, 0.01);
  EXPECT_EQ(c.children[3].line.endArrowheadStyle, msoArrowheadTriangle);
}

TEST(CanvasCopy, CentredUnwrappedTextIsDrawnInsideItsBox) {
  Application app;
  Doc d = app.AddDocument();
  MakeChart(d);
  const double dpi = 144;
  const QImage page = RenderPage(d.Data(), 1, dpi);
  ASSERT_FALSE(page.isNull());
  const double px = dpi / 72;
  // Ink strictly inside the start box (its outline left out): its text.
  const Shape& start = d.Data().shapes[0].children[0];
  int ink = 0;
  int inkLeft = page.width(), inkRight = 0;
  for (int y = static_cast<int>((start.top + 3) * px); y < static_cast<int>((start.top + start.height - 3) * px); ++y)
    for (int x = static_cast<int>((start.left + 3) * px); x < static_cast<int>((start.left + start.width - 3) * px);
         ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        ++ink;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
  EXPECT_GT(ink, 20);
  // Centred: as much room on either side, to a couple of points.
  const double leftRoom = inkLeft / px - start.left, rightRoom = start.left + start.width - inkRight / px;
  EXPECT_NEAR(leftRoom, rightRoom, 3) << leftRoom << " " << rightRoom;
}

}  // namespace
