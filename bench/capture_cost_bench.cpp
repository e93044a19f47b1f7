// What the threads' capture costs a writer: the same pass with the capture
// on (a pass's begin and end recorded, every lock entry counted, contended
// waits and hand-overs recorded) and off (the same pairs, nothing recorded),
// locked and unlocked, in the same run. Items are read/write-back pairs.

#include <benchmark/benchmark.h>

#include "race/critical_section_launcher.h"
#include "race/queue_writer_window.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/queue/random.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_writes.h"

namespace {

using rt::capture::Clock;

// A locked pass with nothing recorded: what safePass does, less the capture.
void lockedPassUncaptured(int pairs) {
  for (int i = 0; i < pairs; ++i) {
    lumo::QueueLock.enter();
    lumo::GlobalQueue.read(rt::random(1, lumo::kQueueRows));
    lumo::GlobalQueue.writeBack();
    lumo::QueueLock.leave();
  }
}

template <typename Pass>
void measure(benchmark::State& state, Pass pass, bool captured) {
  if (state.thread_index() == 0) lumo::refillGlobalQueue();
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  for (auto _ : state) {
    if (captured) capture.passBegan(Clock::now());
    pass(lumo::kPairsPerTick);
    if (captured) capture.passEnded(Clock::now(), lumo::kPairsPerTick);
  }
  state.SetItemsProcessed(state.iterations() * lumo::kPairsPerTick);
}

void lockedOn(benchmark::State& state) {
  measure(state, lumo::safePass, true);
}
void lockedOff(benchmark::State& state) {
  measure(state, lockedPassUncaptured, false);
}
void unlockedOn(benchmark::State& state) {
  measure(state, lumo::unsafePass, true);
}
void unlockedOff(benchmark::State& state) {
  measure(state, lumo::unsafePass, false);
}

BENCHMARK(lockedOn)->Name("CapturePass/locked/on")->UseRealTime()->MinTime(1);
BENCHMARK(lockedOff)->Name("CapturePass/locked/off")->UseRealTime()->MinTime(1);
BENCHMARK(unlockedOn)->Name("CapturePass/unlocked/on")->UseRealTime()->MinTime(1);
BENCHMARK(unlockedOff)->Name("CapturePass/unlocked/off")->UseRealTime()->MinTime(1);
BENCHMARK(lockedOn)->Name("CapturePass/locked/on")->UseRealTime()->MinTime(1)->Threads(2);
BENCHMARK(lockedOff)->Name("CapturePass/locked/off")->UseRealTime()->MinTime(1)->Threads(2);

}  // namespace
