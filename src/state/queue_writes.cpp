/*
 * Fills GlobalQueue with rows 1 to kQueueRows and rewrites randomly drawn rows, inside QueueLock
 * or without it. Both the refill and each rewrite go through the queue's one shared buffer. The
 * refill count and end time are kept under refillMutex.
 */
#include "state/queue_writes.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <span>
#include <string_view>

#include "runtime/random.h"
#include "state/global_queue.h"
#include "state/queue_lock.h"

namespace lumo {

namespace {

// prefix followed by n in decimal, in text (large enough for any int).
std::string_view numbered(std::string_view prefix, int n, std::span<char, 24> text) {
  std::copy(prefix.begin(), prefix.end(), text.data());
  // No terminator is written: the returned view covers the prefix and the digits only, and stays
  // valid until text is rewritten.
  const auto result = std::to_chars(text.data() + prefix.size(), text.data() + text.size(), n);
  return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

// Refills are rare, and readers want the count and the time together.
std::mutex refillMutex;
RefillRecord refillRecord;

void rewriteRandomRow() {
  GlobalQueue.read(rt::random(1, kQueueRows));
  GlobalQueue.writeBack();
}

}  // namespace

void refillGlobalQueue() {
  GlobalQueue.clear();
  char text[24];
  for (int i = 1; i <= kQueueRows; ++i) {
    setC0(GlobalQueue, i);
    // One text array serves both fields: each view is handed to its setter before numbered
    // rewrites the array for the next field.
    setC1(GlobalQueue, numbered(kC1Prefix, i, text));
    setC2(GlobalQueue, numbered(kC2Prefix, i, text));
    GlobalQueue.append();
  }
  std::lock_guard lock(refillMutex);
  ++refillRecord.refills;
  refillRecord.finished = std::chrono::steady_clock::now();
}

RefillRecord lastRefill() {
  std::lock_guard lock(refillMutex);
  return refillRecord;
}

void safePass(int pairs) {
  for (int i = 0; i < pairs; ++i) {
    // The lock spans the whole read and write-back, so no other locked writer can change the
    // shared buffer between them.
    QueueLock.enter();
    rewriteRandomRow();
    QueueLock.leave();
  }
}

void unsafePass(int pairs) {
  for (int i = 0; i < pairs; ++i) rewriteRandomRow();
}

}  // namespace lumo
