#include "documents/batch_operations.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <regex>

#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/word/story.h"

namespace qdocs {

namespace {

// Window messages between shapes, so the dialog repaints on long documents.
void PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string Why(const qrt::RuntimeError& e) { return e.description(); }

// The kinds of value a property holds other than text.
enum class ValueKind { kText, kNumber, kDate, kYesNo };

ValueKind KindOfBuiltIn(const std::string& name) {
  if (name == "Revision Number") return ValueKind::kNumber;
  if (name == "Creation Date" || name == "Last Save Time" || name == "Last Print Date") return ValueKind::kDate;
  return ValueKind::kText;
}

// Whether text reads as a value of that kind, as the file stores it.
bool ReadsAs(ValueKind kind, const std::string& text) {
  static const std::regex number(R"(^[+-]?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?$)");
  static const std::regex date(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}(T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9]+)?)?(Z|[+-][0-9]{2}:[0-9]{2})?)?$)");
  switch (kind) {
    case ValueKind::kText: return true;
    case ValueKind::kNumber: return std::regex_match(text, number);
    case ValueKind::kDate: return std::regex_match(text, date);
    case ValueKind::kYesNo: return text == "true" || text == "false" || text == "1" || text == "0";
  }
  return false;
}

}  // namespace

namespace {

// The spans of the main text, field marks included, that hold the codes of
// fields showing their results. Word's find does not see them; a formula
// field's code holds switches, digits and font names ("\F(1,2)", "SYMBOL
// 112 \f "Symbol"") that replacing the same letters in the text would break.
std::vector<std::pair<int, int>> HiddenFieldCodes(const qword::Story& main) {
  std::vector<std::pair<int, int>> out;
  for (const qword::FieldSpan& f : qword::FindFields(main))
    if (!qword::FormatAt(main, f.begin).showCodes) out.emplace_back(f.begin, (f.separator >= 0 ? f.separator : f.end) + 1);
  return out;
}

// Replaces every occurrence of find in the main text outside the hidden
// field codes, each by the host's own replacement, which keeps the
// formatting of the characters replaced.
void ReplaceOutsideFieldCodes(qword::Doc doc, const std::string& find, const std::string& replacement) {
  std::vector<std::pair<int, int>> hidden = HiddenFieldCodes(doc.Data().main);
  int from = 0;
  for (;;) {
    const int end = doc.Content().End();
    if (from >= end) break;
    qword::Range found = doc.Range(from, end);
    qword::Find f = found.Find();
    qcore::PrepareFind(f, find);
    if (!f.Execute(qword::FindArgs{})) break;
    const int start = found.Start(), stop = found.End();
    const auto code = std::find_if(hidden.begin(), hidden.end(),
                                   [&](const std::pair<int, int>& c) { return start < c.second && c.first < stop; });
    if (code != hidden.end()) {
      // A match that starts in the code cannot end outside it.
      from = start >= code->first ? code->second : start + 1;
      continue;
    }
    qword::Range one = doc.Range(start, stop);
    qword::Find r = one.Find();
    qcore::PrepareFind(r, find);
    r.Replacement().SetText(replacement);
    r.Execute(qword::FindArgs{.replace = qword::wdReplaceOne});
    const int delta = (one.End() - start) - (stop - start);
    for (auto& [a, b] : hidden)
      if (a >= stop) a += delta, b += delta;
    from = one.End();  // the next search starts after what was put in
  }
}

}  // namespace

Problems ChangeFileContent(qword::Doc doc, const Pairs& pairs) {
  Problems problems;
  for (const auto& [find, replacement] : pairs) {
    if (find.empty()) continue;
    try {
      doc.Selection().WholeStory();
      ReplaceOutsideFieldCodes(doc, find, replacement);
    } catch (const qrt::RuntimeError& e) {
      problems.push_back("“" + find + "”: " + Why(e));
    }
  }
  return problems;
}

Problems ChangeFileInfo(qword::Doc doc, const Pairs& pairs) {
  Problems problems;
  auto change = [&](const std::string& name, const std::string& value, ValueKind kind,
                    const std::function<void(const std::string&)>& store) {
    if (value.empty()) return;
    const std::string now = ApplyPairs(value, pairs);
    if (now == value) return;
    if (!ReadsAs(kind, now)) {
      problems.push_back("属性“" + name + "”的新值“" + now + "”不是有效的" +
                         (kind == ValueKind::kDate ? "日期" : kind == ValueKind::kNumber ? "数字" : "是/否值") +
                         "，未修改");
      return;
    }
    try {
      store(now);
    } catch (const qrt::RuntimeError& e) {
      problems.push_back("属性“" + name + "”: " + Why(e));
    }
  };
  for (const auto& [name, value] : doc.Data().builtInProperties) {
    const std::string n = name;
    change(n, value, KindOfBuiltIn(n), [&](const std::string& v) { doc.SetBuiltInDocumentProperty(n, v); });
  }
  for (const qword::CustomProperty& p : doc.CustomDocumentProperties()) {
    const ValueKind kind = p.type == "number"  ? ValueKind::kNumber
                           : p.type == "date"  ? ValueKind::kDate
                           : p.type == "yesno" ? ValueKind::kYesNo
                                               : ValueKind::kText;
    change(p.name, p.value, kind, [&](const std::string& v) { doc.SetCustomDocumentProperty(p.name, v); });
  }
  return problems;
}

Problems DelBlankLine(qword::Doc doc) {
  Problems problems;
  // From the last paragraph back: a deletion never moves the paragraphs
  // still to be tested, so no neighbour is skipped.
  for (int i = doc.ParagraphsCount(); i >= 1; --i) {
    try {
      qword::Range r = doc.Paragraph(i);
      if (r.End() - r.Start() == 1 && doc.ParagraphsCount() > 1) r.Delete();
    } catch (const qrt::RuntimeError& e) {
      problems.push_back("第" + std::to_string(i) + "段: " + Why(e));
    }
  }
  return problems;
}

namespace {

// Deletes, from the last to the first, the hyperlinks whose type passes.
Problems DeleteLinks(qword::Doc doc, const std::function<bool(int type)>& wanted) {
  Problems problems;
  for (int i = doc.HyperlinksCount(); i >= 1; --i) {
    try {
      if (wanted(doc.HyperlinkType(i))) doc.DeleteHyperlink(i);
    } catch (const qrt::RuntimeError& e) {
      problems.push_back("超级链接" + std::to_string(i) + ": " + Why(e));
    }
  }
  return problems;
}

}  // namespace

Problems DelLinkInTxt(qword::Doc doc) {
  return DeleteLinks(doc, [](int type) { return type == qword::msoHyperlinkRange; });
}

Problems DelLinkInShape(qword::Doc doc) {
  return DeleteLinks(doc, [](int type) { return type != qword::msoHyperlinkRange; });
}

Problems DelPageHeaderFooter(qword::Doc doc) {
  Problems problems;
  try {
    doc.ClearPrimaryHeadersAndFooters();
  } catch (const qrt::RuntimeError& e) {
    problems.push_back(Why(e));
  }
  return problems;
}

Problems ScalePictures(qword::Doc doc, float ratio) {
  try {
    qword::InlineShapes inl = doc.InlineShapes();
    for (int i = 1; i <= inl.Count(); ++i) {
      qword::InlineShape s = inl.Item(i);
      if (s.Type() == qword::wdInlineShapePicture) {
        // Width first, then the height as it is then: both by the same
        // ratio, so the aspect is kept.
        s.SetWidth(s.Width() * ratio);
        s.SetHeight(s.Height() * ratio);
      }
      PumpMessages();
    }
    qword::Shapes shapes = doc.Shapes();
    const int c = shapes.Count();
    for (int i = 1; i <= c; ++i) {
      qword::ShapeItem s = shapes.Item(i);
      const float w = s.Width(), h = s.Height();
      s.SetWidth(w * ratio);
      s.SetHeight(h * ratio);
      PumpMessages();
    }
  } catch (const qrt::RuntimeError& e) {
    return {Why(e)};
  }
  return {};
}

Problems ScaleEquations(qword::Doc doc, float ratio) {
  try {
    qword::InlineShapes inl = doc.InlineShapes();
    for (int i = 1; i <= inl.Count(); ++i) {
      qword::InlineShape s = inl.Item(i);
      if (s.Type() == qword::wdInlineShapeEmbeddedOLEObject &&
          qrt::LCase(s.OLEClassType()).find("equation") != std::string::npos) {
        s.SetWidth(s.Width() * ratio);
        s.SetHeight(s.Height() * ratio);
      }
      PumpMessages();
    }
  } catch (const qrt::RuntimeError& e) {
    return {Why(e)};
  }
  return {};
}

Problems AlignFormulas(qword::Doc doc, bool clearPosition) {
  try {
    for (int i = 1; i <= doc.ParagraphsCount(); ++i) {
      if (clearPosition) doc.Paragraph(i).Font().SetPosition(0);
      doc.SetParagraphBaseLineAlignment(i, qword::wdBaselineAlignCenter);
    }
  } catch (const qrt::RuntimeError& e) {
    return {Why(e)};
  }
  return {};
}

}  // namespace qdocs
