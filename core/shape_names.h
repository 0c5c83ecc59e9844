#pragma once
// The names of the shapes the current command makes, the generator of those
// names, and the insertion position on the page. One command runs per
// process, so this state lives for one command.
#include <string>
#include <vector>

#include "platform/runtime/name_table.h"

namespace qword {
class Application;
}

namespace qcore {

struct ShapeNameState {
  // ShapeNameList(1..count) is list[0..count-1]; after a reset the list holds
  // one empty entry and the count is 0.
  std::vector<std::string> list{""};
  int count = 0;
  // Every name handed out by this process, so that no two shapes of one
  // command share a name even when the document is not reachable. Only the
  // process's own list (ShapeNames()) keeps it; a list of its own that a
  // tool keeps shares that one.
  qrt::NameTable issued;
  // The names of a list that keeps only the last this many date-time digits
  // (0: all of them), for tools whose names must stay short.
  size_t stampDigits = 0;

  // The entry at a 1-based index, "" beyond the list's end.
  std::string At(int index) const;
  void Reset();
};
// The process's shape-name list, the one the drawing tools share.
ShapeNameState& ShapeNames();

// The list index i (1-based) of ShapeNameList, "" beyond its end.
std::string ShapeNameAt(int index);

void ResetShapeNameList();

// prefix + "：" + a number 1..999 + the date-time digits + "_quorblex", cut
// to 32 characters; stored at index ShapeNameCount (the caller raises the
// count first). The name differs from every shape name of the active
// document and every name made before in this process: a taken number is
// replaced by the next free one, and when the cut leaves no number to vary,
// the tail of the name gives way to a counter. Never raises.
std::string MakeShapeName(const std::string& prefix);
// The same, stored in a list of the caller's own (a tool that keeps its own
// names apart from the shared list).
std::string MakeShapeName(ShapeNameState& list, const std::string& prefix);

// The page-clamped insertion point, in points from the page's top-left.
struct InsertionPoint {
  double x = 0;  // as Word answers it; a 32-bit float once clamped
  float y = 0;
};
InsertionPoint& InsertPos();

// Lower bound 20, upper bound the page size less 10 (a position exactly on
// the page edge stays).
void ClampToPage(InsertionPoint& p, float pageWidth, float pageHeight);

// Reads the selection's page position (Information 5 and 6) from the
// attached host and clamps it. A failing host call raises in the caller.
void GetInsertionPointPosition();

// Cuts a UTF-8 text to its first n characters.
std::string CutChars(const std::string& text, size_t n);
size_t CharCount(const std::string& text);

}  // namespace qcore
