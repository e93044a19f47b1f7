#include "runtime/threads/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace rt {
namespace {

// The processors this process may run on, in order; at most one busy
// thread at normal priority each.
constexpr int kMostPlaces = 64;  // one bit each in the taken mask

const std::vector<int>& processors() {
  static const std::vector<int> allowed = [] {
    std::vector<int> found;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
      for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(found.size()) < kMostPlaces; ++cpu)
        if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
    return found;
  }();
  return allowed;
}

// Which normal places are taken, one bit per processor.
std::atomic<std::uint64_t> taken{0};

// The lowest free place, taken; -1 when every one is.
int takePlace() {
  const int places = static_cast<int>(processors().size());
  std::uint64_t now = taken.load();
  for (;;) {
    int place = 0;
    while (place < places && (now & (std::uint64_t{1} << place)) != 0) ++place;
    if (place == places) return -1;
    if (taken.compare_exchange_weak(now, now | (std::uint64_t{1} << place))) return place;
  }
}

// Keeps the calling thread on the given processors.
void keepOn(const std::vector<int>& allowed) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int processor : allowed) CPU_SET(processor, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

void givePlaceBack(int place) {
  taken.fetch_and(~(std::uint64_t{1} << place));
}

// Lock-free busy threads holding a paced share now.
std::atomic<int> pacedNow{0};

bool takePacedShare() {
  const int most = kPacedThreadsPerProcessor * static_cast<int>(processors().size());
  int now = pacedNow.load();
  while (now < most)
    if (pacedNow.compare_exchange_weak(now, now + 1)) return true;
  return false;
}

void runPaced() {
  // On Linux a niceness belongs to a thread, named by its id.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBusyNiceness);
}

void runBehindDisplay() {
  const sched_param idleClassHasNoPriority{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idleClassHasNoPriority);
}

}  // namespace

BusyShare::BusyShare(TakesLocks locks)
    : counted_(locks == TakesLocks::No && takePacedShare()),
      paced_(locks == TakesLocks::Yes || counted_) {
  if (paced_)
    runPaced();
  else
    runBehindDisplay();
}

BusyShare::~BusyShare() {
  if (counted_) pacedNow.fetch_sub(1);
}

ProcessorPlace::ProcessorPlace() : place_(takePlace()) {
  if (place_ >= 0) keepOn({processors()[static_cast<std::size_t>(place_)]});
}

ProcessorPlace::~ProcessorPlace() {
  if (place_ >= 0) givePlaceBack(place_);
}

void ProcessorPlace::stepBack() {
  if (place_ < 0) return;
  keepOn(processors());
  givePlaceBack(place_);
  place_ = -1;
}

}  // namespace rt
