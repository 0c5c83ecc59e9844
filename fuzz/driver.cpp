// A stand-alone fuzz driver: replays every seed file, then feeds mutations of
// the seeds (and of random bytes) to the target until the time is up. A crash
// or a hang (an input that takes longer than --max-ms) fails the run and
// leaves the input in fuzz-failure.bin for replay.
#include <chrono>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Bytes* g_current = nullptr;

// On a crash, leave the input that caused it behind for replay.
extern "C" void OnCrash(int sig) {
  if (g_current) {
    int fd = ::open("fuzz-failure.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ssize_t ignored = ::write(fd, g_current->data(), g_current->size());
      (void)ignored;
      ::close(fd);
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void SaveFailure(const Bytes& input) {
  std::ofstream out("fuzz-failure.bin", std::ios::binary);
  out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

Bytes Mutate(const std::vector<Bytes>& pool, std::mt19937_64& rng) {
  Bytes b = pool.empty() ? Bytes{} : pool[rng() % pool.size()];
  int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    switch (rng() % 6) {
      case 0:  // flip a byte
        if (!b.empty()) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        break;
      case 1:  // insert a byte
        b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % (b.size() + 1)), static_cast<uint8_t>(rng()));
        break;
      case 2:  // erase a run
        if (!b.empty()) {
          size_t at = rng() % b.size();
          size_t n = std::min<size_t>(b.size() - at, 1 + rng() % 16);
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        }
        break;
      case 3:  // duplicate a run
        if (!b.empty() && b.size() < 100000) {
          size_t at = rng() % b.size();
          size_t n = std::min<size_t>(b.size() - at, 1 + rng() % 64);
          Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
          b.insert(b.begin() + static_cast<long>(rng() % (b.size() + 1)), run.begin(), run.end());
        }
        break;
      case 4:  // splice with another pool member
        if (!pool.empty()) {
          const Bytes& o = pool[rng() % pool.size()];
          if (!o.empty()) {
            size_t at = rng() % o.size();
            b.insert(b.end(), o.begin() + static_cast<long>(at), o.end());
          }
        }
        break;
      default:  // printable ASCII byte, since most targets read text
        b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % (b.size() + 1)),
                 static_cast<uint8_t>(32 + rng() % 95));
        break;
    }
  }
  if (b.size() > 200000) b.resize(200000);
  return b;
}

long ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool RunOne(const Bytes& input, long maxMs) {
  g_current = &input;
  // CPU time of this thread: a slow input is the code's fault, a busy machine is not.
  const long t0 = ThreadCpuMs();
  LLVMFuzzerTestOneInput(input.data(), input.size());
  const long ms = ThreadCpuMs() - t0;
  if (ms > maxMs) {
    SaveFailure(input);
    std::cerr << "input of " << input.size() << " bytes took " << ms << " ms of CPU (limit " << maxMs << ")\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  long maxMs = 2000;
  uint64_t seed = 12345;
  std::vector<std::filesystem::path> seedPaths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--max-ms" && i + 1 < argc) maxMs = std::atol(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else seedPaths.emplace_back(a);
  }
  std::vector<Bytes> pool;
  for (const auto& p : seedPaths) {
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) pool.push_back(ReadFile(e.path()));
    } else if (std::filesystem::is_regular_file(p)) {
      pool.push_back(ReadFile(p));
    }
  }
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnCrash);
  size_t runs = 0;
  for (const auto& b : pool) {
    if (!RunOne(b, maxMs)) return 1;
    ++runs;
  }
  std::mt19937_64 rng(seed);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Bytes b = Mutate(pool, rng);
    if (!RunOne(b, maxMs)) return 1;
    if (pool.size() < 256 && rng() % 64 == 0) pool.push_back(b);
    ++runs;
  }
  std::cout << "fuzz: " << runs << " inputs, no failure\n";
  return 0;
}
