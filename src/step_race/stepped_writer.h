#pragma once
// One writer of the step-by-step race: a stepped thread (rt::SteppedThread)
// running read/write-back pairs on the race's queue with the real queue
// code, held at every stop (a line of step_program.h it runs next) until its
// controller lets it take one step. One controller thread drives it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "runtime/queue/record_queue.h"
#include "runtime/sync/critical_section.h"
#include "runtime/threads/stepped_thread.h"
#include "step_race/step_program.h"

namespace lumo {

class SteppedWriter {
 public:
  // What a step came to: the writer stands at its next stop, it waits for
  // the lock (held by the other writer), or it had done neither within the
  // time-out and is still on its way.
  using Outcome = rt::SteppedThread::Outcome;

  // draw gives the row of a draw step that no row was chosen for.
  SteppedWriter(rt::RecordQueue& queue, rt::CriticalSection& lock, std::function<int()> draw);
  // Finishes the pair in hand without stopping and ends the thread.
  ~SteppedWriter();
  SteppedWriter(const SteppedWriter&) = delete;
  SteppedWriter& operator=(const SteppedWriter&) = delete;

  // Starts the pairs over, with or without the lock, and waits until the
  // writer stands at its first line. Only after construction or rewind().
  void start(bool locked);
  // Lets the writer finish the pair in hand without stopping; it then
  // waits for start(). awaitRewound() waits until it does.
  void beginRewind();
  void awaitRewound();

  // Lets a stopped writer take one step. chosen is the row of a draw step,
  // else the draw decides; expectLockWait says the lock is held by the
  // other writer, so a wait step ends when the writer starts waiting.
  Outcome step(std::optional<int> chosen, bool expectLockWait, std::chrono::milliseconds timeout);
  // After a late step or a wait for the lock: true once the writer stands
  // at its next stop, waiting at most timeout.
  bool awaitStop(std::chrono::milliseconds timeout);

  StepLine stop() const;  // the line it runs next; while stopped
  int row() const;        // the row of the pair in hand, once drawn
  // The pair in hand's number in the queue's provenance (rt::Copier::pair), once drawn.
  std::uint32_t pair() const;
  // Its thread's number (rt::threadNumber()), which the queue's provenance
  // names it by; once started.
  std::uint32_t threadNumber() const;

  // The writer running on the calling thread, if any; the queue's step
  // points call stopAt() on it.
  static SteppedWriter* onThisThread();
  void stopAt(StepLine line);

 private:
  void run(rt::SteppedThread& thread);
  void pair(bool locked);
  int drawRow();

  rt::RecordQueue& queue_;
  rt::CriticalSection& lock_;
  const std::function<int()> draw_;

  mutable std::mutex mutex_;
  // All below under mutex_.
  bool locked_ = false;
  StepLine stop_ = StepLine::Draw;
  std::optional<int> chosen_;
  int row_ = 0;
  std::uint32_t pair_ = 0;
  std::uint32_t threadNumber_ = 0;

  rt::SteppedThread thread_;  // last: starts when everything above is ready
};

}  // namespace lumo
