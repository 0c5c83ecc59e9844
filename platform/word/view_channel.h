#pragma once
// The channel between the document window and a tool process that needs the
// user's pointer on the pages (point labels placed by mouse, the shape
// selecter). The window listens on a local socket in the host's folder,
// reachable by its owner only; a tool connects to it. Both ends speak small
// messages, one JSON object a line, each carrying the protocol's version:
//   tool -> window  "label"     show a floating label that follows the pointer;
//                               while one is shown, clicks on the pages go to
//                               the tool instead of to the document
//                   "stop"      hide it and give the pointer back
//                   "activate"  bring the window to the front
//   window -> tool  "hello"     sent first on every accepted connection
//                   "click"     a button went down: which one, and the page and
//                               page point under the pointer at the window's
//                               scroll and zoom (page 0: outside every page)
//                   "selection" the document's selection changed
//                   "error"     a message the window could not take
// A peer that is not the same user is refused before anything is read.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QSocketNotifier;

namespace qword {

inline constexpr int kViewChannelVersion = 1;

// The floating label a tool asks the window to show at the pointer.
struct FloatingLabel {
  std::string text;
  std::string font;
  double size = 12;  // points
  // Colours as the word processor writes them: red + 256 green + 65536 blue.
  uint32_t color = 0;
  uint32_t background = 0xFFFFFF;
  int opacity = 255;  // 0 to 255
  // The box, in points at 100 %: it keeps this size whatever text it shows.
  double width = 0, height = 0;
  bool operator==(const FloatingLabel&) const = default;
};

enum class PointerButton { Left, Right, Middle };

struct PointerClick {
  PointerButton button = PointerButton::Left;
  int page = 0;  // 0: the pointer was outside every page
  double x = 0, y = 0;  // points from the page's top left corner
  bool operator==(const PointerClick&) const = default;
};

struct ViewMessage {
  enum class Kind { Unknown, Hello, Label, Stop, Activate, Click, Selection, Error };
  Kind kind = Kind::Unknown;
  FloatingLabel label;  // Label
  PointerClick click;   // Click
  std::string text;     // Error: what went wrong
  bool operator==(const ViewMessage&) const = default;

  static ViewMessage Of(Kind kind) {
    ViewMessage m;
    m.kind = kind;
    return m;
  }
};

// One line of the protocol, ending in '\n'.
std::string EncodeViewMessage(const ViewMessage& message);
// The message of one line (without its '\n'). Unknown, with `text` saying
// why, for a line that is no JSON object, comes from another version of the
// protocol, or names a message this version does not know.
ViewMessage DecodeViewMessage(std::string_view line);

// Where the window of the host's folder listens.
std::string ViewChannelPath();

// One end of a connection: reads whole lines as the event loop reports the
// socket readable and hands each message on; writes go out at once.
class ChannelConnection {
 public:
  // Takes the connected socket `fd` (non-blocking); `buffered` is what was
  // already read from it.
  explicit ChannelConnection(int fd, std::string buffered = {});
  ~ChannelConnection();
  ChannelConnection(const ChannelConnection&) = delete;
  ChannelConnection& operator=(const ChannelConnection&) = delete;

  // False when the peer is gone (the connection is then closed).
  bool Send(const ViewMessage& message);
  bool IsOpen() const { return fd_ >= 0; }
  // Starts handing on messages through the event loop (and those already
  // buffered, at the next turn of the loop).
  void Listen();

  // A handler should let its connection go from the event loop (a queued
  // call), not from inside itself.
  std::function<void(const ViewMessage&)> onMessage;
  // The peer closed the connection or broke the protocol.
  std::function<void()> onClosed;

 private:
  void ReadAvailable();
  // False when a handler let this connection go.
  bool Deliver();
  void Close();

  int fd_;
  std::string in_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QObject> context_;
  std::shared_ptr<bool> alive_;
};

// The window's end: listens at `path` and keeps the accepted connections of
// its own user.
class ChannelServer {
 public:
  // Throws qrt::RuntimeError when it cannot listen (another window of the
  // folder listens there already, or the folder cannot hold the socket).
  // `owner`: the only user whose peers are let in.
  explicit ChannelServer(const std::string& path, uid_t owner = ::geteuid());
  ~ChannelServer();
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;

  const std::string& Path() const { return path_; }
  // A new connection, accepted and greeted; it is the server's until it closes.
  std::function<void(ChannelConnection&)> onConnection;
  // A connection closed; the reference is good until the callback returns.
  std::function<void(ChannelConnection&)> onDisconnection;
  // Peers refused because they were another user.
  int Refused() const { return refused_; }
  void Broadcast(const ViewMessage& message);
  size_t Connections() const { return connections_.size(); }

 private:
  void Accept();

  std::string path_;
  uid_t owner_;
  int fd_ = -1;
  int refused_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QObject> context_;
  std::vector<std::unique_ptr<ChannelConnection>> connections_;
};

// The tool's end: connects to the window of the host's folder and waits for
// its greeting. Throws qrt::RuntimeError when no window listens, the window
// refuses this user, or it speaks another version.
std::unique_ptr<ChannelConnection> ConnectToView(const std::string& path = ViewChannelPath());

}  // namespace qword
