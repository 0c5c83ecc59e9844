// Writing shapes as DrawingML anchored to the page.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qword::docx_internal {

// -- shapes --

const char* GraphicUri(const Shape& s) {
  // The URI announces which element follows inside a:graphicData, so these cases must match the
  // branches of WriteDrawingML: wpg:wgp, wpc:wpc, pic:pic, and wps:wsp for everything else,
  // including lines, freeforms and text boxes.
  if (s.type == msoGroup) return kUriGroup;
  if (s.type == msoCanvas) return kUriCanvas;
  if (s.type == msoPicture) return kUriPicture;
  return kUriShape;
}

namespace {

// One child of an a:xfrm with its two coordinates.
void AddPair(XNode xfrm, const char* tag, const char* ax, long long x, const char* ay, long long y) {
  XNode e = Add(xfrm, tag);
  Set(e, ax, Num(x));
  Set(e, ay, Num(y));
}

// A shape's a:xfrm: its rotation and flips, where it sits in its container
// (x, y) and its size. A group adds its child space after it.
XNode AddXfrm(XNode parent, const Shape& s, long long x, long long y) {
  XNode xfrm = Add(parent, "a:xfrm");
  // DrawingML counts angles in 60000ths of a degree, so 45 degrees becomes 2700000. A zero
  // rotation is left out.
  if (s.rotation != 0) Set(xfrm, "rot", Num(std::lround(static_cast<double>(s.rotation) * 60000.0)));
  if (s.flipH) Set(xfrm, "flipH", "1");
  if (s.flipV) Set(xfrm, "flipV", "1");
  AddPair(xfrm, "a:off", "x", x, "y", y);
  AddPair(xfrm, "a:ext", "cx", Emu(s.width), "cy", Emu(s.height));
  return xfrm;
}

// A group's frame: placed at (x, y), its child space starting at (childX,
// childY) with the group's own size.
void AddGroupXfrm(XNode grpSpPr, const Shape& s, long long x, long long y, long long childX, long long childY) {
  // The child extent equals the group's own extent, so children are never scaled; only the origin
  // moves. For a top-level group at 100 pt, off is 0 and chOff is 1270000; a child at 110 pt
  // writes 1397000 and so lands 127000 EMU (10 pt) inside the group.
  XNode xfrm = AddXfrm(grpSpPr, s, x, y);
  AddPair(xfrm, "a:chOff", "x", childX, "y", childY);
  AddPair(xfrm, "a:chExt", "cx", Emu(s.width), "cy", Emu(s.height));
}

}  // namespace

// Where a shape stands in the document's drawing order; 0 for one that is
// not a top-level shape of the document (an AutoText entry's).
int Writer::TopIndex(const Shape& s) const {
  // std::less orders any two pointers, while the built-in < gives no dependable answer for
  // pointers into different arrays, which is the case for a shape outside the document's vector.
  // The subtraction below is valid only once this range test has passed.
  const std::less<const Shape*> before;
  const Shape* first = doc_.shapes.data();
  if (before(&s, first) || !before(&s, first + doc_.shapes.size())) return 0;
  return static_cast<int>(&s - first);
}

void Writer::WriteShapeRun(XNode p, const Shape& s) {
  XNode r = Add(p, "w:r");
  // Verbatim XML replaces the whole content of the run; none of the shape's other fields are
  // consulted.
  if (!s.raw.empty()) {
    AppendRaw(r, s.raw);
    return;
  }
  // Pictures belong to the base DrawingML vocabulary, so they need neither a Choice nor a VML
  // fallback.
  if (s.type == msoPicture) {
    WriteAnchor(Add(r, "w:drawing"), s);
    return;
  }
  // z-index of the fallback follows the drawing order.
  const int z = TopIndex(s) + 1;
  // A reader that does not know the namespace prefix in Requires skips the Choice and takes the
  // Fallback. The prefix has to be declared on the part's root, as kRootNamespaces does for wpg,
  // wpc and wps.
  XNode ac = Add(r, "mc:AlternateContent");
  XNode choice = Add(ac, "mc:Choice");
  Set(choice, "Requires", s.type == msoGroup ? "wpg" : s.type == msoCanvas ? "wpc" : "wps");
  WriteAnchor(Add(choice, "w:drawing"), s);
  XNode pict = Add(Add(ac, "mc:Fallback"), "w:pict");
  // A negative z-index puts a VML shape behind the text: the third shape of the document gets 3,
  // or -3 when it lies behind.
  WriteVml(pict, s, true, s.behindText ? -z : z);
}

void WriteWrapDistance(XNode drawing, const Sides& d) {
  Set(drawing, "distT", Num(Emu(d.top)));
  Set(drawing, "distB", Num(Emu(d.bottom)));
  Set(drawing, "distL", Num(Emu(d.left)));
  Set(drawing, "distR", Num(Emu(d.right)));
}

void WriteEffectExtent(XNode drawing, const Sides& d) {
  XNode e = Add(drawing, "wp:effectExtent");
  Set(e, "l", Num(Emu(d.left)));
  Set(e, "t", Num(Emu(d.top)));
  Set(e, "r", Num(Emu(d.right)));
  Set(e, "b", Num(Emu(d.bottom)));
}

// The schema fixes the order of the anchor's children: simplePos, positionH, positionV, extent,
// effectExtent, the wrap element, docPr, cNvGraphicFramePr, graphic. Elements are appended as
// written here, so these statements cannot be reordered freely.
void Writer::WriteAnchor(XNode drawing, const Shape& s) {
  XNode a = Add(drawing, "wp:anchor");
  WriteWrapDistance(a, s.wrapDistance);
  // With this attribute at 0 the wp:simplePos element below is ignored, but the schema still
  // requires it to be present.
  Set(a, "simplePos", "0");
  // The stacking order grows with the index in doc_.shapes: the first shape gets 251659264, the
  // third 251661312. Reader collects the same attribute in its zorder list.
  Set(a, "relativeHeight", Num(251659264LL + TopIndex(s) * 1024LL));
  Set(a, "behindDoc", s.behindText || s.wrapType == wdWrapBehind ? "1" : "0");
  Set(a, "locked", "0");
  Set(a, "layoutInCell", "1");
  Set(a, "allowOverlap", "1");
  XNode sp = Add(a, "wp:simplePos");
  Set(sp, "x", "0");
  Set(sp, "y", "0");
  const PageSetup& ps = doc_.pageSetup;
  double x = s.left, y = s.top;
  const char* hrel = "page";
  const char* vrel = "page";
  // The reader took every origin but the page's at the margin (paragraphs,
  // lines and characters have no place without a layout); the same origin
  // here gives a file's own positions back unchanged.
  switch (s.relativeHorizontalPosition) {
    case wdRelativeHorizontalPositionMargin: hrel = "margin"; break;
    case wdRelativeHorizontalPositionColumn: hrel = "column"; break;
    case wdRelativeHorizontalPositionCharacter: hrel = "character"; break;
    default: break;
  }
  // The model keeps page positions in points. With left at 100 and a left margin of 90, a
  // column-relative shape is written with an offset of 10 pt, 127000 EMU.
  if (std::strcmp(hrel, "page") != 0) x -= static_cast<double>(ps.leftMargin);
  switch (s.relativeVerticalPosition) {
    case wdRelativeVerticalPositionMargin: vrel = "margin"; break;
    case wdRelativeVerticalPositionParagraph: vrel = "paragraph"; break;
    case wdRelativeVerticalPositionLine: vrel = "line"; break;
    default: break;
  }
  if (std::strcmp(vrel, "page") != 0) y -= static_cast<double>(ps.topMargin);
  XNode ph = Add(a, "wp:positionH");
  Set(ph, "relativeFrom", hrel);
  Add(ph, "wp:posOffset").text().set(Num(Emu(x)).c_str());
  XNode pv = Add(a, "wp:positionV");
  Set(pv, "relativeFrom", vrel);
  Add(pv, "wp:posOffset").text().set(Num(Emu(y)).c_str());
  XNode ext = Add(a, "wp:extent");
  Set(ext, "cx", Num(Emu(s.width)));
  Set(ext, "cy", Num(Emu(s.height)));
  WriteEffectExtent(a, s.effectExtent);
  switch (s.wrapType) {
    case wdWrapSquare:
      Set(Add(a, "wp:wrapSquare"), "wrapText", "bothSides");
      break;
    case wdWrapTight:
    case wdWrapThrough: {
      XNode w = Add(a, s.wrapType == wdWrapTight ? "wp:wrapTight" : "wp:wrapThrough");
      Set(w, "wrapText", "bothSides");
      // The outline is just the shape's full box, its corners running from 0 to 21600 whatever the
      // shape's real size. The fifth point repeats the first to close it.
      XNode poly = Add(w, "wp:wrapPolygon");
      Set(poly, "edited", "0");
      const char* pts[][2] = {{"0", "0"}, {"0", "21600"}, {"21600", "21600"}, {"21600", "0"}, {"0", "0"}};
      for (size_t i = 0; i < 5; ++i) {
        XNode pt = Add(poly, i == 0 ? "wp:start" : "wp:lineTo");
        Set(pt, "x", pts[i][0]);
        Set(pt, "y", pts[i][1]);
      }
      break;
    }
    case wdWrapTopBottom:
      Add(a, "wp:wrapTopAndBottom");
      break;
    default:
      // Shapes behind the text also end up here; behindDoc above is what tells them apart from
      // those in front.
      Add(a, "wp:wrapNone");
  }
  XNode dp = Add(a, "wp:docPr");
  // For a top-level shape the id and name are recorded here, which is why WriteDrawingML adds its
  // own cNvPr to groups and wps shapes only when they are nested.
  Set(dp, "id", Num(s.id));
  Set(dp, "name", s.name);
  if (s.type == msoPicture && !s.picture.fileName.empty()) Set(dp, "descr", s.picture.fileName);
  Add(a, "wp:cNvGraphicFramePr");
  XNode gd = Add(Add(a, "a:graphic"), "a:graphicData");
  Set(gd, "uri", GraphicUri(s));
  WriteDrawingML(gd, s, 0, 0, true);
}

void Writer::WriteFill(XNode parent, const FillFormat& f) {
  if (!f.visible) {
    Add(parent, "a:noFill");
    return;
  }
  auto color = [&](XNode into, Rgb c) {
    XNode clr = Add(into, "a:srgbClr");
    Set(clr, "val", HexColor(c));
    // DrawingML stores opacity rather than transparency, in 100000ths: a transparency of 0.25
    // gives 75000. An opaque colour gets no alpha element.
    if (f.transparency > 0) Set(Add(clr, "a:alpha"), "val", Num(std::lround((1.0 - static_cast<double>(f.transparency)) * 100000)));
  };
  // Pattern codes start at 1 and the table at 0, so code 1 is "pct5" and 48 is "wave". Any code
  // outside the range gives a solid fill in the foreground colour.
  if (f.pattern >= 1 && f.pattern <= 48) {
    XNode pf = Add(parent, "a:pattFill");
    Set(pf, "prst", kPatterns[f.pattern - 1]);
    color(Add(pf, "a:fgClr"), f.foreColor);
    color(Add(pf, "a:bgClr"), f.backColor);
  } else {
    color(Add(parent, "a:solidFill"), f.foreColor);
  }
}

void Writer::WriteLine(XNode parent, const LineFormat& l) {
  XNode ln = Add(parent, "a:ln");
  // The weight is written even for an invisible line, whose a:noFill then ends the element.
  Set(ln, "w", Num(Emu(l.weight)));
  if (!l.visible) {
    Add(ln, "a:noFill");
    return;
  }
  Set(Add(Add(ln, "a:solidFill"), "a:srgbClr"), "val", HexColor(l.foreColor));
  Set(Add(ln, "a:prstDash"), "val", NameOf(kDashes, l.dashStyle, "solid"));
  auto arrow = [&](const char* tag, int style, int width, int length) {
    XNode e = Add(ln, tag);
    Set(e, "type", NameOf(kArrows, style, "none"));
    if (style != msoArrowheadNone) {
      Set(e, "w", NameOf(kArrowSizes, width, "med"));
      Set(e, "len", NameOf(kArrowSizes, length, "med"));
    }
  };
  // In DrawingML the head end is where the line starts, so the begin arrowhead goes to a:headEnd.
  arrow("a:headEnd", l.beginArrowheadStyle, l.beginArrowheadWidth, l.beginArrowheadLength);
  arrow("a:tailEnd", l.endArrowheadStyle, l.endArrowheadWidth, l.endArrowheadLength);
}

// Writes frame, geometry, fill and line, in the order the schema demands. ox and oy are subtracted
// from the shape's page position to give an offset in its container; they have no effect when top
// is set.
void Writer::WriteSpPr(XNode spPr, const Shape& s, double ox, double oy, bool top, bool picture) {
  // A top-level shape sits where its anchor says; its own offset is zero.
  AddXfrm(spPr, s, top ? 0 : Emu(static_cast<double>(s.left) - ox), top ? 0 : Emu(static_cast<double>(s.top) - oy));
  if (s.type == msoFreeform) {
    XNode cg = Add(spPr, "a:custGeom");
    Add(cg, "a:avLst");
    Add(cg, "a:gdLst");
    Add(cg, "a:ahLst");
    Add(cg, "a:cxnLst");
    XNode rect = Add(cg, "a:rect");
    Set(rect, "l", "0");
    Set(rect, "t", "0");
    Set(rect, "r", "r");
    Set(rect, "b", "b");
    XNode path = Add(Add(cg, "a:pathLst"), "a:path");
    // The path's coordinate space is the shape's own size in EMU, so the points need no scaling.
    Set(path, "w", Num(Emu(s.width)));
    Set(path, "h", Num(Emu(s.height)));
    if (!s.closed) Set(path, "fill", "none");
    auto point = [&](XNode into, const PointF& p) {
      XNode pt = Add(into, "a:pt");
      // Nodes hold page positions, so they are made relative to the shape itself and not to its
      // container: with left at 100, a node at 130 is written as 381000.
      Set(pt, "x", Num(Emu(p.x - s.left)));
      Set(pt, "y", Num(Emu(p.y - s.top)));
    };
    // Each branch advances i itself. A curve segment takes three nodes, two control points and an
    // end point: seven nodes give a moveTo and two curves. A curve node with fewer than two nodes
    // after it is written as a straight line.
    for (size_t i = 0; i < s.nodes.size();) {
      if (i == 0) {
        point(Add(path, "a:moveTo"), s.nodes[0].point);
        ++i;
      } else if (s.nodes[i].segmentType == msoSegmentCurve && i + 2 < s.nodes.size()) {
        XNode bz = Add(path, "a:cubicBezTo");
        for (int k = 0; k < 3; ++k) point(bz, s.nodes[i + static_cast<size_t>(k)].point);
        i += 3;
      } else {
        point(Add(path, "a:lnTo"), s.nodes[i].point);
        ++i;
      }
    }
    if (s.closed) Add(path, "a:close");
  } else {
    XNode geom = Add(spPr, "a:prstGeom");
    // An autoshape type missing from kPresetShapes is written as a rectangle.
    Set(geom, "prst", s.type == msoLine ? "line" : picture ? "rect" : NameOf(kPresetShapes, s.autoShapeType, "rect"));
    Add(geom, "a:avLst");
  }
  if (picture) {
    Add(spPr, "a:noFill");
  } else if (s.type != msoLine) {
    WriteFill(spPr, s.fill);
  }
  WriteLine(spPr, s.line);
}

// ox/oy: the page position of the container's origin (canvas) or 0.
void Writer::WriteDrawingML(XNode parent, const Shape& s, double ox, double oy, bool top) {
  // Groups and canvases recurse into their children with top false, so only the outermost shape
  // relies on the anchor for its position.
  if (s.type == msoGroup) {
    XNode g = Add(parent, top ? "wpg:wgp" : "wpg:grpSp");
    if (!top) {
      XNode c = Add(g, "wpg:cNvPr");
      Set(c, "id", Num(s.id));
      Set(c, "name", s.name);
    }
    XNode gl = Add(g, "wpg:cNvGrpSpPr");
    if (s.lockAspectRatio) Set(Add(gl, "a:grpSpLocks"), "noChangeAspect", "1");
    // Child space is page space (shifted for a canvas): children keep their
    // page geometry as their own offsets.
    const long long x = Emu(static_cast<double>(s.left) - ox), y = Emu(static_cast<double>(s.top) - oy);
    AddGroupXfrm(Add(g, "wpg:grpSpPr"), s, top ? 0 : x, top ? 0 : y, x, y);
    for (const Shape& c : s.children) WriteDrawingML(g, c, ox, oy, false);
    return;
  }
  if (s.type == msoCanvas) {
    // The canvas has no frame of its own; wp:extent gives its size. Its top left corner becomes
    // the origin for its children, so a child at 110 pt on a canvas at 100 pt gets an offset of
    // 127000 EMU.
    XNode c = Add(parent, "wpc:wpc");
    WriteFill(Add(c, "wpc:bg"), s.fill);
    XNode whole = Add(c, "wpc:whole");
    WriteLine(whole, s.line);
    for (const Shape& k : s.children) {
      if (k.type == msoGroup) {
        // A group directly on a canvas is a whole wpg:wgp with its own offset.
        XNode g = Add(c, "wpg:wgp");
        XNode cn = Add(g, "wpg:cNvPr");
        Set(cn, "id", Num(k.id));
        Set(cn, "name", k.name);
        Add(g, "wpg:cNvGrpSpPr");
        const long long x = Emu(k.left - s.left), y = Emu(k.top - s.top);
        AddGroupXfrm(Add(g, "wpg:grpSpPr"), k, x, y, x, y);
        // Children of the group still measure from the canvas corner, matching the child offset
        // just written. Groups nested deeper take the ordinary wpg:grpSp branch.
        for (const Shape& gc : k.children) WriteDrawingML(g, gc, s.left, s.top, false);
      } else {
        WriteDrawingML(c, k, s.left, s.top, false);
      }
    }
    return;
  }
  if (s.type == msoPicture) {
    XNode pic = Add(parent, "pic:pic");
    XNode nv = Add(pic, "pic:nvPicPr");
    XNode c = Add(nv, "pic:cNvPr");
    Set(c, "id", Num(s.id));
    Set(c, "name", s.picture.ownName.empty() ? s.name : s.picture.ownName);
    const std::string& descr = s.picture.ownDescr.empty() ? s.picture.fileName : s.picture.ownDescr;
    if (!descr.empty()) Set(c, "descr", descr);
    XNode cpp = Add(nv, "pic:cNvPicPr");
    if (s.lockAspectRatio) Set(Add(cpp, "a:picLocks"), "noChangeAspect", "1");
    XNode bf = Add(pic, "pic:blipFill");
    // Relationships are remembered by the address of the Picture, so one met again reuses its
    // media part instead of storing the bytes twice. The document's shapes must therefore not move
    // while this Writer is in use.
    auto known = pictureIds_.find(&s.picture);
    const std::string rid = known != pictureIds_.end() ? known->second : out_.AddPicture(s.picture);
    pictureIds_[&s.picture] = rid;
    Set(Add(bf, "a:blip"), "r:embed", rid);
    Add(Add(bf, "a:stretch"), "a:fillRect");
    WriteSpPr(Add(pic, "pic:spPr"), s, ox, oy, top, true);
    return;
  }
  XNode sp = Add(parent, "wps:wsp");
  if (!top) {
    XNode c = Add(sp, "wps:cNvPr");
    Set(c, "id", Num(s.id));
    Set(c, "name", s.name);
  }
  if (s.type == msoLine) {
    XNode c = Add(sp, "wps:cNvCnPr");
    if (s.lockAspectRatio) Set(Add(c, "a:cxnSpLocks"), "noChangeAspect", "1");
  } else {
    XNode c = Add(sp, "wps:cNvSpPr");
    if (s.type == msoTextBox) Set(c, "txBox", "1");
    if (s.lockAspectRatio) Set(Add(c, "a:spLocks"), "noChangeAspect", "1");
  }
  WriteSpPr(Add(sp, "wps:spPr"), s, ox, oy, top, false);
  if (s.hasTextFrame) {
    XNode content = Add(Add(sp, "wps:txbx"), "w:txbxContent");
    // The text is a story of its own, identified by the shape's id and written with bookmarks but
    // with no floating shapes anchored in it.
    WriteStory(content, s.textFrame.story, s.id, {}, true);
  }
  // The schema requires wps:bodyPr in every wps:wsp, so it is written even for a shape without
  // text, and it has to follow wps:txbx.
  XNode body = Add(sp, "wps:bodyPr");
  const TextFrame& tf = s.textFrame;
  Set(body, "rot", "0");
  Set(body, "vert", tf.orientation == msoTextOrientationUpward     ? "vert270"
                    : tf.orientation == msoTextOrientationDownward ? "vert"
                                                                   : "horz");
  Set(body, "wrap", tf.wordWrap ? "square" : "none");
  Set(body, "lIns", Num(Emu(tf.marginLeft)));
  Set(body, "tIns", Num(Emu(tf.marginTop)));
  Set(body, "rIns", Num(Emu(tf.marginRight)));
  Set(body, "bIns", Num(Emu(tf.marginBottom)));
  Set(body, "anchor", "t");
  Set(body, "anchorCtr", "0");
  Add(body, tf.autoSize ? "a:spAutoFit" : "a:noAutofit");
}

}  // namespace qword::docx_internal
