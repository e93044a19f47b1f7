/*
 * Builds the producer-consumer lesson's entry for the program's lesson table: its test menu entry,
 * a start hook that empties the buffer and forgets the news, and callbacks that turn the buffer's
 * lock, its conditions and the latest buffer news into monitor rows, faults and the status notice.
 */
#include "condition/condition_lesson.h"

#include "condition/buffer_launcher.h"
#include "condition/condition_buffer.h"
#include "condition/condition_scenario.h"
#include "condition/condition_threads.h"

namespace lumo {
namespace {

// The monitor's lock list calls the lesson's faults this.
constexpr const char* kFaultLine = "Productor-Consumidor";

// Listed while the lesson's threads run.
std::vector<ShownLock> shownLocks() {
  // No rows once no buffer thread runs, so the monitor drops the lock and conditions when the
  // threads end.
  if (bufferThreads().empty()) return {};
  ConditionBuffer& buffer = conditionBuffer();
  std::vector<ShownLock> shown{{.name = kBufferLockName,
                                .holder = buffer.lock().holder(),
                                .queued = buffer.lock().queued()}};
  // Each condition becomes a row with no holder: its sleepers count as the queue and are listed as
  // waiters in condition-wait state, moved out of the temporary list conditions() returned.
  for (ConditionLine& condition : buffer.conditions())
    shown.push_back({.name = std::move(condition.name),
                     .holder = 0,
                     .queued = static_cast<int>(condition.sleepers.size()),
                     .waiters = std::move(condition.sleepers),
                     .waitState = ThreadState::ConditionWait});
  return shown;
}

std::vector<ShownFault> shownFaults(const ThreadNamer&) {
  const BufferNews news = bufferNews();
  // Latest news without text means there is no fault to list.
  if (news.last.text.empty()) return {};
  ShownFault fault{.title = kFaultLine, .text = news.last.text, .threads = {}};
  // Every thread named in the news gets an entry carrying the same text.
  for (const std::uint32_t thread : news.last.threads)
    fault.threads.emplace_back(thread, news.last.text);
  return {fault};
}

}  // namespace

Lesson conditionLesson() {
  return {
      .entries = {{"Productor-Consumidor", "?TESTPRODUCTORCONSUMIDOR", TestProductorConsumidor}},
      .place = MenuPlace::AfterTools,
      .startWatch =
          [] {
            // Runs before the lesson's threads start, which reset() requires: no sleeper, holder
            // or queued thread.
            conditionBuffer().reset();
            forgetBufferNews();
          },
      .locks = shownLocks,
      .faults = shownFaults,
      .notice =
          [] {
            const BufferNews news = bufferNews();
            return FaultNotice{.changes = news.changes,
                               .zone = {news.last.headline, news.last.text}};
          },
      .scenario = [](StepRace&) { return std::make_unique<ConditionScenario>(); },
      .goals = conditionGoals,
  };
}

}  // namespace lumo
