// Writing the VML fallback of each shape, for readers without DrawingML.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>

namespace qword::docx_internal {

// -- VML fallback --

std::string VmlPolygon(int autoShape, double w, double h) {
  // Corners are fractions of the shape's box, x to the right and y down, in order round the
  // outline. The first is not repeated at the end, because the path's closing "x" joins the last
  // corner back to it.
  std::vector<std::pair<double, double>> pts;
  switch (autoShape) {
    case msoShapeParallelogram:
      pts = {{.25, 0}, {1, 0}, {.75, 1}, {0, 1}};
      break;
    case msoShapeFlowchartData:
      pts = {{.2, 0}, {1, 0}, {.8, 1}, {0, 1}};
      break;
    case msoShapeTrapezoid:
      pts = {{.25, 0}, {.75, 0}, {1, 1}, {0, 1}};
      break;
    case msoShapeDiamond:
    case msoShapeFlowchartDecision:
      pts = {{.5, 0}, {1, .5}, {.5, 1}, {0, .5}};
      break;
    case msoShapeIsoscelesTriangle:
      pts = {{.5, 0}, {1, 1}, {0, 1}};
      break;
    case msoShapeRightTriangle:
      pts = {{0, 0}, {1, 1}, {0, 1}};
      break;
    case msoShapeHexagon:
      pts = {{.25, 0}, {.75, 0}, {1, .5}, {.75, 1}, {.25, 1}, {0, .5}};
      break;
    case msoShapeOctagon:
      pts = {{.29, 0}, {.71, 0}, {1, .29}, {1, .71}, {.71, 1}, {.29, 1}, {0, .71}, {0, .29}};
      break;
    case msoShapeRegularPentagon:
      pts = {{.5, 0}, {1, .38}, {.81, 1}, {.19, 1}, {0, .38}};
      break;
    case msoShapeCross:
      pts = {{.25, 0}, {.75, 0}, {.75, .25}, {1, .25}, {1, .75}, {.75, .75},
             {.75, 1}, {.25, 1}, {.25, .75}, {0, .75}, {0, .25}, {.25, .25}};
      break;
    default:
      // An empty result tells WriteVml that there is no polygon for this shape; unless it is an
      // oval or a rounded kind, it is then written as a plain v:rect.
      return {};
  }
  // "m x,y l x,y,x,y,..." with no blank inside a command's numbers: some
  // readers take a blank after "m" or between pairs as the end of the path.
  std::string path = "m";
  // A diamond 100 points wide and 50 high becomes "m5000,0 l10000,2500,5000,5000,0,2500 x e". The
  // hundredths of a point used here must stay the scale of the coordsize that WriteVml sets beside
  // the path.
  for (size_t i = 0; i < pts.size(); ++i) {
    path += (i == 1 ? " l" : i > 1 ? "," : "") + Num(std::lround(pts[i].first * w * 100)) + "," +
            Num(std::lround(pts[i].second * h * 100));
  }
  return path + " x e";
}

// Sets attributes only; child elements are left to WriteVml. With `line` true the style holds no
// box, rotation or flip, since a v:line gets its place from the "from" and "to" that WriteVml
// adds.
void Writer::WriteVmlCommon(XNode v, const Shape& s, bool top, int z, bool line) {
  Set(v, "id", s.name);
  Set(v, "o:spid", "_x0000_s" + std::to_string(1024 + s.id));
  std::string style = "position:absolute;";
  if (!line) {
    // A top shape is placed in points on the page. One inside a group uses bare numbers in the
    // group's own coordinates, hundredths of a point: a left of 12.5 is written as 1250.
    if (top) {
      style += "margin-left:" + PtText(s.left) + "pt;margin-top:" + PtText(s.top) + "pt;width:" + PtText(s.width) +
               "pt;height:" + PtText(s.height) + "pt;";
    } else {
      style += "left:" + Num(std::lround(s.left * 100)) + ";top:" + Num(std::lround(s.top * 100)) +
               ";width:" + Num(std::lround(s.width * 100)) + ";height:" + Num(std::lround(s.height * 100)) + ";";
    }
    if (s.rotation != 0) style += "rotation:" + PtText(s.rotation) + ";";
    // Both flips together give "flip:x y", with a blank between the axes.
    if (s.flipH || s.flipV) style += std::string("flip:") + (s.flipH ? "x" : "") + (s.flipH && s.flipV ? " " : "") + (s.flipV ? "y" : "") + ";";
  }
  if (top) {
    style += "z-index:" + Num(z) + ";mso-position-horizontal-relative:page;mso-position-vertical-relative:page";
  } else {
    style += "z-index:" + Num(z);
  }
  Set(v, "style", style);
  // Groups and canvases leave before any fill or stroke attribute. Pictures leave further down,
  // also without either, while lines skip the fill and keep the stroke.
  if (s.type == msoGroup || s.type == msoCanvas) return;
  if (s.type != msoLine && s.type != msoPicture) {
    if (s.fill.visible) {
      Set(v, "fillcolor", "#" + HexColor(s.fill.foreColor));
    } else {
      // VML fills and strokes a shape unless told otherwise, so an invisible fill or line has to
      // be switched off explicitly.
      Set(v, "filled", "f");
    }
  }
  if (s.type == msoPicture) return;
  if (s.line.visible) {
    Set(v, "strokecolor", "#" + HexColor(s.line.foreColor));
    Set(v, "strokeweight", PtText(s.line.weight) + "pt");
  } else {
    Set(v, "stroked", "f");
  }
}

// Picks the element by the shape's type, then adds fill, stroke, text and wrap as children of it.
// Groups recurse with `top` false, which switches every descendant from page points to group
// coordinates.
void Writer::WriteVml(XNode parent, const Shape& s, bool top, int z) {
  XNode v;
  if (s.type == msoGroup || s.type == msoCanvas) {
    v = Add(parent, "v:group");
    WriteVmlCommon(v, s, top, z, false);
    if (s.type == msoCanvas) Set(v, "editas", "canvas");
    // The group's inner space starts at its own left and top, so children are written with their
    // positions unchanged. In a group at left 72 the origin's x is 7200, and a child at left 82 is
    // written as 8200 and lands 10 points inside.
    Set(v, "coordorigin", Num(std::lround(s.left * 100)) + "," + Num(std::lround(s.top * 100)));
    Set(v, "coordsize", Num(std::lround(s.width * 100)) + "," + Num(std::lround(s.height * 100)));
    // Stacking counts afresh from 1 in each group, in the order of the children, so later ones lie
    // over earlier ones.
    int cz = 1;
    for (const Shape& c : s.children) WriteVml(v, c, false, cz++);
  } else if (s.type == msoLine) {
    v = Add(parent, "v:line");
    WriteVmlCommon(v, s, top, z, true);
    // A flip is expressed by swapping the ends: left 10, width 50 and flipH run from x 60 to x 10.
    // The start arrowhead stays with "from" and so follows the flip.
    const double x1 = s.flipH ? s.left + s.width : s.left, x2 = s.flipH ? s.left : s.left + s.width;
    const double y1 = s.flipV ? s.top + s.height : s.top, y2 = s.flipV ? s.top : s.top + s.height;
    if (top) {
      Set(v, "from", PtText(x1) + "pt," + PtText(y1) + "pt");
      Set(v, "to", PtText(x2) + "pt," + PtText(y2) + "pt");
    } else {
      Set(v, "from", Num(std::lround(x1 * 100)) + "," + Num(std::lround(y1 * 100)));
      Set(v, "to", Num(std::lround(x2 * 100)) + "," + Num(std::lround(y2 * 100)));
    }
  } else if (s.type == msoFreeform) {
    v = Add(parent, "v:shape");
    WriteVmlCommon(v, s, top, z, false);
    Set(v, "coordsize", Num(std::lround(s.width * 100)) + "," + Num(std::lround(s.height * 100)));
    // Unlike a group's children, the nodes are made relative to the shape's corner, as no
    // coordorigin is set here.
    auto pt = [&](const PointF& p) {
      return Num(std::lround((p.x - s.left) * 100)) + "," + Num(std::lround((p.y - s.top) * 100));
    };
    std::string path;
    for (size_t i = 0; i < s.nodes.size();) {
      if (i == 0) {
        path += "m" + pt(s.nodes[0].point);
        // A curve segment takes three nodes, two control points and the end point. A curve node
        // with fewer than two nodes after it is drawn as a straight line, which keeps the reads
        // inside the list.
        ++i;
      } else if (s.nodes[i].segmentType == msoSegmentCurve && i + 2 < s.nodes.size()) {
        path += " c" + pt(s.nodes[i].point) + "," + pt(s.nodes[i + 1].point) + "," + pt(s.nodes[i + 2].point);
        i += 3;
      } else {
        path += " l" + pt(s.nodes[i].point);
        ++i;
      }
    }
    path += s.closed ? " x e" : " e";
    Set(v, "path", path);
  } else if (s.type == msoPicture) {
    v = Add(parent, "v:shape");
    WriteVmlCommon(v, s, top, z, false);
    // Keyed by the picture's address, so a picture that already has a relationship id reuses it
    // instead of being added again. This holds only while the shapes stay where they are in
    // memory.
    auto known = pictureIds_.find(&s.picture);
    const std::string rid = known != pictureIds_.end() ? known->second : out_.AddPicture(s.picture);
    pictureIds_[&s.picture] = rid;
    XNode img = Add(v, "v:imagedata");
    Set(img, "r:id", rid);
    Set(img, "o:title", "");
    return;
  } else {
    const std::string poly = VmlPolygon(s.autoShapeType, s.width, s.height);
    if (s.type == msoAutoShape && s.autoShapeType == msoShapeOval) {
      v = Add(parent, "v:oval");
    } else if (s.type == msoAutoShape && (s.autoShapeType == msoShapeRoundedRectangle ||
                                          s.autoShapeType == msoShapeFlowchartTerminator)) {
      v = Add(parent, "v:roundrect");
    } else if (s.type == msoAutoShape && !poly.empty()) {
      v = Add(parent, "v:shape");
    } else {
      v = Add(parent, "v:rect");
    }
    WriteVmlCommon(v, s, top, z, false);
    if (std::string(v.name()) == "v:roundrect")
      Set(v, "arcsize", s.autoShapeType == msoShapeFlowchartTerminator ? "0.5" : "10923f");
    if (std::string(v.name()) == "v:shape") {
      Set(v, "coordsize", Num(std::lround(s.width * 100)) + "," + Num(std::lround(s.height * 100)));
      Set(v, "path", poly);
    }
  }
  // Opacity is the complement of transparency: 0.25 transparent is written as 0.75.
  if (s.type != msoLine && s.fill.visible && s.fill.transparency > 0) {
    Set(Add(v, "v:fill"), "opacity", PtText(1.0 - static_cast<double>(s.fill.transparency)));
  }
  if (s.line.visible) {
    XNode st = Add(v, "v:stroke");
    Set(st, "dashstyle", NameOf(kVmlDashes, s.line.dashStyle, "solid"));
    if (s.line.beginArrowheadStyle != msoArrowheadNone) {
      Set(st, "startarrow", NameOf(kVmlArrows, s.line.beginArrowheadStyle, "none"));
      Set(st, "startarrowwidth", NameOf(kVmlArrowWidths, s.line.beginArrowheadWidth, "medium"));
      Set(st, "startarrowlength", NameOf(kVmlArrowLengths, s.line.beginArrowheadLength, "medium"));
    }
    if (s.line.endArrowheadStyle != msoArrowheadNone) {
      Set(st, "endarrow", NameOf(kVmlArrows, s.line.endArrowheadStyle, "none"));
      Set(st, "endarrowwidth", NameOf(kVmlArrowWidths, s.line.endArrowheadWidth, "medium"));
      Set(st, "endarrowlength", NameOf(kVmlArrowLengths, s.line.endArrowheadLength, "medium"));
    }
  }
  // A text frame with no text draws nothing; some readers drop every shape
  // of a group after an empty text box, so none is written.
  const auto hasText = [](const Story& story) {
    // Paragraph marks alone count as no text, but a single blank or an inline object is enough to
    // write the box.
    return std::any_of(story.text.begin(), story.text.end(), [](char32_t c) { return c != kParagraphMark; });
  };
  if (s.hasTextFrame && hasText(s.textFrame.story)) {
    const TextFrame& tf = s.textFrame;
    XNode tb = Add(v, "v:textbox");
    Set(tb, "inset", PtText(tf.marginLeft) + "pt," + PtText(tf.marginTop) + "pt," + PtText(tf.marginRight) + "pt," +
                         PtText(tf.marginBottom) + "pt");
    if (tf.autoSize) Set(tb, "style", "mso-fit-shape-to-text:t");
    // Bookmarks live once, in the DrawingML text.
    WriteStory(Add(tb, "w:txbxContent"), tf.story, s.id, {}, false);
  }
  // Matches the page-relative position in the style from WriteVmlCommon; shapes inside a group are
  // placed by the group and have no anchor of their own.
  if (top) {
    XNode wrap = Add(v, "w10:wrap");
    Set(wrap, "anchorx", "page");
    Set(wrap, "anchory", "page");
  }
}

}  // namespace qword::docx_internal
