/*
 * Assembles the deadlock lesson's entry in the table of lessons, and the two views the monitor
 * reads: the locks with their holders, lines and waiters, and the deadlocks named from the
 * watcher's confirmed cycles. Both views are rebuilt on each call from currentWaits() and
 * deadlockNews(), so they keep no state of their own.
 */
#include "deadlock/deadlock_lesson.h"

#include "deadlock/deadlock_launcher.h"
#include "deadlock/deadlock_scenario.h"
#include "deadlock/deadlock_watch.h"
#include "deadlock/lesson_locks.h"

namespace lumo {
namespace {

// A writer's wait for TallyLock, as its lane shows it.
constexpr ThreadStateKind kTallyWait{
    .name = "espera TallyLock",
    .style = {{0x6d, 0x4c, 0x41}, rt::ui::LanePattern::Vertical, "a rayas verticales"},
    .waits = true};

}  // namespace

std::vector<ShownLock> shownLessonLocks() {
  // The wait-for graph is read once, up front, so every lock's waiters come from the same picture;
  // a writer is listed under a lock only if it says it waits for it and is not already its owner.
  const WaitForGraph waits = currentWaits();
  std::vector<ShownLock> shown;
  for (const LessonLock lock : kLessonLocks) {
    // TallyLock waits show in the lane state named after kTallyWait, QueueLock waits in the
    // ordinary lock wait.
    ShownLock& line = shown.emplace_back(ShownLock{.name = lockName(lock),
                                                   .holder = lockOf(lock).holder(),
                                                   .queued = lockOf(lock).queued(),
                                                   .waiters = {},
                                                   .waitState = lock == LessonLock::Tally
                                                                    ? lessonState(kTallyWait.name)
                                                                    : ThreadState::LockWait});
    // Matching by number works because LessonLock's values are the numbers the graph gives locks:
    // 1 for Queue, 2 for Tally.
    for (const ThreadWait& wait : waits.waits)
      if (wait.lock == static_cast<std::uint32_t>(lock)) line.waiters.push_back(wait.thread);
  }
  return shown;
}

std::vector<ShownFault> shownDeadlocks(const std::vector<Cycle>& cycles,
                                       const ThreadNamer& nameOf) {
  std::vector<ShownFault> shown;
  for (const Cycle& cycle : cycles) {
    ShownFault& fault = shown.emplace_back(
        ShownFault{.title = kDeadlockLine, .text = cycleText(cycle, nameOf), .threads = {}});
    // Each link's thread waits for the lock held by the next link's thread, wrapping at the end,
    // so in a two-writer cycle each writer is shown waiting for the other.
    for (std::size_t link = 0; link < cycle.size(); ++link)
      fault.threads.emplace_back(cycle[link].thread,
                                 "en interbloqueo: " + waitText(cycle, link, nameOf));
  }
  return shown;
}

Lesson deadlockLesson() {
  return {
      .entries = {{"Interbloqueo", "?TESTINTERBLOQUEO", TestInterbloqueo}},
      .place = MenuPlace::AfterTools,
      .startWatch = startDeadlockWatch,
      .stopWatch = stopDeadlockWatch,
      .laneStates = {kTallyWait},
      .locks = shownLessonLocks,
      .faults =
          [](const ThreadNamer& nameOf) { return shownDeadlocks(deadlockNews().cycles, nameOf); },
      .notice =
          [] {
            // Headline, text and change count come from one copy of the news, so the notice never
            // mixes two states of the watcher.
            const DeadlockNews news = deadlockNews();
            return FaultNotice{.changes = news.changes, .zone = {news.headline, news.text}};
          },
      .lockName = numberedLockName,
      .scenario = [](StepRace&) -> std::unique_ptr<StepScenario> {
        // Each call makes a fresh scenario; the race passed in is not used.
        return std::make_unique<DeadlockScenario>();
      },
      .goals = deadlockGoals,
  };
}

}  // namespace lumo
