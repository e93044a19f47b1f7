#pragma once
// What the critical-section test does to GlobalQueue: refill it with rows
// 1 to 100, and rewrite randomly drawn rows with or without QueueLock. A
// pair reads an entry into the shared buffer and writes the buffer back.

#include <chrono>
#include <cstdint>

namespace lumo {

// Clears GlobalQueue and appends rows 1..100: C0 = i, C1 = "Test i",
// C2 = "TEST i", each marked in the queue's provenance as its own. Takes
// no lock.
void refillGlobalQueue();

// The refills done so far in this process, and when the last one finished.
struct RefillRecord {
  std::uint64_t refills = 0;
  std::chrono::steady_clock::time_point finished;
  bool operator==(const RefillRecord&) const = default;
};
RefillRecord lastRefill();
// One read/write-back pair of a random row, taking no lock; the row written
// back, 0 for none, counted on a thread that counts its row writes.
int rewriteRandomRow();
// pairs read/write-back pairs of random rows, each inside QueueLock; the
// calling thread's capture counts the lock entries and records contended
// waits and hand-overs.
void safePass(int pairs);
// The same pairs without QueueLock.
void unsafePass(int pairs);

// Read/write-back pairs a writer window runs on each timer tick.
inline constexpr int kPairsPerTick = 10000;

}  // namespace lumo
