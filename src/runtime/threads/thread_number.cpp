#include "runtime/threads/thread_number.h"

#include <atomic>

namespace rt {

namespace {

std::atomic<std::uint32_t> numbersGiven{0};
thread_local std::uint32_t ownNumber = 0;

}  // namespace

std::uint32_t threadNumber() {
  // One locked add per thread, on its first call; every later call reads
  // the thread's own copy.
  if (ownNumber == 0) ownNumber = numbersGiven.fetch_add(1, std::memory_order_relaxed) + 1;
  return ownNumber;
}

}  // namespace rt
