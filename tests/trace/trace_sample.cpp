// Writes two traces of real threads for the trace checker: a queue's locked
// writer and a deadlock lesson's writer handing QueueLock over to each
// other, each way at least once (the lesson's writer by giving its pair up,
// the queue's writer after its turns), and a GreenLight release that lets a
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
#include "unit/eventually.h"

namespace {

using rt::capture::Clock;

// How long the two writers run long passes side by side, at most, until
// the queue's writer has handed the lock over to the lesson's: a queued
// writer often finds the lock free between two turns before its hand-over
// comes, and on a busy machine the two may seldom run at the same time.
constexpr auto kPatience = std::chrono::seconds(120);
constexpr int kPairsPerPass = 2 * rt::CriticalSection::kTurnsBeforeHandOver;

// What the two writers do in a round, between two meetings with main.
enum class Round {
  // The lesson's writer holds QueueLock and waits for TallyLock, which main
  // holds; the queue's writer queues for QueueLock; the lesson's writer
  // gives its pair up and hands QueueLock to it. A hand-over of the lesson's
  // writer that does not wait on the turns of a busy machine.
  GiveUp,
  // Long passes side by side, the queue's writer handing over after its
  // turns.
  Passes,
};

const char* const kNames[2] = {"AccesoSeguro 1", "OrdenA 2"};
constexpr int kQueueWriter = 0, kLessonWriter = 1;

int pairsIn(Round round) {
  return round == Round::GiveUp ? 1 : kPairsPerPass;
}

// Each returns the pairs it wrote.
int queueWriterRound(Round round) {
  if (round == Round::GiveUp)
    // Queues only behind the lesson's writer, once that one holds QueueLock.
    eventually([] { return lumo::TallyLock.queued() == 1; }, kPatience);
  lumo::safePass(pairsIn(round));
  return pairsIn(round);
}

int lessonWriterRound(Round round, lumo::LockWaiter& waiter, const std::atomic<bool>& giveUpNow) {
  const rt::CriticalSection::GiveUp giveUp = [&] { return giveUpNow.load(); };
  return lumo::orderedPass(lumo::LockOrder::QueueThenTally, pairsIn(round), waiter, giveUp,
                           Clock::time_point::max())
      .pairs;
}

bool eachHandedOver(rt::capture::ThreadCapture* const (&writers)[2]) {
  return writers[0]->counters().handOversGiven > 0 && writers[1]->counters().handOversGiven > 0;
}

// True when each writer handed the lock over to the other.
bool lockedWriters() {
  rt::capture::ThreadCapture* writers[2] = {};
  std::barrier meeting(3);
  std::atomic<bool> done{false}, giveUpNow{false};
  Round round = Round::GiveUp;  // set by main between meetings
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      rt::capture::nameThisThread(kNames[w]);
      rt::capture::ThreadCapture& capture = rt::capture::thisThread();
      writers[w] = &capture;
      lumo::LockWaiter waiter(capture.number());
      for (meeting.arrive_and_wait(); !done.load(); meeting.arrive_and_wait()) {
        capture.passBegan(Clock::now());
        const int pairs = w == kQueueWriter ? queueWriterRound(round)
                                            : lessonWriterRound(round, waiter, giveUpNow);
        capture.passEnded(Clock::now(), pairs);
        meeting.arrive_and_wait();
      }
    });
  const Clock::time_point deadline = Clock::now() + kPatience;
  lumo::TallyLock.enter();
  meeting.arrive_and_wait();
  eventually([] { return lumo::TallyLock.queued() == 1 && lumo::QueueLock.queued() == 1; },
             deadline - Clock::now());
  giveUpNow = true;
  meeting.arrive_and_wait();
  lumo::TallyLock.leave();
  giveUpNow = false;
  round = Round::Passes;
  for (;;) {
    if (eachHandedOver(writers) || Clock::now() > deadline) done = true;
    meeting.arrive_and_wait();
    if (done) break;
    meeting.arrive_and_wait();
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
