#include "busy_programs.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace load {
namespace {

[[noreturn]] void spinUntilEnded(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before the line above took effect.
  if (getppid() != parent) _exit(0);
  // An atomic count keeps the loop a loop: it is work the compiler keeps.
  std::atomic<std::uint64_t> turns{0};
  for (;;) turns.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

BusyPrograms::BusyPrograms(int count) {
  const pid_t self = getpid();
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) spinUntilEnded(self);
    if (child < 0) {
      std::perror("lumo_load: a busy program could not start");
      break;
    }
    children_.push_back(child);
  }
}

BusyPrograms::~BusyPrograms() {
  for (const pid_t child : children_) kill(child, SIGKILL);
  for (const pid_t child : children_) waitpid(child, nullptr, 0);
}

}  // namespace load
