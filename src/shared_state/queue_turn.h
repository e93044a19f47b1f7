#pragma once
// How every writer that takes QueueLock records a turn in it, so that a
// hand-over from one kind of writer to another shows at both ends of the
// trace's arrow.

#include <cstdint>

#include "runtime/capture/thread_capture.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

// Records a turn inside QueueLock that waited (entry) or handed over
// (handOver, dated now); a turn that did neither is only counted, by
// ThreadCapture::lockEntries. Called once the thread holds no lock, so that
// recording never lengthens a hold.
inline void recordQueueTurn(rt::capture::ThreadCapture& capture,
                            const rt::CriticalSection::Entry& entry, std::uint32_t handOver) {
  if (entry.queued || handOver != 0)
    capture.lockTurn(entry, handOver,
                     handOver != 0 ? rt::capture::Clock::now() : rt::capture::Clock::time_point{});
}

}  // namespace lumo
