#pragma once
// One turn of a thread inside QueueLock, as its capture records it: how the
// thread got in, and the hand-over its leave made. Every writer that takes
// QueueLock records its turns so, so that a hand-over from one kind of
// writer to another shows at both ends of the trace's arrow.

#include <cstdint>

#include "runtime/capture/thread_capture.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

class QueueTurn {
 public:
  // The entry that let the thread in (not one given up).
  void entered(const rt::CriticalSection::Entry& entry) { entry_ = entry; }
  // What leaving QueueLock returned; the hand-over is dated now.
  void left(std::uint32_t handOver) {
    handOver_ = handOver;
    if (handOver != 0) handedAt_ = rt::capture::Clock::now();
  }
  // Called once the thread holds no lock, so that recording never lengthens
  // a hold; a turn that neither waited nor handed over is only counted (by
  // ThreadCapture::lockEntries), and a turn never entered records nothing.
  void record(rt::capture::ThreadCapture& capture) const {
    if (entry_.queued || handOver_ != 0) capture.lockTurn(entry_, handOver_, handedAt_);
  }

 private:
  rt::CriticalSection::Entry entry_;
  std::uint32_t handOver_ = 0;
  rt::capture::Clock::time_point handedAt_;
};

}  // namespace lumo
