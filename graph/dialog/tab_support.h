#pragma once
// What every item tab does with its input boxes: a typed expression is
// normalised and evaluated on the process's one evaluator; an empty box is
// empty (counted as 0 where used); a text the evaluator rejects stays empty.
#include <optional>
#include <string>
#include <string_view>

namespace qgraph {

// The value of a typed constant expression: nullopt for an empty box and for
// a text the evaluator rejects.
std::optional<double> EvalInput(std::string_view text);
// The same with empty counted as 0.
double EvalOrZero(std::string_view text);
// True when the text is empty or blank.
bool IsBlank(std::string_view text);

}  // namespace qgraph
