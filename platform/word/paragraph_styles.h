#pragma once
// Where a paragraph's lines go as its styles say: the room before and after
// it, its line spacing, its alignment, and the size of those of its runs
// that give none of their own. Each of these comes from the paragraph's own properties, else
// from its style and the styles that style is based on, else from the
// document defaults of the styles part, as a word processor resolves them.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/word/model.h"

namespace qword {

enum class LineRule : int {
  kMultiple,  // a multiple of the single line
  kExact,     // exactly so many points
  kAtLeast,   // at least so many points
};

struct ParagraphSpacing {
  float before = 0;  // points
  float after = 0;   // points
  LineRule lineRule = LineRule::kMultiple;
  float line = 1;    // kMultiple: lines; otherwise points
  // No room before or after it next to a paragraph of the same style.
  bool contextual = false;
  std::string style;  // its paragraph style's id (the default style's when it names none)
  // The size in points of its runs that give none; 0: the document default.
  float runSize = 0;
  // The alignment its style gives, or it says left itself; -1: none said.
  int alignment = -1;

  bool operator==(const ParagraphSpacing&) const = default;
};

class ParagraphStyles {
 public:
  // No styles: every paragraph single-spaced without room around it.
  ParagraphStyles() = default;
  // From the XML of a styles part; XML that cannot be read counts as none.
  explicit ParagraphStyles(std::string_view stylesXml);

  // What a paragraph's styles and own properties give it. Paragraphs of
  // equal properties share the answer, worked out once.
  const ParagraphSpacing& Of(const Paragraph& p) const;

 private:
  struct Sheet;  // the styles as read
  std::shared_ptr<const Sheet> sheet_;
  mutable std::unordered_map<std::string, ParagraphSpacing> resolved_;
};

}  // namespace qword
