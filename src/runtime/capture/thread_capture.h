#pragma once
// A program thread's own record of its work: its events, in a ring no other
// thread writes, and its counters (passes, pairs, lock entries, contended
// entries, waits, hand-overs). Only the owning thread records; any thread
// reads the counters; the capture collector (capture_history.h) reads the
// ring. Nothing here takes a lock on the recording path.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/capture/capture_ring.h"
#include "runtime/capture/thread_counters.h"
#include "runtime/sync/critical_section.h"

namespace rt::capture {

using Clock = std::chrono::steady_clock;

// Nanoseconds from the capture's epoch (the first use in the process) to at.
std::int64_t sinceEpoch(Clock::time_point at);

class ThreadCapture {
 public:
  // Made on the thread it captures (thisThread()), numbered as the thread is.
  explicit ThreadCapture(std::string name);
  ThreadCapture(const ThreadCapture&) = delete;
  ThreadCapture& operator=(const ThreadCapture&) = delete;

  // The thread's rt::threadNumber(), the one number by which the queue's
  // provenance, the locks, the monitor and the trace name it; the name is
  // fixed when the thread first records or names itself.
  std::uint32_t number() const { return number_; }
  const std::string& name() const { return name_; }
  // When the thread began to be captured, from the epoch.
  std::int64_t started() const { return started_; }

  // The owning thread only. A pass's begin also closes the sleep before it.
  void passBegan(Clock::time_point at);
  void passEnded(Clock::time_point at, int pairs, QueuePairs queuePairs = {});
  // After leaving the lock, for a turn that waited or handed over: how the
  // thread got in, and the hand-over its leave made (0: none), at the moment
  // it was made. Turns that did neither are only counted, by lockEntries().
  void lockTurn(const CriticalSection::Entry& entry, std::uint32_t handOver,
                Clock::time_point handedAt);
  // entries more turns inside the lock, waited for or not.
  void lockEntries(std::uint64_t entries) { add(counted_.lockEntries, entries); }
  void semaphoreWaited(Clock::time_point began, Clock::time_point ended, std::uint64_t release);
  void semaphoreReleased(Clock::time_point at, std::uint64_t release);

  // Asleep on a condition variable from began until notify woke it at
  // ended, then waiting for its lock until relocked (notify 0: the sleep
  // was given up, and the lock is not had back); a notify of this
  // thread's woke a sleeper at at.
  void conditionWaited(Clock::time_point began, Clock::time_point ended, Clock::time_point relocked,
                       std::uint64_t notify);
  void notified(Clock::time_point at, std::uint64_t notify);

  void rowDamaged(Clock::time_point at, const RowDamage& damage);
  // The owning thread: held at a pause point from now on, inside a pass; then
  // held from began to ended, and its pass goes on.
  void pauseBegan();
  void paused(Clock::time_point began, Clock::time_point ended);
  // The deadlock watcher's thread: a wait of another thread, begun at
  // waitBegan (from the epoch), found in a deadlock at seenAt.
  void deadlockSeen(std::int64_t waitBegan, std::int64_t seenAt, const DeadlockLink& link) {
    ring_.push(deadlockEvent(waitBegan, seenAt, link));
  }
  // A try for a lock that did not get it in time, after which the thread
  // let go of what it held.
  void tryGivenUp() { add(counted_.triesGivenUp, std::uint64_t{1}); }

  // The owning thread, before it waits for a semaphore.
  void semaphoreWaitBegan();
  void conditionWaitBegan();

  // What the thread is doing now, as far as its records tell.
  enum class Activity : std::uint8_t {
    Started,
    Passing,
    Sleeping,
    WaitingSemaphore,
    WaitingCondition,
    Paused,
    Other
  };

  // Any thread.
  Counters counters() const;
  Activity activity() const { return activity_.load(std::memory_order_relaxed); }
  EventRing& ring() { return ring_; }
  // The owning thread has ended: nothing more will be recorded.
  bool ended() const { return ended_.load(std::memory_order_acquire); }
  void markEnded() { ended_.store(true, std::memory_order_release); }

 private:
  // One writer: a load and a store, no locked instruction.
  template <typename T>
  static void add(std::atomic<T>& counter, T amount) {
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
  }
  // A wait of kind from began to ended, which link ended; the thread is no
  // longer waiting.
  void waitEnded(Kind kind, Clock::time_point began, Clock::time_point ended, std::uint64_t link);
  // An instant of kind at at, numbered link.
  void instant(Kind kind, Clock::time_point at, std::uint64_t link);

  const std::uint32_t number_;
  const std::string name_;
  const std::int64_t started_;
  // Owner only; -1: none yet.
  std::int64_t lastPassBegin_ = -1;
  std::int64_t lastPassEnd_ = -1;
  std::uint64_t entriesAtPassBegin_ = 0;
  EventRing ring_;
  // The owning thread counts; a reading takes dropped from the ring.
  CounterFields<std::atomic> counted_;
  std::atomic<bool> ended_{false};
  std::atomic<Activity> activity_{Activity::Started};
};

// The calling thread's capture, made and listed on first use under the name
// given to nameThisThread(), else unnamedThread(its number).
ThreadCapture& thisThread();
// Names the calling thread: its capture, and the thread itself as the
// system's tools (top -H, gdb, /proc) show it, cut to the 15 characters the
// system keeps. Only before the thread's capture is first used.
void nameThisThread(std::string name);

// Every capture made so far, ended threads' included, in order of numbers.
std::vector<std::shared_ptr<ThreadCapture>> allCaptures();
// The name of the capture numbered number; unnamedThread(number) when
// there is none (yet). Readers that keep the names they saw use that too.
std::string captureName(std::uint32_t number);
// How a thread is named that was given no name: "hilo <number>".
std::string unnamedThread(std::uint32_t number);

}  // namespace rt::capture
