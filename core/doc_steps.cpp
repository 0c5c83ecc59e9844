#include "core/doc_steps.h"

#include <optional>

#include "core/error_report.h"
#include "platform/runtime/failure.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qcore {

bool Step(const std::function<void()>& step) { return PendingError().RunStep(step); }

ScreenUpdatingOff::ScreenUpdatingOff(qword::Application& app) : app_(app) { app_.SetScreenUpdating(false); }
ScreenUpdatingOff::~ScreenUpdatingOff() { app_.SetScreenUpdating(true); }

std::string LiteralFindText(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '^') out += '^';
  }
  return out;
}

void PrepareFind(qword::Find& find, const std::string& text, bool wildcards) {
  find.ClearFormatting();
  find.Replacement().ClearFormatting();
  find.Replacement().SetText("");
  find.SetText(text);
  find.SetForward(true);
  find.SetWrap(qword::wdFindStop);
  find.SetMatchWildcards(wildcards);
  find.SetMatchCase(true);
  find.SetMatchByte(false);
  find.SetFormat(false);
}

namespace {

std::optional<qword::Range> TextRangeOf(const qword::Shapes& shapes, qword::StoryId story) {
  for (int i = 1; i <= shapes.Count(); ++i) {
    const qword::ShapeItem item = shapes.Item(i);
    if (item.Id() == story) return item.TextFrame().TextRange();
    std::optional<qword::Range> inner;
    if (item.Type() == qword::msoGroup) inner = TextRangeOf(item.GroupItems(), story);
    if (item.Type() == qword::msoCanvas) inner = TextRangeOf(item.CanvasItems(), story);
    if (inner) return inner;
  }
  return std::nullopt;
}

}  // namespace

qword::Range StoryRange(qword::Doc doc, qword::StoryId story, int start, int end) {
  if (story == qword::kMainStory) return doc.Range(start, end);
  std::optional<qword::Range> r = TextRangeOf(doc.Shapes(), story);
  if (!r) qrt::Raise(qword::kErrNoSuchItem, "The object has been deleted.");
  r->SetRange(start, end);
  return *r;
}

std::u32string HalfWidth(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    else if (c == 0x3000) c = U' ';
  }
  return out;
}

std::string HalfWidthText(std::string_view text) { return qword::ToUtf8(HalfWidth(qword::FromUtf8(text))); }

}  // namespace qcore
