#pragma once
// What a drawn written column calculation shows, read from the document's
// shape data: the texts of its cells row by row.
#include <string>
#include <vector>

#include "platform/word/model.h"
#include "platform/word/story.h"

namespace verticaltest {

// The role word a generated name begins with.
inline std::string RoleOf(const std::string& name) { return name.substr(0, name.find("：")); }

// The texts of a layout group's cells, row by row, a blank for an empty cell.
inline std::vector<std::string> CellRows(const qword::Shape& group, int cols) {
  std::vector<std::string> rows;
  std::string row;
  int col = 0;
  for (const qword::Shape& c : group.children) {
    if (RoleOf(c.name).rfind("ss_(", 0) != 0) continue;
    std::string text = qword::ToUtf8(c.textFrame.story.text);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    row += text.empty() ? " " : text;
    if (++col == cols) {
      rows.push_back(row);
      row.clear();
      col = 0;
    }
  }
  return rows;
}

}  // namespace verticaltest
