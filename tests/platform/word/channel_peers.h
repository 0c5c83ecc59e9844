#pragma once
// Plain-socket stand-ins for either end of the document window's channel,
// so that one test process can play the window for a tool or a tool for the
// window: the end under test runs on the event loop, which these pump while
// they wait.
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/word/view_channel.h"

namespace channeltest {

inline sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  return a;
}

// One connected socket: writes lines, reads whole messages while the event
// loop runs.
class RawPeer {
 public:
  explicit RawPeer(int fd = -1) : fd_(fd) {}
  ~RawPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  // Connects to the socket at path (short paths only); false when refused.
  bool Connect(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = AddressOf(path);
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  }
  int Fd() const { return fd_; }
  void Adopt(int fd) { fd_ = fd; }
  void SendLine(const std::string& line) {
    const std::string bytes = line.back() == '\n' ? line : line + "\n";
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  void Send(const qword::ViewMessage& m) { SendLine(qword::EncodeViewMessage(m)); }
  // The next message, pumping the event loop for up to ms; nullopt when
  // none came (closed: the peer hung up).
  std::optional<qword::ViewMessage> Next(int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      const size_t newline = in_.find('\n');
      if (newline != std::string::npos) {
        const std::string line = in_.substr(0, newline);
        in_.erase(0, newline + 1);
        return qword::DecodeViewMessage(line);
      }
      if (closed || clock.elapsed() > ms) return std::nullopt;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) in_.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed = true;
    }
  }
  // The next message of a kind, skipping others; nullopt when none came.
  std::optional<qword::ViewMessage> NextOf(qword::ViewMessage::Kind kind, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      std::optional<qword::ViewMessage> m = Next(static_cast<int>(ms - clock.elapsed()));
      if (!m) return std::nullopt;
      if (m->kind == kind) return m;
    }
    return std::nullopt;
  }
  bool closed = false;

 private:
  int fd_;
  std::string in_;
};

// A stand-in for the document window: listens at a short path and greets
// the first tool from a thread of its own (the tool waits for the greeting
// before its event loop runs again); the test then talks to the tool through
// `tool`.
class FakeView {
 public:
  explicit FakeView(const std::string& path, std::string greeting = qword::EncodeViewMessage(
                                                  qword::ViewMessage::Of(qword::ViewMessage::Kind::Hello)))
      : path_(path), greeting_(std::move(greeting)) {
    ::unlink(path_.c_str());
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = AddressOf(path_);
    if (::bind(listen_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
      ADD_FAILURE() << "the fake view cannot listen at " << path_ << ": " << std::strerror(errno);
    greeter_ = std::thread([this] {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return;
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      (void)!::send(fd, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
      accepted_ = fd;
    });
  }
  ~FakeView() {
    Stop();
    if (accepted_ < 0 && listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
    if (greeter_.joinable()) greeter_.join();
    if (listen_ >= 0) ::close(listen_);
    ::unlink(path_.c_str());
  }
  // The tool's connection, once it was greeted (waits up to ms).
  RawPeer* Tool(int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (accepted_ < 0 && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (accepted_ < 0) return nullptr;
    if (tool_.Fd() < 0) {
      if (greeter_.joinable()) greeter_.join();
      tool_.Adopt(accepted_.load());
    }
    return &tool_;
  }
  // The window goes away.
  void Stop() {
    if (tool_.Fd() >= 0) ::shutdown(tool_.Fd(), SHUT_RDWR);
  }

 private:
  std::string path_;
  std::string greeting_;
  int listen_ = -1;
  std::atomic<int> accepted_{-1};
  std::thread greeter_;
  RawPeer tool_;
};

}  // namespace channeltest
