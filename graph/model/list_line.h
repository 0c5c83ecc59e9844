#pragma once
// Reading one line of the graph dialog's item list: the kind code between the
// brackets and, for item lines, the item number after the caption.
#include <cstdint>
#include <string>
#include <string_view>

namespace qgraph {

struct ListLine {
  std::string code;  // as the line writes it: "ZBX", "LogX", "Yuan"
  std::string kind;  // the code in small letters: selects the record array
  int16_t n = 0;     // the item number; 0 for the axes and grid lines
};

// The code is the text between the first "(" and the first ")". The number is
// the whole number written after the caption, so item 100 is not item 0.
// A line without brackets gives an empty code, which no reader knows.
ListLine ReadListLine(std::string_view line);

// True for the lower-case codes of the fourteen kinds.
bool IsKnownKind(std::string_view kind);

}  // namespace qgraph
