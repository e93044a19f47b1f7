/*
 * Runs the deadlock watcher's thread and builds the words it publishes. Each look reads
 * currentWaits() with the watch mutex released, finds cycles, and keeps only those the
 * CycleConfirmer also saw at the previous look. Newly confirmed cycles are recorded for the trace,
 * and the news is replaced under the mutex only when its text differs, which also bumps the change
 * count and asks for a refresh. startDeadlockWatch and stopDeadlockWatch must alternate, and
 * deadlockNews copies the news for any thread.
 */
#include "deadlock/deadlock_watch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "deadlock/lesson_locks.h"
#include "runtime/basics/contract.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/windowing/current_layer.h"
#include "ui/window_layer.h"

namespace lumo {
namespace {

// At 4 looks a second this is 250 ms, so a cycle is confirmed roughly 250 to 500 ms after it
// forms: it must be seen at two looks in a row.
constexpr std::chrono::milliseconds kLookEvery{1000 / kWatchLooksPerSecond};

struct Watch {
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;  // under mutex
  DeadlockNews news;      // under mutex
  std::thread thread;
};
// A single watch for the process; starting it while its thread runs stops the program through
// expects.
Watch watch;

// Each wait of a cycle confirmed at seenAt, for the trace: from when the
// graph says it began (or, not told, seenAt) to seenAt.
void recordCycle(const Cycle& cycle, std::uint32_t number, const WaitForGraph& graph,
                 std::int64_t seenAt) {
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    const auto wait =
        std::find_if(graph.waits.begin(), graph.waits.end(),
                     [&](const ThreadWait& w) { return w.thread == cycle[i].thread; });
    // A since of 0 means the lock had not yet asked the writer whether to give up, so the wait is
    // dated at seenAt; std::min keeps the start no later than the end.
    const std::int64_t since = wait != graph.waits.end() && wait->since != 0 ? wait->since : seenAt;
    rt::capture::thisThread().deadlockSeen(std::min(since, seenAt), seenAt,
                                           {.waiter = cycle[i].thread,
                                            .owner = cycle[(i + 1) % cycle.size()].thread,
                                            .lock = static_cast<std::uint16_t>(cycle[i].lock),
                                            .cycle = number,
                                            .index = static_cast<std::uint8_t>(i),
                                            .links = static_cast<std::uint8_t>(cycle.size())});
  }
}

void run() {
  rt::capture::nameThisThread("VigiaInterbloqueo");
  CycleConfirmer confirmer;
  std::vector<Cycle> named;  // the cycles confirmed at the last look
  std::uint32_t cyclesNamed = 0;
  std::unique_lock lock(watch.mutex);
  // wait_for returns true once stopping is set, ending the loop; otherwise it times out after
  // kLookEvery and returns holding the mutex, which is released at once so readers of the news are
  // not held up while the graph is read.
  while (!watch.stopped.wait_for(lock, kLookEvery, [] { return watch.stopping; })) {
    lock.unlock();
    const WaitForGraph graph = currentWaits();
    std::vector<Cycle> cycles = confirmer.look(findCycles(graph));
    const std::int64_t seenAt = rt::capture::sinceEpoch(rt::capture::Clock::now());
    // Cycles confirmed at the last look were recorded then, so only new ones are recorded, each
    // under the next number; a cycle that goes away and comes back gets a new number.
    for (const Cycle& cycle : cycles)
      if (std::find(named.begin(), named.end(), cycle) == named.end())
        recordCycle(cycle, ++cyclesNamed, graph, seenAt);
    named = cycles;
    std::string text = deadlockText(cycles, rt::capture::captureName);
    lock.lock();
    // Unchanged text means no new change count and no refresh; the loop goes back to wait_for
    // still holding the mutex, as it needs.
    if (text == watch.news.text) continue;
    watch.news.text = std::move(text);
    watch.news.headline = deadlockHeadline(cycles, rt::capture::captureName);
    watch.news.cycles = std::move(cycles);
    ++watch.news.changes;
    // Deadlocked writers make no events that would bring a refresh. The
    // refresh reads the news, so it is asked for outside the lock.
    lock.unlock();
    // The deadlocked writers make no events of their own, so without this request the status bar
    // would not show the deadlock.
    rt::windowLayer().requestRefresh();
    lock.lock();
  }
}

}  // namespace

void startDeadlockWatch() {
  rt::expects(!watch.thread.joinable(), "startDeadlockWatch needs the watch stopped");
  {
    std::lock_guard lock(watch.mutex);
    watch.stopping = false;
    // A run before this one in the process may have left its deadlock's
    // words: the count of changes goes on, the words start empty.
    watch.news = DeadlockNews{.changes = watch.news.changes + 1};
  }
  // The thread starts only after the news has been reset, so its first look never sees the words
  // of a run before.
  watch.thread = std::thread(run);
}

void stopDeadlockWatch() {
  rt::expects(watch.thread.joinable(), "stopDeadlockWatch needs startDeadlockWatch first");
  {
    std::lock_guard lock(watch.mutex);
    // stopping is set under the mutex before the notify, so the watcher cannot test the predicate
    // between the two and miss the wake.
    watch.stopping = true;
  }
  watch.stopped.notify_all();
  // Joining before returning leaves the thread not joinable, as the next startDeadlockWatch
  // requires.
  watch.thread.join();
}

DeadlockNews deadlockNews() {
  std::lock_guard lock(watch.mutex);
  return watch.news;
}

// A cycle is returned only if the previous call also had it: looks finding {X}, {X}, {} return {},
// {X}, {}.
std::vector<Cycle> CycleConfirmer::look(std::vector<Cycle> now) {
  std::vector<Cycle> confirmed;
  for (const Cycle& cycle : now)
    if (std::find(last_.begin(), last_.end(), cycle) != last_.end()) confirmed.push_back(cycle);
  last_ = std::move(now);
  return confirmed;
}

std::string waitText(const Cycle& cycle, std::size_t link, const ThreadNamer& nameOf) {
  // The owner is the next link's thread, wrapping to the first for the last link, as in
  // recordCycle.
  const std::uint32_t owner = cycle[(link + 1) % cycle.size()].thread;
  return "espera " + numberedLockName(cycle[link].lock) + " (lo tiene " + nameOf(owner) + ")";
}

std::string cycleText(const Cycle& cycle, const ThreadNamer& nameOf) {
  std::string text;
  for (std::size_t i = 0; i < cycle.size(); ++i)
    text += (i > 0 ? ", " : "") + nameOf(cycle[i].thread) + " " + waitText(cycle, i, nameOf);
  return text;
}

std::string deadlockText(const std::vector<Cycle>& cycles, const ThreadNamer& nameOf) {
  std::string text;
  for (const Cycle& cycle : cycles)
    text += (text.empty() ? "Interbloqueo: " : "; Interbloqueo: ") + cycleText(cycle, nameOf);
  return text;
}

std::string deadlockHeadline(const std::vector<Cycle>& cycles, const ThreadNamer& nameOf) {
  std::string text;
  for (const Cycle& cycle : cycles) {
    text += text.empty() ? "Ciclo: " : "; Ciclo: ";
    for (std::size_t i = 0; i < cycle.size(); ++i)
      text += (i == 0 ? "" : i + 1 < cycle.size() ? ", " : " y ") + nameOf(cycle[i].thread);
  }
  return text;
}

}  // namespace lumo
