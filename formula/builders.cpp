#include "formula/builders.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/preferences.h"
#include "core/word_connection.h"
#include "formula/gs_command.h"
#include "formula/insert.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

int Length(const std::string& utf8) { return static_cast<int>(qword::FromUtf8(utf8).size()); }

// Builds a field around text that stays where it is: skeleton text goes in
// before and after and between the pieces, then the whole becomes the field's
// code, so the pieces keep their formatting and any fields inside them.
// Characters the code must lose (the "/" between two pieces) go only once the
// field stands; a failure before that takes every change back.
class FieldBuilder {
 public:
  FieldBuilder(qword::Doc doc, qword::StoryId story, int start, int end)
      : doc_(doc), story_(story), start_(start), end_(end) {}

  // Text before the character at an original position; at equal positions in
  // the order given.
  void Insert(int at, std::string text) { inserts_.push_back({at, std::move(text), static_cast<int>(inserts_.size())}); }
  void Remove(int start, int end) { removals_.push_back({start, end}); }
  void Italic(int start, int end) { formats_.push_back({start, end, 0, true}); }
  void Smaller(int start, int end, float points) { formats_.push_back({start, end, points, false}); }

  // The new field; nullopt when it could not be made (the failure is told
  // with tag and the document is as before).
  std::optional<qword::Field> Build(const std::string& tag) {
    std::vector<std::function<void()>> undo;
    try {
      for (const Format& f : formats_) Apply(f, undo);
      std::vector<Edit> order = inserts_;
      // From the back, so the original positions of what is still to come stay
      // right; at one position the later text goes in first.
      std::sort(order.begin(), order.end(),
                [](const Edit& a, const Edit& b) { return a.at != b.at ? a.at > b.at : a.order > b.order; });
      int added = 0;
      for (const Edit& e : order) {
        qword::Range r = At(e.at, e.at);
        r.SetText(e.text);
        added += r.End() - r.Start();
        undo.push_back([r]() mutable { r.Delete(); });
      }
      qword::Range whole = At(start_, end_ + added);
      qword::Field field = doc_.Fields().Add(whole, qword::wdFieldEmpty, std::nullopt, false);
      undo.clear();
      // The field's begin mark stands before everything that was inserted.
      std::vector<std::pair<int, int>> gone = removals_;
      std::sort(gone.begin(), gone.end(), std::greater<>());
      for (const auto& [a, b] : gone) {
        qcore::Step([&, a = a, b = b] { At(Shift(a, true) + 1, Shift(b, false) + 1).Delete(); });
      }
      return field;
    } catch (const qrt::RuntimeError& e) {
      for (auto it = undo.rbegin(); it != undo.rend(); ++it) qcore::Step(*it);
      qcore::ReportError(e, qcore::LineText(tag, 0));
      return std::nullopt;
    }
  }

 private:
  struct Edit {
    int at;
    std::string text;
    int order;
  };
  struct Format {
    int start;
    int end;
    float smaller;
    bool italic;
  };

  // Where an original position stands after the insertions: text inserted at
  // a piece's first character comes before it, text at the position after its
  // last character does not.
  int Shift(int p, bool first) const {
    int s = p;
    for (const Edit& e : inserts_)
      if (first ? e.at <= p : e.at < p) s += Length(e.text);
    return s;
  }

  void Apply(const Format& f, std::vector<std::function<void()>>& undo) {
    for (int p = f.start; p < f.end; ++p) {
      qword::Range c = At(p, p + 1);
      qword::Font font = c.Font();
      const float size = font.Size();
      const int italic = font.Italic();
      undo.push_back([c, size, italic]() mutable {
        c.Font().SetSize(size);
        c.Font().SetItalic(italic);
      });
      if (f.italic) font.SetItalic(-1);
      if (f.smaller > 0) font.SetSize(std::max(1.0f, size - f.smaller));
    }
  }

  qword::Range At(int start, int end) const { return qcore::StoryRange(doc_, story_, start, end); }

  qword::Doc doc_;
  qword::StoryId story_;
  int start_;
  int end_;
  std::vector<Edit> inserts_;
  std::vector<std::pair<int, int>> removals_;
  std::vector<Format> formats_;
};

// A paragraph mark never enters a formula.
void DropFinalParagraphMark(qword::Selection& sel) {
  const std::string text = sel.Text();
  if (!text.empty() && text.back() == '\r') sel.MoveLeft(qword::wdCharacter, 1, qword::wdExtend);
}

// The first "/" inside [start, end): its start and end, or nullopt.
std::optional<std::pair<int, int>> FindSlash(qword::Doc doc, qword::StoryId story, int start, int end) {
  qword::Range r = qcore::StoryRange(doc, story, start, end);
  qword::Find find = r.Find();
  qcore::PrepareFind(find, "/");
  if (!find.Execute()) return std::nullopt;
  return std::make_pair(r.Start(), r.End());
}

void PlaceAfter(qword::Doc doc, qword::Field& field) {
  const qword::Range all = field.All();
  qcore::StoryRange(doc, all.Story(), all.End(), all.End()).Select();
}

std::optional<std::string> Ask(const std::string& prompt) {
  std::optional<std::string> answer = qui::CurrentPrompter().InputBox(prompt, qui::kDefaultTitle, "");
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

void Show(const std::function<void()>& dialog) {
  if (dialog) dialog();
}

// Arc and vector differ only in their texts and in the letters' italics.
struct SignKind {
  const char* prompt;
  const char* sign;
  bool trimTyped;
  const char* skeleton;
  const char* entry;
  bool italic;
  const char* tag;
};
constexpr SignKind kArc{"请输入需要添加弧符号的字母：", "⌒", true, "EQ \\o\\ac (", "hu_top", false, "MakeArcField"};
constexpr SignKind kVector{"请输入需要添加向量符号的字母：", "→", false, "EQ \\o \\ac (", "xiangliang", true,
                           "MakeVectorField"};

std::string SignCode(const SignKind& kind, const std::string& letters) {
  return std::string("EQ \\o\\ac(\\S\\UP7(") + kind.sign + ")," + letters + ")";
}

void MakeSignField(const SignKind& kind) {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  if (sel.Range().End() - sel.Range().Start() < 1) {
    const std::optional<std::string> answer = Ask(kind.prompt);
    if (!answer) return;
    qcore::ScreenUpdatingOff screen(app);
    const std::string t = qcore::HalfWidthText(*answer);
    InsertEqField(SignCode(kind, kind.trimTyped ? qrt::Trim(t) : t));
  } else {
    DropFinalParagraphMark(sel);
    qcore::ScreenUpdatingOff screen(app);
    qword::Range r = sel.Range();
    qword::Doc doc = app.ActiveDocument();
    if (r.Fields().Count() >= 1) {
      FieldBuilder b(doc, r.Story(), r.Start(), r.End());
      b.Insert(r.Start(), std::string(kind.skeleton) + ",");
      b.Insert(r.End(), ")");
      if (kind.italic) b.Italic(r.Start(), r.End());
      std::optional<qword::Field> field = b.Build(kind.tag);
      if (field) {
        // The sign comes from the product's template; without the entry the
        // field holds the letters alone.
        const int at = field->Code().Start() + Length(kind.skeleton);
        qcore::Step([&] { app.AutoTextEntry(kind.entry).Insert(qcore::StoryRange(doc, r.Story(), at, at), true); });
        PlaceAfter(doc, *field);
      }
    } else {
      InsertEqField(SignCode(kind, qrt::Trim(qcore::HalfWidthText(r.Text()))));
    }
  }
  qcore::exitQuorblex();
}

std::string SystemText(const std::string& given) {
  const std::u32string t = qword::FromUtf8(given);
  if (qrt::LCase(qword::ToUtf8(t.substr(0, 4))) == "fcz(") return given;
  return "fcz(" + qrt::Trim(given) + ")";
}

void InsertSystem(const std::string& text) {
  if (qcore::Prefs().blMathType) {
    InsertMathTypeFormula(text);
  } else {
    InsertEqFormula(text);
  }
}

}  // namespace

BuilderDialogs& Dialogs() {
  static BuilderDialogs dialogs;
  return dialogs;
}

void MakeFractionField() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  qword::Doc doc = app.ActiveDocument();
  {
    qcore::ScreenUpdatingOff screen(app);
    if (sel.End() - sel.Start() < 3) {
      app.SetScreenUpdating(true);
      Show(Dialogs().showFraction);
      return;
    }
    if (sel.Text().find(';') != std::string::npos) {
      ConvertSelectionToFormula();
      return;
    }
    DropFinalParagraphMark(sel);
    const int start = sel.Start();
    const int end = sel.End();
    const qword::StoryId story = sel.Range().Story();
    const auto slash = FindSlash(doc, story, start, end);
    if (!slash) {
      qui::CurrentPrompter().MsgBox("没有“/”符号，不能区分分子和分母，请重新选择！", qui::kOKOnly);
      app.SetScreenUpdating(true);
      qcore::exitQuorblex();
      return;
    }
    FieldBuilder b(doc, story, start, end);
    b.Insert(start, "EQ \\F(");
    b.Insert(slash->second, ",");
    b.Remove(slash->first, slash->second);
    b.Insert(end, ")");
    if (std::optional<qword::Field> field = b.Build("MakeFractionField")) PlaceAfter(doc, *field);
  }
  qcore::exitQuorblex();
}

void MakeRadicalField() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  qword::Doc doc = app.ActiveDocument();
  {
    qcore::ScreenUpdatingOff screen(app);
    if (sel.End() - sel.Start() < 1) {
      app.SetScreenUpdating(true);
      Show(Dialogs().showRadical);
      return;
    }
    DropFinalParagraphMark(sel);
    const int start = sel.Start();
    const int end = sel.End();
    const qword::StoryId story = sel.Range().Story();
    FieldBuilder b(doc, story, start, end);
    if (const auto slash = FindSlash(doc, story, start, end)) {
      b.Insert(start, "EQ \\r(");
      b.Smaller(start, slash->first, 3);
      b.Insert(slash->second, ",");
      b.Remove(slash->first, slash->second);
    } else {
      b.Insert(start, "EQ \\r(,");
    }
    b.Insert(end, ")");
    if (std::optional<qword::Field> field = b.Build("MakeRadicalField")) PlaceAfter(doc, *field);
  }
  qcore::exitQuorblex();
}

void MakeArcField() { MakeSignField(kArc); }
void MakeVectorField() { MakeSignField(kVector); }

void MakeEquationSystemField() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  qword::Doc doc = app.ActiveDocument();
  if (sel.Range().End() - sel.Range().Start() < 3) {
    const std::optional<std::string> answer = Ask("请输入方程组的各方程，方程之间用“，”隔开：");
    if (!answer) return;
    qcore::ScreenUpdatingOff screen(app);
    InsertSystem(SystemText(qcore::HalfWidthText(*answer)));
  } else {
    DropFinalParagraphMark(sel);
    qcore::ScreenUpdatingOff screen(app);
    qword::Range r = sel.Range();
    if (r.Fields().Count() == 0) {
      ScriptFormattingToMarkup(r);
      InsertSystem(SystemText(qrt::Trim(qcore::HalfWidthText(r.Text()))));
    } else {
      const int start = r.Start();
      const int end = r.End();
      const std::u32string original = qword::FromUtf8(r.Text());
      const std::u32string t = qword::FromUtf8(qcore::HalfWidthText(r.Text()));
      // Commas inside the code or result of a field belong to that field.
      std::vector<int> commas;
      int depth = 0;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == qword::kFieldBegin) ++depth;
        if (t[i] == qword::kFieldEnd) --depth;
        if (t[i] == U',' && depth == 0) commas.push_back(static_cast<int>(i));
      }
      if (commas.empty()) {
        qui::CurrentPrompter().MsgBox("没有“,”符号，不能区各个方程，请重新选择！", qui::kOKOnly);
        app.SetScreenUpdating(true);
        qcore::exitQuorblex();
        return;
      }
      FieldBuilder b(doc, r.Story(), start, end);
      b.Insert(start, "EQ \\B\\lc\\{(\\a\\al(");
      for (int c : commas) {
        if (original[static_cast<std::size_t>(c)] == U',') continue;
        // A full-width comma separates the lines as "," does in the code.
        b.Insert(start + c + 1, ",");
        b.Remove(start + c, start + c + 1);
      }
      b.Insert(end, "))");
      if (std::optional<qword::Field> field = b.Build("MakeEquationSystemField")) PlaceAfter(doc, *field);
    }
  }
  qcore::exitQuorblex();
}

void MakeRecurringDecimal() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  std::string s = qrt::Trim(sel.Text());
  if (!s.empty() && s.back() == '\r') s.pop_back();
  const auto slash = s.find('/');
  if (slash == std::string::npos) {
    qui::CurrentPrompter().MsgBox(
        "没有\"/\"符号,无法确定循环小数部分,请确认您用\"/\"标识出了循环小数部分", qui::kOKOnly);
    return;
  }
  if (s.find('.') == std::string::npos &&
      qui::CurrentPrompter().MsgBox("您选择的小数没有小数点,您还是要生成循环小数吗?", qui::kOKCancel) == qui::kCancel) {
    return;
  }
  const std::string head = s.substr(0, slash);
  const std::u32string repetend = qword::FromUtf8(s.substr(slash + 1));
  if (repetend.empty()) {
    qui::CurrentPrompter().MsgBox("没有循环小数部分,程序退出", qui::kOKOnly);
    return;
  }
  auto dotted = [](char32_t d) { return "\\o(\\s\\up 3(˙)," + qword::ToUtf8(std::u32string(1, d)) + ")"; };
  std::string code = "eq " + head;
  if (repetend.size() <= 2) {
    for (char32_t d : repetend) code += dotted(d);
  } else {
    code += dotted(repetend.front());
    code += qword::ToUtf8(repetend.substr(1, repetend.size() - 2));
    code += dotted(repetend.back());
  }
  // The paragraph mark stays where it is, outside the field.
  DropFinalParagraphMark(sel);
  // The field takes the selection's place in one step: the selected text goes
  // only together with the field's arrival.
  qword::Field field = app.ActiveDocument().Fields().Add(sel.Range(), qword::wdFieldEmpty, code, false);
  field.All().Font().SetName("宋体");
  field.SetShowCodes(false);
  PlaceAfter(app.ActiveDocument(), field);
  qcore::exitQuorblex();
}

void ConvertPermutationCombination() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  if (sel.Range().End() - sel.Start() < 3) {
    Show(Dialogs().showPermutation);
    return;
  }
  qcore::Step([&] { DropFinalParagraphMark(sel); });
  qcore::Step([&] { InsertEqFormula(sel.Text()); });
  qcore::exitQuorblex();
}

}  // namespace qformula
