/*
 * Carries messages between the document window and tool processes over a Unix socket, one JSON
 * object to a line. The window's ChannelServer accepts connections of its owner's user and greets
 * each with a hello; ConnectToView waits for that greeting before it hands out the tool's end.
 * From then on both ends are ChannelConnections: Listen starts reading from the Qt event loop,
 * Deliver cuts the bytes into lines and passes decoded messages to onMessage. Closing is reported
 * later, from the event loop, because the receiver may destroy the connection.
 */
#include "platform/word/view_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/runtime/failure.h"
#include "platform/word/session.h"

namespace qword {

namespace {

// What the automation layer answers when its server is gone.
constexpr int kErrNoWindow = 462;
// A line longer than this is no message of ours: the peer is dropped.
constexpr size_t kMaxLine = 64 * 1024;
// How long a tool waits for the window's greeting.
constexpr int kGreetingMs = 3000;
// How long a write may wait for a full socket before the peer counts as gone.
constexpr int kWriteMs = 1000;

const char* KindName(ViewMessage::Kind k) {
  switch (k) {
    case ViewMessage::Kind::Hello: return "hello";
    case ViewMessage::Kind::Label: return "label";
    case ViewMessage::Kind::Stop: return "stop";
    case ViewMessage::Kind::Activate: return "activate";
    case ViewMessage::Kind::Click: return "click";
    case ViewMessage::Kind::Selection: return "selection";
    case ViewMessage::Kind::Error: return "error";
    case ViewMessage::Kind::Unknown: break;
  }
  // Unknown has no name on the wire; an empty name is refused by DecodeViewMessage.
  return "";
}

const char* ButtonName(PointerButton b) {
  switch (b) {
    case PointerButton::Left: return "left";
    case PointerButton::Right: return "right";
    case PointerButton::Middle: return "middle";
  }
  return "left";
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets only the text and relies on a new message being of kind Unknown. Deliver sends the text
// back to the peer as an error.
ViewMessage Unknown(std::string why) {
  ViewMessage m;
  m.text = std::move(why);
  return m;
}

// The socket address of a path. sun_path holds 107 bytes; a longer path is
// reached through an open descriptor of its folder, which the kernel resolves
// like the folder itself.
struct Address {
  sockaddr_un addr{};
  socklen_t length = 0;
  // Must stay open until bind or connect is done, since the address then refers to it by number.
  // Hence the type cannot be copied and closes it at the end.
  int folder = -1;
  Address() = default;
  Address(const Address&) = delete;
  Address& operator=(const Address&) = delete;
  ~Address() {
    if (folder >= 0) ::close(folder);
  }
};

void Fill(Address& a, const std::string& path) {
  std::string name = path;
  // Equal length is too long as well, because the terminating zero needs a byte. A path of 120
  // bytes ending in /view.sock, with folder descriptor 7, becomes /proc/self/fd/7/view.sock, which
  // is 25 bytes.
  if (path.size() >= sizeof(a.addr.sun_path)) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    a.folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (a.folder < 0) qrt::Raise(qrt::kErrPathNotFound, "The host's folder " + dir + " cannot be opened.");
    // For a path without a slash, npos + 1 wraps to 0, so the whole path is the name inside the
    // current folder.
    name = "/proc/self/fd/" + std::to_string(a.folder) + "/" + path.substr(slash + 1);
    if (name.size() >= sizeof(a.addr.sun_path)) qrt::Raise(qrt::kErrInvalidCall, "The channel's name is too long.");
  }
  a.addr.sun_family = AF_UNIX;
  std::memcpy(a.addr.sun_path, name.c_str(), name.size() + 1);
  a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
}

int NewSocket() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) qrt::Raise(qrt::kErrOutOfMemory, std::string("No socket: ") + std::strerror(errno));
  return fd;
}

void NonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The user at the other end of a connected socket; nullopt when unknown.
std::optional<uid_t> PeerUser(int fd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  // The kernel supplies these credentials; the peer does not state them itself.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return std::nullopt;
  return cred.uid;
}

// Sends the whole string or returns false, in which case part of it may have gone out already.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and by default
    // end the process; now it is an ordinary error.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      // The time limit starts anew with each wait, so a slow peer that keeps reading is not given
      // up.
      if (::poll(&p, 1, kWriteMs) > 0) continue;
    }
    return false;
  }
  return true;
}

}  // namespace

std::string EncodeViewMessage(const ViewMessage& m) {
  QJsonObject o;
  o["v"] = kViewChannelVersion;
  o["msg"] = KindName(m.kind);
  switch (m.kind) {
    case ViewMessage::Kind::Label:
      o["text"] = Q(m.label.text);
      o["font"] = Q(m.label.font);
      o["size"] = m.label.size;
      // A signed 64-bit number holds the full range of the unsigned 32-bit colour.
      o["color"] = static_cast<qint64>(m.label.color);
      o["background"] = static_cast<qint64>(m.label.background);
      o["opacity"] = m.label.opacity;
      o["width"] = m.label.width;
      o["height"] = m.label.height;
      break;
    case ViewMessage::Kind::Click:
      o["button"] = ButtonName(m.click.button);
      o["page"] = m.click.page;
      o["x"] = m.click.x;
      o["y"] = m.click.y;
      break;
    case ViewMessage::Kind::Error:
      o["text"] = Q(m.text);
      break;
    default:
      break;
  }
  // JSON escapes line breaks inside strings and the compact form adds none, so the newline
  // appended here is the only one and marks the end of the message.
  QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
  line.append('\n');
  return line.toStdString();
}

// Does not throw on bad input: what cannot be read comes back as Unknown with the reason in its
// text. Missing label fields get defaults, such as size 12 and an opaque white background.
ViewMessage DecodeViewMessage(std::string_view line) {
  QJsonParseError err{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return Unknown("not a JSON object");
  const QJsonObject o = doc.object();
  // A missing or non-numeric version reads as -1 and is refused like a wrong one.
  if (o["v"].toInt(-1) != kViewChannelVersion)
    return Unknown("version " + std::to_string(o["v"].toInt(-1)) + " is not spoken here (" +
                   std::to_string(kViewChannelVersion) + " is)");
  const std::string kind = o["msg"].toString().toStdString();
  ViewMessage m;
  if (kind == "hello") {
    m.kind = ViewMessage::Kind::Hello;
  } else if (kind == "label") {
    m.kind = ViewMessage::Kind::Label;
    m.label.text = o["text"].toString().toStdString();
    m.label.font = o["font"].toString().toStdString();
    m.label.size = o["size"].toDouble(12);
    // Only the low 24 bits count, so a stray top byte does not reach the colour.
    m.label.color = static_cast<uint32_t>(o["color"].toInteger(0)) & 0xFFFFFF;
    m.label.background = static_cast<uint32_t>(o["background"].toInteger(0xFFFFFF)) & 0xFFFFFF;
    // Out of range values are pulled in: 300 becomes 255 and -5 becomes 0.
    m.label.opacity = std::clamp(o["opacity"].toInt(255), 0, 255);
    m.label.width = std::max(0.0, o["width"].toDouble());
    m.label.height = std::max(0.0, o["height"].toDouble());
  } else if (kind == "stop") {
    m.kind = ViewMessage::Kind::Stop;
  } else if (kind == "activate") {
    m.kind = ViewMessage::Kind::Activate;
  } else if (kind == "click") {
    const std::string button = o["button"].toString().toStdString();
    if (button == "left") m.click.button = PointerButton::Left;
    else if (button == "right") m.click.button = PointerButton::Right;
    else if (button == "middle") m.click.button = PointerButton::Middle;
    else return Unknown("no button is named \"" + button + "\"");
    m.kind = ViewMessage::Kind::Click;
    // A missing or negative page becomes 0.
    m.click.page = std::max(0, o["page"].toInt());
    m.click.x = o["x"].toDouble();
    m.click.y = o["y"].toDouble();
  } else if (kind == "selection") {
    m.kind = ViewMessage::Kind::Selection;
  } else if (kind == "error") {
    m.kind = ViewMessage::Kind::Error;
    m.text = o["text"].toString().toStdString();
  } else {
    return Unknown("no message is named \"" + kind + "\"");
  }
  return m;
}

std::string ViewChannelPath() { return Session::Folder() + "/view.sock"; }

// ---- ChannelConnection -------------------------------------------------------

ChannelConnection::ChannelConnection(int fd, std::string buffered)
    : fd_(fd), in_(std::move(buffered)), context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)) {
  // ReadAvailable reads until the socket would block, so a blocking descriptor would hang the
  // event loop there.
  NonBlocking(fd_);
}

ChannelConnection::~ChannelConnection() {
  *alive_ = false;
  // The notifier watches the descriptor by number and must be gone before that number is closed
  // and can be reused.
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

// Messages are handed on only after this call; a second call, or one on a closed connection, does
// nothing.
void ChannelConnection::Listen() {
  if (fd_ < 0 || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { ReadAvailable(); });
  // Lines that came with the greeting are handed on as if they came now.
  if (!in_.empty()) QTimer::singleShot(0, context_.get(), [this] { Deliver(); });
}

// False means the message did not go out whole and the connection is now closed; onClosed follows
// later.
bool ChannelConnection::Send(const ViewMessage& message) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, EncodeViewMessage(message))) return true;
  Close();
  return false;
}

void ChannelConnection::Close() {
  if (fd_ < 0) return;
  // Only disabled, not deleted, because Close can run inside the notifier's own signal, by way of
  // ReadAvailable.
  if (notifier_) notifier_->setEnabled(false);
  ::close(fd_);
  // Marks the connection as closed, so a second Close returns early and onClosed is called at most
  // once.
  fd_ = -1;
  // Told from the event loop: the owner may delete this connection then.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, context_.get(), [this, alive] {
    if (!alive.expired() && onClosed) onClosed();
  });
}

void ChannelConnection::ReadAvailable() {
  char buffer[4096];
  bool closed = false;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      in_.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    closed = true;  // end of file or a broken connection
    break;
  }
  // Complete lines that came before the end of the stream are delivered first. When Deliver
  // returns false this object no longer exists, so Close must not be called.
  if (Deliver() && closed) Close();
}

// Hands on the complete lines and keeps the rest: from "a\nb\nc" it takes a and b, and c waits for
// its newline. Returns false when a handler destroyed this connection.
bool ChannelConnection::Deliver() {
  std::weak_ptr<bool> alive = alive_;
  size_t newline;
  // The descriptor is checked on each round because a handler or a failed Send may close it; lines
  // still waiting are then not handed on.
  while (fd_ >= 0 && (newline = in_.find('\n')) != std::string::npos) {
    const std::string line = in_.substr(0, newline);
    // The line leaves the buffer before the handler runs, so a nested call cannot deliver it
    // twice.
    in_.erase(0, newline + 1);
    const ViewMessage m = DecodeViewMessage(line);
    if (m.kind == ViewMessage::Kind::Unknown) {
      // The peer is told why and the connection stays open. An error message decodes to its own
      // kind, so the two ends do not answer each other's errors forever.
      ViewMessage e = ViewMessage::Of(ViewMessage::Kind::Error);
      e.text = m.text;
      Send(e);
      continue;
    }
    if (onMessage) onMessage(m);
    if (alive.expired()) return false;  // the handler let this connection go
  }
  // The complete lines are gone by now, so the limit applies to the unfinished rest alone.
  if (fd_ >= 0 && in_.size() > kMaxLine) Close();
  return true;
}

// ---- ChannelServer -----------------------------------------------------------

ChannelServer::ChannelServer(const std::string& path, uid_t owner)
    : path_(path), owner_(owner), context_(std::make_unique<QObject>()) {
  Address a;
  Fill(a, path_);
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at this path counts as something in the way.
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) qrt::Raise(qrt::kErrFileAlreadyOpen, path_ + " is in the way of the window's channel.");
    // A socket nobody answers on is left from a window that died.
    const int probe = NewSocket();
    // A successful connect means a window is listening there. Otherwise the name is removed, since
    // bind fails on one that exists.
    const bool answered = ::connect(probe, reinterpret_cast<sockaddr*>(&a.addr), a.length) == 0;
    ::close(probe);
    if (answered) qrt::Raise(qrt::kErrFileAlreadyOpen, "Another document window of this host listens already.");
    ::unlink(path_.c_str());
  }
  fd_ = NewSocket();
  // Created owner-only: nobody else may even try to connect.
  const mode_t old = ::umask(0077);
  const int bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&a.addr), a.length);
  ::umask(old);
  if (bound != 0 || ::listen(fd_, 8) != 0) {
    // Taken before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    qrt::Raise(qrt::kErrPermissionDenied, "The window cannot listen at " + path_ + ": " + why);
  }
  ::chmod(path_.c_str(), 0600);
  // Accept loops until no connection waits; on a blocking socket its last round would stall the
  // window.
  NonBlocking(fd_);
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { Accept(); });
}

ChannelServer::~ChannelServer() {
  notifier_.reset();
  // Destroying the connections this way does not call onDisconnection.
  connections_.clear();
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

void ChannelServer::Accept() {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    const std::optional<uid_t> peer = PeerUser(fd);
    // A peer whose user cannot be told is refused like a foreign one.
    if (!peer || *peer != owner_) {
      ++refused_;
      ViewMessage e = ViewMessage::Of(ViewMessage::Kind::Error);
      // ConnectToView puts "The document window " in front of this text when it raises the error.
      e.text = "refused: the document window takes tools of its own user only";
      WriteAll(fd, EncodeViewMessage(e));
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<ChannelConnection>(fd);
    ChannelConnection* raw = c.get();
    raw->onClosed = [this, raw] {
      for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->get() != raw) continue;
        // Moved out of the list before the handler is called, yet alive until this returns, so the
        // handler can still compare its address with one it kept.
        std::unique_ptr<ChannelConnection> gone = std::move(*it);
        connections_.erase(it);
        if (onDisconnection) onDisconnection(*gone);
        return;
      }
    };
    connections_.push_back(std::move(c));
    // The connection is in the list before the greeting goes out, so that if this fails, the
    // onClosed that follows finds and removes it. In that case onDisconnection comes without an
    // onConnection before it.
    if (!raw->Send(ViewMessage::Of(ViewMessage::Kind::Hello))) continue;
    raw->Listen();
    // Reading happens later, from the event loop, so an onMessage set in this callback misses
    // nothing.
    if (onConnection) onConnection(*raw);
  }
}

void ChannelServer::Broadcast(const ViewMessage& message) {
  // A failed Send removes its connection only later, from the event loop, so the list does not
  // change during this loop.
  for (auto& c : connections_) c->Send(message);
}

// ---- the tool's end ----------------------------------------------------------

std::unique_ptr<ChannelConnection> ConnectToView(const std::string& path) {
  Address a;
  Fill(a, path);
  const int fd = NewSocket();
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a.addr), a.length) != 0) {
    // Kept because close may overwrite errno before it is examined.
    const int why = errno;
    ::close(fd);
    if (why == EACCES) qrt::Raise(qrt::kErrPermissionDenied, "The document window belongs to another user.");
    qrt::Raise(kErrNoWindow, "No document window is open.");
  }
  // The window is ours to trust only if it runs as this user.
  const std::optional<uid_t> peer = PeerUser(fd);
  if (!peer || *peer != ::geteuid()) {
    ::close(fd);
    qrt::Raise(qrt::kErrPermissionDenied, "The document window belongs to another user.");
  }
  NonBlocking(fd);
  std::string in;
  // One deadline for the whole greeting: bytes that trickle in do not extend it, since each wait
  // below gets only the time left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGreetingMs);
  for (;;) {
    const size_t newline = in.find('\n');
    if (newline != std::string::npos) {
      const ViewMessage m = DecodeViewMessage(std::string_view(in).substr(0, newline));
      if (m.kind == ViewMessage::Kind::Hello) {
        // What came after the greeting's newline goes along into the connection's buffer, and
        // Listen delivers it.
        in.erase(0, newline + 1);
        return std::make_unique<ChannelConnection>(fd, std::move(in));
      }
      ::close(fd);
      if (m.kind == ViewMessage::Kind::Error) qrt::Raise(qrt::kErrPermissionDenied, "The document window " + m.text);
      qrt::Raise(qrt::kErrInvalidCall, "The document window speaks another language: " + m.text);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[1024];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means the window closed the connection. An interrupted or empty read is tried again
    // until the deadline.
    if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) break;
    if (n > 0) in.append(buffer, static_cast<size_t>(n));
    if (in.size() > kMaxLine) break;
  }
  ::close(fd);
  qrt::Raise(kErrNoWindow, "The document window does not answer.");
}

}  // namespace qword
