// Writes two traces of real threads for the trace checker: a queue's locked
// writer and a deadlock lesson's writer handing QueueLock over to each
// other, each way at least once, and a GreenLight release that lets a
// waiting thread through; one trace of the whole run and one of its second
// half. Ends with status 1 when the run did not hand over as arranged, so
// that the checker never passes a trace without arrows.
//
//     lumo_trace_sample WHOLE.json PART.json

#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture_readers/trace_json.h"
#include "deadlock/lock_order_writes.h"
#include "runtime/capture/capture_history.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/files/whole_file.h"
#include "runtime/threads/start.h"
#include "shared_state/green_light.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_writes.h"

namespace {

using rt::capture::Clock;

// How long the two writers run long passes side by side, at most, until
// each has handed the lock over to the other: a queued writer often finds
// the lock free between two turns before its hand-over comes, and on a busy
// machine the two may seldom run at the same time.
constexpr auto kPatience = std::chrono::seconds(120);
constexpr int kPairsPerPass = 2 * rt::CriticalSection::kTurnsBeforeHandOver;

// The two kinds of writer that take QueueLock: the queue's locked writer,
// and the lesson's writer that takes TallyLock inside it.
void safeWrites() {
  lumo::safePass(kPairsPerPass);
}
void lessonWrites(lumo::LockWaiter& waiter) {
  const rt::CriticalSection::GiveUp never = [] { return false; };
  lumo::orderedPass(lumo::LockOrder::QueueThenTally, kPairsPerPass, waiter, never,
                    Clock::time_point::max());
}

bool eachHandedOver(rt::capture::ThreadCapture* const (&writers)[2]) {
  return writers[0]->counters().handOversGiven > 0 && writers[1]->counters().handOversGiven > 0;
}

// True when each writer handed the lock over to the other.
bool lockedWriters() {
  rt::capture::ThreadCapture* writers[2] = {};
  const char* const names[2] = {"AccesoSeguro 1", "OrdenA 2"};
  std::barrier ready(3);
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      rt::capture::nameThisThread(names[w]);
      rt::capture::ThreadCapture& capture = rt::capture::thisThread();
      writers[w] = &capture;
      lumo::LockWaiter waiter(capture.number());
      ready.arrive_and_wait();
      while (!done.load()) {
        capture.passBegan(Clock::now());
        if (w == 0)
          safeWrites();
        else
          lessonWrites(waiter);
        capture.passEnded(Clock::now(), kPairsPerPass);
        ready.arrive_and_wait();
        ready.arrive_and_wait();
      }
    });
  ready.arrive_and_wait();
  const Clock::time_point deadline = Clock::now() + kPatience;
  for (;;) {
    ready.arrive_and_wait();
    if (eachHandedOver(writers) || Clock::now() > deadline) done = true;
    ready.arrive_and_wait();
    if (done) break;
  }
  for (std::thread& t : threads) t.join();
  return eachHandedOver(writers);
}

constexpr std::size_t kWaiterStack = 256 * 1024;

void greenLightHandOff() {
  lumo::GreenLight.create();
  std::mutex mutex;
  std::condition_variable done;
  bool through = false;
  rt::spawnProgramThread(
      [&] {
        rt::capture::nameThisThread("EsperaSemaforo");
        lumo::GreenLight.wait();
        std::lock_guard lock(mutex);
        through = true;
        done.notify_one();
      },
      kWaiterStack);
  std::thread([] {
    rt::capture::nameThisThread("TestSemaforo 1");
    lumo::GreenLight.release();
  }).join();
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return through; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: lumo_trace_sample WHOLE.json PART.json\n", stderr);
    return 2;
  }
  rt::capture::CaptureHistory& history = rt::capture::history();
  history.keepEverything();
  history.addGauge("hilos esperando QueueLock", [] { return lumo::QueueLock.queued(); });
  lumo::refillGlobalQueue();
  history.collect(rt::capture::sinceEpoch(Clock::now()));
  const bool handedEachWay = lockedWriters();
  const std::int64_t half = rt::capture::sinceEpoch(Clock::now());
  greenLightHandOff();
  history.collect(rt::capture::sinceEpoch(Clock::now()));

  const rt::capture::Snapshot whole = history.snapshot(0);
  std::uint64_t handOvers = 0, received = 0, releases = 0, waits = 0;
  for (const auto& thread : whole.threads) {
    handOvers += thread.counters.handOversGiven;
    received += thread.counters.handOversReceived;
    releases += thread.counters.semaphoreReleases;
    waits += thread.counters.semaphoreWaits;
  }
  if (!handedEachWay || handOvers == 0 || received == 0 || releases != 1 || waits != 1) {
    std::fprintf(stderr,
                 "lumo_trace_sample: %llu hand-overs given, %llu received, %llu releases, "
                 "%llu waits\n",
                 static_cast<unsigned long long>(handOvers),
                 static_cast<unsigned long long>(received),
                 static_cast<unsigned long long>(releases), static_cast<unsigned long long>(waits));
    return 1;
  }
  const bool saved = rt::replaceFile(argv[1], lumo::traceJson(whole)) &&
                     rt::replaceFile(argv[2], lumo::traceJson(history.snapshot(half)));
  return saved ? 0 : 1;
}
