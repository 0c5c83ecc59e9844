#include "platform/word/view/document_frame.h"

#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/view/view_window.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// A step on the host that fails as the object model does: the caller gets
// the runtime's error.
void HostStep(const std::function<void(Application&)>& action) {
  Session s = Session::Attach();
  s.StepAroundKeeper();
  s.TransactWord(action);
}

}  // namespace

DocumentFrame::DocumentFrame(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  view_ = new PageView(this);
  view_->setObjectName(QStringLiteral("pages"));
  // The frame is not the user's document window: where it shows its pages
  // is its own.
  view_->SetSharesGeometry(false);
  view_->ShowNoDocument();
  layout_->addWidget(view_, 1);
  program_ = qsys::ProgramFolder() + "/quorblex";
  view_->SetProgram(program_);
}

DocumentFrame::~DocumentFrame() {
  try {
    CloseOpened();
  } catch (const qrt::RuntimeError&) {
    // A host that is gone or busy keeps the document; nothing else is lost.
  }
}

void DocumentFrame::CloseOpened() {
  const std::string name = std::exchange(opened_, std::string());
  if (name.empty()) return;
  HostStep([&](Application& app) {
    for (int i = 1; i <= app.DocumentsCount(); ++i)
      if (app.Documents(i).FullName() == name) return app.Documents(i).Close();
  });
}

PageView* DocumentFrame::View() { return view_; }

std::string DocumentFrame::Open(const std::string& path, bool readOnly) {
  std::string full;
  bool added = false;
  HostStep([&](Application& app) {
    const int before = app.DocumentsCount();
    full = app.Open(path, false).FullName();
    added = app.DocumentsCount() > before;
  });
  if (full != opened_) {
    try {
      CloseOpened();
    } catch (const qrt::RuntimeError&) {
      // The earlier document stays open; the new one is shown all the same.
    }
  }
  if (added) opened_ = full;
  view_->SetReadOnly(readOnly);
  view_->ShowDocument(full);
  BuildToolbars();
  return full;
}

void DocumentFrame::Save() {
  const std::string full = FullName();
  if (ReadOnly()) qrt::Raise(qrt::kErrPermissionDenied, "The document is read-only: " + full);
  HostStep([&](Application& app) { app.Documents(full).Save(); });
  view_->ReloadIfChanged();
}

void DocumentFrame::SaveAs(const std::string& path) {
  const std::string full = FullName();
  std::string renamed;
  HostStep([&](Application& app) {
    Doc d = app.Documents(full);
    d.SaveAs(path);
    renamed = d.FullName();
  });
  if (opened_ == full) opened_ = renamed;
  view_->ShowDocument(renamed);
}

void DocumentFrame::Close() {
  const std::string full = FullName();
  if (full.empty()) return;
  HostStep([&](Application& app) { app.Documents(full).Close(); });
  if (opened_ == full) opened_.clear();
  view_->ShowNoDocument();
  BuildToolbars();
}

std::string DocumentFrame::FullName() const { return view_->Shown() ? view_->ShownName() : std::string(); }

bool DocumentFrame::ReadOnly() const { return view_->ReadOnly(); }
void DocumentFrame::SetReadOnly(bool readOnly) {
  view_->SetReadOnly(readOnly);
  view_->viewport()->update();
}

void DocumentFrame::SetLayout(Layout layout) { view_->SetLayout(layout); }
DocumentFrame::Layout DocumentFrame::CurrentLayout() const { return view_->CurrentLayout(); }

void DocumentFrame::NextPage() { view_->GoToPage(view_->CurrentPage() + 1); }

void DocumentFrame::PreviousPage() {
  // Scrolled into a page, its top comes first.
  const int page = view_->CurrentPage();
  const int top = view_->ScrollPosition().y();
  view_->GoToPage(page);
  if (view_->ScrollPosition().y() == top) view_->GoToPage(page - 1);
}

bool DocumentFrame::GoToBookmark(const std::string& name) { return view_->GoToBookmark(name); }

void DocumentFrame::Copy() {
  if (!view_->Copy()) qrt::Raise(4605, view_->LastError());
}

void DocumentFrame::StartDrawing(DrawTool tool) { view_->StartDrawing(tool); }

void DocumentFrame::ShowOnlyToolbars(const std::vector<std::string>& names) {
  shownBars_ = names;
  BuildToolbars();
}

void DocumentFrame::RegisterAction(const std::string& macro, std::function<void()> action) {
  actions_[macro] = std::move(action);
  BuildToolbars();
}

void DocumentFrame::SetProgram(const std::string& program, ToolbarWindow::Launcher launch) {
  program_ = program;
  launch_ = launch;
  view_->SetProgram(program, std::move(launch));
  BuildToolbars();
}

void DocumentFrame::BuildToolbars() {
  if (bar_ != nullptr) {
    // A button's own action may have asked for this: the old row goes once
    // its click is over.
    layout_->removeWidget(bar_);
    bar_->hide();
    bar_->deleteLater();
    bar_ = nullptr;
    toolbar_ = nullptr;
  }
  const Document* doc = view_->Shown();
  if (doc == nullptr || shownBars_.empty()) return;
  // The document's own bars (a template opened as a document carries them)
  // and its template's; the first of a name counts.
  std::vector<TemplateCustomizations> sources;
  sources.push_back(CustomizationsOf(*doc));
  if (!doc->attachedTemplate.empty() && doc->attachedTemplate != doc->fullName) {
    try {
      sources.push_back(CustomizationsOf(*ReadDocx(doc->attachedTemplate)));
    } catch (const qrt::RuntimeError&) {
      // A template that cannot be read adds no toolbar.
    }
  }
  std::vector<ToolbarButton> buttons;
  std::set<std::string> seen;
  for (const std::string& wanted : shownBars_) {
    for (const TemplateCustomizations& c : sources) {
      const auto bar = std::find_if(c.bars.begin(), c.bars.end(), [&](const CommandBar& b) { return b.name == wanted; });
      if (bar == c.bars.end() || !seen.insert(wanted).second) continue;
      for (const CommandBarControl& control : bar->controls) {
        if (!control.visible) continue;
        ToolbarButton b;
        b.caption = control.caption;
        if (auto a = actions_.find(control.action); a != actions_.end()) {
          b.run = a->second;
        } else {
          for (const TemplateMacro& m : c.macros)
            if (m.name == control.action) b.command = {program_, m.word};
        }
        buttons.push_back(std::move(b));
      }
    }
  }
  if (buttons.empty()) return;
  toolbar_ = new ToolbarWindow(std::move(buttons), launch_);
  bar_ = EmbedToolbar(toolbar_, this);
  layout_->insertWidget(0, bar_);
}

}  // namespace qword
