#include "formula/services.h"

#include <string>
#include <vector>

#include "core/word_connection.h"
#include "formula/insert.h"
#include "core/doc_steps.h"
#include "platform/runtime/runtime.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

// Replaces length characters of the range from offset, leaving the rest of
// its text (and the story's paragraph marks) alone.
void ReplaceIn(qword::Range& rng, std::size_t offset, std::size_t length, const std::string& text) {
  const int start = rng.Start();
  const int end = rng.End();
  qword::Range piece = rng.Characters(static_cast<int>(offset) + 1);
  piece.SetEnd(piece.Start() + static_cast<int>(length));
  piece.SetText(text);
  // New text at the very end of the range would otherwise fall outside it.
  rng.SetRange(start, end + (piece.End() - piece.Start()) - static_cast<int>(length));
}

}  // namespace

void InsertSymbolFieldText(qword::Range& rng) {
  qword::Application* app = nullptr;
  qcore::Step([&] { app = &qcore::WordApp(); });
  if (app == nullptr) return;
  qcore::ScreenUpdatingOff screen(*app);

  // The markers and their field texts, one entry per marker in text order.
  std::vector<std::string> markers;
  std::vector<std::string> fieldTexts;
  qcore::Step([&] {
    const std::u32string t = qword::FromUtf8(rng.Text());
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] != U'@') continue;
      const std::u32string letter = i + 1 < t.size() ? t.substr(i + 1, 1) : std::u32string();
      markers.push_back(qrt::Trim(qword::ToUtf8(U"@" + letter)));
      const long code = letter.empty() ? 0 : static_cast<long>(letter[0]);
      fieldTexts.push_back("{ SYMBOL " + qrt::NumberText(static_cast<double>(code)) + "\\f \"symbol\"}");
      ++i;
    }
  });
  for (std::size_t k = 0; k < markers.size(); ++k) {
    qcore::Step([&] {
      const std::u32string t = qword::FromUtf8(rng.Text());
      const std::u32string marker = qword::FromUtf8(markers[k]);
      const auto at = t.find(marker);
      if (at != std::u32string::npos) ReplaceIn(rng, at, marker.size(), fieldTexts[k]);
    });
  }
  qcore::Step([&] {
    for (const OperatorPair& p : FullWidthOperatorTable()) {
      const std::u32string typed = qword::FromUtf8(p.typed);
      std::size_t from = 0;
      while (true) {
        const auto at = qword::FromUtf8(rng.Text()).find(typed, from);
        if (at == std::u32string::npos) break;
        ReplaceIn(rng, at, typed.size(), std::string(p.sign));
        from = at + 1;
      }
    }
  });

  qword::Selection sel = app->Selection();
  qcore::Step([&] {
    rng.Select();
    sel.Collapse(qword::wdCollapseStart);
  });
  // Forward to each "}", back to its "{": inner braces become fields before
  // the braces around them.
  while (true) {
    // A "}" right at the insertion point moves it by nothing and is found all
    // the same (the brace after an inner field that ends the outer one).
    bool found = false;
    qcore::Step([&] {
      sel.MoveUntil("}");
      const qword::Range next = sel.Next();
      found = sel.Start() == sel.End() && next.IsValid() && next.Text() == "}";
    });
    if (!found) break;
    if (sel.End() > rng.End()) break;
    qcore::Step([&] { sel.Delete(); });
    qcore::Step([&] { sel.MoveStartUntil("{", qword::wdBackward); });
    qcore::Step([&] { app->ActiveDocument().Fields().Add(sel.Range(), qword::wdFieldEmpty, std::nullopt, false); });
    qcore::Step([&] {
      sel.MoveStartUntil("{", qword::wdBackward);
      qword::Range brace = sel.Previous();
      brace.Delete();
    });
    qcore::Step([&] {
      const bool lone = sel.Text().find("symbol") != std::string::npos && sel.Fields().Count() <= 1;
      sel.Font().SetItalic(lone ? -1 : 0);
    });
    qcore::Step([&] {
      // An empty selection would make the search run on to the story's end.
      if (sel.Start() == sel.End()) return;
      qword::Find find = sel.Find();
      qcore::PrepareFind(find, " {2,}", true);
      find.Execute(qword::FindArgs{.replaceWith = std::string(" "), .replace = qword::wdReplaceAll});
    });
  }
  qcore::Step([&] { sel.Fields().ToggleShowCodes(); });
}

}  // namespace qformula
