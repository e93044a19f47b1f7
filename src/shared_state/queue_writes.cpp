#include "shared_state/queue_writes.h"

#include <mutex>

#include "runtime/capture/thread_capture.h"
#include "runtime/queue/random.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_turn.h"
#include "shared_state/row_state.h"

namespace lumo {

namespace {

// Refills are rare, and readers want the count and the time together.
std::mutex refillMutex;
RefillRecord refillRecord;

}  // namespace

int rewriteRandomRow() {
  GlobalQueue.read(rt::random(1, kQueueRows));
  return GlobalQueue.writeBack();
}

void refillGlobalQueue() {
  GlobalQueue.clear();
  for (int i = 1; i <= kQueueRows; ++i) {
    GlobalQueue.setBuffer(0, rowRecord(i));
    GlobalQueue.append();
  }
  forgetFirstDamages();
  std::lock_guard lock(refillMutex);
  ++refillRecord.refills;
  refillRecord.finished = std::chrono::steady_clock::now();
}

RefillRecord lastRefill() {
  std::lock_guard lock(refillMutex);
  return refillRecord;
}

void safePass(int pairs) {
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  for (int i = 0; i < pairs; ++i) {
    const rt::CriticalSection::Entry entry = QueueLock.enter(capture.number());
    const int row = rewriteRandomRow();
    const std::uint32_t handOver = QueueLock.leave();
    recordQueueTurn(capture, entry, handOver);
    // A locked writer beside an unlocked one may write a damaged row too.
    checkFirstDamage(row);
  }
  QueueLock.wakeOldest();
  capture.lockEntries(static_cast<std::uint64_t>(pairs));
}

void unsafePass(int pairs) {
  for (int i = 0; i < pairs; ++i) checkFirstDamage(rewriteRandomRow());
}

}  // namespace lumo
