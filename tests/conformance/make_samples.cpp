// Writes the documents the conformance check hands to independent readers,
// with a manifest of what must appear where on the page (in points from the
// page's top left).
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/word/docx.h"

using namespace qword;

namespace {

void Text(Story& s, const std::u32string& t, const CharFormat& f = {}) {
  uint32_t fi = 0;
  while (fi < s.formats.size() && !(s.formats[fi] == f)) ++fi;
  if (fi == s.formats.size()) s.formats.push_back(f);
  for (char32_t c : t) {
    s.text += c;
    s.format.push_back(fi);
  }
}

void Para(Story& s) {
  Text(s, U"\r");
  s.paragraphs.emplace_back();
}

Shape Make(int id, const std::string& name, int type, float l, float t, float w, float h) {
  Shape s;
  s.id = id;
  s.name = name;
  s.type = type;
  s.left = l;
  s.top = t;
  s.width = w;
  s.height = h;
  return s;
}

Shape Filled(Shape s) {
  s.fill.foreColor = 0;
  s.line.visible = false;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: conformance_samples OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  Document d;
  Text(d.main, U"Quorblex conformance sample");
  Para(d.main);
  Text(d.main, U"y = ");
  Text(d.main, std::u32string(1, kFieldBegin));
  Text(d.main, U" EQ \\F(1,2) ");
  Text(d.main, std::u32string(1, kFieldEnd));
  Para(d.main);
  int id = 1;
  d.shapes.push_back(Filled(Make(id++, "black box", msoAutoShape, 100, 300, 120, 60)));
  Shape line = Make(id++, "thick line", msoLine, 300, 450, 200, 0);
  line.line.weight = 4;
  d.shapes.push_back(line);
  // A label: no insets, so its text starts right at the box's edge.
  Shape label = Make(id++, "label", msoTextBox, 350, 600, 150, 30);
  label.hasTextFrame = true;
  label.textFrame.marginLeft = label.textFrame.marginTop = label.textFrame.marginRight = label.textFrame.marginBottom = 0;
  label.line.visible = false;
  label.fill.visible = false;
  CharFormat big;
  big.fontName = "DejaVu Sans";
  big.size = 20;
  Text(label.textFrame.story, U"LABELTB", big);
  Para(label.textFrame.story);
  label.textFrame.story.formats[0] = CharFormat{};
  d.shapes.push_back(label);
  // A group of groups.
  Shape outer = Make(id++, "outer", msoGroup, 100, 500, 140, 60);
  outer.autoShapeType = msoShapeNotPrimitive;
  Shape inner = Make(id++, "inner", msoGroup, 100, 500, 60, 60);
  inner.autoShapeType = msoShapeNotPrimitive;
  Shape oval = Filled(Make(id++, "oval", msoAutoShape, 100, 500, 60, 60));
  oval.autoShapeType = msoShapeOval;
  inner.children.push_back(oval);
  outer.children = {inner, Filled(Make(id++, "square", msoAutoShape, 200, 510, 40, 40))};
  d.shapes.push_back(outer);
  // A canvas holding a filled square.
  Shape canvas = Make(id++, "canvas", msoCanvas, 350, 150, 150, 100);
  canvas.autoShapeType = msoShapeNotPrimitive;
  canvas.fill.visible = false;
  canvas.line.visible = false;
  canvas.children.push_back(Filled(Make(id++, "in canvas", msoAutoShape, 370, 170, 50, 50)));
  d.shapes.push_back(canvas);
  // A closed freeform: a filled triangle.
  Shape tri = Filled(Make(id++, "triangle", msoFreeform, 100, 650, 100, 100));
  tri.autoShapeType = msoShapeNotPrimitive;
  tri.closed = true;
  tri.nodes = {{{100, 650}, msoSegmentLine, msoEditingAuto},
               {{200, 650}, msoSegmentLine, msoEditingAuto},
               {{150, 750}, msoSegmentLine, msoEditingAuto}};
  d.shapes.push_back(tri);
  d.nextShapeId = id;
  WriteDocx(d, out + "/shapes.docx");

  // Text no XML may carry (control characters, bytes that were not UTF-8)
  // is left out or replaced when written, so every reader opens the file.
  Document bad;
  Text(bad.main, U"Kept" + std::u32string{0x1, 0x8, 0xFFFF} + U"text");
  Para(bad.main);
  Text(bad.main, U"raw" + std::u32string{0x10FFFF, 0x10FFFE} + U"bytes");
  Para(bad.main);
  WriteDocx(bad, out + "/badtext.docx");

  std::ofstream m(out + "/manifest.json");
  m << R"({"shapes.docx": {
  "anchors": 6,
  "paragraph": "Quorblex conformance sample",
  "ink": [["black box", 100, 300, 120, 60], ["oval", 110, 510, 40, 40], ["square", 200, 510, 40, 40],
          ["in canvas", 370, 170, 50, 50], ["triangle", 135, 660, 30, 30], ["thick line", 310, 448, 180, 4]],
  "blank": [["between", 250, 300, 80, 80], ["under the line", 310, 470, 180, 40]],
  "words": [["LABELTB", 350, 600, 150, 30, 3]]
},
"badtext.docx": {"anchors": 0, "paragraph": "Kepttext", "ink": [], "blank": [], "words": []}
}
)";
  return 0;
}
