#include "core/session_host.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/error_report.h"
#include "core/prompt_script.h"
#include "core/template_parts.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/system/instances.h"
#include "platform/ui/prompter.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

// The number the session gives a document's working copies
// ("docs/7-12.docx" is 7): it stays while the file name changes.
int DocumentNumber(const std::string& file) {
  if (file.rfind("docs/", 0) != 0) return 0;
  return std::atoi(file.c_str() + 5);
}

// A step that could not begin or end where no one catches it (between two
// waits for the user): said on standard error, and the run ends non-zero.
void TellStepFailure(const qrt::RuntimeError& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  SetExitStatus(qword::IsBusyFailure(e.description()) ? kExitBusy : kExitFailed);
}

// The host of the session folder, worked in steps as the running word
// processor serves one call after another. A step runs between two waits
// for the user: it takes the host's lock, brings in what other processes
// did meanwhile (ranges and shapes this process holds follow their edits),
// and at its end saves what it changed, all or nothing, and releases.
class SessionHost : public WordHost {
 public:
  ~SessionHost() override {
    if (session_) session_->EndStep();
  }

  qword::Application& Attach() override {
    session_ = std::make_unique<qword::Session>(qword::Session::Attach());
    BeginStep();
    return *app_;
  }

  qword::Application& Start() override {
    session_ = std::make_unique<qword::Session>(qword::Session::StartEmpty());
    BeginStep();
    return *app_;
  }

  void Commit() override {
    if (!session_ || !app_) return;
    BeginStep();
    ShowAttachedTemplateBars(*app_);
    EndStep(true);
  }

  void BeginStep() {
    if (!session_ || session_->InStep()) return;
    session_->BeginStep();
    try {
      if (!app_) {
        base_ = session_->LoadStep();
        Build();
      } else if (session_->ChangedSinceSeen()) {
        qword::HostData fresh = session_->LoadStep();
        Merge(fresh);
        base_ = std::move(fresh);
        baseLent_ = false;
      } else if (baseLent_) {
        // The step after a last one: what was saved is what the documents
        // hold, copied now that a comparison will need it.
        for (size_t i = 0; i < base_.documents.size() && i < tracked_.size(); ++i)
          base_.documents[i] = tracked_[i].doc.Data();
        baseLent_ = false;
      }
    } catch (...) {
      session_->EndStep();
      throw;
    }
  }

  bool InStep() const { return session_ && session_->InStep(); }

  // last: the process ends after this step.
  void EndStep(bool last = false) {
    if (!session_ || !session_->InStep()) return;
    try {
      if (LiveChanged()) {
        // The last step lends the documents to the save rather than copying
        // them: no later step compares against them (should one come after
        // all, BeginStep copies them then).
        qword::HostData after = Current(last);
        struct GiveBack {
          qword::HostData& after;
          std::vector<Tracked>& tracked;
          bool lent;
          void Now() {
            if (!lent) return;
            lent = false;
            for (size_t i = 0; i < tracked.size() && i < after.documents.size(); ++i)
              tracked[i].doc.Data() = std::move(after.documents[i]);
          }
          ~GiveBack() { Now(); }
        } giveBack{after, tracked_, last};
        session_->StoreStep(base_, after, !last);
        giveBack.Now();
        for (size_t i = 0; i < tracked_.size(); ++i) tracked_[i].file = after.files[i];
        base_ = std::move(after);
        baseLent_ = last;
      } else {
        // Nothing to save: edits that cancelled out go, as a save takes them.
        for (int i = 1; i <= app_->DocumentsCount(); ++i) app_->TakeEdits(app_->Documents(i));
      }
    } catch (...) {
      // The step is undone here as it is on disk: the process goes on from
      // the state the session kept.
      Rollback();
      session_->EndStep();
      throw;
    }
    session_->EndStep();
  }

 private:
  struct Tracked {
    qword::Doc doc;
    std::string file;  // "" until the step that opened it is stored
  };

  void Build() {
    app_ = std::make_unique<qword::Application>(base_.host);
    app_->SetTemplateLoader([](const std::string& path) { return *qword::ReadDocx(path); });
    app_->SetTemplateBarsLoader([](const std::string& path) { return qword::ReadCustomizationsPart(path); });
    tracked_.clear();
    for (size_t i = 0; i < base_.documents.size(); ++i)
      tracked_.push_back({app_->OpenDocumentData(base_.documents[i]), base_.files[i]});
    Activate(base_);
  }

  void Activate(const qword::HostData& data) {
    if (data.active < 0 || data.active >= static_cast<int>(data.files.size())) return;
    for (Tracked& t : tracked_)
      if (t.file == data.files[static_cast<size_t>(data.active)]) t.doc.Activate();
  }

  const qword::DocHistory* HistoryOf(const qword::HostData& data, const std::string& file) const {
    for (size_t i = 0; i < data.files.size(); ++i)
      if (data.files[i] == file && i < data.histories.size()) return &data.histories[i];
    return nullptr;
  }

  // What other processes did since this process last saw the host, brought
  // into the live object model.
  void Merge(qword::HostData& fresh) {
    app_->State() = fresh.host;
    std::map<int, size_t> byNumber;
    for (size_t i = 0; i < fresh.files.size(); ++i) byNumber[DocumentNumber(fresh.files[i])] = i;
    std::vector<Tracked> kept;
    std::vector<bool> seen(fresh.documents.size(), false);
    for (Tracked& t : tracked_) {
      auto it = byNumber.find(DocumentNumber(t.file));
      if (t.file.empty() || it == byNumber.end()) {
        app_->CloseDocument(t.doc);  // closed by another process
        continue;
      }
      const size_t j = it->second;
      seen[j] = true;
      const qword::DocHistory* mine = HistoryOf(base_, t.file);
      std::optional<std::vector<qword::TextEdit>> edits;
      if (mine) edits = fresh.histories[j].EditsSince(mine->version);
      app_->ReplaceDocumentData(t.doc, fresh.documents[j], edits);
      t.file = fresh.files[j];
      kept.push_back(t);
    }
    for (size_t j = 0; j < fresh.documents.size(); ++j)
      if (!seen[j]) kept.push_back({app_->OpenDocumentData(fresh.documents[j]), fresh.files[j]});
    tracked_ = std::move(kept);
    Activate(fresh);
  }

  // The host as this process has it now, in the session's terms; lend: the
  // documents are moved out of the object model, to be given back.
  qword::HostData Current(bool lend) {
    qword::HostData out = WithoutDocuments(base_);
    out.running = true;
    out.host = app_->State();
    out.documents.clear();
    out.files.clear();
    out.histories.clear();
    out.edits.clear();
    out.active = -1;
    out.documents.reserve(static_cast<size_t>(app_->DocumentsCount()));
    std::vector<Tracked> now;
    const qword::Document* active = app_->HasActiveDocument() ? &app_->ActiveDocument().Data() : nullptr;
    for (int i = 1; i <= app_->DocumentsCount(); ++i) {
      qword::Doc doc = app_->Documents(i);
      std::string file;
      for (const Tracked& t : tracked_)
        if (&t.doc.Data() == &doc.Data()) file = t.file;
      qword::Document& data = doc.Data();
      // New documents are numbered by the host, across processes.
      if (file.empty() && data.fullName.empty() && !IsNumbered(data)) data.name = "文档" + std::to_string(out.nextDocumentNumber++);
      if (file.empty()) numbered_.push_back(&data);
      out.edits.emplace_back(app_->TakeEdits(doc));
      if (lend)
        out.documents.push_back(std::move(data));
      else
        out.documents.push_back(data);
      out.files.push_back(file);
      const qword::DocHistory* h = HistoryOf(base_, file);
      out.histories.push_back(h ? *h : qword::DocHistory{});
      if (&data == active) out.active = i - 1;
      now.push_back({doc, file});
    }
    tracked_ = std::move(now);
    return out;
  }

  bool IsNumbered(const qword::Document& d) const {
    for (const qword::Document* p : numbered_)
      if (p == &d) return true;
    return false;
  }

  // The session's bookkeeping of a state, its documents left out: they are
  // large and about to be replaced.
  static qword::HostData WithoutDocuments(qword::HostData& data) {
    std::vector<qword::Document> documents = std::move(data.documents);
    struct Back {
      qword::HostData& data;
      std::vector<qword::Document>& documents;
      ~Back() { data.documents = std::move(documents); }
    } back{data, documents};
    return data;
  }

  // Whether this process changed the host in this step: what Current()
  // would give against what the session holds, compared where it lives
  // rather than copied first.
  bool LiveChanged() const {
    if (!base_.running || !(app_->State() == base_.host)) return true;
    if (app_->DocumentsCount() != static_cast<int>(base_.documents.size())) return true;
    const qword::Document* active = app_->HasActiveDocument() ? &app_->ActiveDocument().Data() : nullptr;
    int activeIndex = -1;
    for (int i = 1; i <= app_->DocumentsCount(); ++i) {
      const size_t at = static_cast<size_t>(i) - 1;
      qword::Doc doc = app_->Documents(i);
      const qword::Document& data = doc.Data();
      if (&data == active) activeIndex = i - 1;
      std::string file;
      for (const Tracked& t : tracked_)
        if (&t.doc.Data() == &data) file = t.file;
      if (file.empty() || at >= base_.files.size() || file != base_.files[at] || !(data == base_.documents[at]))
        return true;
    }
    return activeIndex != base_.active;
  }

  // Back to the state the session holds, after a step that could not be
  // saved.
  void Rollback() {
    app_->State() = base_.host;
    std::vector<Tracked> kept;
    for (Tracked& t : tracked_) {
      const qword::DocHistory* h = HistoryOf(base_, t.file);
      if (t.file.empty() || !h) {
        app_->CloseDocument(t.doc);
        continue;
      }
      for (size_t i = 0; i < base_.files.size(); ++i)
        if (base_.files[i] == t.file && !(t.doc.Data() == base_.documents[i]))
          app_->ReplaceDocumentData(t.doc, base_.documents[i], std::nullopt);
      kept.push_back(t);
    }
    tracked_ = std::move(kept);
    Activate(base_);
  }

  std::unique_ptr<qword::Session> session_;
  qword::HostData base_;  // the host as the session holds it, as far as this process knows
  std::unique_ptr<qword::Application> app_;
  std::vector<Tracked> tracked_;
  std::vector<const qword::Document*> numbered_;
  // base_'s documents went back to the object model after the last step.
  bool baseLent_ = false;
};

std::shared_ptr<SessionHost>& Installed() {
  static std::shared_ptr<SessionHost> host;
  return host;
}

// Every wait for the user ends the step first, so that other processes and
// the user's own typing go on meanwhile; the next step begins when it is
// answered.
class StepPrompter : public qui::Prompter {
 public:
  explicit StepPrompter(std::shared_ptr<qui::Prompter> inner) : inner_(std::move(inner)) {}
  std::weak_ptr<StepPrompter> self_;

 private:
  qui::Prompter& Inner() {
    if (inner_) return *inner_;
    // The default prompter of the process (dialogs, or the console).
    qui::SetPrompter(nullptr);
    qui::Prompter& p = qui::CurrentPrompter();
    qui::SetPrompter(self_.lock());
    return p;
  }
  template <class F>
  auto Wait(F&& f) -> decltype(f()) {
    EndSessionStep();
    struct Resume {
      ~Resume() {
        try {
          BeginSessionStep();
        } catch (const qrt::RuntimeError& e) {
          TellStepFailure(e);
        }
      }
    } resume;
    return f();
  }
  std::shared_ptr<qui::Prompter> inner_;

 public:
  qui::Answer MsgBox(const std::string& prompt, int style, const std::string& title) override {
    return Wait([&] { return Inner().MsgBox(prompt, style, title); });
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    return Wait([&] { return Inner().InputBox(prompt, title, defaultText); });
  }
  std::optional<uint32_t> PickColor(uint32_t initial) override {
    return Wait([&] { return Inner().PickColor(initial); });
  }
  std::optional<std::string> OpenFile(const std::string& title, const std::vector<qui::FileFilter>& filters,
                                      const std::string& initialDir) override {
    return Wait([&] { return Inner().OpenFile(title, filters, initialDir); });
  }
  std::optional<std::string> SaveFile(const std::string& title, const std::vector<qui::FileFilter>& filters,
                                      const std::string& initialName) override {
    return Wait([&] { return Inner().SaveFile(title, filters, initialName); });
  }
  std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) override {
    return Wait([&] { return Inner().PickFolder(title, initialDir); });
  }
};

// Whatever the loop delivers (a click, a key, a timer) is work of a step.
// The dispatcher's awake signal does not mark it: the loop says it is about
// to block before it waits, and delivers what woke it with no awake between,
// so a handler would otherwise change the document outside any step, and the
// next reload would drop its work.
class StepOnEvent : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent*) override {
    try {
      BeginSessionStep();
    } catch (const qrt::RuntimeError& e) {
      TellStepFailure(e);
    }
    return false;
  }
};

// The return to the event loop is a wait for the user too.
void HookEventLoop() {
  static bool hooked = false;
  if (hooked || !QCoreApplication::instance()) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  hooked = true;
  QCoreApplication::instance()->installEventFilter(new StepOnEvent(QCoreApplication::instance()));
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
    try {
      EndSessionStep();
    } catch (const qrt::RuntimeError& e) {
      TellStepFailure(e);
    }
  });
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] {
    try {
      BeginSessionStep();
    } catch (const qrt::RuntimeError& e) {
      TellStepFailure(e);
    }
  });
}

}  // namespace

void InstallSessionHost() {
  auto host = std::make_shared<SessionHost>();
  Installed() = host;
  SetWordHost(host);
  // A document frame of this process steps in between this host's steps.
  qword::Session::SetStepKeeper([] { return Installed() && Installed()->InStep(); }, [] { EndSessionStep(); },
                                [] {
                                  try {
                                    BeginSessionStep();
                                  } catch (const qrt::RuntimeError& e) {
                                    TellStepFailure(e);
                                  }
                                });
  auto prompter = std::make_shared<StepPrompter>(ProgramPrompter());
  prompter->self_ = prompter;
  qui::SetPrompter(prompter);
  HookEventLoop();
}

namespace {
std::string InstancesFolder() { return qword::Session::Folder() + "/instances"; }
}  // namespace

void MarkProgramInstance() { qsys::MarkRunningInstance(InstancesFolder()); }

bool AnotherProgramInstance() { return qsys::OtherInstanceRunning(InstancesFolder()); }

void BeginSessionStep() {
  if (Installed() && CurrentWordHost() == Installed().get()) Installed()->BeginStep();
}

void EndSessionStep() {
  if (Installed() && CurrentWordHost() == Installed().get()) Installed()->EndStep();
}

}  // namespace qcore
