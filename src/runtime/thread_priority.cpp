/*
 * Lets as many busy threads as the process has allowed processors keep normal priority, counted in
 * one process-wide atomic. A place constructed beyond that count moves its thread into SCHED_IDLE
 * for good, and only a place that was counted gives its slot back.
 */
#include "runtime/thread_priority.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace rt {
namespace {

// Busy threads at normal priority now.
std::atomic<int> normalPlaces{0};

// One busy thread per processor this process may run on.
int processorCount() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool takeNormalPlace() {
  static const int places = processorCount();
  int taken = normalPlaces.load();
  // A failed exchange reloads taken and retries; once taken reaches places, the thread gets no
  // normal slot.
  while (taken < places)
    if (normalPlaces.compare_exchange_weak(taken, taken + 1)) return true;
  return false;
}

void moveIntoIdleClass() {
  const sched_param idleClassHasNoPriority{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idleClassHasNoPriority);
}

}  // namespace

BusyThreadPlace::BusyThreadPlace() : normal_(takeNormalPlace()) {
  if (!normal_) moveIntoIdleClass();
}

BusyThreadPlace::~BusyThreadPlace() {
  if (normal_) normalPlaces.fetch_sub(1);
}

}  // namespace rt
