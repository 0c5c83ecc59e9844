#include "platform/word/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/runtime/failure.h"
#include "platform/system/registry.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

namespace qword {
namespace {

const char* kStateFile = "host.json";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QJsonValue& v) { return v.toString().toStdString(); }

// A transaction waits for another process's lock as long as the holder
// works: a step on a large document can take many seconds. It gives up when
// the holder has made no progress for kStallMs (or is stopped), or when the
// whole wait reaches QUORBLEX_WORD_LOCK_WAIT_MS, an upper bound.
constexpr int kStallMs = 5000;
constexpr int kWaitBoundMs = 600000;
// After this long the waiting process says what it waits for.
constexpr int kTellAfterMs = 2000;

int LockWaitMs() {
  const char* v = std::getenv("QUORBLEX_WORD_LOCK_WAIT_MS");
  if (!v || !*v) return kWaitBoundMs;
  char* end = nullptr;
  const long ms = std::strtol(v, &end, 10);
  return (*end || ms < 0) ? kWaitBoundMs : static_cast<int>(std::min<long>(ms, kWaitBoundMs));
}

// What /proc tells of a process: its state letter, and a figure that grows
// while it works (processor time and bytes read and written).
struct ProcessWork {
  char state = 0;  // 0: gone or unreadable
  uint64_t work = 0;
};

ProcessWork WorkOf(long pid) {
  ProcessWork out;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return out;
  // The name in parentheses may hold blanks; the fields follow the last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return out;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  std::vector<std::string> f;
  while (fields >> field && f.size() < 13) f.push_back(field);
  if (f.size() < 13) return out;
  out.state = f[0][0];
  out.work = std::strtoull(f[11].c_str(), nullptr, 10) + std::strtoull(f[12].c_str(), nullptr, 10);
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    uint64_t value = 0;
    io >> value;
    if (key == "rchar:" || key == "wchar:") out.work += value;
  }
  return out;
}

// The program name of a process, for the busy message.
std::string ProcessName(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// A working-copy name from host.json is used only when it stays inside the
// session folder: "docs/NAME.docx" or a top-level "NAME.docx", NAME of
// letters, digits, '-', '_' and '.' and not starting with a dot.
bool SafeStateName(const std::string& name, bool in_docs) {
  std::string base = name;
  if (in_docs) {
    if (name.rfind("docs/", 0) != 0) return false;
    base = name.substr(5);
  }
  if (base.empty() || base[0] == '.' || base.size() > 200) return false;
  if (base.size() < 6 || base.compare(base.size() - 5, 5, ".docx") != 0) return false;
  for (char c : base)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

// The document number of a working copy ("docs/7-12.docx" or "docs/7.docx"
// is 7), 0 when the name has none.
int DocumentNumber(const std::string& file) {
  if (file.rfind("docs/", 0) != 0) return 0;
  const char* p = file.c_str() + 5;
  char* end = nullptr;
  const long n = std::strtol(p, &end, 10);
  return (end == p || n <= 0 || n > 1000000000) ? 0 : static_cast<int>(n);
}

// The generation a working copy was written at ("docs/7-12.docx" is 12), 0
// when the name has none.
int64_t GenerationOf(const std::string& file) {
  const auto dash = file.find('-', 5);
  if (file.rfind("docs/", 0) != 0 || dash == std::string::npos) return 0;
  return std::max<int64_t>(0, std::strtoll(file.c_str() + dash + 1, nullptr, 10));
}

// Beside the working copies, each document's name and the file it was
// opened from or saved as, so that a damaged host.json cannot take them
// along: "docs/7.json" for document 7.
std::string WhereFile(int number) { return "docs/" + std::to_string(number) + ".json"; }

// Whether docs/ holds a working copy. A host that quit keeps none, so copies
// without a host.json are a session whose state file went missing.
bool HasWorkingCopies(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder + "/docs", ec)) {
    const std::string file = "docs/" + e.path().filename().string();
    if (SafeStateName(file, true) && DocumentNumber(file) > 0) return true;
  }
  return false;
}

void ReportToStderr(const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); }

std::function<void(const std::string&)>& ProblemReporter() {
  static std::function<void(const std::string&)> reporter = ReportToStderr;
  return reporter;
}

std::set<std::string>& Told() {
  static std::set<std::string> told;
  return told;
}

void ReportProblem(const std::string& message) {
  if (!Told().insert(message).second) return;
  if (ProblemReporter()) ProblemReporter()(message);
}

bool Stamp(const std::string& path, uint64_t out[3]) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out[0] = static_cast<uint64_t>(st.st_ino);
  out[1] = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<uint64_t>(st.st_mtim.tv_nsec);
  out[2] = static_cast<uint64_t>(st.st_size);
  return true;
}

QJsonObject SelectionJson(const SelectionState& s) {
  QJsonArray shapes;
  for (const auto& n : s.shapes) shapes.append(Q(n));
  return QJsonObject{{"story", s.story},          {"start", s.start},
                     {"end", s.end},              {"shapes", shapes},
                     {"inlineShape", s.inlineShape}, {"startIsActive", s.startIsActive}};
}

SelectionState SelectionFrom(const QJsonObject& o) {
  SelectionState s;
  s.story = o["story"].toInt();
  s.start = o["start"].toInt();
  s.end = o["end"].toInt();
  for (const auto& v : o["shapes"].toArray()) s.shapes.push_back(S(v));
  s.inlineShape = o["inlineShape"].toBool();
  s.startIsActive = o["startIsActive"].toBool();
  return s;
}

QJsonObject ViewJson(const ViewGeometry& v) {
  return QJsonObject{{"open", v.open},       {"screenLeft", v.screenLeft}, {"screenTop", v.screenTop},
                     {"width", v.width},     {"height", v.height},         {"scrollX", v.scrollX},
                     {"scrollY", v.scrollY}, {"pixelsPerInch", v.pixelsPerInch}};
}

ViewGeometry ViewFrom(const QJsonObject& o) {
  ViewGeometry v;
  v.open = o["open"].toBool(false);
  v.screenLeft = o["screenLeft"].toInt();
  v.screenTop = o["screenTop"].toInt();
  v.width = o["width"].toInt();
  v.height = o["height"].toInt();
  v.scrollX = o["scrollX"].toInt();
  v.scrollY = o["scrollY"].toInt();
  v.pixelsPerInch = o["pixelsPerInch"].toDouble(96);
  if (!(v.pixelsPerInch > 0)) v.pixelsPerInch = 96;
  return v;
}

QJsonObject HostJson(const HostState& h) {
  QJsonArray entries;
  for (const auto& e : h.autoCorrect.entries)
    entries.append(QJsonObject{{"name", Q(e.name)}, {"value", Q(e.value)}, {"richText", e.richText}});
  QJsonArray keys;
  for (const auto& k : h.keyBindings)
    keys.append(QJsonObject{{"keyCode", k.keyCode},
                            {"keyCode2", k.keyCode2},
                            {"keyCategory", k.keyCategory},
                            {"command", Q(k.command)},
                            {"context", Q(k.context)}});
  QJsonArray bars;
  for (const auto& b : h.commandBars) {
    QJsonArray controls;
    for (const auto& c : b.controls)
      controls.append(QJsonObject{{"caption", Q(c.caption)}, {"visible", c.visible}, {"action", Q(c.action)}});
    bars.append(QJsonObject{{"name", Q(b.name)},
                            {"visible", b.visible},
                            {"position", b.position},
                            {"controls", controls},
                            {"context", Q(b.context)}});
  }
  QJsonArray addins;
  for (const auto& a : h.addIns) addins.append(QJsonObject{{"path", Q(a.path)}, {"installed", a.installed}});
  return QJsonObject{
      {"visible", h.visible},
      {"version", Q(h.version)},
      {"screenUpdating", h.screenUpdating},
      {"options", QJsonObject{{"autoCreateNewDrawings", h.options.autoCreateNewDrawings},
                              {"autoFormatMatchParentheses", h.options.autoFormatMatchParentheses}}},
      {"autoCorrect", QJsonObject{{"correctSentenceCaps", h.autoCorrect.correctSentenceCaps},
                                  {"replaceText", h.autoCorrect.replaceText},
                                  {"entries", entries}}},
      {"customizationContext", Q(h.customizationContext)},
      {"keyBindings", keys},
      {"commandBars", bars},
      {"addIns", addins},
      {"clipboardFilled", h.clipboardFilled},
      {"normalTemplate", Q(h.normalTemplate)},
      {"startupPath", Q(h.startupPath)},
  };
}

HostState HostFrom(const QJsonObject& o) {
  HostState h;
  h.visible = o["visible"].toBool(true);
  h.version = o["version"].toString("11.0").toStdString();
  h.screenUpdating = o["screenUpdating"].toBool(true);
  const QJsonObject opt = o["options"].toObject();
  h.options.autoCreateNewDrawings = opt["autoCreateNewDrawings"].toBool(true);
  h.options.autoFormatMatchParentheses = opt["autoFormatMatchParentheses"].toBool(true);
  const QJsonObject ac = o["autoCorrect"].toObject();
  h.autoCorrect.correctSentenceCaps = ac["correctSentenceCaps"].toBool(true);
  h.autoCorrect.replaceText = ac["replaceText"].toBool(true);
  for (const auto& v : ac["entries"].toArray()) {
    AutoCorrectEntry e;
    e.name = S(v.toObject()["name"]);
    e.value = S(v.toObject()["value"]);
    e.richText = v.toObject()["richText"].toBool();
    h.autoCorrect.entries.push_back(e);
  }
  h.customizationContext = S(o["customizationContext"]);
  for (const auto& v : o["keyBindings"].toArray()) {
    const QJsonObject k = v.toObject();
    h.keyBindings.push_back({k["keyCode"].toInt(), k["keyCode2"].toInt(), k["keyCategory"].toInt(), S(k["command"]),
                             S(k["context"])});
  }
  for (const auto& v : o["commandBars"].toArray()) {
    const QJsonObject b = v.toObject();
    CommandBar bar;
    bar.name = S(b["name"]);
    bar.visible = b["visible"].toBool();
    bar.position = b["position"].toInt();
    bar.context = S(b["context"]);
    for (const auto& c : b["controls"].toArray())
      bar.controls.push_back({S(c.toObject()["caption"]), c.toObject()["visible"].toBool(true), S(c.toObject()["action"])});
    h.commandBars.push_back(bar);
  }
  for (const auto& v : o["addIns"].toArray()) h.addIns.push_back({S(v.toObject()["path"]), v.toObject()["installed"].toBool()});
  h.clipboardFilled = o["clipboardFilled"].toBool();
  h.normalTemplate = S(o["normalTemplate"]);
  h.startupPath = S(o["startupPath"]);
  return h;
}

// Rich text (the clipboard, rich AutoCorrect entries) travels as AutoText
// entries of a small package, which keeps fragments without a final
// paragraph mark exact.
void WriteRich(const std::string& path, const std::vector<std::pair<std::string, RichText>>& items) {
  Document holder;
  for (const auto& [name, rich] : items) holder.autoTextEntries.push_back({name, rich});
  WriteDocx(holder, path);
}

std::map<std::string, RichText> ReadRich(const std::string& path) {
  std::map<std::string, RichText> out;
  if (!qsys::FileExists(path)) return out;
  auto holder = ReadDocx(path);
  for (auto& e : holder->autoTextEntries) out[e.name] = std::move(e.value);
  return out;
}

// What a .docx cannot carry but the next process must see: the snap
// options, fields showing their codes, and how each freeform node is edited.
// Every story and every shape, const or not.
template <class Doc, class F>
void VisitShapes(Doc& d, F&& f) {
  auto walk = [&](auto& self, auto& s) -> void {
    f(s);
    for (auto& c : s.children) self(self, c);
  };
  for (auto& s : d.shapes) walk(walk, s);
}

template <class Doc, class F>
void VisitStories(Doc& d, F&& f) {
  f(kMainStory, d.main);
  VisitShapes(d, [&](auto& s) {
    if (s.hasTextFrame) f(s.id, s.textFrame.story);
  });
}

QJsonObject ExtrasJson(const Document& d) {
  QJsonArray codes;
  VisitStories(d, [&](StoryId id, const Story& st) {
    for (size_t i = 0; i < st.text.size(); ++i)
      if (st.text[i] == kFieldBegin && st.formats.at(st.format[i]).showCodes) codes.append(QJsonArray{id, static_cast<int>(i)});
  });
  QJsonObject editing;
  VisitShapes(d, [&](const Shape& s) {
    if (s.nodes.empty()) return;
    QJsonArray types;
    for (const PathNode& n : s.nodes) types.append(n.editingType);
    editing[QString::number(s.id)] = types;
  });
  return QJsonObject{{"snapToGrid", d.options.snapToGrid},
                     {"snapToShapes", d.options.snapToShapes},
                     {"showCodes", codes},
                     {"editing", editing}};
}

void ApplyExtras(Document& d, const QJsonObject& o) {
  if (o.isEmpty()) return;
  d.options.snapToGrid = o["snapToGrid"].toBool(true);
  d.options.snapToShapes = o["snapToShapes"].toBool(false);
  for (const auto& v : o["showCodes"].toArray()) {
    const int story = v.toArray().at(0).toInt(), pos = v.toArray().at(1).toInt();
    VisitStories(d, [&](StoryId id, Story& st) {
      if (id != story || pos < 0 || pos >= static_cast<int>(st.text.size()) || st.text[static_cast<size_t>(pos)] != kFieldBegin)
        return;
      CharFormat f = st.formats.at(st.format[static_cast<size_t>(pos)]);
      f.showCodes = true;
      auto it = std::find(st.formats.begin(), st.formats.end(), f);
      st.format[static_cast<size_t>(pos)] = static_cast<uint32_t>(it - st.formats.begin());
      if (it == st.formats.end()) st.formats.push_back(f);
    });
  }
  const QJsonObject editing = o["editing"].toObject();
  VisitShapes(d, [&](Shape& s) {
    const QJsonArray types = editing[QString::number(s.id)].toArray();
    if (types.size() != static_cast<qsizetype>(s.nodes.size())) return;
    for (size_t i = 0; i < s.nodes.size(); ++i) s.nodes[i].editingType = types.at(static_cast<qsizetype>(i)).toInt();
  });
}

// The journal as host.json keeps it: [[version, story, at, removed,
// inserted, story, at, ...], ...].
QJsonArray JournalJson(const DocHistory& h) {
  QJsonArray out;
  for (const auto& [v, edits] : h.journal) {
    QJsonArray entry{static_cast<double>(v)};
    for (const TextEdit& e : edits) {
      entry.append(e.story);
      entry.append(e.at);
      entry.append(e.removed);
      entry.append(e.inserted);
    }
    out.append(entry);
  }
  return out;
}

DocHistory HistoryFrom(const QJsonObject& d) {
  DocHistory h;
  h.version = static_cast<int64_t>(d["version"].toDouble(0));
  for (const auto& v : d["journal"].toArray()) {
    const QJsonArray a = v.toArray();
    if (a.isEmpty() || (a.size() - 1) % 4 != 0) return DocHistory{h.version, {}};  // damaged: no way back
    std::vector<TextEdit> edits;
    for (qsizetype i = 1; i + 3 < a.size(); i += 4)
      edits.push_back({a[i].toInt(), a[i + 1].toInt(), a[i + 2].toInt(), a[i + 3].toInt()});
    h.journal.emplace_back(static_cast<int64_t>(a[0].toDouble()), std::move(edits));
  }
  return h;
}

// How far back the journal reaches: enough for a process that waited at a
// message box while others worked, small enough for host.json.
constexpr size_t kJournalVersions = 128;
constexpr size_t kJournalEdits = 4096;

void Record(DocHistory& h, std::vector<TextEdit> edits) {
  h.journal.emplace_back(++h.version, std::move(edits));
  size_t total = 0;
  for (const auto& [v, e] : h.journal) total += e.size();
  while (!h.journal.empty() && (h.journal.size() > kJournalVersions || total > kJournalEdits)) {
    total -= h.journal.front().second.size();
    h.journal.erase(h.journal.begin());
  }
}

// Edits that turn one version of each story into the next, where the
// transaction did not record its own: the changed middle of each story as
// one replacement. Exact for a single edit; for several, a range in between
// is taken as changed.
std::vector<TextEdit> DerivedEdits(const Document& before, const Document& after) {
  std::map<StoryId, const Story*> old;
  VisitStories(before, [&](StoryId id, const Story& st) { old[id] = &st; });
  std::vector<TextEdit> out;
  VisitStories(after, [&](StoryId id, const Story& st) {
    auto it = old.find(id);
    if (it == old.end() || it->second->text == st.text) return;
    const std::u32string& a = it->second->text;
    const std::u32string& b = st.text;
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
      ++suffix;
    out.push_back({id, static_cast<int>(prefix), static_cast<int>(a.size() - prefix - suffix),
                   static_cast<int>(b.size() - prefix - suffix)});
  });
  return out;
}

// Equal but for what host.json keeps (names, selection, the saved flag):
// such a document needs no new working copy. Compared in place, the large
// documents are not copied for it.
bool SameContent(const Document& before, Document& after) {
  SelectionState selection = std::exchange(after.selection, before.selection);
  std::string fullName = std::exchange(after.fullName, before.fullName);
  std::string name = std::exchange(after.name, before.name);
  const bool saved = std::exchange(after.saved, before.saved);
  const bool same = before == after;
  after.selection = std::move(selection);
  after.fullName = std::move(fullName);
  after.name = std::move(name);
  after.saved = saved;
  return same;
}

// Equal but for what SameContent leaves out and the settings fields (the
// attached template, the window's view and zoom, the options): a new
// working copy then rebuilds only the parts those reach.
bool SameButSettings(const Document& before, Document& after) {
  std::string attached = std::exchange(after.attachedTemplate, before.attachedTemplate);
  const WindowState window = std::exchange(after.window, before.window);
  const DocumentOptions options = std::exchange(after.options, before.options);
  const bool same = SameContent(before, after);
  after.attachedTemplate = std::move(attached);
  after.window = window;
  after.options = options;
  return same;
}

}  // namespace

// Holds the host's lock for one transaction; the kernel drops it when the
// process dies, so a killed process never leaves the host locked. The
// holder of the exclusive lock writes its process id into the lock file, so
// that a process that waits in vain can say who holds it.
class HostLock {
 public:
  HostLock(const std::string& folder, bool exclusive) {
    path_ = folder + "/lock";
    // Every step takes the lock, and the folder is nearly always there: it
    // is made (and a failure to make it reported) only when the lock file
    // cannot be opened in it.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      try {
        qsys::CreateFolders(folder);
      } catch (const qrt::RuntimeError& e) {
        qrt::Raise(e.number(), "Cannot make the Word host's folder " + folder + ": " + e.description());
      }
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (fd_ < 0) qrt::Raise(qrt::kErrPermissionDenied, "Cannot lock the Word host: " + path_ + ": " + std::strerror(errno));
    const int bound = LockWaitMs();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastProgress = start, lastLook = start - std::chrono::seconds(1), lastTold = start;
    long holder = 0;
    ProcessWork seen;
    bool told = false;
    int pause_ms = 1;
    while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        const std::string why = std::strerror(errno);
        ::close(fd_);
        qrt::Raise(qrt::kErrPermissionDenied, "Cannot lock the Word host: " + path_ + ": " + why);
      }
      const auto now = Clock::now();
      auto ms = [&](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
      };
      if (ms(lastLook) >= 100) {
        lastLook = now;
        const long pid = HolderPid();
        const ProcessWork w = pid > 0 ? WorkOf(pid) : ProcessWork{};
        if (pid != holder) {
          // Another holder: the queue moves.
          holder = pid;
          lastProgress = now;
        } else if (w.state != 0 && (w.state == 'R' || w.state == 'D' || w.work != seen.work)) {
          lastProgress = now;
        }
        seen = w;
        if (w.state == 'T' || w.state == 't') GiveUp("; it is stopped");
        // A lock this process holds itself through another handle is never
        // given back while it waits here.
        if (pid == ::getpid()) GiveUp("; it is this process");
      }
      if (ms(lastProgress) >= std::min(kStallMs, bound))
        GiveUp("; it has made no progress for " + std::to_string(ms(lastProgress)) + " ms");
      if (ms(start) >= bound)
        GiveUp("; gave up after " + std::to_string(bound) + " ms (QUORBLEX_WORD_LOCK_WAIT_MS)");
      if (ms(told ? lastTold : start) >= (told ? 10000 : kTellAfterMs)) {
        told = true;
        lastTold = now;
        std::fprintf(stderr, "Waiting for the Word host: %s holds its lock (%lld s so far)\n", Holder().c_str(),
                     static_cast<long long>(ms(start) / 1000));
        std::fflush(stderr);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      pause_ms = std::min(pause_ms * 2, 20);
    }
    if (exclusive) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
      exclusive_ = true;
    }
  }
  ~HostLock() {
    if (fd_ < 0) return;
    if (exclusive_) (void)!::ftruncate(fd_, 0);  // no stale holder named after we leave
    ::close(fd_);
  }
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;

 private:
  [[noreturn]] void GiveUp(const std::string& why) {
    const std::string holder = Holder();
    ::close(fd_);
    fd_ = -1;
    qrt::Raise(qrt::kErrPermissionDenied,
               std::string(kBusyText) + ": " + holder + " holds its lock (" + path_ + ")" + why + "; nothing was changed");
  }

  // The process the lock file names, 0 when none is named or it is gone.
  long HolderPid() const {
    char buf[32] = {};
    const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
    const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return 0;
    return pid;
  }

  std::string Holder() const {
    const long pid = HolderPid();
    if (pid <= 0) return "another process";
    const std::string name = ProcessName(pid);
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
  }

  std::string path_;
  int fd_ = -1;
  bool exclusive_ = false;
};

Document& HostData::Active() {
  if (active < 0 || active >= static_cast<int>(documents.size()))
    qrt::Raise(4248, "This command is not available because no document is open.");
  return documents[static_cast<size_t>(active)];
}

Document& HostData::AddDocument(Document doc) {
  files.resize(documents.size());
  histories.resize(documents.size());
  edits.resize(documents.size());
  documents.push_back(std::move(doc));
  files.emplace_back();
  histories.emplace_back();
  edits.emplace_back();
  active = static_cast<int>(documents.size()) - 1;
  return documents.back();
}

void HostData::CloseDocument(int index) {
  if (index < 0 || index >= static_cast<int>(documents.size())) qrt::Raise(5941, "The requested member of the collection does not exist.");
  files.resize(documents.size());
  histories.resize(documents.size());
  edits.resize(documents.size());
  documents.erase(documents.begin() + index);
  files.erase(files.begin() + index);
  histories.erase(histories.begin() + index);
  edits.erase(edits.begin() + index);
  if (documents.empty()) {
    active = -1;
  } else if (active >= index) {
    active = std::max(0, active - 1);
  }
}

std::optional<std::vector<TextEdit>> DocHistory::EditsSince(int64_t from) const {
  if (from == version) return std::vector<TextEdit>{};
  if (from > version) return std::nullopt;
  std::vector<TextEdit> out;
  int64_t expected = from + 1;
  for (const auto& [v, edits] : journal) {
    if (v <= from) continue;
    if (v != expected) return std::nullopt;  // a gap: the journal was cut
    out.insert(out.end(), edits.begin(), edits.end());
    ++expected;
  }
  if (expected != version + 1) return std::nullopt;
  return out;
}

Session::Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

std::string Session::Folder() { return qsys::WordHomeFolder(); }

bool Session::IsRunning() {
  Session s;
  s.folder_ = Folder();
  // Looking must not create the host's folder.
  const std::string state_path = s.folder_ + "/" + kStateFile;
  struct stat st {};
  if (::stat(state_path.c_str(), &st) != 0 && errno == ENOENT)
    return HasWorkingCopies(s.folder_) && s.Snapshot().running;
  // host.json is only ever replaced whole, by a rename, so one flag can be
  // read from it without the lock and without reading any document. A state
  // that cannot be read goes the long way, through the recovery.
  try {
    const std::string bytes = qsys::ReadFileBytes(state_path);
    QJsonParseError err{};
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &err);
    if (err.error == QJsonParseError::NoError && json.isObject()) return json.object()["running"].toBool();
  } catch (const qrt::RuntimeError&) {
  }
  return s.Snapshot().running;
}

Session Session::Attach() {
  // Whatever a killed save left beside a user's file goes as a process starts.
  qsys::RemoveAbandonedTemporaries();
  if (!IsRunning()) qrt::Raise(kErrCannotCreateObject, "ActiveX component can't create object");
  Session s;
  s.folder_ = Folder();
  return s;
}

static void StartHost(HostData& d, const std::string& folder) {
  d.running = true;
  d.host.version = "11.0";
  d.host.startupPath = folder + "/startup";
  if (d.host.normalTemplate.empty()) d.host.normalTemplate = folder + "/templates/Normal.dot";
  qsys::CreateFolders(d.host.startupPath);
  // What a Word installation registers; the programs read the version here.
  qsys::RegWriteValue(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.11");
}

Session Session::Start(const std::string& templatePath) {
  Session s;
  s.folder_ = Folder();
  s.Transact([&](HostData& d) {
    if (d.running) return;
    // Read the template first: a bad one must leave the host as it was.
    Document doc = NewDocument(d, templatePath);
    StartHost(d, s.folder_);
    d.AddDocument(std::move(doc));
  });
  return s;
}

Session Session::StartEmpty() {
  Session s;
  s.folder_ = Folder();
  s.Transact([&](HostData& d) {
    if (!d.running) StartHost(d, s.folder_);
  });
  return s;
}

Document Session::NewDocument(HostData& data, const std::string& templatePath) {
  Document d;
  if (!templatePath.empty()) {
    auto t = ReadDocx(templatePath);
    d.main = t->main;
    d.shapes = t->shapes;
    d.nextShapeId = t->nextShapeId;
    d.bookmarks = t->bookmarks;
    d.pageSetup = t->pageSetup;
    d.options = t->options;
    d.otherParts = t->otherParts;
    d.attachedTemplate = templatePath;
  }
  if (d.main.text.empty()) {
    d.main.text.push_back(kParagraphMark);
    d.main.format.push_back(0);
    d.main.paragraphs = {Paragraph{}};
  }
  d.name = "文档" + std::to_string(data.nextDocumentNumber++);
  d.fullName.clear();
  d.saved = true;
  return d;
}

void Session::SetProblemReporter(std::function<void(const std::string&)> reporter) {
  ProblemReporter() = reporter ? std::move(reporter) : ReportToStderr;
  Told().clear();
}

Document Session::ReadCached(const std::string& file) {
  const std::string path = folder_ + "/" + file;
  uint64_t stamp[3];
  if (!Stamp(path, stamp)) qrt::Raise(qrt::kErrFileNotFound, "File not found: " + path);
  auto it = cache_.find(file);
  if (it != cache_.end() && std::equal(stamp, stamp + 3, it->second.stamp)) return *it->second.doc;
  // What is read goes to the caller whole; what this session writes is what
  // it keeps, for the loads of its later steps.
  return std::move(*ReadDocx(path));
}

// A host.json that cannot be read: the working copies still in docs/ are
// opened again (the newest copy of each document), so no typed work is lost;
// the application state starts afresh.
void Session::Recover(HostData& data, const std::string& why) {
  data = HostData{};
  data.stateDamaged = true;
  std::map<int, std::pair<int64_t, std::string>> newest;  // document number -> (generation, file)
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_ + "/docs", ec)) {
    const std::string file = "docs/" + e.path().filename().string();
    const int number = DocumentNumber(file);
    if (!SafeStateName(file, true) || number == 0) continue;
    const int64_t gen = GenerationOf(file);
    // The numbering goes on past every copy there is, so no later step
    // writes over one of them.
    data.generation = std::max(data.generation, gen);
    auto& slot = newest[number];
    if (slot.second.empty() || gen > slot.first) slot = {gen, file};
  }
  int unplaced = 0;
  for (const auto& [number, entry] : newest) {
    try {
      Document doc = ReadCached(entry.second);
      doc.name = "文档" + std::to_string(number);
      doc.fullName.clear();
      // Where the document lives, when its note beside the copies says so;
      // else it is a document that was never saved, and save asks for a name.
      try {
        const std::string bytes = qsys::ReadFileBytes(folder_ + "/" + WhereFile(number));
        const QJsonObject where = QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).object();
        if (!S(where["name"]).empty()) doc.name = S(where["name"]);
        doc.fullName = S(where["fullName"]);
      } catch (const qrt::RuntimeError&) {
        ++unplaced;
      }
      doc.saved = false;
      data.documents.push_back(std::move(doc));
      data.files.push_back(entry.second);
      data.histories.emplace_back();
      data.edits.emplace_back();
      data.nextDocumentNumber = std::max(data.nextDocumentNumber, number + 1);
    } catch (const qrt::RuntimeError& e) {
      ReportProblem("The Word host cannot read a working copy: " + e.description());
    }
  }
  data.running = !data.documents.empty();
  data.active = data.documents.empty() ? -1 : 0;
  data.host.version = "11.0";
  ReportProblem("The Word host's state is damaged: " + folder_ + "/" + kStateFile + " (" + why + "); " +
                std::to_string(data.documents.size()) + " document(s) were opened again from their working copies" +
                (unplaced > 0 ? "; " + std::to_string(unplaced) +
                                    " of them no longer know their file and ask for a name when saved"
                              : ""));
}

void Session::Load(HostData& data) {
  data = HostData{};
  const std::string state_path = folder_ + "/" + kStateFile;
  struct stat st {};
  if (::stat(state_path.c_str(), &st) != 0 && errno == ENOENT) {
    // The documents' work is still in their copies: opened again, not dropped
    // by a host started afresh over them.
    if (HasWorkingCopies(folder_)) Recover(data, "missing");
    return;
  }
  if (::stat(state_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Recover(data, "not a file");
    return;
  }
  std::string bytes;
  try {
    bytes = qsys::ReadFileBytes(state_path);
  } catch (const qrt::RuntimeError& e) {
    qrt::Raise(e.number(), "Cannot read the Word host's state " + state_path + ": " + e.description());
  }
  QJsonParseError err{};
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &err);
  if (err.error != QJsonParseError::NoError || !json.isObject()) {
    Recover(data, err.error != QJsonParseError::NoError ? err.errorString().toStdString() : "not an object");
    return;
  }
  const QJsonObject o = json.object();
  data.running = o["running"].toBool();
  data.nextDocumentNumber = o["nextDocumentNumber"].toInt(1);
  data.active = o["active"].toInt(-1);
  data.generation = static_cast<int64_t>(o["generation"].toDouble(0));
  data.host = HostFrom(o["host"].toObject());
  data.view = ViewFrom(o["view"].toObject());
  const int listed_active = data.active;
  int index = 0;
  for (const auto& v : o["documents"].toArray()) {
    const QJsonObject d = v.toObject();
    const std::string file = S(d["file"]);
    const std::string name = S(d["name"]);
    const int at = index++;
    Document doc;
    try {
      if (!SafeStateName(file, true))
        qrt::Raise(kErrCorruptFile, "\"" + file + "\" is not a working copy of the host (" + state_path + ")");
      doc = ReadCached(file);
    } catch (const qrt::RuntimeError& e) {
      // The rest of the session stays usable; the copy is set aside by the
      // next transaction rather than deleted.
      ReportProblem("The Word host lost document \"" + name + "\": " + e.description());
      if (SafeStateName(file, true)) data.damagedFiles.push_back(file);
      if (listed_active == at) data.active = -1;
      else if (listed_active > at && data.active > 0) --data.active;
      continue;
    }
    doc.fullName = S(d["fullName"]);
    doc.name = name;
    doc.saved = d["saved"].toBool(true);
    doc.selection = SelectionFrom(d["selection"].toObject());
    ApplyExtras(doc, d["extras"].toObject());
    data.documents.push_back(std::move(doc));
    data.files.push_back(file);
    data.histories.push_back(HistoryFrom(d));
    data.edits.emplace_back();
  }
  if (data.active >= static_cast<int>(data.documents.size()) || (data.active < 0 && !data.documents.empty()))
    data.active = static_cast<int>(data.documents.size()) - 1;
  auto rich_part = [&](const char* key, const char* legacy, bool wanted, const char* what) {
    std::string file = o.contains(key) ? S(o[key]) : (wanted ? legacy : "");
    std::map<std::string, RichText> out;
    if (!wanted || file.empty()) return std::pair{std::string(), out};
    try {
      if (!SafeStateName(file, false))
        qrt::Raise(kErrCorruptFile, "\"" + file + "\" is not a file of the host (" + state_path + ")");
      out = ReadRich(folder_ + "/" + file);
    } catch (const qrt::RuntimeError& e) {
      ReportProblem(std::string("The Word host lost its ") + what + ": " + e.description());
      if (SafeStateName(file, false)) data.damagedFiles.push_back(file);
      file.clear();
    }
    return std::pair{file, out};
  };
  if (data.host.clipboardFilled) {
    auto [file, rich] = rich_part("clipboardFile", "clipboard.docx", true, "clipboard");
    data.clipboardFile = file;
    if (file.empty()) data.host.clipboardFilled = false;
    else data.host.clipboard = rich["clipboard"];
  }
  bool any_rich = false;
  for (const auto& e : data.host.autoCorrect.entries) any_rich |= e.richText;
  if (any_rich) {
    auto [file, rich] = rich_part("autoCorrectFile", "autocorrect.docx", true, "formatted AutoCorrect entries");
    data.autoCorrectFile = file;
    for (auto& e : data.host.autoCorrect.entries)
      if (e.richText) e.rich = rich[e.name];
  }
}

void Session::Store(const HostData& before, HostData& after, bool keepWritten) {
  // Past every copy the state names, whatever host.json says: a copy is
  // never written over while it is named.
  int64_t last = before.generation;
  for (const auto& f : before.files) last = std::max(last, GenerationOf(f));
  for (const auto& f : before.damagedFiles) last = std::max(last, GenerationOf(f));
  const int64_t gen = last + 1;
  const std::string tag = "-" + std::to_string(gen) + ".docx";
  std::vector<std::string> written;  // removed again when the transaction fails
  std::vector<std::string> obsolete;  // removed once the new host.json stands
  std::vector<std::pair<std::string, QByteArray>> wheres;  // written once it stands
  // New copies, flushed together with the new host.json that names them.
  std::vector<std::unique_ptr<qsys::UnflushedFile>> unflushed;
  try {
    qsys::CreateFolders(folder_ + "/docs");
    after.files.resize(after.documents.size());
    after.histories.resize(after.documents.size());
    after.edits.resize(after.documents.size());
    std::map<std::string, const Document*> old;
    for (size_t i = 0; i < before.documents.size() && i < before.files.size(); ++i)
      old[before.files[i]] = &before.documents[i];
    int next_number = 1;
    for (const auto& f : before.files) next_number = std::max(next_number, DocumentNumber(f) + 1);
    for (const auto& f : after.files) next_number = std::max(next_number, DocumentNumber(f) + 1);
    for (const auto& f : before.damagedFiles) next_number = std::max(next_number, DocumentNumber(f) + 1);
    QJsonArray docs;
    for (size_t i = 0; i < after.documents.size(); ++i) {
      std::string& file = after.files[i];
      const std::string before_file = file;
      Document& doc = after.documents[i];
      bool write = file.empty();
      bool settings_only = false;  // only what the settings parts hold changed
      int number = file.empty() ? next_number++ : DocumentNumber(file);
      DocHistory& history = after.histories[i];
      if (!file.empty()) {
        auto it = old.find(file);
        // One comparison of the whole document: equal but for the settings
        // fields, and then whether those differ.
        if (it == old.end() || !SameButSettings(*it->second, doc)) {
          write = true;
        } else {
          const Document& was = *it->second;
          write = settings_only =
              was.attachedTemplate != doc.attachedTemplate || !(was.window == doc.window) || !(was.options == doc.options);
        }
        if (write && it != old.end())
          Record(history, after.edits[i] ? *after.edits[i] : DerivedEdits(*it->second, doc));
      } else {
        history = DocHistory{1, {}};
      }
      if (write) {
        if (number == 0) number = next_number++;
        const std::string target = "docs/" + std::to_string(number) + tag;
        const std::string path = folder_ + "/" + target;
        written.push_back(target);
        const bool as_template = IsTemplatePath(doc.fullName);
        std::unique_ptr<qsys::UnflushedFile> copy;
        // A document whose settings alone changed (a template attached on
        // opening, a zoom) keeps the rest of its previous copy as it stands,
        // its text not written and packed again; the previous copy is in
        // the page cache, read at the start of this transaction.
        if (settings_only) {
          std::string previous;
          try {
            previous = qsys::ReadFileBytes(folder_ + "/" + before_file);
          } catch (const qrt::RuntimeError&) {
            previous.clear();  // written afresh below
          }
          if (!previous.empty()) copy = SaveSettingsChangeUnflushed(doc, as_template, previous, path);
        }
        if (!copy) copy = PackageFromDocument(doc, as_template).SaveUnflushed(path);
        unflushed.push_back(std::move(copy));
        if (old.count(file)) obsolete.push_back(file);
        file = target;
        if (keepWritten) {
          Cached c;
          Stamp(path, c.stamp);
          c.doc = std::make_shared<const Document>(doc);
          cache_[file] = std::move(c);
        }
      }
      // The name and place, beside the copies, when they are new or changed.
      const int docNumber = DocumentNumber(file);
      const auto was = old.find(before_file);
      if (docNumber > 0 && (was == old.end() || was->second->name != doc.name || was->second->fullName != doc.fullName ||
                            !qsys::FileExists(folder_ + "/" + WhereFile(docNumber)))) {
        wheres.emplace_back(WhereFile(docNumber), QJsonDocument(QJsonObject{{"name", Q(doc.name)}, {"fullName", Q(doc.fullName)}})
                                                      .toJson(QJsonDocument::Compact));
      }
      docs.append(QJsonObject{{"file", Q(file)},
                              {"fullName", Q(doc.fullName)},
                              {"name", Q(doc.name)},
                              {"saved", doc.saved},
                              {"selection", SelectionJson(doc.selection)},
                              {"extras", ExtrasJson(doc)},
                              {"version", static_cast<double>(history.version)},
                              {"journal", JournalJson(history)}});
    }
    // Working copies of documents closed in this transaction.
    for (const auto& [file, doc] : old)
      if (std::find(after.files.begin(), after.files.end(), file) == after.files.end()) obsolete.push_back(file);

    auto rich = [&](const std::string& stem, std::string& file, const std::string& old_file, bool changed,
                    const std::vector<std::pair<std::string, RichText>>& items) {
      if (items.empty()) {
        file.clear();
      } else if (changed || old_file.empty()) {
        file = stem + tag;
        written.push_back(file);
        WriteRich(folder_ + "/" + file, items);
      } else {
        file = old_file;
      }
      if (!old_file.empty() && old_file != file) obsolete.push_back(old_file);
    };
    std::vector<std::pair<std::string, RichText>> clip;
    if (after.host.clipboardFilled) clip.emplace_back("clipboard", after.host.clipboard);
    rich("clipboard", after.clipboardFile, before.clipboardFile,
         !before.host.clipboardFilled || !(before.host.clipboard == after.host.clipboard), clip);
    std::vector<std::pair<std::string, RichText>> rich_before, rich_after;
    for (const auto& e : before.host.autoCorrect.entries)
      if (e.richText) rich_before.emplace_back(e.name, e.rich);
    for (const auto& e : after.host.autoCorrect.entries)
      if (e.richText) rich_after.emplace_back(e.name, e.rich);
    rich("autocorrect", after.autoCorrectFile, before.autoCorrectFile, rich_after != rich_before, rich_after);

    QJsonObject o{{"running", after.running},
                  {"generation", static_cast<double>(gen)},
                  {"nextDocumentNumber", after.nextDocumentNumber},
                  {"active", after.active},
                  {"documents", docs},
                  {"host", HostJson(after.host)},
                  {"view", ViewJson(after.view)}};
    if (!after.clipboardFile.empty()) o["clipboardFile"] = Q(after.clipboardFile);
    if (!after.autoCorrectFile.empty()) o["autoCorrectFile"] = Q(after.autoCorrectFile);
    const std::string state_path = folder_ + "/" + kStateFile;
    // A damaged state file is kept beside for whoever wants to look at it.
    // (A missing one leaves nothing to keep, and an older damaged copy stays.)
    if (before.stateDamaged && ::rename(state_path.c_str(), (state_path + ".damaged").c_str()) != 0 &&
        errno != ENOENT) {
      // An older damaged copy of another kind (a file, a folder) is in the way.
      std::error_code ec;
      std::filesystem::remove_all(state_path + ".damaged", ec);
      ::rename(state_path.c_str(), (state_path + ".damaged").c_str());
    }
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
    std::string flushing;  // the copy whose flush failed, if one did
    try {
      qsys::WriteFileAtomic(state_path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), [&] {
        for (const auto& f : unflushed) {
          flushing = f->path();
          f->Flush();
        }
        flushing.clear();
      });
    } catch (const qrt::RuntimeError& e) {
      qrt::Raise(e.number(), "Cannot save " + (flushing.empty() ? state_path : flushing) + ": " + e.description());
    }
  } catch (...) {
    for (const auto& f : written) {
      ::unlink((folder_ + "/" + f).c_str());
      cache_.erase(f);
    }
    throw;
  }
  after.generation = gen;
  for (auto& e : after.edits) e.reset();
  after.damagedFiles.clear();
  after.stateDamaged = false;
  // The notes of names and places are for a recovery only; one that cannot
  // be written leaves the older note, and the step stands.
  for (const auto& [file, bytes] : wheres) {
    try {
      qsys::WriteFileAtomic(folder_ + "/" + file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (...) {
    }
  }
  const std::set<std::string> named(after.files.begin(), after.files.end());
  std::set<int> numbers;
  for (const auto& f : after.files) numbers.insert(DocumentNumber(f));
  for (const auto& f : obsolete) {
    if (named.count(f)) continue;  // the new state names it
    ::unlink((folder_ + "/" + f).c_str());
    cache_.erase(f);
    const int number = DocumentNumber(f);
    if (number > 0 && !numbers.count(number)) ::unlink((folder_ + "/" + WhereFile(number)).c_str());
  }
  for (const auto& f : before.damagedFiles) ::rename((folder_ + "/" + f).c_str(), (folder_ + "/" + f + ".damaged").c_str());
}

// What the current host.json does not name: copies a killed process wrote
// but never committed, its half-written temporary files, and an old
// generation a process died before removing. Only the session writes these
// names, and only under the lock, so none of them is live now.
void Session::RemoveLeftovers(const HostData& current) {
  if (current.stateDamaged) return;  // the copies are what the recovery reads
  std::set<std::string> keep(current.files.begin(), current.files.end());
  keep.insert(current.damagedFiles.begin(), current.damagedFiles.end());
  for (const auto& f : current.files)
    if (DocumentNumber(f) > 0) keep.insert(WhereFile(DocumentNumber(f)));
  if (!current.clipboardFile.empty()) keep.insert(current.clipboardFile);
  if (!current.autoCorrectFile.empty()) keep.insert(current.autoCorrectFile);
  auto ours = [](const std::string& name) {
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".damaged") == 0) return false;
    return true;
  };
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_ + "/docs", ec)) {
    const std::string name = "docs/" + e.path().filename().string();
    if (e.is_regular_file(ec) && ours(name) && !keep.count(name)) std::filesystem::remove(e.path(), ec);
  }
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    const bool rich = name.rfind("clipboard", 0) == 0 || name.rfind("autocorrect", 0) == 0;
    // Temporaries of the system layer's saves: ".host.json.~qb<pid>-<n>".
    // (and "host.json.XXXXXX" as earlier versions named them).
    const bool state_temp = (name.size() > 1 && name[0] == '.' && name.find(".~qb") != std::string::npos) ||
                            name.rfind(std::string(kStateFile) + ".", 0) == 0;
    if (e.is_regular_file(ec) && (rich || state_temp) && ours(name) && !keep.count(name))
      std::filesystem::remove(e.path(), ec);
  }
}

void Session::RememberState() {
  if (!Stamp(folder_ + "/" + kStateFile, seen_)) std::fill(seen_, seen_ + 3, 0);
}

bool Session::ChangedSinceSeen() const {
  uint64_t now[3] = {0, 0, 0};
  Stamp(folder_ + "/" + kStateFile, now);
  return !std::equal(now, now + 3, seen_);
}

void Session::BeginStep() {
  if (!step_lock_) step_lock_ = std::make_unique<HostLock>(folder_, true);
}

HostData Session::LoadStep() {
  qsys::RemoveAbandonedTemporaries();
  HostData data;
  Load(data);
  RemoveLeftovers(data);
  RememberState();
  return data;
}

void Session::StoreStep(const HostData& before, HostData& after, bool keepWritten) {
  Store(before, after, keepWritten);
  RememberState();
}

void Session::EndStep() { step_lock_.reset(); }

namespace {

struct StepKeeper {
  std::function<bool()> inStep;
  std::function<void()> putDown;
  std::function<void()> takeUp;
  bool paused = false;
};

StepKeeper& Keeper() {
  static StepKeeper keeper;
  return keeper;
}

// The keeper's step is put down for as long as this lives, and taken up
// again after.
class KeeperPause {
 public:
  KeeperPause() {
    StepKeeper& k = Keeper();
    if (k.paused || !k.inStep || !k.inStep()) return;
    k.putDown();
    k.paused = paused_ = true;
  }
  ~KeeperPause() {
    if (!paused_) return;
    StepKeeper& k = Keeper();
    k.paused = false;
    try {
      k.takeUp();
    } catch (...) {
      // The keeper takes its step up again at its next event; it reports
      // its own failures.
    }
  }
  KeeperPause(const KeeperPause&) = delete;
  KeeperPause& operator=(const KeeperPause&) = delete;

 private:
  bool paused_ = false;
};

}  // namespace

void Session::SetStepKeeper(std::function<bool()> inStep, std::function<void()> putDown, std::function<void()> takeUp) {
  StepKeeper& k = Keeper();
  k.inStep = std::move(inStep);
  k.putDown = std::move(putDown);
  k.takeUp = std::move(takeUp);
}

void Session::Transact(const std::function<void(HostData&)>& action) {
  std::optional<KeeperPause> pause;
  if (aroundKeeper_ && !InStep()) pause.emplace();
  const bool own = !InStep();
  BeginStep();
  try {
    HostData data = LoadStep();
    const HostData before = data;
    action(data);
    StoreStep(before, data);
  } catch (...) {
    if (own) EndStep();
    throw;
  }
  if (own) EndStep();
}

void Session::TransactWord(const std::function<void(Application&)>& action) {
  Transact([&](HostData& h) {
    Application app(h.host);
    app.SetTemplateLoader([](const std::string& path) { return std::move(*ReadDocx(path)); });
    // Documents are told apart by where the application keeps them.
    std::map<const Document*, size_t> index;
    // The documents move into the application and back out: a copy of a
    // long document costs as much as a good part of its parse.
    for (size_t i = 0; i < h.documents.size(); ++i) {
      Doc d = app.OpenDocumentData(std::move(h.documents[i]));
      index[&d.Data()] = i;
    }
    h.files.resize(h.documents.size());
    h.histories.resize(h.documents.size());
    if (h.active >= 0 && h.active < app.DocumentsCount()) app.Documents(h.active + 1).Activate();
    action(app);
    HostData out = h;  // the bookkeeping of the stored state
    out.documents.clear();
    out.files.clear();
    out.histories.clear();
    out.edits.clear();
    out.active = -1;
    out.host = app.State();
    const Document* active = app.HasActiveDocument() ? &app.ActiveDocument().Data() : nullptr;
    for (int i = 1; i <= app.DocumentsCount(); ++i) {
      Doc doc = app.Documents(i);
      Document& data = doc.Data();
      auto it = index.find(&data);
      out.files.push_back(it != index.end() ? h.files[it->second] : std::string());
      out.histories.push_back(it != index.end() ? h.histories[it->second] : DocHistory{});
      out.edits.emplace_back(app.TakeEdits(doc));
      if (&data == active) out.active = i - 1;
      out.documents.push_back(std::move(data));  // the application ends here
    }
    h = std::move(out);
  });
}

HostData Session::Snapshot() {
  std::optional<KeeperPause> pause;
  std::unique_ptr<HostLock> lock;
  if (!InStep()) {
    if (aroundKeeper_) pause.emplace();
    lock = std::make_unique<HostLock>(folder_, false);
  }
  HostData data;
  Load(data);
  return data;
}

void Session::Quit() {
  Transact([](HostData& d) {
    d.running = false;
    d.documents.clear();
    d.files.clear();
    d.active = -1;
  });
}

}  // namespace qword
