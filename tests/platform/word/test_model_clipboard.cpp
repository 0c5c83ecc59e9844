// The host's clipboard between two documents: what is copied in one (runs
// with their formatting, fields, inline pictures, floating shapes, groups, a
// canvas with its items) pastes whole at the other's insertion point, with
// new ids and names unique in the target; a failed copy leaves nothing to
// paste.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/word/layout.h"
#include "platform/word/story.h"
#include "platform/word/viewport.h"
#include "platform/word/word.h"
#include "tests/platform/word/test_docx_fixture.h"

namespace qword {
namespace {

const CharFormat* FormatOf(const Story& s, int position) {
  return &s.formats[s.format[static_cast<size_t>(position)]];
}

void Walk(const std::vector<Shape>& shapes, const std::function<void(const Shape&)>& f) {
  for (const Shape& s : shapes) {
    f(s);
    Walk(s.children, f);
  }
}

const Shape* Named(const Document& d, const std::string& name) {
  const Shape* found = nullptr;
  Walk(d.shapes, [&](const Shape& s) {
    if (s.name == name) found = &s;
  });
  return found;
}

// Source "A": "ab" italic and red, an EQ field, " cd", an inline picture and
// a paragraph mark; an oval "pin" anchored at 1; a group "pair" of the ovals
// "o1" and "o2"; a canvas "画布" with a box and an arrow; a text box "tb"
// whose text holds a field. Target "B": sixty paragraphs (two pages) and two
// shapes whose names A's use too ("pin", "o1").
struct TwoDocuments {
  Application app;
  Doc a;
  Doc b;
  int fieldEnd = 0;     // position after A's field
  int picture = 0;      // position of A's inline picture
  std::string png = docxfix::PngBytes(8, 6, QColor(200, 30, 30));

  TwoDocuments() {
    a = app.AddDocument();
    a.Content().SetText("ab cd");
    a.Range(0, 2).Font().SetItalic(true);
    a.Range(0, 2).Font().SetColor(MakeRgb(200, 0, 0));
    a.Fields().Add(a.Range(2, 2), wdFieldEmpty, std::string("EQ \\f(1,2)"));
    fieldEnd = a.Fields().Item(1).All().End();
    picture = fieldEnd + 3;
    Picture p;
    p.bytes = png;
    p.format = "png";
    a.InlineShapes().AddPictureData(p, a.Range(picture, picture), 24, 18);
    ShapeItem pin = a.Shapes().AddShape(msoShapeOval, 120, 200, 30, 20);
    pin.SetName("pin");
    ShapeItem o1 = a.Shapes().AddShape(msoShapeOval, 100, 300, 20, 20);
    o1.SetName("o1");
    ShapeItem o2 = a.Shapes().AddShape(msoShapeOval, 160, 300, 20, 20);
    o2.SetName("o2");
    a.Shapes().Range(std::vector<std::string>{"o1", "o2"}).Group().SetName("pair");
    ShapeItem canvas = a.Shapes().AddCanvas(90, 400, 200, 120);
    canvas.SetName("画布");
    canvas.CanvasItems().AddShape(msoShapeRectangle, 10, 10, 60, 30).SetName("框");
    canvas.CanvasItems().AddLine(40, 40, 40, 100).Line().SetEndArrowheadStyle(msoArrowheadTriangle);
    ShapeItem tb = a.Shapes().AddTextbox(msoTextOrientationHorizontal, 300, 200, 80, 30);
    tb.SetName("tb");
    tb.TextFrame().TextRange().SetText("x=");
    Range after = tb.TextFrame().TextRange();
    after.SetRange(2, 2);
    a.Fields().Add(after, wdFieldEmpty, std::string("EQ \\r(2)"));
    // "pin" sits inside the text, the others on the paragraph mark.
    const int mark = a.Content().End() - 1;
    for (Shape& s : a.Data().shapes) docxfix::AnchorAt(s, s.name == "pin" ? 1 : mark);

    b = app.AddDocument();
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Paragraph " + std::to_string(i) + "\r";
    b.Content().SetText(text);
    b.Shapes().AddShape(msoShapeRectangle, 10, 10, 5, 5).SetName("pin");
    b.Shapes().AddShape(msoShapeRectangle, 20, 10, 5, 5).SetName("o1");
  }

  // Copies A's selection (as `select` makes it) and pastes it in B at
  // `at`; returns B's data before the paste.
  Document CopyAndPaste(const std::function<void(Doc&)>& select, int at) {
    a.Activate();
    select(a);
    a.Selection().Copy();
    b.Activate();
    b.Selection().SetRange(at, at);
    Document before = b.Data();
    b.Selection().Paste();
    return before;
  }
};

// Every id and every name in the document is held by one shape only.
void ExpectIdsAndNamesUnique(const Document& d) {
  std::set<int> ids;
  std::set<std::string> names;
  Walk(d.shapes, [&](const Shape& s) {
    EXPECT_TRUE(ids.insert(s.id).second) << "id " << s.id << " twice";
    EXPECT_TRUE(names.insert(s.name).second) << "name " << s.name << " twice";
    EXPECT_LT(s.id, d.nextShapeId);
  });
}

TEST(Clipboard, WhatIsCopiedInOneDocumentPastesWholeIntoAnother) {
  struct Case {
    const char* what;
    std::function<void(TwoDocuments&, Doc&)> select;
    std::function<void(TwoDocuments&, const Document& before, const Document& after, int at)> check;
  };
  const int kAt = 14;  // inside "Paragraph 2"
  const std::vector<Case> cases = {
      {"formatted runs and an EQ field",
       [](TwoDocuments& t, Doc& a) { a.Selection().SetRange(0, t.fieldEnd); },
       [](TwoDocuments& t, const Document& before, const Document& after, int at) {
         const int n = t.fieldEnd;
         EXPECT_EQ(after.main.text.substr(static_cast<size_t>(at), static_cast<size_t>(n)),
                   t.a.Data().main.text.substr(0, static_cast<size_t>(n)));
         EXPECT_TRUE(FormatOf(after.main, at)->italic);
         EXPECT_EQ(FormatOf(after.main, at + 1)->color, MakeRgb(200, 0, 0));
         EXPECT_FALSE(FormatOf(after.main, at + n)->italic);  // the target's own text after it
         EXPECT_EQ(t.b.Fields().Count(), 1);
         EXPECT_EQ(t.b.Fields().Item(1).Code().Text(), "EQ \\f(1,2)");
         EXPECT_EQ(after.shapes.size(), before.shapes.size() + 1);  // "pin", anchored in it
         EXPECT_EQ(t.b.Selection().Start(), at + n);  // the insertion point follows the pasted text
       }},
      {"an inline picture",
       [](TwoDocuments& t, Doc& a) { a.Selection().SetRange(t.picture, t.picture + 1); },
       [](TwoDocuments& t, const Document&, const Document& after, int at) {
         ASSERT_EQ(after.main.inlines.size(), 1u);
         EXPECT_EQ(after.main.text[static_cast<size_t>(at)], kInlineObject);
         EXPECT_EQ(after.main.inlines[0].picture.bytes, t.png);
         EXPECT_FLOAT_EQ(after.main.inlines[0].width, 24);
         EXPECT_FLOAT_EQ(after.main.inlines[0].height, 18);
       }},
      {"text with a floating shape anchored in it",
       [](TwoDocuments&, Doc& a) { a.Selection().SetRange(0, 2); },
       [](TwoDocuments&, const Document& before, const Document& after, int at) {
         ASSERT_EQ(after.shapes.size(), before.shapes.size() + 1);
         const Shape& s = after.shapes.back();
         EXPECT_EQ(s.autoShapeType, msoShapeOval);
         EXPECT_NE(s.name, "pin");  // B has a "pin" already
         EXPECT_EQ(s.anchor, at + 1);
         EXPECT_FLOAT_EQ(s.left, 120);
         EXPECT_FLOAT_EQ(s.top, 200);
       }},
      {"a selected shape",
       [](TwoDocuments&, Doc& a) { a.Shapes().Item("pin").Select(); },
       [](TwoDocuments&, const Document& before, const Document& after, int at) {
         ASSERT_EQ(after.shapes.size(), before.shapes.size() + 1);
         const Shape& s = after.shapes.back();
         EXPECT_NE(s.name, "pin");
         EXPECT_EQ(s.anchor, at);  // anchored at the insertion point
         EXPECT_EQ(after.main.text, before.main.text);  // no text comes with it
         EXPECT_EQ(after.selection.shapes, std::vector<std::string>{s.name});
       }},
      {"a group with its items",
       [](TwoDocuments&, Doc& a) { a.Shapes().Item("pair").Select(); },
       [](TwoDocuments&, const Document& before, const Document& after, int) {
         ASSERT_EQ(after.shapes.size(), before.shapes.size() + 1);
         const Shape& g = after.shapes.back();
         EXPECT_EQ(g.type, msoGroup);
         EXPECT_EQ(g.name, "pair");
         ASSERT_EQ(g.children.size(), 2u);
         EXPECT_NE(g.children[0].name, "o1");  // taken in B
         EXPECT_EQ(g.children[1].name, "o2");
         EXPECT_FLOAT_EQ(g.children[1].left, 160);
         for (const Shape& c : g.children) EXPECT_EQ(c.anchor, g.anchor) << c.name;
       }},
      {"a canvas with its items",
       [](TwoDocuments&, Doc& a) { a.Shapes().Item("画布").Select(); },
       [](TwoDocuments& t, const Document&, const Document& after, int) {
         const Shape* c = Named(after, "画布");
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->type, msoCanvas);
         ASSERT_EQ(c->children.size(), 2u);
         EXPECT_EQ(c->children[0].name, "框");
         EXPECT_EQ(c->children[1].type, msoLine);
         EXPECT_EQ(c->children[1].line.endArrowheadStyle, msoArrowheadTriangle);
         // The items are reached through the pasted canvas, as a later step does.
         EXPECT_EQ(t.b.Shapes().Item("画布").CanvasItems().Count(), 2);
       }},
      {"a text box whose text holds a field",
       [](TwoDocuments&, Doc& a) { a.Shapes().Item("tb").Select(); },
       [](TwoDocuments& t, const Document&, const Document&, int) {
         ShapeItem tb = t.b.Shapes().Item("tb");
         EXPECT_EQ(tb.TextFrame().TextRange().Fields().Count(), 1);
         EXPECT_EQ(tb.TextFrame().TextRange().Fields().Item(1).Code().Text(), "EQ \\r(2)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDocuments t;
    const Document before = t.CopyAndPaste([&](Doc& a) { c.select(t, a); }, kAt);
    const Document after = t.b.Data();
    c.check(t, before, after, kAt);
    ExpectIdsAndNamesUnique(after);
    // The source is as it was.
    EXPECT_EQ(t.a.Data().shapes.size(), 4u);
  }
}

TEST(Clipboard, ShapesPastedAtAnInsertionPointOnPageTwoLandOnPageTwo) {
  TwoDocuments t;
  const int page2 = static_cast<int>(t.b.Data().main.text.find(U"Paragraph 55"));
  ASSERT_GT(page2, 0);
  t.b.Selection().SetRange(page2, page2);
  ASSERT_EQ(t.b.Selection().Information(wdActiveEndPageNumber), 2);
  for (const char* name : {"pair", "画布", "pin"}) {
    SCOPED_TRACE(name);
    t.CopyAndPaste([&](Doc& a) { a.Shapes().Item(name).Select(); }, page2);
    const Document after = t.b.Data();
    EXPECT_EQ(PageOfShape(after, after.shapes.back()), 2);
    // On its page where it was on the source's.
    EXPECT_FLOAT_EQ(after.shapes.back().top, Named(t.a.Data(), name)->top);
  }
  ExpectIdsAndNamesUnique(t.b.Data());
}

TEST(Clipboard, AFailedCopyLeavesNothingToPaste) {
  struct Case {
    const char* what;
    std::function<void(Doc&)> spoil;  // makes A's next copy fail
  };
  const std::vector<Case> cases = {
      {"nothing selected", [](Doc& a) { a.Selection().SetRange(1, 1); }},
      {"the selected shapes are gone",
       [](Doc& a) {
         a.Shapes().Item("pin").Select();
         a.Data().selection.shapes = {"no such shape"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDocuments t;
    t.a.Selection().SetRange(0, 2);
    t.a.Selection().Copy();  // a good copy first
    c.spoil(t.a);
    EXPECT_THROW(t.a.Selection().Copy(), qrt::RuntimeError);
    t.b.Activate();
    t.b.Selection().SetRange(0, 0);
    const std::string text = t.b.Content().Text();
    try {
      t.b.Selection().Paste();
      ADD_FAILURE() << "the paste after a failed copy went through";
    } catch (const qrt::RuntimeError& e) {
      EXPECT_EQ(e.number(), 4605);
      EXPECT_NE(e.description().find("Clipboard is empty"), std::string::npos) << e.description();
    }
    EXPECT_EQ(t.b.Content().Text(), text);
    EXPECT_FALSE(t.app.State().clipboardFilled);
    // Cut fails the same way and deletes nothing.
    t.a.Selection().SetRange(3, 3);
    const std::string source = t.a.Content().Text();
    EXPECT_THROW(t.a.Selection().Cut(), qrt::RuntimeError);
    EXPECT_EQ(t.a.Content().Text(), source);
  }
}

TEST(Clipboard, AutoCorrectEntriesApplyPlainOrRich) {
  TwoDocuments t;
  AutoCorrect ac = t.app.AutoCorrect();
  ac.Add("alpha", "α");
  t.a.Selection().SetRange(0, t.fieldEnd);
  ac.AddRichText("half", t.a.Selection().Range());
  t.b.Activate();
  const int start = static_cast<int>(t.b.Data().main.text.find(U"Paragraph 3"));
  // A plain entry types with the formatting of what it replaces.
  t.b.Range(start, start + 9).Font().SetBold(true);
  Range plain = ac.Apply("alpha", t.b.Range(start, start + 9));
  EXPECT_EQ(plain.Text(), "α");
  EXPECT_EQ(plain.Font().Bold(), -1);
  EXPECT_EQ(t.b.Range(start, start + 4).Text(), "α 3\r");
  // A rich one comes with its formatting and field.
  Range rich = ac.Apply("half", t.b.Range(start, start + 1));
  EXPECT_EQ(rich.End() - rich.Start(), t.fieldEnd);
  EXPECT_EQ(rich.Characters(1).Font().Italic(), -1);
  EXPECT_EQ(t.b.Fields().Count(), 1);
  EXPECT_EQ(t.b.Fields().Item(1).Code().Text(), "EQ \\f(1,2)");
  EXPECT_THROW(ac.Apply("no such entry", t.b.Range(0, 0)), qrt::RuntimeError);
}

}  // namespace
}  // namespace qword
