#pragma once
// A text box's text as the shape selecter shows it for editing: each field
// stands as its code between braces, as the word processor shows field codes,
// so that writing the text back keeps the fields instead of flattening an EQ
// label to plain characters.
#include <string>
#include <vector>

namespace qcharts {

// storyText: the text frame's text as the host gives it (field marks and
// codes included), without its last paragraph mark. A field's result is left
// out: it follows from the code.
std::string EditableLabelText(const std::string& storyText);

struct LabelPiece {
  bool field = false;
  std::string text;  // the plain text, or the field's code
  bool operator==(const LabelPiece&) const = default;
};

// The edited text cut into plain runs and fields: every outermost pair of
// braces is a field whose code is what stands between them (inner braces are
// kept in the code). A "{" that is never closed and a "}" that closes
// nothing are plain text.
std::vector<LabelPiece> LabelPieces(const std::string& edited);

}  // namespace qcharts
