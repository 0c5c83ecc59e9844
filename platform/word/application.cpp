// The application: documents, templates and AutoText, the clipboard,
// AutoCorrect, key bindings, command bars, add-ins and macros.
#include <algorithm>
#include <utility>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/word/equations.h"
#include "platform/word/host_document.h"
#include "platform/word/layout.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

namespace {

size_t Idx(int i) { return static_cast<size_t>(i); }

[[noreturn]] void NoSuchItem() { qrt::Raise(kErrNoSuchItem, "The requested member of the collection does not exist."); }

// Pastes rich text at the span (replacing it): its text with formatting and
// its shapes, anchored where they were relative to the text, with new ids
// and names unique in the document. Returns the ids of the pasted shapes.
std::vector<int> PasteRich(OpenDocument& doc, RangeSpan& span, const RichText& rich) {
  EraseAt(doc, span.story, span.start, span.end);
  const int at = InsertionPoint(doc, span.story, span.start);
  const int n = InsertFragmentAt(doc, span.story, at, rich.story);
  span.start = at;
  span.end = at + n;
  int base = at;
  if (span.story != kMainStory) {
    ShapeLocation l = Locate(doc.data, span.story);
    while (l.parent != nullptr) l = Locate(doc.data, l.parent->id);
    base = l.shape != nullptr ? l.shape->anchor : 0;
  }
  std::vector<int> ids;
  for (Shape s : rich.shapes) {
    Renumber(doc.data, s);
    std::function<void(Shape&)> rename = [&](Shape& x) {
      x.name = UniqueName(doc, x.name.empty() ? "Shape " + std::to_string(x.id) : x.name, x.id);
      for (Shape& c : x.children) rename(c);
    };
    // Names are made unique against the document and the shapes pasted so far.
    rename(s);
    s.anchor = span.story == kMainStory ? base + std::clamp(s.anchor, 0, n) : base;
    // A group's or canvas's items share the anchor of the shape on top.
    std::function<void(Shape&)> anchor = [&](Shape& x) {
      for (Shape& c : x.children) {
        c.anchor = s.anchor;
        anchor(c);
      }
    };
    anchor(s);
    ids.push_back(s.id);
    doc.data.shapes.push_back(std::move(s));
  }
  doc.data.saved = false;
  return ids;
}

// The formatted content of a span, whole fields and anchored shapes included.
RichText RichOf(OpenDocument& doc, RangeSpan s) {
  RichText r;
  ExpandToWholeFields(StoryOf(doc, s.story), s.start, s.end);
  r.story = Slice(StoryOf(doc, s.story), s.start, s.end);
  if (s.story == kMainStory) {
    for (const Shape& sh : doc.data.shapes) {
      if (sh.anchor >= s.start && sh.anchor < s.end) {
        Shape c = sh;
        c.anchor -= s.start;
        r.shapes.push_back(std::move(c));
      }
    }
  }
  return r;
}

RichText CopyRich(OpenDocument& doc) {
  RichText r;
  r.story.formats = {CharFormat{}};
  const SelectionState& st = doc.data.selection;
  if (!st.shapes.empty()) {
    for (const std::string& name : st.shapes) {
      ShapeLocation l = LocateByName(doc.data, name);
      if (l.shape == nullptr) continue;
      Shape s = *l.shape;
      s.anchor = 0;
      r.shapes.push_back(std::move(s));
    }
    return r;
  }
  return RichOf(doc, *doc.sel);
}

}  // namespace

// ---- Selection: clipboard ---------------------------------------------------------

void Selection::Copy() {
  OpenDocument& doc = *doc_;
  HostState& h = doc.app->State();
  // A copy that fails empties the clipboard: the paste that follows it then
  // fails too, instead of pasting what an earlier copy left there.
  h.clipboard = RichText{};
  h.clipboardFilled = false;
  if (doc.data.selection.shapes.empty() && doc.sel->start == doc.sel->end) {
    qrt::Raise(4605, "This method or property is not available because no text is selected.");
  }
  RichText copied = CopyRich(doc);
  if (copied.story.text.empty() && copied.shapes.empty()) {
    qrt::Raise(4605, "This method or property is not available because the selected shapes no longer exist.");
  }
  h.clipboard = std::move(copied);
  h.clipboardFilled = true;
}

void Selection::Cut() {
  Copy();
  Delete();
}

void Selection::Paste() {
  OpenDocument& doc = *doc_;
  HostState& h = doc.app->State();
  if (!h.clipboardFilled) {
    qrt::Raise(4605, "This method or property is not available because the Clipboard is empty or not valid.");
  }
  if (!doc.data.selection.shapes.empty()) {
    // Pasting over selected shapes puts the content at their anchor.
    const int a = DefaultAnchor(doc);
    doc.sel->story = kMainStory;
    doc.sel->start = doc.sel->end = a;
    doc.data.selection.shapes.clear();
  }
  RangeSpan& s = *doc.sel;
  const std::vector<int> ids = PasteRich(doc, s, h.clipboard);
  if (h.clipboard.story.text.empty() && !ids.empty()) {
    // Pasted floating shapes come selected.
    doc.data.selection.shapes.clear();
    for (int id : ids) doc.data.selection.shapes.push_back(ShapeData(doc, id).name);
  } else {
    s.start = s.end;
  }
}

// ---- Doc ----------------------------------------------------------------------------

std::string Doc::Name() const { return doc_->data.name; }
std::string Doc::FullName() const { return doc_->data.fullName.empty() ? doc_->data.name : doc_->data.fullName; }
qword::Range Doc::Range(int start, int end) const {
  return qword::Range(doc_, MakeSpan(*doc_, kMainStory, start, end));
}
qword::Range Doc::Content() const { return Range(0, StoryLength(*doc_, kMainStory)); }
qword::Shapes Doc::Shapes() const { return qword::Shapes(doc_, 0); }
qword::InlineShapes Doc::InlineShapes() const { return qword::InlineShapes(doc_, nullptr); }
qword::Fields Doc::Fields() const { return qword::Fields(doc_, nullptr); }
qword::Selection Doc::Selection() const { return qword::Selection(doc_); }

qword::Range Doc::BookmarkRange(const std::string& name) const {
  if (name == "\\Page") {
    const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc_->data);
    const StoryLayout& l = *shared;
    int anchor = doc_->sel->start;
    if (doc_->sel->story != kMainStory || !doc_->data.selection.shapes.empty()) anchor = DefaultAnchor(*doc_);
    const LayoutLine* at = LineAt(l, anchor);
    const int page = at != nullptr ? at->page : 1;
    int start = -1;
    int end = 0;
    for (const LayoutLine& line : l.lines) {
      if (line.page != page) continue;
      if (start < 0) start = line.start;
      end = line.end;
    }
    return Range(std::max(start, 0), end);
  }
  auto it = doc_->data.bookmarks.find(name);
  if (it == doc_->data.bookmarks.end()) NoSuchItem();
  const Bookmark& b = it->second;
  return qword::Range(doc_, MakeSpan(*doc_, b.story, b.start, b.end));
}
bool Doc::BookmarkExists(const std::string& name) const {
  return name == "\\Page" || doc_->data.bookmarks.count(name) > 0;
}
void Doc::AddBookmark(const std::string& name, const qword::Range& range) {
  if (range.doc_ != doc_) qrt::Raise(qrt::kErrInvalidCall, "The range is not in this document.");
  doc_->data.bookmarks[name] = Bookmark{range.Story(), range.Start(), range.End()};
  doc_->data.saved = false;
}
int Doc::ParagraphsCount() const { return static_cast<int>(doc_->data.main.paragraphs.size()); }
qword::Range Doc::Paragraph(int index) const {
  const std::u32string& t = doc_->data.main.text;
  int start = 0;
  int k = 1;
  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    if (t[Idx(i)] == kParagraphMark) {
      if (k == index) return Range(start, i + 1);
      ++k;
      start = i + 1;
    }
  }
  NoSuchItem();
}
qword::PageSetup& Doc::PageSetup() const { return doc_->data.pageSetup; }
bool Doc::SnapToGrid() const { return doc_->data.options.snapToGrid; }
void Doc::SetSnapToGrid(bool v) { doc_->data.options.snapToGrid = v; }
bool Doc::SnapToShapes() const { return doc_->data.options.snapToShapes; }
void Doc::SetSnapToShapes(bool v) { doc_->data.options.snapToShapes = v; }
bool Doc::EmbedTrueTypeFonts() const { return doc_->data.options.embedTrueTypeFonts; }
void Doc::SetEmbedTrueTypeFonts(bool v) { doc_->data.options.embedTrueTypeFonts = v; }
bool Doc::SaveSubsetFonts() const { return doc_->data.options.saveSubsetFonts; }
void Doc::SetSaveSubsetFonts(bool v) { doc_->data.options.saveSubsetFonts = v; }
bool Doc::DoNotEmbedSystemFonts() const { return doc_->data.options.doNotEmbedSystemFonts; }
void Doc::SetDoNotEmbedSystemFonts(bool v) { doc_->data.options.doNotEmbedSystemFonts = v; }
bool Doc::Saved() const { return doc_->data.saved; }
void Doc::SetSaved(bool v) { doc_->data.saved = v; }
std::string Doc::AttachedTemplate() const {
  return doc_->data.attachedTemplate.empty() ? app_->State().normalTemplate : doc_->data.attachedTemplate;
}
void Doc::SetAttachedTemplate(const std::string& path) {
  doc_->data.attachedTemplate = path;
  doc_->data.saved = false;
}
std::string Doc::BuiltInDocumentProperty(const std::string& name) const {
  auto it = doc_->data.builtInProperties.find(name);
  return it == doc_->data.builtInProperties.end() ? std::string() : it->second;
}
void Doc::SetBuiltInDocumentProperty(const std::string& name, const std::string& value) {
  doc_->data.builtInProperties[name] = value;
  doc_->data.saved = false;
}
int Doc::PagesCount() const { return SharedLayout(doc_->data)->pages; }
PointF Doc::PageSize(int index) const {
  if (index < 1 || index > PagesCount()) NoSuchItem();
  return {doc_->data.pageSetup.pageWidth, doc_->data.pageSetup.pageHeight};
}
void Doc::Activate() { app_->active_ = doc_; }
Document& Doc::Data() const {
  SelectionState& st = doc_->data.selection;
  st.story = doc_->sel->story;
  st.start = doc_->sel->start;
  st.end = doc_->sel->end;
  // Whoever holds the data may rename shapes behind the model's back.
  doc_->namesKnown = false;
  doc_->fields.clear();
  return doc_->data;
}
bool Doc::ShapeNameTaken(const std::string& name) const { return qword::ShapeNameTaken(*doc_, name); }

// ---- AutoText -------------------------------------------------------------------------

const qword::AutoTextEntry& AutoTextItem::Entry() const {
  const Document& t = app_->Template(template_);
  for (const qword::AutoTextEntry& e : t.autoTextEntries) {
    if (e.name == name_) return e;
  }
  NoSuchItem();
}
std::string AutoTextItem::Value() const {
  std::u32string t;
  for (char32_t c : Entry().value.story.text) {
    if (c != kFieldBegin && c != kFieldSeparator && c != kFieldEnd && c != kInlineObject) t.push_back(c);
  }
  return ToUtf8(t);
}
Range AutoTextItem::Insert(const Range& where, bool richText) const {
  if (!where.IsValid()) qrt::Raise(qrt::kErrObjectVariableNotSet);
  OpenDocument& doc = *where.doc_;
  RangeSpan& span = *where.span_;
  if (richText) {
    const RichText rich = Entry().value;  // a copy: the template may change meanwhile
    PasteRich(doc, span, rich);
  } else {
    const std::string plain = Value();
    EraseAt(doc, span.story, span.start, span.end);
    const int at = InsertionPoint(doc, span.story, span.start);
    const int n = InsertAt(doc, span.story, at, FromUtf8(plain), InheritedFormat(StoryOf(doc, span.story), at));
    span.start = at;
    span.end = at + n;
  }
  return Range(&doc, MakeSpan(doc, span.story, span.start, span.end));
}
void AutoTextItem::Delete() {
  Entry();
  auto& v = app_->templates_[template_].autoTextEntries;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const qword::AutoTextEntry& e) { return e.name == name_; }),
          v.end());
}

// ---- AutoCorrect ------------------------------------------------------------------------

bool AutoCorrect::CorrectSentenceCaps() const { return s_->autoCorrect.correctSentenceCaps; }
void AutoCorrect::SetCorrectSentenceCaps(bool v) { s_->autoCorrect.correctSentenceCaps = v; }
bool AutoCorrect::ReplaceText() const { return s_->autoCorrect.replaceText; }
void AutoCorrect::SetReplaceText(bool v) { s_->autoCorrect.replaceText = v; }
int AutoCorrect::EntriesCount() const { return static_cast<int>(s_->autoCorrect.entries.size()); }
const AutoCorrectEntry& AutoCorrect::Entry(int index) const {
  if (index < 1 || index > EntriesCount()) NoSuchItem();
  return s_->autoCorrect.entries[Idx(index - 1)];
}
const AutoCorrectEntry* AutoCorrect::Find(const std::string& name) const {
  for (const AutoCorrectEntry& e : s_->autoCorrect.entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}
namespace {
void Store(HostState& s, AutoCorrectEntry entry) {
  if (entry.name.empty()) qrt::Raise(qrt::kErrInvalidCall, "An AutoCorrect entry needs a name.");
  for (AutoCorrectEntry& e : s.autoCorrect.entries) {
    if (e.name == entry.name) {
      e = std::move(entry);
      return;
    }
  }
  s.autoCorrect.entries.push_back(std::move(entry));
}
}  // namespace
void AutoCorrect::Add(const std::string& name, const std::string& value) {
  AutoCorrectEntry e;
  e.name = name;
  e.value = value;
  Store(*s_, std::move(e));
}
void AutoCorrect::AddRichText(const std::string& name, const Range& range) {
  if (!range.IsValid()) qrt::Raise(qrt::kErrObjectVariableNotSet);
  AutoCorrectEntry e;
  e.name = name;
  e.value = range.Text();
  e.richText = true;
  e.rich = RichOf(*range.doc_, *range.span_);
  Store(*s_, std::move(e));
}
Range AutoCorrect::Apply(const std::string& name, const Range& where) {
  if (!where.IsValid()) qrt::Raise(qrt::kErrObjectVariableNotSet);
  const AutoCorrectEntry* found = Find(name);
  if (found == nullptr) NoSuchItem();
  const AutoCorrectEntry entry = *found;  // the state may change meanwhile
  OpenDocument& doc = *where.doc_;
  RangeSpan& span = *where.span_;
  if (entry.richText) {
    PasteRich(doc, span, entry.rich);
  } else {
    // The replacement types with the formatting of the text it replaces.
    const int from = ClampPosition(doc, span.story, span.start);
    const CharFormat format = span.end > from ? FormatAt(StoryOf(doc, span.story), from)
                                              : InheritedFormat(StoryOf(doc, span.story), from);
    EraseAt(doc, span.story, span.start, span.end);
    const int at = InsertionPoint(doc, span.story, span.start);
    const int n = InsertAt(doc, span.story, at, FromUtf8(entry.value), format);
    span.start = at;
    span.end = at + n;
    doc.data.saved = false;
  }
  return Range(&doc, MakeSpan(doc, span.story, span.start, span.end));
}
void AutoCorrect::Delete(const std::string& name) {
  auto& v = s_->autoCorrect.entries;
  const auto it = std::find_if(v.begin(), v.end(), [&](const AutoCorrectEntry& e) { return e.name == name; });
  if (it == v.end()) NoSuchItem();
  v.erase(it);
}

// ---- Application --------------------------------------------------------------------------

std::vector<CommandBar> BuiltInCommandBars() {
  std::vector<CommandBar> bars;
  CommandBar standard;
  standard.name = "Standard";
  standard.visible = true;
  standard.position = msoBarTop;
  bars.push_back(standard);
  CommandBar formatting;
  formatting.name = "Formatting";
  formatting.visible = true;
  formatting.position = msoBarTop;
  bars.push_back(formatting);
  CommandBar drawing;
  drawing.name = "Drawing";
  drawing.visible = true;
  drawing.position = msoBarBottom;
  bars.push_back(drawing);
  // The shortcut menu of a selected curve; closing its path fills it.
  CommandBar curve;
  curve.name = "Curve";
  curve.visible = false;
  curve.position = msoBarPopup;
  curve.controls.push_back(CommandBarControl{"关闭路径(&C)", true, "ClosePath"});
  bars.push_back(curve);
  return bars;
}

Application::Application() : Application(HostState{}) {}

Application::Application(HostState state) : state_(std::move(state)) {
  for (CommandBar& b : BuiltInCommandBars()) {
    if (!HasCommandBar(b.name)) state_.commandBars.push_back(std::move(b));
  }
}

Application::~Application() = default;

OpenDocument* Application::Active() const {
  if (active_ == nullptr) qrt::Raise(4248, "This command is not available because no document is open.");
  return active_;
}

int Application::DocumentsCount() const { return static_cast<int>(docs_.size()); }
Doc Application::Documents(int index) {
  if (index < 1 || index > DocumentsCount()) NoSuchItem();
  return Doc(this, docs_[Idx(index - 1)].get());
}
Doc Application::Documents(const std::string& name) {
  for (auto& d : docs_) {
    if (d->data.name == name || (!d->data.fullName.empty() && d->data.fullName == name)) return Doc(this, d.get());
  }
  NoSuchItem();
}

Doc Application::OpenDocumentData(Document document) {
  auto d = std::make_unique<OpenDocument>();
  d->data = std::move(document);
  d->app = this;
  if (d->data.main.text.empty()) d->data.main = NewStory();
  const SelectionState& st = d->data.selection;
  StoryId story = st.story;
  if (story != kMainStory && Locate(d->data, story).shape == nullptr) story = kMainStory;
  d->sel = std::make_shared<RangeSpan>();
  d->sel->story = story;
  const int len = StoryLength(*d, story);
  d->sel->start = std::clamp(std::min(st.start, st.end), 0, len);
  d->sel->end = std::clamp(std::max(st.start, st.end), 0, len);
  d->ranges.push_back(d->sel);
  int maxId = 0;
  std::function<void(const std::vector<Shape>&)> scan = [&](const std::vector<Shape>& v) {
    for (const Shape& s : v) {
      maxId = std::max(maxId, s.id);
      scan(s.children);
    }
  };
  scan(d->data.shapes);
  d->data.nextShapeId = std::max(d->data.nextShapeId, maxId + 1);
  active_ = d.get();
  docs_.push_back(std::move(d));
  return Doc(this, active_);
}

std::vector<TextEdit> Application::TakeEdits(const Doc& doc) {
  if (doc.doc_ == nullptr) return {};
  return std::exchange(doc.doc_->edits, {});
}

void Application::ReplaceDocumentData(const Doc& doc, Document fresh, const std::optional<std::vector<TextEdit>>& edits) {
  OpenDocument& d = *doc.doc_;
  // Live ranges follow the other processes' edits; the selection is theirs
  // too (the live one, as the session keeps it).
  auto& v = d.ranges;
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::weak_ptr<RangeSpan>& w) { return w.expired(); }), v.end());
  for (auto& w : v) {
    auto span = w.lock();
    if (!span || span == d.sel) continue;
    if (!edits) span->story = kLostStory;
    else CarrySpan(*edits, *span);
  }
  d.pending.reset();
  d.edits.clear();
  d.namesKnown = false;
  d.fields.clear();
  d.data = std::move(fresh);
  if (d.data.main.text.empty()) d.data.main = NewStory();
  const SelectionState& st = d.data.selection;
  StoryId story = st.story;
  if (story != kMainStory && Locate(d.data, story).shape == nullptr) story = kMainStory;
  const int len = StoryLength(d, story);
  d.sel->story = story;
  d.sel->start = std::clamp(std::min(st.start, st.end), 0, len);
  d.sel->end = std::clamp(std::max(st.start, st.end), 0, len);
}

Doc Application::AddDocument(const std::string& templatePath) {
  Document doc;
  const std::string path = templatePath.empty() ? state_.normalTemplate : templatePath;
  if (!path.empty() && (loader_ || templates_.count(path) > 0)) {
    // A new document starts as a copy of its template's content.
    const Document& t = Template(path);
    doc.main = t.main;
    doc.shapes = t.shapes;
    doc.nextShapeId = t.nextShapeId;
    doc.bookmarks = t.bookmarks;
    doc.pageSetup = t.pageSetup;
    doc.options = t.options;
    doc.otherParts = t.otherParts;
    doc.rawNamespaces = t.rawNamespaces;
    doc.rawIgnorable = t.rawIgnorable;
  } else if (!templatePath.empty()) {
    qrt::Raise(qrt::kErrFileNotFound, "The template cannot be found: " + templatePath);
  }
  doc.main = doc.main.text.empty() ? NewStory() : doc.main;
  doc.attachedTemplate = path;
  doc.name = "文档" + std::to_string(++newDocumentNumber_);
  doc.saved = true;
  return OpenDocumentData(std::move(doc));
}

void Application::CloseDocument(const Doc& doc) {
  for (auto it = docs_.begin(); it != docs_.end(); ++it) {
    if (it->get() == doc.doc_) {
      const bool wasActive = active_ == it->get();
      closed_.push_back(std::move(*it));
      docs_.erase(it);
      if (wasActive) active_ = docs_.empty() ? nullptr : docs_.back().get();
      return;
    }
  }
  NoSuchItem();
}

Doc Application::ActiveDocument() { return Doc(this, Active()); }
bool Application::HasActiveDocument() const { return active_ != nullptr; }
qword::Selection Application::Selection() { return qword::Selection(Active()); }

void Application::AddTemplate(const std::string& path, Document document) { templates_[path] = std::move(document); }

const Document& Application::Template(const std::string& path) {
  auto it = templates_.find(path);
  if (it != templates_.end()) return it->second;
  if (!loader_) qrt::Raise(qrt::kErrFileNotFound, "The template cannot be found: " + path);
  return templates_[path] = loader_(path);
}

const Document& Application::TemplateBars(const std::string& path) {
  if (templates_.count(path) != 0 || !barsLoader_) return Template(path);
  auto it = templateBars_.find(path);
  if (it != templateBars_.end()) return it->second;
  return templateBars_[path] = barsLoader_(path);
}

AutoTextItem Application::AutoTextEntry(const std::string& name) {
  return AutoTextEntryOf(ActiveDocument().AttachedTemplate(), name);
}

AutoTextItem Application::AutoTextEntryOf(const std::string& templatePath, const std::string& name) {
  AutoTextItem item(this, templatePath, name);
  item.Entry();  // fails when there is no such entry
  return item;
}

AutoTextItem Application::AddAutoTextEntry(const std::string& templatePath, const std::string& name,
                                           const Range& range) {
  if (name.empty()) qrt::Raise(qrt::kErrInvalidCall, "An AutoText entry needs a name.");
  if (!range.IsValid()) qrt::Raise(qrt::kErrObjectVariableNotSet);
  if (templates_.count(templatePath) == 0) {
    try {
      Template(templatePath);
    } catch (const qrt::RuntimeError&) {
      templates_[templatePath] = Document{};
    }
  }
  qword::AutoTextEntry entry;
  entry.name = name;
  entry.value = RichOf(*range.doc_, *range.span_);
  auto& v = templates_[templatePath].autoTextEntries;
  auto it = std::find_if(v.begin(), v.end(), [&](const qword::AutoTextEntry& e) { return e.name == name; });
  if (it != v.end()) {
    *it = std::move(entry);
  } else {
    v.push_back(std::move(entry));
  }
  return AutoTextItem(this, templatePath, name);
}

void Application::AddIn(const std::string& path, bool install) {
  for (qword::AddIn& a : state_.addIns) {
    if (a.path == path) {
      a.installed = a.installed || install;
      return;
    }
  }
  state_.addIns.push_back(qword::AddIn{path, install});
}
const qword::AddIn& Application::AddIns(int index) const {
  if (index < 1 || index > AddInsCount()) NoSuchItem();
  return state_.addIns[Idx(index - 1)];
}
void Application::SetAddInInstalled(int index, bool installed) {
  if (index < 1 || index > AddInsCount()) NoSuchItem();
  state_.addIns[Idx(index - 1)].installed = installed;
}

int Application::BuildKeyCode(int arg1, int arg2, int arg3, int arg4) {
  int code = 0;
  for (int a : {arg1, arg2, arg3, arg4}) {
    if (a != wdNoKey) code += a;
  }
  return code;
}

KeyBinding Application::FindKey(int keyCode, int keyCode2) const {
  for (const std::string& context : {state_.customizationContext, state_.normalTemplate, std::string()}) {
    for (const KeyBinding& b : state_.keyBindings) {
      if (b.keyCode == keyCode && b.keyCode2 == keyCode2 && b.context == context) return b;
    }
  }
  KeyBinding none;
  none.keyCode = keyCode;
  none.keyCode2 = keyCode2;
  none.keyCategory = wdKeyCategoryNil;
  none.context = state_.customizationContext;
  return none;
}

void Application::AddKeyBinding(int keyCategory, const std::string& command, int keyCode, int keyCode2) {
  if (keyCode <= 0) qrt::Raise(qrt::kErrInvalidCall, "Invalid key code.");
  KeyBinding b{keyCode, keyCode2, keyCategory, command, state_.customizationContext};
  for (KeyBinding& x : state_.keyBindings) {
    if (x.keyCode == keyCode && x.keyCode2 == keyCode2 && x.context == b.context) {
      x = b;
      return;
    }
  }
  state_.keyBindings.push_back(std::move(b));
}

int Application::KeyBindingsCount() const {
  return static_cast<int>(std::count_if(state_.keyBindings.begin(), state_.keyBindings.end(),
                                        [&](const KeyBinding& b) { return b.context == state_.customizationContext; }));
}

bool Application::HasCommandBar(const std::string& name) const {
  return std::any_of(state_.commandBars.begin(), state_.commandBars.end(),
                     [&](const CommandBar& b) { return b.name == name; });
}
CommandBar& Application::CommandBars(const std::string& name) {
  for (CommandBar& b : state_.commandBars) {
    if (b.name == name) return b;
  }
  qrt::Raise(qrt::kErrInvalidCall, "There is no command bar named " + name + ".");
}
CommandBar& Application::AddCommandBar(const std::string& name, const std::string& context) {
  if (HasCommandBar(name)) qrt::Raise(qrt::kErrInvalidCall, "A command bar named " + name + " exists already.");
  CommandBar b;
  b.name = name;
  b.context = context;
  state_.commandBars.push_back(std::move(b));
  return state_.commandBars.back();
}
void Application::ExecuteControl(const std::string& bar, int index) {
  CommandBar& b = CommandBars(bar);
  if (index < 1 || index > static_cast<int>(b.controls.size())) NoSuchItem();
  const std::string action = b.controls[Idx(index - 1)].action;
  if (action == "ClosePath") {
    // Closes the selected curves and freeforms; Word's menu does nothing
    // for other selections either.
    OpenDocument* d = Active();
    for (const std::string& name : d->data.selection.shapes) {
      ShapeLocation l = LocateByName(d->data, name);
      if (l.shape != nullptr && l.shape->type == msoFreeform && !l.shape->closed) {
        l.shape->closed = true;
        l.shape->fill.visible = true;
        d->data.saved = false;
      }
    }
    return;
  }
  if (!action.empty()) Run(action);
}

void Application::RegisterMacro(const std::string& name, std::function<void()> macro) {
  macros_[qrt::LCase(name)] = std::move(macro);
}

void Application::Run(const std::string& macroName) {
  auto it = macros_.find(qrt::LCase(macroName));
  if (it == macros_.end() && qrt::LCase(macroName) == qrt::LCase(kTexToggleCommand)) {
    // The host's own command, unless a macro of that name stands in for it.
    const TexToggleOutcome outcome = ToggleTexInSelection(*this);
    if (!outcome.refused.empty()) {
      std::string message = "Some LaTeX has no equation form and was left as typed:";
      for (const auto& [latex, why] : outcome.refused) message += "\n" + latex + " (" + why + ")";
      throw qrt::RuntimeError(qrt::kErrInvalidCall, message);
    }
    return;
  }
  if (it == macros_.end()) throw qrt::RuntimeError(kErrMacroNotFound, "Unable to run the specified macro");
  it->second();
}

int Application::ViewType() { return Active()->data.window.viewType; }
void Application::SetViewType(int type) {
  if (type < wdNormalView || type > wdReadingView) qrt::Raise(qrt::kErrInvalidCall, "Invalid view type.");
  Active()->data.window.viewType = type;
}
int Application::Zoom() { return Active()->data.window.zoom; }
void Application::SetZoom(int percent) {
  if (percent < 10 || percent > 500) qrt::Raise(qrt::kErrInvalidCall, "The zoom must be between 10 and 500.");
  Active()->data.window.zoom = percent;
}

}  // namespace qword
