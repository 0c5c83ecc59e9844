// Commands at once on large documents, as a teacher's toolbar buttons and
// typing queue on a long worksheet: every edit lands in the document the
// user had active, no second document appears, and each command either
// succeeds or reports busy (exit 75) and changes nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e_host.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProcesses = 4;
constexpr int kEach = 10;  // commands per process, one after another

class LargeDocuments : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"wordhost", "new"}), 0);
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // the template and the toolbar, once
  }

  // Paragraphs of Chinese exercise text, words drawn at random so that the
  // text packs as a real one does, until the text holds `megabytes` MB.
  static void WriteLargeDocument(size_t megabytes, const std::string& path) {
    qword::Document d;
    const std::u32string words[] = {U"已知", U"函数", U"求", U"图像", U"交点", U"坐标轴", U"方程", U"解",
                                    U"三角形", U"面积", U"x", U"y", U"=", U"+", U"2", U"3", U"，", U"。"};
    size_t widths[std::size(words)];
    for (size_t i = 0; i < std::size(words); ++i) widths[i] = qrt::ToUtf8(words[i]).size();
    std::mt19937 random(static_cast<unsigned>(megabytes));
    size_t bytes = 0, lines = 0;
    d.main.text.reserve(megabytes << 19);
    while (bytes < (megabytes << 20)) {
      for (int k = 0; k < 24; ++k) {
        const size_t w = random() % std::size(words);
        d.main.text += words[w];
        bytes += widths[w];
      }
      d.main.text += U'\r';
      ++bytes;
      ++lines;
    }
    d.main.format.assign(d.main.text.size(), 0);
    d.main.formats.emplace_back();
    d.main.paragraphs.assign(lines, qword::Paragraph{});
    qword::WriteDocx(d, path);
  }

  // Four processes on one large document, each running its ten commands one
  // after another: two type numbered texts, two add mark boxes.
  void RunTheQueue(size_t megabytes) {
    const auto started = Clock::now();
    const fs::path big = dir / ("big" + std::to_string(megabytes) + ".docx");
    WriteLargeDocument(megabytes, big.string());
    const auto generated = Clock::now();
    ASSERT_EQ(Run({"wordhost", "open", big.string()}), 0);
    ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
    const size_t documents = qword::Session::Attach().Snapshot().documents.size();
    fs::remove(big);  // the host keeps its own copy

    std::vector<std::vector<std::vector<std::string>>> plans(kProcesses);
    for (int i = 0; i < kEach; ++i) {
      plans[0].push_back({"wordhost", "type", "<0." + std::to_string(i) + ">"});
      plans[1].push_back({"wordhost", "type", "<1." + std::to_string(i) + ">"});
      plans[2].push_back({"quorblex", "wbk_y"});
      plans[3].push_back({"quorblex", "wbk_n"});
    }
    // Each command reads the script afresh: a busy report's box is closed.
    Answers("OK\n");
    // Each process reports each command's exit status, a byte each.
    std::vector<std::pair<pid_t, int>> workers;
    for (const auto& plan : plans) {
      int out[2];
      ASSERT_EQ(::pipe(out), 0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(out[0]);
        for (const auto& command : plan) {
          const unsigned char status = static_cast<unsigned char>(Run(command));
          (void)!::write(out[1], &status, 1);
        }
        ::_exit(0);
      }
      ::close(out[1]);
      workers.emplace_back(pid, out[0]);
    }
    std::vector<std::vector<int>> statuses;
    for (auto [pid, fd] : workers) {
      std::vector<int> got;
      unsigned char status;
      while (::read(fd, &status, 1) == 1) got.push_back(status);
      ::close(fd);
      ::waitpid(pid, nullptr, 0);
      statuses.push_back(got);
    }
    const auto queued = Clock::now();

    const qword::HostData h = qword::Session::Attach().Snapshot();
    EXPECT_EQ(h.documents.size(), documents) << "a second document appeared";
    for (const qword::Document& d : h.documents) EXPECT_EQ(d.name.find("文档2"), std::string::npos) << d.name;
    ASSERT_GE(h.active, 0);
    const qword::Document& active = h.documents[static_cast<size_t>(h.active)];
    EXPECT_EQ(active.name, big.filename().string());
    // The typing goes on at the end of the text, or in a mark box that left
    // the selection in its own text.
    std::string text = qrt::ToUtf8(active.main.text.substr(active.main.text.size() - 2000));
    for (const qword::Shape& sh : active.shapes) text += "|" + qrt::ToUtf8(sh.textFrame.story.text);
    size_t boxesWanted = 0, succeeded = 0;
    for (size_t w = 0; w < plans.size(); ++w) {
      ASSERT_EQ(statuses[w].size(), plans[w].size()) << "process " << w << " did not run every command";
      for (size_t i = 0; i < plans[w].size(); ++i) {
        SCOPED_TRACE(plans[w][i][1] + " " + std::to_string(w) + "." + std::to_string(i));
        const int status = statuses[w][i];
        EXPECT_TRUE(status == 0 || status == 75) << status;
        if (status == 0) ++succeeded;
        if (w < 2) {
          const std::string token = "<" + std::to_string(w) + "." + std::to_string(i) + ">";
          EXPECT_EQ(text.find(token) != std::string::npos, status == 0) << token;
          // Once, not twice: a command's work is never done over.
          EXPECT_EQ(text.find(token), text.rfind(token)) << token;
        } else if (status == 0) {
          ++boxesWanted;
        }
      }
    }
    size_t boxes = static_cast<size_t>(std::count_if(active.shapes.begin(), active.shapes.end(),
                                                     [](const qword::Shape& s) { return s.type == qword::msoTextBox; }));
    EXPECT_EQ(boxes, boxesWanted);
    // A queue that only ever reported busy would show nothing of the above.
    EXPECT_GT(succeeded, 0u);
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::printf("%zu MB: document made in %.1f s; %d commands in %.1f s, %zu done, %zu busy\n", megabytes,
                seconds(generated - started), kProcesses * kEach, seconds(queued - generated), succeeded,
                static_cast<size_t>(kProcesses * kEach) - succeeded);
  }
};

TEST_F(LargeDocuments, FourProcessesOfTenCommandsOnA30MegabyteDocumentLandInIt) { RunTheQueue(30); }

TEST_F(LargeDocuments, FourProcessesOfTenCommandsOnA100MegabyteDocumentLandInIt) { RunTheQueue(100); }

}  // namespace
