#pragma once
// "The running Word": the host's state kept in its folder (qsys::WordHomeFolder),
// so that every process of the toolkit, the wordhost tool and the tests see
// the same Word. The folder holds host.json (whether Word runs, the open
// documents and which is active, each one's selection, the application state),
// a working copy of every open document as .docx, the clipboard and the rich
// AutoCorrect entries as .docx, and the lock file.
//
// Every change runs as one transaction: lock, reload what another process
// changed, apply, save all-or-nothing, unlock. A transaction writes the
// working copies it changed under new names beside the old ones, then
// replaces host.json (which names the current files) with one atomic rename,
// and only then removes the files the old host.json named. A process that
// dies loses only its own unfinished action; what it left half-written is
// removed by the next transaction.
//
// Waiting for the lock has a limit (QUORBLEX_WORD_LOCK_WAIT_MS, default five
// seconds); the message then names the process that holds it. A working copy
// that cannot be read is reported with its name and left out, so the rest of
// the session stays usable.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <memory>
#include <optional>

#include "platform/word/model.h"
#include "platform/word/viewport.h"
#include "platform/word/word.h"

namespace qword {

class Application;
class HostLock;

// A document's place in the session's history: its version, and the text
// edits that made each recent version, so that a process holding ranges
// from an older version can carry them forward.
struct DocHistory {
  int64_t version = 0;
  std::vector<std::pair<int64_t, std::vector<TextEdit>>> journal;  // oldest first

  // The edits from `from` to the current version; nullopt when the journal
  // no longer reaches back that far.
  std::optional<std::vector<TextEdit>> EditsSince(int64_t from) const;
};

// GetObject on a Word that does not run.
inline constexpr int kErrCannotCreateObject = 429;

// The failure of a step that found the host's lock held for longer than it
// may wait starts with this text (error 70); nothing was changed.
inline constexpr const char* kBusyText = "The Word host is busy";
inline bool IsBusyFailure(const std::string& description) { return description.rfind(kBusyText, 0) == 0; }
// The exit status of a program that gave up on a busy host: nothing was
// changed, and the same command may simply be run again (EX_TEMPFAIL).
inline constexpr int kBusyExitStatus = 75;

// The host as one transaction sees it.
struct HostData {
  bool running = false;
  HostState host;
  std::vector<Document> documents;  // in opening order
  // The working copy of each document in the host folder, in step with
  // documents; AddDocument and CloseDocument keep them so.
  std::vector<std::string> files;
  // Also in step with documents: each one's history, and the text edits the
  // current transaction made (nullopt: not known, worked out when storing).
  std::vector<DocHistory> histories;
  std::vector<std::optional<std::vector<TextEdit>>> edits;
  int active = -1;              // index into documents, -1 for none
  int nextDocumentNumber = 1;   // for "文档N"
  // Where the document window shows the active document (closed: none).
  ViewGeometry view;
  // Bookkeeping of the stored state: the generation host.json was written
  // at, the files of the rich parts it names, and what the load found
  // damaged (set aside by the next transaction).
  int64_t generation = 0;
  std::string clipboardFile;
  std::string autoCorrectFile;
  std::vector<std::string> damagedFiles;
  bool stateDamaged = false;

  // Fails with 4248 "This command is not available because no document is
  // open." when there is none.
  Document& Active();
  // Adds a document and makes it the active one.
  Document& AddDocument(Document doc);
  void CloseDocument(int index);
};

class Session {
 public:
  // The host folder: $QUORBLEX_WORD_HOME, else $XDG_STATE_HOME/quorblex/word.
  static std::string Folder();
  static bool IsRunning();
  // GetObject: attaches to the running host; fails with 429 "ActiveX
  // component can't create object" when none runs.
  static Session Attach();
  // CreateObject: starts the host when it does not run, with one new
  // document based on the template (Normal when empty), and registers
  // Word.Application\CurVer. Attaches when it runs already.
  static Session Start(const std::string& templatePath = "");
  // Starts the host with no document (Word started by opening a file).
  static Session StartEmpty();

  // One host transaction. The action sees the current state, fresh from disk;
  // what it changed is saved before the lock is released. A failure thrown by
  // the action leaves everything as it was.
  void Transact(const std::function<void(HostData&)>& action);
  // The same through the object model: the open documents and the
  // application state loaded into an Application, the action run on it, and
  // what it changed saved. Templates are read from their files.
  void TransactWord(const std::function<void(Application&)>& action);
  // A consistent look without changing anything.
  HostData Snapshot();

  // The steps of a process that keeps its object model between waits for
  // the user. BeginStep takes the lock and keeps it until EndStep. Load and
  // Store work under it; ChangedSinceSeen says whether another process
  // committed since this session last loaded or stored.
  void BeginStep();
  bool InStep() const { return step_lock_ != nullptr; }
  bool ChangedSinceSeen() const;
  HostData LoadStep();
  // keepWritten: whether what is written stays in memory for the loads of
  // later steps (a process's last step has none).
  void StoreStep(const HostData& before, HostData& after, bool keepWritten = true);
  void EndStep();

  Session(Session&&) noexcept;
  Session& operator=(Session&&) noexcept;
  ~Session();
  // Word quits: the host stops running and its open documents are closed
  // (unsaved changes are dropped, as Quit(wdDoNotSaveChanges) does).
  void Quit();

  // A new document based on a template file (its text, shapes, page setup and
  // kept parts; not its AutoText), attached to it, named "文档N".
  static Document NewDocument(HostData& data, const std::string& templatePath);

  // A process may hold the host through two sessions: a tool's connection,
  // which keeps its step open while it works, and a document frame the tool
  // shows, whose steps are short transactions. The lock belongs to an open
  // file, so the frame would wait on its own process until it gave up.
  // Instead the keeper of long steps says whether it is in one, how to put
  // it down (saving what it changed) and how to take it up again (reading
  // what others did meanwhile). Every Transact and Snapshot of a session that
  // steps around the keeper (StepAroundKeeper) and finds it in a step puts
  // that step down around itself.
  static void SetStepKeeper(std::function<bool()> inStep, std::function<void()> putDown,
                            std::function<void()> takeUp);
  void StepAroundKeeper() { aroundKeeper_ = true; }

  // Where problems found while loading go (a damaged or missing working
  // copy, a damaged host.json): each message once per process. Defaults to
  // standard error.
  static void SetProblemReporter(std::function<void(const std::string&)> reporter);

 private:
  Session();
  struct Cached {
    uint64_t stamp[3] = {0, 0, 0};
    std::shared_ptr<const Document> doc;
  };
  void Load(HostData& data);
  void Store(const HostData& before, HostData& after, bool keepWritten = true);
  Document ReadCached(const std::string& file);
  void Recover(HostData& data, const std::string& why);
  void RemoveLeftovers(const HostData& current);
  void RememberState();

  std::string folder_;
  std::map<std::string, Cached> cache_;
  std::unique_ptr<HostLock> step_lock_;
  uint64_t seen_[3] = {0, 0, 0};  // host.json as last loaded or stored
  bool aroundKeeper_ = false;
};

}  // namespace qword
