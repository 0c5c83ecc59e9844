// Reading DrawingML shapes, groups, canvases and pictures into the model.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qword::docx_internal {

namespace {

// A drawing's distances from the text around it.
Sides WrapDistance(pugi::xml_node drawing) {
  // An absent attribute reads as 0 in pugixml, so a side the drawing does not mention gets no
  // distance.
  Sides d;
  d.left = PtFromEmu(drawing.attribute("distL").as_llong());
  d.top = PtFromEmu(drawing.attribute("distT").as_llong());
  d.right = PtFromEmu(drawing.attribute("distR").as_llong());
  d.bottom = PtFromEmu(drawing.attribute("distB").as_llong());
  return d;
}

// The room a drawing's effects take beyond its box.
Sides EffectExtent(pugi::xml_node drawing) {
  // Without a wp:effectExtent child this is an empty node, its attributes all read as 0, and the
  // result is zero on each side.
  pugi::xml_node e = drawing.child("wp:effectExtent");
  Sides d;
  d.left = PtFromEmu(e.attribute("l").as_llong());
  d.top = PtFromEmu(e.attribute("t").as_llong());
  d.right = PtFromEmu(e.attribute("r").as_llong());
  d.bottom = PtFromEmu(e.attribute("b").as_llong());
  return d;
}

}  // namespace

// Follows the blip's r:embed id through the current part's relationships to the image part and
// copies its bytes. A missing or external relationship, or a part absent from the package, returns
// false before anything in out has been written.
bool Reader::ReadPicture(pugi::xml_node pic, Picture& out) {
  pugi::xml_node blip = pic.child("pic:blipFill").child("a:blip");
  const std::string id = blip.attribute("r:embed").as_string();
  auto it = in_.rels.find(id);
  if (it == in_.rels.end() || it->second.external) return false;
  const std::string part = Package::ResolveTarget(in_.part, it->second.target);
  if (!pkg_.Has(part)) return false;
  out.bytes = pkg_.Part(part);
  // The extension picks the format: a part ending in "image1.png" yields "png", and a name without
  // a dot passes an empty string.
  const auto dot = part.rfind('.');
  out.format = FormatOfExtension(dot == std::string::npos ? "" : part.substr(dot + 1));
  pugi::xml_node cnv = pic.child("pic:nvPicPr").child("pic:cNvPr");
  // The description goes into fileName as a first value; ReadAnchor and ReadDrawing may replace it
  // with the one on the drawing's own properties.
  out.fileName = cnv.attribute("descr").as_string();
  // Kept while they differ from the drawing's, which the caller tells.
  out.ownName = cnv.attribute("name").as_string();
  out.ownDescr = out.fileName;
  // Marked only here, past the failure returns, so a picture that could not be loaded does not
  // count its relationship as used.
  in_.consumed.insert(id);
  return true;
}

// Fills geometry, fill and line of s from a shape property element. With top set, the box is the
// one passed in, in points; otherwise it comes from a:xfrm, mapped through frame. The caller sets
// s.type first, because a line preset or a custom path replaces it here. known_geometry turns
// false only for a preset that kPresetShapes lacks.
void Reader::ReadSpPr(pugi::xml_node spPr, Shape& s, const Frame& frame, bool top, double left, double top_,
                      double width, double height, bool* known_geometry) {
  const auto [xfrm, prstGeom, custGeom, noFill, solidFill, pattFill, lnNode] = ChildrenNamed(
      spPr, {"a:xfrm", "a:prstGeom", "a:custGeom", "a:noFill", "a:solidFill", "a:pattFill", "a:ln"});
  // Angles are stored in 60000ths of a degree, so 5400000 becomes 90.
  s.rotation = static_cast<float>(xfrm.attribute("rot").as_llong(0) / 60000.0);
  s.flipH = xfrm.attribute("flipH").as_bool();
  s.flipV = xfrm.attribute("flipV").as_bool();
  if (top) {
    s.left = static_cast<float>(left);
    s.top = static_cast<float>(top_);
    s.width = static_cast<float>(width);
    s.height = static_cast<float>(height);
  } else {
    // Offsets go through the frame, while sizes only need its scale and the 12700 EMU in a point:
    // at scale 0.5, a cx of 914400 gives 36 points.
    const auto [off, ext] = ChildrenNamed(xfrm, {"a:off", "a:ext"});
    const double x = off.attribute("x").as_llong();
    const double y = off.attribute("y").as_llong();
    const double cx = ext.attribute("cx").as_llong();
    const double cy = ext.attribute("cy").as_llong();
    s.left = static_cast<float>(frame.X(x));
    s.top = static_cast<float>(frame.Y(y));
    s.width = static_cast<float>(cx * frame.sx / 12700.0);
    s.height = static_cast<float>(cy * frame.sy / 12700.0);
  }
  *known_geometry = true;
  if (pugi::xml_node prst = prstGeom) {
    const std::string name = prst.attribute("prst").as_string();
    if (name == "line" || name == "straightConnector1") {
      s.type = msoLine;
    } else {
      const int t = ValueOf(kPresetShapes, name, -1);
      *known_geometry = t >= 0;
      s.autoShapeType = t >= 0 ? t : msoShapeRectangle;
    }
  } else if (pugi::xml_node cg = custGeom) {
    s.type = msoFreeform;
    s.autoShapeType = msoShapeNotPrimitive;
    for (pugi::xml_node path : cg.child("a:pathLst").children("a:path")) {
      // Path points use the path's own w by h grid, stretched over the shape's box. With left 100,
      // width 50 and w 200, an x of 100 lands at 125. A path without a size has its points taken
      // as EMU from the box's corner. This relies on s.left to s.height being set above.
      const double pw = path.attribute("w").as_double(0), ph = path.attribute("h").as_double(0);
      auto pt = [&](pugi::xml_node p) {
        const double x = p.attribute("x").as_double(), y = p.attribute("y").as_double();
        PointF out;
        out.x = static_cast<float>(static_cast<double>(s.left) + (pw > 0 ? x / pw * static_cast<double>(s.width) : x / 12700.0));
        out.y = static_cast<float>(static_cast<double>(s.top) + (ph > 0 ? y / ph * static_cast<double>(s.height) : y / 12700.0));
        return out;
      };
      for (pugi::xml_node seg : path.children()) {
        const std::string n = seg.name();
        if (n == "a:moveTo" || n == "a:lnTo") {
          s.nodes.push_back({pt(seg.child("a:pt")), msoSegmentLine, msoEditingAuto});
        } else if (n == "a:cubicBezTo") {
          // Each point of a curve, control points included, becomes a node of its own, so one
          // cubic segment adds three nodes.
          for (pugi::xml_node p : seg.children("a:pt")) s.nodes.push_back({pt(p), msoSegmentCurve, msoEditingCorner});
        } else if (n == "a:close") {
          s.closed = true;
        }
      }
    }
  }
  // Returns the first child colour of a kind it knows, skipping others such as theme colours; if
  // none is left, the fallback stands. The transparency is written only when that colour carries
  // an alpha: 40000 gives 0.6. Otherwise the shape keeps the value it had.
  auto color = [](pugi::xml_node holder, Rgb fallback, float* transparency) {
    for (pugi::xml_node c : holder.children()) {
      Rgb v = fallback;
      const std::string n = c.name();
      if (n == "a:srgbClr") v = ParseHexColor(c.attribute("val").as_string(), fallback);
      else if (n == "a:sysClr") v = ParseHexColor(c.attribute("lastClr").as_string(), fallback);
      else if (n == "a:prstClr") v = std::string(c.attribute("val").as_string()) == "white" ? MakeRgb(255, 255, 255) : 0;
      else continue;
      if (transparency && c.child("a:alpha"))
        *transparency = static_cast<float>(1.0 - c.child("a:alpha").attribute("val").as_double(100000) / 100000.0);
      return v;
    }
    return fallback;
  };
  // Tells an explicit fill, a:noFill included, from silence; only silence lets the style decide
  // below.
  bool fill_seen = false;
  if (noFill) {
    s.fill.visible = false;
    fill_seen = true;
  } else if (pugi::xml_node sf = solidFill) {
    s.fill.visible = true;
    s.fill.pattern = 0;
    // The present colour is the fallback, so a solid fill in a theme colour turns the fill visible
    // without changing its colour.
    s.fill.foreColor = color(sf, s.fill.foreColor, &s.fill.transparency);
    fill_seen = true;
  } else if (pugi::xml_node pf = pattFill) {
    s.fill.visible = true;
    s.fill.pattern = PatternCode(pf.attribute("prst").as_string());
    s.fill.foreColor = color(pf.child("a:fgClr"), 0, &s.fill.transparency);
    s.fill.backColor = color(pf.child("a:bgClr"), MakeRgb(255, 255, 255), nullptr);
    fill_seen = true;
  }
  // The style is a sibling of the property element, hence the step up to the parent. Where the
  // parent has no wps:style, both reference tests below come out false, and unstated fills and
  // lines are hidden.
  pugi::xml_node style = spPr.parent().child("wps:style");
  if (!fill_seen) s.fill.visible = style && style.child("a:fillRef").attribute("idx").as_int(0) > 0;
  if (pugi::xml_node ln = lnNode) {
    const auto [lnNoFill, lnSolidFill, prstDash, headEnd, tailEnd] =
        ChildrenNamed(ln, {"a:noFill", "a:solidFill", "a:prstDash", "a:headEnd", "a:tailEnd"});
    // A width is taken only if given, since reading an absent one would overwrite the line's
    // default weight with 0.
    if (ln.attribute("w")) s.line.weight = PtFromEmu(ln.attribute("w").as_llong());
    if (lnNoFill) {
      s.line.visible = false;
    } else {
      // An a:ln may set just a width or dash and leave the paint to the style, so without a solid
      // fill of its own the line shows only if lnRef has an index above 0.
      s.line.visible = lnSolidFill || (style && style.child("a:lnRef").attribute("idx").as_int(0) > 0);
      if (pugi::xml_node sf = lnSolidFill) s.line.foreColor = color(sf, 0, nullptr);
    }
    if (pugi::xml_node d = prstDash) s.line.dashStyle = ValueOf(kDashes, d.attribute("val").as_string(), msoLineSolid);
    // The head end is the model's beginning of the line and the tail end its end. Missing
    // attributes read as no arrow and medium size, 2.
    if (pugi::xml_node h = headEnd) {
      s.line.beginArrowheadStyle = ValueOf(kArrows, h.attribute("type").as_string("none"), msoArrowheadNone);
      s.line.beginArrowheadWidth = ValueOf(kArrowSizes, h.attribute("w").as_string("med"), 2);
      s.line.beginArrowheadLength = ValueOf(kArrowSizes, h.attribute("len").as_string("med"), 2);
    }
    if (pugi::xml_node t = tailEnd) {
      s.line.endArrowheadStyle = ValueOf(kArrows, t.attribute("type").as_string("none"), msoArrowheadNone);
      s.line.endArrowheadWidth = ValueOf(kArrowSizes, t.attribute("w").as_string("med"), 2);
      s.line.endArrowheadLength = ValueOf(kArrowSizes, t.attribute("len").as_string("med"), 2);
    }
  } else {
    s.line.visible = style && style.child("a:lnRef").attribute("idx").as_int(0) > 0;
  }
  if (s.type == msoLine) {
    // The object model's lines: no geometry preset of their own, no fill.
    s.autoShapeType = msoShapeNotPrimitive;
    // Has to follow the fill code above, as it throws away whatever was read there for a line.
    s.fill = FillFormat{};
    s.fill.visible = false;
  }
}

// Reads one drawing element (wps:wsp, wpg:wgp/grpSp, wpc:wpc, pic:pic) into s.
// Returns false for content the model does not know.
bool Reader::ReadDrawingML(pugi::xml_node node, Shape& s, const Frame& frame, bool top, double left, double top_,
                           double width, double height) {
  // On a false return s may be partly filled; the callers then drop the whole shape. Groups and
  // canvases call back into this method for their items with top false.
  const std::string n = node.name();
  // A top-level shape already has its id and name from wp:docPr, set by ReadAnchor before the
  // call, so only nested items take theirs from the element itself.
  auto read_name = [&](pugi::xml_node cnv) {
    if (!top && cnv) {
      s.id = cnv.attribute("id").as_int();
      s.name = cnv.attribute("name").as_string();
    }
  };
  if (n == "wps:wsp") {
    const auto [cNvPr, cNvSpPr, cNvCnPr, spPr, txbx, bodyPr] =
        ChildrenNamed(node, {"wps:cNvPr", "wps:cNvSpPr", "wps:cNvCnPr", "wps:spPr", "wps:txbx", "wps:bodyPr"});
    read_name(cNvPr);
    s.type = msoAutoShape;
    // Set ahead of ReadSpPr, which may still turn the type into a line or freeform; the later test
    // for msoTextBox sees the outcome.
    if (cNvSpPr.attribute("txBox").as_bool()) s.type = msoTextBox;
    s.lockAspectRatio = cNvSpPr.child("a:spLocks").attribute("noChangeAspect").as_bool() ||
                        cNvCnPr.child("a:cxnSpLocks").attribute("noChangeAspect").as_bool();
    bool known = true;
    ReadSpPr(spPr, s, frame, top, left, top_, width, height, &known);
    if (!known) return false;
    if (pugi::xml_node content = txbx.child("w:txbxContent")) {
      s.hasTextFrame = true;
      // The story is read with the shape's id, so the id must be in place by now, from read_name
      // or from ReadAnchor.
      ReadStory(content, s.textFrame.story, s.id, nullptr);
    }
    // A text box counts as a rectangle whatever preset ReadSpPr stored for it.
    if (s.type == msoTextBox) s.autoShapeType = msoShapeRectangle;
    pugi::xml_node body = bodyPr;
    TextFrame& tf = s.textFrame;
    // Tests for the attribute's presence instead of its value, so an explicit inset of 0 stays 0
    // and only a missing one gets the default.
    auto inset = [&](const char* a, float def) {
      return body.attribute(a) ? PtFromEmu(body.attribute(a).as_llong()) : def;
    };
    tf.marginLeft = inset("lIns", 7.2f);
    tf.marginTop = inset("tIns", 3.6f);
    tf.marginRight = inset("rIns", 7.2f);
    tf.marginBottom = inset("bIns", 3.6f);
    tf.wordWrap = std::string(body.attribute("wrap").as_string("square")) != "none";
    tf.autoSize = body.child("a:spAutoFit") ? 1 : 0;
    const std::string vert = body.attribute("vert").as_string("horz");
    tf.orientation = vert == "vert270" ? msoTextOrientationUpward
                     : vert == "vert"  ? msoTextOrientationDownward
                                       : msoTextOrientationHorizontal;
    return true;
  }
  if (n == "pic:pic") {
    pugi::xml_node cnv = node.child("pic:nvPicPr").child("pic:cNvPr");
    read_name(cnv);
    s.type = msoPicture;
    bool known = true;
    ReadSpPr(node.child("pic:spPr"), s, frame, top, left, top_, width, height, &known);
    s.autoShapeType = msoShapeRectangle;
    s.lockAspectRatio = node.child("pic:nvPicPr").child("pic:cNvPicPr").child("a:picLocks").attribute("noChangeAspect").as_bool();
    // An image that cannot be loaded drops the entire shape, its position and size included.
    if (!ReadPicture(node, s.picture)) return false;
    // The picture's own name is worth keeping only if it differs from the shape's. A nested
    // picture took both from the same element, so there it is cleared.
    if (s.picture.ownName == s.name) s.picture.ownName.clear();
    // A top-level picture's description is its drawing's, read by the caller.
    if (!top) s.picture.ownDescr.clear();
    return true;
  }
  if (n == "wpg:wgp" || n == "wpg:grpSp") {
    read_name(node.child("wpg:cNvPr"));
    s.type = msoGroup;
    // As the object model makes groups: a mixed type, no line, no fill.
    s.autoShapeType = msoShapeTypeMixed;
    s.line.visible = false;
    s.fill.visible = false;
    s.lockAspectRatio = node.child("wpg:cNvGrpSpPr").child("a:grpSpLocks").attribute("noChangeAspect").as_bool();
    pugi::xml_node xfrm = node.child("wpg:grpSpPr").child("a:xfrm");
    s.rotation = static_cast<float>(xfrm.attribute("rot").as_llong(0) / 60000.0);
    s.flipH = xfrm.attribute("flipH").as_bool();
    s.flipV = xfrm.attribute("flipV").as_bool();
    const double cx = xfrm.child("a:ext").attribute("cx").as_double(), cy = xfrm.child("a:ext").attribute("cy").as_double();
    if (top) {
      s.left = static_cast<float>(left);
      s.top = static_cast<float>(top_);
      s.width = static_cast<float>(width);
      s.height = static_cast<float>(height);
    } else {
      // A nested group is placed by its parent's frame, just as a nested shape is.
      s.left = static_cast<float>(frame.X(xfrm.child("a:off").attribute("x").as_double()));
      s.top = static_cast<float>(frame.Y(xfrm.child("a:off").attribute("y").as_double()));
      s.width = static_cast<float>(cx * frame.sx / 12700.0);
      s.height = static_cast<float>(cy * frame.sy / 12700.0);
    }
    // Without a child extent the group's own size serves, so its children are not rescaled
    // relative to the group.
    const double chcx = xfrm.child("a:chExt").attribute("cx").as_double(cx);
    const double chcy = xfrm.child("a:chExt").attribute("cy").as_double(cy);
    Frame inner;
    inner.ox = s.left;
    inner.oy = s.top;
    inner.chx = xfrm.child("a:chOff").attribute("x").as_double();
    inner.chy = xfrm.child("a:chOff").attribute("y").as_double();
    // Maps child units onto the group's final size in points. A group 100 points wide with a child
    // extent of 2540000 has a scale of 0.5, so a child with cx 1270000 becomes 50 points wide. As
    // s.width already includes the outer scale, nested scales multiply. A zero extent falls back
    // to 1 to avoid dividing by it.
    inner.sx = chcx > 0 ? static_cast<double>(s.width) * 12700.0 / chcx : 1;
    inner.sy = chcy > 0 ? static_cast<double>(s.height) * 12700.0 / chcy : 1;
    for (pugi::xml_node c : node.children()) {
      const std::string cn = c.name();
      if (cn != "wps:wsp" && cn != "wpg:grpSp" && cn != "pic:pic") continue;
      Shape child;
      // The zeros are placeholders: with top false the box comes from the child's own transform
      // and inner. A child that cannot be read is left out and its siblings stay.
      if (ReadDrawingML(c, child, inner, false, 0, 0, 0, 0)) s.children.push_back(std::move(child));
    }
    return true;
  }
  if (n == "wpc:wpc") {
    s.type = msoCanvas;
    s.autoShapeType = msoShapeRectangle;
    // Takes the passed box without looking at top, since neither child loop lets a wpc:wpc through
    // and a canvas is thus never nested.
    s.left = static_cast<float>(left);
    s.top = static_cast<float>(top_);
    s.width = static_cast<float>(width);
    s.height = static_cast<float>(height);
    pugi::xml_node bg = node.child("wpc:bg");
    s.fill.visible = false;
    if (bg.child("a:solidFill") || bg.child("a:pattFill")) {
      // ReadSpPr also writes geometry and line, so it works on a scratch shape from which only the
      // fill is taken.
      Shape tmp;
      bool k = true;
      ReadSpPr(bg, tmp, frame, true, left, top_, width, height, &k);
      s.fill = tmp.fill;
    }
    pugi::xml_node ln = node.child("wpc:whole").child("a:ln");
    s.line.visible = ln && !ln.child("a:noFill");
    if (ln) {
      // The same detour for the outline: only the line is copied, leaving the canvas's fill and
      // box as set above.
      Shape tmp;
      bool k = true;
      ReadSpPr(node.child("wpc:whole"), tmp, frame, true, left, top_, width, height, &k);
      s.line = tmp.line;
    }
    // Only the origin is set; the other fields keep Frame's defaults, as a canvas has no child
    // extent to scale by.
    Frame inner;
    inner.ox = left;
    inner.oy = top_;
    for (pugi::xml_node c : node.children()) {
      const std::string cn = c.name();
      Shape child;
      if (cn == "wps:wsp" || cn == "pic:pic") {
        if (ReadDrawingML(c, child, inner, false, 0, 0, 0, 0)) s.children.push_back(std::move(child));
      } else if (cn == "wpg:wgp") {
        // A canvas group: its own offset within the canvas.
        if (ReadDrawingML(c, child, inner, false, 0, 0, 0, 0)) s.children.push_back(std::move(child));
      }
    }
    return true;
  }
  return false;
}

// Reads a floating drawing into shapes, anchored at text position pos. A null list refuses it, and
// the shape is appended only once its content has been read.
bool Reader::ReadAnchor(pugi::xml_node anchor, std::vector<Shape>* shapes, int pos) {
  if (!shapes) return false;
  Shape s;
  const PageSetup& ps = doc_.pageSetup;
  const auto [positionH, positionV, extentNode, docPr, wrapSquare, wrapTight, wrapThrough, wrapTopAndBottom, graphic] =
      ChildrenNamed(anchor, {"wp:positionH", "wp:positionV", "wp:extent", "wp:docPr", "wp:wrapSquare", "wp:wrapTight",
                             "wp:wrapThrough", "wp:wrapTopAndBottom", "a:graphic"});
  // Gives the drawing's left or top in points from the page's edge and notes in relative what the
  // file measured from. On a 612 point page with 72 point margins, a 100 point wide drawing
  // aligned right to the margin gets 72 + 468 - 100 = 440.
  auto position = [&](pugi::xml_node pn, bool horizontal, int* relative) {
    const std::string from = pn.attribute("relativeFrom").as_string("page");
    double origin = 0, extent = horizontal ? ps.pageWidth : ps.pageHeight;
    if (horizontal) {
      *relative = from == "margin" ? wdRelativeHorizontalPositionMargin
                  : from == "column" ? wdRelativeHorizontalPositionColumn
                  : from == "character" ? wdRelativeHorizontalPositionCharacter
                                        : wdRelativeHorizontalPositionPage;
      if (from != "page") {
        origin = ps.leftMargin;
        extent = ps.pageWidth - ps.leftMargin - ps.rightMargin;
      }
    } else {
      *relative = from == "margin" ? wdRelativeVerticalPositionMargin
                  : from == "paragraph" ? wdRelativeVerticalPositionParagraph
                  : from == "line" ? wdRelativeVerticalPositionLine
                                   : wdRelativeVerticalPositionPage;
      // Paragraph and line positions would need a layout; the top margin is
      // the nearest stable origin.
      if (from != "page") {
        origin = ps.topMargin;
        extent = ps.pageHeight - ps.topMargin - ps.bottomMargin;
      }
    }
    const auto [posOffset, alignNode] = ChildrenNamed(pn, {"wp:posOffset", "wp:align"});
    // An explicit offset wins over an alignment: 914400 EMU from a 72 point margin gives 144.
    if (posOffset) return origin + static_cast<double>(PtFromEmu(std::atoll(posOffset.text().get())));
    const std::string align = alignNode.text().get();
    const double size = PtFromEmu(extentNode.attribute(horizontal ? "cx" : "cy").as_llong());
    if (align == "center") return origin + (extent - size) / 2;
    if (align == "right" || align == "bottom") return origin + extent - size;
    // Left and top alignment, and any value not handled above, end at the origin.
    return origin;
  };
  const double left = position(positionH, true, &s.relativeHorizontalPosition);
  const double top = position(positionV, false, &s.relativeVerticalPosition);
  const double width = PtFromEmu(extentNode.attribute("cx").as_llong());
  const double height = PtFromEmu(extentNode.attribute("cy").as_llong());
  pugi::xml_node dp = docPr;
  // Id and name must be set before ReadDrawingML: it skips them for a top shape, yet uses the id
  // for the text story and the name to judge a picture's own name.
  s.id = dp.attribute("id").as_int();
  s.name = dp.attribute("name").as_string();
  s.anchor = pos;
  s.behindText = anchor.attribute("behindDoc").as_bool();
  s.wrapType = wrapSquare         ? wdWrapSquare
               : wrapTight        ? wdWrapTight
               : wrapThrough      ? wdWrapThrough
               : wrapTopAndBottom ? wdWrapTopBottom
                                  : wdWrapNone;  // behind text: behindText says so
  pugi::xml_node gd = graphic.child("a:graphicData");
  pugi::xml_node content = gd.first_child();
  Frame page;
  if (!content || !ReadDrawingML(content, s, page, true, left, top, width, height)) return false;
  if (s.type == msoPicture) {
    // Replaces the description ReadPicture stored, even with an empty one. The picture's own copy
    // then survives only if the two differ.
    s.picture.fileName = dp.attribute("descr").as_string();
    if (s.picture.ownDescr == s.picture.fileName) s.picture.ownDescr.clear();
  }
  s.wrapDistance = WrapDistance(anchor);
  s.effectExtent = EffectExtent(anchor);
  // Items of groups and canvases share their top shape's anchor; the same
  // walk notes their ids.
  std::function<void(Shape&)> anchor_all = [&](Shape& x) {
    // Covers the top shape and its items at each depth, so maxShapeId ends no lower than any id
    // read here.
    maxShapeId = std::max(maxShapeId, x.id);
    for (Shape& c : x.children) {
      c.anchor = pos;
      anchor_all(c);
    }
  };
  anchor_all(s);
  // Pairs the stacking height with the index the shape is about to get, so it must run before
  // push_back: with two shapes in the list, this one is noted as 2.
  zorder.emplace_back(anchor.attribute("relativeHeight").as_llong(), shapes->size());
  shapes->push_back(std::move(s));
  return true;
}

// Anchored drawings go to shapes, inline pictures to the story; inline content other than a
// picture returns false. The anchor position is the story's text length at this moment, so the
// text ahead of the drawing has to be in the story already.
bool Reader::ReadDrawing(pugi::xml_node drawing, Story& story, std::vector<Shape>* shapes) {
  if (pugi::xml_node anchor = drawing.child("wp:anchor"))
    return ReadAnchor(anchor, shapes, static_cast<int>(story.text.size()));
  if (pugi::xml_node inl = drawing.child("wp:inline")) {
    pugi::xml_node pic = inl.child("a:graphic").child("a:graphicData").child("pic:pic");
    InlineObject io;
    if (!pic || !ReadPicture(pic, io.picture)) return false;
    io.kind = InlineObject::kPicture;
    pugi::xml_node dp = inl.child("wp:docPr");
    // Its description (alternative text) as the drawing gives it.
    if (const char* descr = dp.attribute("descr").as_string(); *descr) io.picture.fileName = descr;
    // Compared only after fileName has its final value; an equal description needs no second copy.
    if (io.picture.ownDescr == io.picture.fileName) io.picture.ownDescr.clear();
    // A name other than the one the toolkit gives it is the drawing's own.
    io.name = dp.attribute("name").as_string();
    // The default name depends on the number of inlines so far, so both name checks must come
    // before the push_back below.
    if (io.name == InlinePictureName(story.inlines.size())) io.name.clear();
    // An empty io.name stands for the default name, so the picture's own name is compared with
    // that default in this case.
    if (io.picture.ownName == (io.name.empty() ? InlinePictureName(story.inlines.size()) : io.name))
      io.picture.ownName.clear();
    io.wrapDistance = WrapDistance(inl);
    io.effectExtent = EffectExtent(inl);
    io.width = PtFromEmu(inl.child("wp:extent").attribute("cx").as_llong());
    io.height = PtFromEmu(inl.child("wp:extent").attribute("cy").as_llong());
    story.inlines.push_back(io);
    return true;
  }
  return false;
}

}  // namespace qword::docx_internal
