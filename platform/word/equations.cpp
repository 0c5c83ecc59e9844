#include "platform/word/equations.h"

#include "platform/word/omml.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

TexToggleOutcome ToggleTexInSelection(Application& app) {
  TexToggleOutcome out;
  qword::Range sel = app.Selection().Range();
  const std::u32string text = FromUtf8(sel.Text());
  // The pairs of "$" in order; a "$" left alone is text.
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t a = text.find(U'$'); a != std::u32string::npos;) {
    const size_t b = text.find(U'$', a + 1);
    if (b == std::u32string::npos) break;
    pairs.emplace_back(a, b);
    a = text.find(U'$', b + 1);
  }
  // From the last to the first, so that the places of the others hold.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    const auto [a, b] = *it;
    const std::u32string latex = text.substr(a + 1, b - a - 1);
    std::string why;
    std::optional<std::string> omml;
    if (latex.find_first_not_of(U" \t") == std::u32string::npos) {
      why = "the formula is empty";
    } else {
      omml = LatexToOmml(ToUtf8(latex), &why);
    }
    if (!omml) {
      out.refused.emplace(out.refused.begin(), ToUtf8(text.substr(a, b - a + 1)), why);
      continue;
    }
    qword::Range piece = sel.Characters(static_cast<int>(a) + 1);
    piece.SetEnd(sel.Start() + static_cast<int>(b) + 1);
    sel.InlineShapes().AddEquation(*omml, piece);
    ++out.converted;
  }
  return out;
}

}  // namespace qword
