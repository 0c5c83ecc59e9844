// The channel between the document window and the tools: its messages, the
// window's end (owner-only socket, peers of another user refused, a left-over
// socket replaced, a second window refused), and the tool's end (a clear
// failure when no window listens or the window refuses it).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/word/view_channel.h"
#include "tests/platform/word/channel_peers.h"

namespace {

namespace fs = std::filesystem;
using qword::ViewMessage;
using Kind = qword::ViewMessage::Kind;
using channeltest::FakeView;
using channeltest::RawPeer;

// Creates the application on first call and hands out the same one afterwards. QCoreApplication
// keeps references to argc and argv, so both are static and outlive the call; the object is never
// deleted, so it serves each test of the run. The servers below need it because their callbacks
// run from this thread's event loop.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "word_test_view_channel";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Gives each test an empty folder to put sockets in. The folder name carries the process id, so
// parallel runs do not meet, and it stays directly under /tmp because a Unix socket address has
// little room for a path.
class ViewChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = fs::path("/tmp") / ("vc-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name = "view.sock") const { return (dir / name).string(); }
  fs::path dir;
};

ViewMessage Label() {
  ViewMessage m = ViewMessage::Of(Kind::Label);
  // The fractions 10.5, 27.75 and 14.25 are exact in binary, so a label that went through text and
  // back can be compared with plain equality. The Chinese text takes several bytes per character
  // on the way.
  m.label = {"例1.2图", "宋体", 10.5, 0x808080, 192 + 255 * 256 + 255 * 65536, 150, 27.75, 14.25};
  return m;
}
ViewMessage Click(qword::PointerButton b, int page, double x, double y) {
  ViewMessage m = ViewMessage::Of(Kind::Click);
  m.click = {b, page, x, y};
  return m;
}

TEST_F(ViewChannelTest, EveryMessageComesBackAsItWasSentOnOneLine) {
  ViewMessage error = ViewMessage::Of(Kind::Error);
  error.text = "bad line";
  const std::vector<ViewMessage> all = {
      ViewMessage::Of(Kind::Hello),     Label(),
      ViewMessage::Of(Kind::Stop),      ViewMessage::Of(Kind::Activate),
      Click(qword::PointerButton::Left, 2, 101.25, 33.5), Click(qword::PointerButton::Right, 0, 0, 0),
      Click(qword::PointerButton::Middle, 1, 5, 6), ViewMessage::Of(Kind::Selection),
      error};
  for (const ViewMessage& m : all) {
    // The newline ends a message on the wire, so one inside the text would split it in two. The
    // decoder takes the line without its newline, hence the substr.
    const std::string line = qword::EncodeViewMessage(m);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(qword::DecodeViewMessage(line.substr(0, line.size() - 1)), m) << line;
  }
}

// A line that cannot be understood does not throw: it decodes to Kind::Unknown with the reason in
// text. A missing "v" reads as version -1, so an unversioned line is refused like one of version
// 2, even though "stop" is a known name.
TEST_F(ViewChannelTest, LinesOfAnotherVersionOrKindAreNoMessages) {
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"not json", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"msg":"stop"})", "version -1"},
      {R"({"v":2,"msg":"stop"})", "version 2"},
      {R"({"v":1,"msg":"draw"})", "no message is named \"draw\""},
      {R"({"v":1,"msg":"click","button":"fourth","page":1})", "no button is named \"fourth\""},
  };
  for (const auto& c : cases) {
    const ViewMessage m = qword::DecodeViewMessage(c.line);
    EXPECT_EQ(m.kind, Kind::Unknown) << c.line;
    EXPECT_NE(m.text.find(c.why), std::string::npos) << c.line << " -> " << m.text;
  }
  // Out-of-range values are kept in range rather than trusted.
  const ViewMessage m = qword::DecodeViewMessage(R"({"v":1,"msg":"label","opacity":900,"width":-3,"color":-1})");
  // 900 is cut to 255 and -3 raised to 0, while colour -1 becomes its low 24 bits, 0xFFFFFF,
  // rather than 0.
  EXPECT_EQ(m.label.opacity, 255);
  EXPECT_EQ(m.label.width, 0);
  EXPECT_EQ(m.label.color, 0xFFFFFFu);
}

TEST_F(ViewChannelTest, TheWindowGreetsItsUserAndMessagesGoBothWays) {
  qword::ChannelServer server(Path());
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its owner may connect";

  std::vector<ViewMessage> heard;
  qword::ChannelConnection* seen = nullptr;
  // Set before the tool connects, so the connection cannot be missed. The message handler is
  // attached inside, before the tool has sent anything.
  server.onConnection = [&](qword::ChannelConnection& c) {
    seen = &c;
    c.onMessage = [&](const ViewMessage& m) { heard.push_back(m); };
  };
  RawPeer tool;
  ASSERT_TRUE(tool.Connect(Path()));
  std::optional<ViewMessage> hello = tool.Next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->kind, Kind::Hello);
  ASSERT_NE(seen, nullptr);

  tool.Send(Label());
  tool.SendLine("garbage");  // answered with an error; the connection stays
  tool.Send(ViewMessage::Of(Kind::Stop));
  std::optional<ViewMessage> error = tool.Next();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, Kind::Error);
  QElapsedTimer clock;
  clock.start();
  while (heard.size() < 2 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Two and not three: the garbage line was answered with an error and never reached onMessage.
  // The wait above runs the event loop, since the window lives on this thread, and its deadline
  // turns a lost message into a failure instead of a hang.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], Label());
  EXPECT_EQ(heard[1].kind, Kind::Stop);

  // Send addresses this one connection and Broadcast all of them. With a single tool both travel
  // over the same socket, so the click has to be read first.
  seen->Send(Click(qword::PointerButton::Left, 2, 10, 20));
  server.Broadcast(ViewMessage::Of(Kind::Selection));
  std::optional<ViewMessage> click = tool.Next();
  ASSERT_TRUE(click);
  EXPECT_EQ(*click, Click(qword::PointerButton::Left, 2, 10, 20));
  EXPECT_EQ(tool.Next()->kind, Kind::Selection);

  // The tool goes: the window lets its connection go.
  bool gone = false;
  // Set before the shutdown so the hang-up cannot pass unnoticed. Shutting down both directions
  // ends the stream while the descriptor stays open in the RawPeer.
  server.onDisconnection = [&](qword::ChannelConnection&) { gone = true; };
  ::shutdown(tool.Fd(), SHUT_RDWR);
  clock.restart();
  while (!gone && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(gone);
  EXPECT_EQ(server.Connections(), 0u);
}

TEST_F(ViewChannelTest, APeerOfAnotherUserIsRefusedBeforeItIsHeard) {
  // A window that takes only another user's tools refuses this one.
  {
    // The second argument is the user id the window accepts. One above our own never matches, so
    // the refusal can be tested without root.
    qword::ChannelServer server(Path(), ::geteuid() + 1);
    int connections = 0;
    server.onConnection = [&](qword::ChannelConnection&) { ++connections; };
    RawPeer tool;
    ASSERT_TRUE(tool.Connect(Path()));
    std::optional<ViewMessage> answer = tool.Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, Kind::Error);
    EXPECT_NE(answer->text.find("refused"), std::string::npos);
    EXPECT_FALSE(tool.Next(300)) << "the window hung up";
    // No further message could also mean silence; this flag tells that the connection really
    // ended.
    EXPECT_TRUE(tool.closed);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(server.Refused(), 1);
  }
  // A real second user, where this test may become one.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run a peer as another user";
  qword::ChannelServer server(Path());
  int connections = 0;
  server.onConnection = [&](qword::ChannelConnection&) { ++connections; };
  // Other users need the execute bit to pass through the folder. Without it the child would fail
  // at the folder and the socket's own mode would go untested.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // child: 0 refused by the file's mode, 2 refused by the window, 1 let in.
  auto other = [&] {
    // The peer has to be a separate process, because changing user would change this one for good.
    // The child leaves through _exit, so it runs none of the cleanup it inherited from the test.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group goes first: once the user id is given up, the process may no longer change its
      // group. Code 9 keeps a failed switch apart from the three answers.
      if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(9);
      RawPeer peer;
      if (!peer.Connect(Path())) ::_exit(0);
      char buffer[512];
      // A hang-up gives 0 and an error -1; both leave the text empty and count as refused by the
      // window.
      const ssize_t n = ::recv(peer.Fd(), buffer, sizeof buffer, 0);
      const std::string got = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
      ::_exit(got.find("\"hello\"") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // Polls instead of blocking: the child waits for an answer that only this thread's event loop
    // can send, so a plain waitpid would leave both waiting.
    while (::waitpid(pid, &status, WNOHANG) == 0 && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(other(), 0) << "the socket's mode keeps other users out";
  ::chmod(Path().c_str(), 0666);  // were the mode opened, the window still refuses
  EXPECT_EQ(other(), 2);
  // One and not two: the first child was stopped by the file's mode and never reached the window.
  EXPECT_EQ(server.Refused(), 1);
  EXPECT_EQ(connections, 0);
}

TEST_F(ViewChannelTest, AToolGetsAClearFailureWhenNoWindowTakesIt) {
  // Returns the error's number and description, or 0 and an empty text when the connection
  // succeeds. A connection made here is dropped at once.
  auto failure = [](const std::string& path) -> std::pair<int, std::string> {
    try {
      qword::ConnectToView(path);
    } catch (const qrt::RuntimeError& e) {
      return {e.number(), e.description()};
    }
    return {0, ""};
  };
  EXPECT_EQ(failure(Path()).first, 462) << "no socket at all";
  EXPECT_EQ(failure(Path()).second, "No document window is open.");
  {
    qword::ChannelServer server(Path());
  }  // a window that closed leaves no socket behind
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_EQ(failure(Path()).first, 462);
  {
    ViewMessage refusal = ViewMessage::Of(Kind::Error);
    refusal.text = "refused: not yours";
    // The fake window sends this line where a greeting is expected, so the tool must report a
    // refusal and not a missing window.
    FakeView refusing(Path(), qword::EncodeViewMessage(refusal));
    EXPECT_EQ(failure(Path()).first, qrt::kErrPermissionDenied);
  }
  {
    FakeView newer(Path(), "{\"v\":2,\"msg\":\"hello\"}\n");
    // Kept in a variable because each call of failure connects anew; both checks then look at the
    // same attempt.
    const auto f = failure(Path());
    EXPECT_EQ(f.first, qrt::kErrInvalidCall);
    EXPECT_NE(f.second.find("version 2"), std::string::npos) << f.second;
  }
  {
    FakeView good(Path());
    std::unique_ptr<qword::ChannelConnection> c = qword::ConnectToView(Path());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsOpen());
    RawPeer* tool = good.Tool();
    ASSERT_NE(tool, nullptr);
    std::vector<ViewMessage> heard;
    c->onMessage = [&](const ViewMessage& m) { heard.push_back(m); };
    bool closed = false;
    c->onClosed = [&] { closed = true; };
    // Both handlers are in place before listening starts, so neither an early message nor an early
    // close is lost.
    c->Listen();
    tool->Send(Click(qword::PointerButton::Right, 1, 3, 4));
    ASSERT_TRUE(c->Send(Label()));
    std::optional<ViewMessage> label = tool->Next();
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, Label());
    // No wait loop precedes this check, so the click must have been delivered by the time the
    // label was sent and read.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Click(qword::PointerButton::Right, 1, 3, 4));
    good.Stop();
    QElapsedTimer clock;
    clock.start();
    while (!closed && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(closed) << "the tool hears that the window went";
  }
}

TEST_F(ViewChannelTest, ALeftOverSocketIsReplacedButALiveWindowIsNot) {
  // A socket file with nobody behind it: a window that died.
  {
    FakeView dead(Path());
  }
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un a = channeltest::AddressOf(Path());
  // Binding creates the socket file and closing does not remove it. As nothing ever listened on
  // it, a connection attempt is refused, which is how a dead window's socket looks. Binding also
  // fails on an existing path, so the fake window's file must be gone by now.
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
  ::close(stale);
  ASSERT_TRUE(fs::exists(Path()));
  qword::ChannelServer server(Path());
  RawPeer tool;
  ASSERT_TRUE(tool.Connect(Path()));
  EXPECT_EQ(tool.Next()->kind, Kind::Hello);
  // A second window of the same folder finds the first one listening.
  EXPECT_THROW(qword::ChannelServer second(Path()), qrt::RuntimeError);
  // Connecting again shows that the failed second window neither removed the socket file nor took
  // it over.
  RawPeer again;
  ASSERT_TRUE(again.Connect(Path()));
  EXPECT_EQ(again.Next()->kind, Kind::Hello) << "the first window still listens";
  // A file that is no socket is not removed.
  std::ofstream(Path("plain")) << "x";
  EXPECT_THROW(qword::ChannelServer third(Path("plain")), qrt::RuntimeError);
  EXPECT_TRUE(fs::exists(Path("plain")));
}

TEST_F(ViewChannelTest, AFolderWithALongNameStillHoldsTheSocket) {
  // The two folder names and the file name alone add 132 characters, more than the 108 bytes Linux
  // gives sun_path, so the path cannot be put into a socket address as it is.
  const fs::path deep = dir / std::string(60, 'a') / std::string(60, 'b');
  fs::create_directories(deep);
  const std::string path = (deep / "view.sock").string();
  ASSERT_GT(path.size(), sizeof(sockaddr_un::sun_path));
  qword::ChannelServer server(path);
  EXPECT_TRUE(fs::exists(path));
  bool connected = false;
  server.onConnection = [&](qword::ChannelConnection&) { connected = true; };
  // The tool waits for the greeting, so the window answers from a thread.
  bool greeted = false;
  std::string failure;
  // The exception is caught inside the thread, since one escaping it would end the whole program.
  // The results are read only after the join, so they need no lock.
  std::thread t([&] {
    try {
      greeted = qword::ConnectToView(path) != nullptr;
    } catch (const qrt::RuntimeError& e) {
      failure = e.description();
    }
  });
  QElapsedTimer clock;
  clock.start();
  while (!connected && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // No events run after the loop above, so the greeting must have left the window by then for the
  // tool to finish waiting.
  t.join();
  EXPECT_TRUE(connected);
  EXPECT_TRUE(failure.empty()) << failure;
  EXPECT_TRUE(greeted);
}

}  // namespace
