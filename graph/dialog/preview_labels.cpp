// The tick labels of the preview: plain labels printed beside their ticks,
// formula labels typeset by the LaTeX renderer into a picture file that is
// read and deleted at once, the picture kept for the redraws that follow.
#include <QImage>
#include <algorithm>
#include <QString>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/preferences.h"
#include "formula/services.h"
#include "graph/dialog/preview.h"
#include "graph/model/tick_layout.h"
#include "graph/model/ticks.h"
#include "platform/runtime/runtime.h"
#include "platform/system/system.h"

namespace qgraph {
namespace {

QImage LoadPicture(const std::string& path) { return QImage(QString::fromStdString(path)); }

// The picture with its white ground see-through: each pixel's distance from
// white becomes its opacity, so anti-aliased ink keeps its edges and the
// lines under a label show between its strokes.
QImage WithoutGround(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      const int a = qAlpha(p) * (255 - std::min({qRed(p), qGreen(p), qBlue(p)})) / 255;
      if (a == 0) {
        row[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      // The ink colour that, laid over white at opacity a, gives the pixel.
      auto ink = [a](int c) { return std::clamp(255 - (255 - c) * 255 / a, 0, 255); };
      row[x] = qRgba(ink(qRed(p)), ink(qGreen(p)), ink(qBlue(p)), a);
    }
  }
  return out;
}

// The picture of one formula label as the renderer made it, and the same
// with its white ground see-through, ready to draw.
struct LabelPicture {
  int width = 0;
  int height = 0;
  QImage groundless;
};

// Typesets one formula label through a picture file that is deleted at once;
// nullopt when it could not be made (no renderer, no temporary folder, a text
// the renderer cannot take).
std::optional<LabelPicture> MakeLabelPicture(const std::string& latex) {
  const std::string folder = qsys::GetTempFolder();
  if (folder.empty()) return std::nullopt;
  const std::string path = folder + MakeTempGifName();
  try {
    qformula::cLTeX renderer;
    renderer.CreateGifFromEq(latex, path);
  } catch (const std::exception&) {
    std::remove(path.c_str());
    return std::nullopt;
  }
  const QImage picture = LoadPicture(path);
  std::remove(path.c_str());
  if (picture.isNull()) return std::nullopt;
  return LabelPicture{picture.width(), picture.height(), WithoutGround(picture)};
}

// The label pictures of this process by the renderer that made them and the
// LaTeX they typeset: a redraw follows every change in the dialog, and
// typesetting the labels anew was most of it. What could not be made is
// tried again next time.
const LabelPicture* LabelPictureOf(const std::string& label) {
  static std::map<std::pair<std::string, std::string>, LabelPicture> made;
  constexpr std::size_t kKept = 256;  // a few graphs' worth; a dialog shows one
  std::string latex;
  try {
    qformula::ResetLatexMarks();
    latex = "$" + qformula::RestoreScriptMarks(qformula::FormulaToLatex(label)) + "$";
  } catch (const std::exception&) {
    return nullptr;
  }
  std::pair<std::string, std::string> key{qsys::ProgramFolder(), std::move(latex)};
  if (const auto it = made.find(key); it != made.end()) return &it->second;
  std::optional<LabelPicture> picture = MakeLabelPicture(key.second);
  if (!picture) return nullptr;
  if (made.size() >= kKept) made.clear();
  return &made.emplace(std::move(key), std::move(*picture)).first->second;
}

// Draws a picture without its ground scaled into width x height pixels with
// its top-left corner at pixel (left, top).
void DrawGroundless(const QImage& picture, qui::PictureBox& pic, int left, int top, int height, int width) {
  if (picture.isNull()) return;
  if (height == 0) height = picture.height();
  if (width == 0) width = picture.width();
  const double ppx = pic.PixelsPerUnitX(), ppy = pic.PixelsPerUnitY();
  if (ppx <= 0 || ppy <= 0) return;
  pic.PaintPicture(picture, pic.UserX(left), pic.UserY(top), width / ppx, height / ppy);
}

// Draws one formula label at 85 % of its picture's size; left and top place
// the picture by its pixel size (w, h).
template <class Place>
void DrawFormulaLabel(qui::PictureBox& pic, const std::string& label, Place place) {
  const LabelPicture* made = LabelPictureOf(label);
  if (made == nullptr) return;
  const int w = made->width;
  const int h = made->height;
  if (w > 0 && h > 0) {
    const auto [left, top] = place(w, h);
    DrawGroundless(made->groundless, pic, left, top, static_cast<int>(qrt::RoundHalfEven(0.85 * h)),
                   static_cast<int>(qrt::RoundHalfEven(0.85 * w)));
  }
}

void PrintAt(qui::PictureBox& pic, double x, double y, const std::string& text) {
  pic.SetCurrentX(static_cast<float>(x));
  pic.SetCurrentY(static_cast<float>(y));
  pic.SetFontSize(8);
  pic.SetFontItalic(false);
  pic.Print(text);
}

// Pixel column or row of a model position, through the picture box's own
// scale, so pictures and printed labels agree whatever the view's shape.
int PixelColumn(const qui::PictureBox& pic, double x) { return static_cast<int>(qrt::Int(pic.PixelX(x))); }
int PixelRow(const qui::PictureBox& pic, double y) { return static_cast<int>(qrt::Int(pic.PixelY(y))); }

}  // namespace

std::string MakeTempGifName() {
  qrt::Randomize();
  const double k = qrt::Int(qrt::Rnd() * 100000 + 1);
  return qrt::TrimmedNumberText(k) + "_quorblex.gif";
}

int ImageWidth(const std::string& path) { return LoadPicture(path).width(); }

int ImageHeight(const std::string& path) { return LoadPicture(path).height(); }

void DrawImageFile(const std::string& path, qui::PictureBox& pic, int left, int top, int height, int width) {
  DrawGroundless(WithoutGround(LoadPicture(path)), pic, left, top, height, width);
}

void PreviewTickLabels(GraphModel& m, qui::PictureBox& pic, double labelPointsPerUnit) {
  if (m.XTickList.empty() && m.YTickList.empty()) return;
  BuildTickLabelLists(m);
  const qcore::Preferences& prefs = qcore::Prefs();
  if (!(labelPointsPerUnit > 0)) {
    const CoordSystemRecord& cs = m.CoordSystemItem;
    labelPointsPerUnit = DefaultLabelPointsPerUnit(static_cast<int32_t>(cs.XMax) - cs.XMin, prefs.intK);
  }
  ResolveLabelCollisions(m, TickLabelFrame{labelPointsPerUnit, prefs.blXtxtUp, prefs.blYtxtLeft});
  const double u = PreviewUnit(m);
  // A label the rule moved goes to the other side of its axis, as in the document.
  auto above = [&](const TickEntry& e) { return prefs.blXtxtUp != e.OtherSide; };
  auto left = [&](const TickEntry& e) { return prefs.blYtxtLeft != e.OtherSide; };

  for (const TickEntry& e : m.XPlainLabels) PrintAt(pic, static_cast<double>(e.Value) - 2 * u, above(e) ? 5 * u : -u, e.Label);
  for (const TickEntry& e : m.XFormulaLabels) {
    DrawFormulaLabel(pic, e.Label, [&](int w, int h) {
      const int x = static_cast<int>(qrt::RoundHalfEven(PixelColumn(pic, e.Value) - w / 2.0));
      const int axis = PixelRow(pic, 0);
      return std::pair{x, above(e) ? axis - h : axis};
    });
  }
  for (const TickEntry& e : m.YPlainLabels) PrintAt(pic, left(e) ? -4 * u : 2 * u, static_cast<double>(e.Value) + 2 * u, e.Label);
  for (const TickEntry& e : m.YFormulaLabels) {
    DrawFormulaLabel(pic, e.Label, [&](int w, int h) {
      const int axis = PixelColumn(pic, 0);
      const int top = static_cast<int>(qrt::RoundHalfEven(PixelRow(pic, e.Value) - h / 2.0));
      return std::pair{left(e) ? axis - w : axis, top};
    });
  }
}

}  // namespace qgraph
