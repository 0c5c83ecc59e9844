#include "platform/system/fault_injection.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace qsys {

namespace {

struct Plan {
  int64_t failAt = 0;
  bool kill = false;
  int64_t seen = 0;
};

Plan& Current() {
  static Plan plan = [] {
    Plan p;
    const char* v = std::getenv("QUORBLEX_FAIL_AT");
    if (v && *v) {
      char* end = nullptr;
      p.failAt = std::strtoll(v, &end, 10);
      if (p.failAt < 0) p.failAt = 0;
      p.kill = end && std::strcmp(end, ":kill") == 0;
    }
    return p;
  }();
  return plan;
}

}  // namespace

bool FailHere(FaultStep) {
  Plan& p = Current();
  ++p.seen;
  if (p.failAt == 0 || p.seen != p.failAt) return false;
  if (p.kill) ::kill(::getpid(), SIGKILL);
  return true;
}

void FailAllocHere() {
  if (FailHere(FaultStep::kAlloc)) throw std::bad_alloc();
}

void SetFailAt(int64_t n, bool kill) {
  Plan& p = Current();
  p.failAt = n < 0 ? 0 : n;
  p.kill = kill;
  p.seen = 0;
}

int64_t FaultStepsSeen() { return Current().seen; }

}  // namespace qsys
