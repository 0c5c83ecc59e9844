#include "charts/label_text.h"

#include <vector>

namespace qcharts {

namespace {
// The field marks are single bytes in UTF-8.
constexpr char kBegin = 19, kSeparator = 20, kEnd = 21;
}  // namespace

std::string EditableLabelText(const std::string& storyText) {
  std::string out;
  // Per open field: whether its result has begun; nothing inside a result shows.
  std::vector<bool> inResult;
  auto hidden = [&] {
    for (bool r : inResult)
      if (r) return true;
    return false;
  };
  for (char c : storyText) {
    if (c == kBegin) {
      if (!hidden()) out += '{';
      inResult.push_back(false);
    } else if (c == kSeparator && !inResult.empty()) {
      inResult.back() = true;
    } else if (c == kEnd && !inResult.empty()) {
      inResult.pop_back();
      if (!hidden()) out += '}';
    } else if (!hidden()) {
      out += c;
    }
  }
  return out;
}

std::vector<LabelPiece> LabelPieces(const std::string& edited) {
  std::vector<LabelPiece> pieces;
  auto add = [&](bool field, const std::string& text) {
    if (text.empty() && !field) return;
    if (!field && !pieces.empty() && !pieces.back().field)
      pieces.back().text += text;
    else
      pieces.push_back({field, text});
  };
  size_t plainFrom = 0;
  size_t i = 0;
  while (i < edited.size()) {
    if (edited[i] != '{') {
      ++i;
      continue;
    }
    // Find the brace that closes this one.
    int depth = 0;
    size_t close = std::string::npos;
    for (size_t j = i; j < edited.size(); ++j) {
      if (edited[j] == '{') ++depth;
      if (edited[j] == '}' && --depth == 0) {
        close = j;
        break;
      }
    }
    if (close == std::string::npos) break;  // never closed: the rest is plain
    add(false, edited.substr(plainFrom, i - plainFrom));
    const std::string code = edited.substr(i + 1, close - i - 1);
    // An empty pair is no field: a field needs a code.
    add(!code.empty(), code.empty() ? std::string("{}") : code);
    i = plainFrom = close + 1;
  }
  add(false, edited.substr(plainFrom));
  return pieces;
}

}  // namespace qcharts
