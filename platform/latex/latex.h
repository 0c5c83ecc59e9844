#pragma once
// The LaTeX front end: typesets the LaTeX that the quick-entry converter
// writes (\frac, \sqrt and \sqrt[n], ^ and _, \vec, \overline, \left ...
// \right with \begin{align}, \ge \le \ne \pm \mp, Greek letters, \mathrm),
// wrapped in "$" ... "$", and writes it as a GIF picture.
#include <QImage>
#include <string>
#include <string_view>

#include "platform/mathlayout/box.h"

namespace qlatex {

// Result codes of CreateGifFromEq and of the functions below.
enum Status : int {
  kOk = 0,
  kNullArgument = 1,   // a NULL pointer was passed
  kMalformed = 2,      // missing "$", unbalanced braces, \left without \right ...
  kTooLarge = 3,       // beyond the input size or nesting limit
  kNoGui = 4,          // the host has a non-GUI application, so no fonts
  kWriteFailed = 5,    // the picture could not be written at the path
};

constexpr size_t kMaxLatexChars = 10000;
constexpr int kMaxLatexNesting = 40;

// The point size formulas are set in, and the pixels per point of the picture.
constexpr double kBaseSize = 12;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Lays out a "$"-wrapped LaTeX text. Unknown commands are drawn as their name
// in red. Returns kOk and fills *box, or an error status.
int LayoutLatex(std::string_view text, qmath::Box* box, double size = kBaseSize);

// The picture of a formula: white background, black ink, a small margin.
int RenderLatex(std::string_view text, QImage* image);

// Writes an image as a GIF (grey and red palette) beside the path and renames
// it into place, so that a failed write leaves nothing behind.
int WriteGif(const QImage& image, const std::string& path);

// The character a command name (without its backslash) stands for: a Greek
// letter, or one of the relations and signs \ge \le \ne \pm \mp (with
// \geq \leq \neq); 0 for any other name.
char32_t CommandCharacter(std::u32string_view name);

// What the exported CreateGifFromEq does, for callers inside the process.
int CreateGif(const char* latex, const char* path);

}  // namespace qlatex
