// The tick labels of the preview: plain labels printed beside their ticks,
// formula labels typeset by the LaTeX renderer into a picture file that is
// drawn and deleted at once.
#include <QImage>
#include <QString>
#include <cstdio>
#include <exception>
#include <string>

#include "core/preferences.h"
#include "formula/services.h"
#include "graph/dialog/preview.h"
#include "graph/model/ticks.h"
#include "platform/runtime/runtime.h"
#include "platform/system/system.h"

namespace qgraph {
namespace {

QImage LoadPicture(const std::string& path) { return QImage(QString::fromStdString(path)); }

// Writes the picture of one formula label and returns its path; "" when it
// could not be made (no renderer, no temporary folder, a text the renderer
// cannot take).
std::string MakeLabelPicture(const std::string& label) {
  const std::string folder = qsys::GetTempFolder();
  if (folder.empty()) return {};
  const std::string path = folder + MakeTempGifName();
  try {
    qformula::cLTeX renderer;
    qformula::ResetLatexMarks();
    const std::string latex = "$" + qformula::RestoreScriptMarks(qformula::FormulaToLatex(label)) + "$";
    renderer.CreateGifFromEq(latex, path);
  } catch (const std::exception&) {
    std::remove(path.c_str());
    return {};
  }
  return path;
}

// Draws one formula label at 85 % of its picture's size; left and top place
// the picture by its pixel size (w, h).
template <class Place>
void DrawFormulaLabel(qui::PictureBox& pic, const std::string& label, Place place) {
  const std::string path = MakeLabelPicture(label);
  if (path.empty()) return;
  const int w = ImageWidth(path);
  const int h = ImageHeight(path);
  if (w > 0 && h > 0) {
    const auto [left, top] = place(w, h);
    DrawImageFile(path, pic, left, top, static_cast<int>(qrt::RoundHalfEven(0.85 * h)),
                  static_cast<int>(qrt::RoundHalfEven(0.85 * w)));
  }
  std::remove(path.c_str());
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
  const QImage picture = LoadPicture(path);
  if (picture.isNull()) return;
  if (height == 0) height = picture.height();
  if (width == 0) width = picture.width();
  const double ppx = pic.PixelsPerUnitX(), ppy = pic.PixelsPerUnitY();
  if (ppx <= 0 || ppy <= 0) return;
  pic.PaintPicture(picture, pic.UserX(left), pic.UserY(top), width / ppx, height / ppy);
}

void PreviewTickLabels(GraphModel& m, qui::PictureBox& pic) {
  if (m.XTickList.empty() && m.YTickList.empty()) return;
  BuildTickLabelLists(m);
  const qcore::Preferences& prefs = qcore::Prefs();
  const double u = PreviewUnit(m);

  for (const TickEntry& e : m.XPlainLabels) PrintAt(pic, static_cast<double>(e.Value) - 2 * u, prefs.blXtxtUp ? 5 * u : -u, e.Label);
  for (const TickEntry& e : m.XFormulaLabels) {
    DrawFormulaLabel(pic, e.Label, [&](int w, int h) {
      const int left = static_cast<int>(qrt::RoundHalfEven(PixelColumn(pic, e.Value) - w / 2.0));
      const int axis = PixelRow(pic, 0);
      return std::pair{left, prefs.blXtxtUp ? axis - h : axis};
    });
  }
  for (const TickEntry& e : m.YPlainLabels) PrintAt(pic, prefs.blYtxtLeft ? -4 * u : 2 * u, static_cast<double>(e.Value) + 2 * u, e.Label);
  for (const TickEntry& e : m.YFormulaLabels) {
    DrawFormulaLabel(pic, e.Label, [&](int w, int h) {
      const int axis = PixelColumn(pic, 0);
      const int top = static_cast<int>(qrt::RoundHalfEven(PixelRow(pic, e.Value) - h / 2.0));
      return std::pair{prefs.blYtxtLeft ? axis - w : axis, top};
    });
  }
}

}  // namespace qgraph
