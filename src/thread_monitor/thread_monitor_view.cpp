/*
 * Turns the capture into what the thread monitor shows. MonitorTally::take merges each snapshot
 * into per-thread tallies, kept in thread-number order, and feeds every event to the shared
 * wake-up record as well. view then combines those tallies with the lessons' locks and faults and
 * with each thread's current activity to produce lanes, lock lines and table rows. A thread's
 * current doing, not yet in any event, is passed to the tally as an open state so that runs and
 * times include it. Figures become strings with one decimal and a decimal comma.
 */
#include "thread_monitor/thread_monitor_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "capture_readers/thread_states.h"
#include "runtime/capture/thread_capture.h"

namespace lumo {
namespace {

using Activity = rt::capture::ThreadCapture::Activity;

constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerMs = 1e6;
constexpr double kPercent = 100.0;
// The 99th percentile, by nearest rank.
constexpr double kP99 = 0.99;
// A lane's resolution: a writer's tick, and about a pixel of the widest strip.
constexpr int kLaneBuckets = 1000;
constexpr std::int64_t kSpanNs =
    std::chrono::duration_cast<std::chrono::nanoseconds>(rt::capture::kMonitorSpan).count();
// Integer division: a 10 s span would give 10 ms buckets.
constexpr std::int64_t kBucketNs = kSpanNs / kLaneBuckets;

// A figure with one decimal, written with a decimal comma as the program's
// other Spanish texts are.
std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  // For example, 12.5 becomes "12,5".
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

// The state a thread is in now, when its activity tells one. A locked
// writer's pass counts as inside QueueLock until a wait of it is recorded,
// as its recorded passes do.
std::optional<ThreadState> stateNow(const rt::capture::Counters& counters, Activity activity) {
  switch (activity) {
    case Activity::Sleeping: return ThreadState::Sleep;
    case Activity::WaitingSemaphore: return ThreadState::GreenWait;
    case Activity::WaitingCondition: return ThreadState::ConditionWait;
    case Activity::Paused: return ThreadState::Paused;
    case Activity::Passing:
      // Started and Other fall through to nullopt, which view shows as "en otra tarea".
      return counters.lockEntries > 0 ? ThreadState::InsideLock : ThreadState::Pass;
    case Activity::Started:
    case Activity::Other: break;
  }
  return std::nullopt;
}

std::string laneDescription(const std::string& now,
                            const std::array<double, kThreadStates>& shares) {
  std::string text = "ahora: " + now + ";";
  for (int s = 0; s < stateCount(); ++s) {
    text += s == 0 ? " " : ", ";
    text += std::string(stateName(static_cast<ThreadState>(s))) + " " +
            std::to_string(
                static_cast<int>(std::lround(shares[static_cast<std::size_t>(s)] * kPercent))) +
            " %";
  }
  return text;
}

// The 99th percentile of the waits, by nearest rank, in milliseconds.
double p99Ms(std::vector<std::int64_t> waits) {
  if (waits.empty()) return 0;
  // With 10 waits, rank is ceil(9.9) = 10, so the largest wait. waits is a copy, so nth_element
  // may reorder it.
  const auto rank = static_cast<std::size_t>(std::ceil(kP99 * static_cast<double>(waits.size())));
  const auto nth = waits.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
  std::nth_element(waits.begin(), nth, waits.end());
  return static_cast<double>(*nth) / kNsPerMs;
}

ThreadRow tableRow(const rt::capture::ThreadHistory& about, const ThreadTally& tally,
                   std::int64_t from, std::int64_t now,
                   const std::array<double, kThreadStates>& shares, std::string woke) {
  const rt::capture::Counters& c = about.counters;
  // Ticks count the tally's passes over begin..now. Pairs per pass comes from the lifetime
  // counters, so 4 ticks/s with 300 pairs over 100 passes gives 12 pairs/s.
  const double seconds = static_cast<double>(now - from) / kNsPerSecond;
  const double ticks = seconds > 0 ? static_cast<double>(tally.passes()) / seconds : 0;
  const double pairsPerPass =
      c.passes > 0 ? static_cast<double>(c.pairs) / static_cast<double>(c.passes) : 0;
  // For example, 6,000,000 ns over 3 contended entries is 2 ms, shown as "2,0".
  const double mean =
      c.contendedEntries > 0
          ? static_cast<double>(c.waitNs) / static_cast<double>(c.contendedEntries) / kNsPerMs
          : 0;
  double waiting = 0;
  // The waiting percent sums the shares of every state whose kind waits.
  for (int s = 0; s < stateCount(); ++s)
    if (stateKind(static_cast<ThreadState>(s)).waits)
      waiting += shares[static_cast<std::size_t>(s)] * kPercent;
  return {about.name,
          decimal(ticks),
          decimal(ticks * pairsPerPass),
          decimal(waiting),
          decimal(mean),
          decimal(p99Ms(tally.waits())),
          std::to_string(c.handOversReceived),
          std::to_string(c.triesGivenUp),
          std::to_string(c.dropped),
          std::move(woke)};
}

std::vector<rt::ui::LaneSegment> laneSegments(const std::vector<StateRun>& runs) {
  std::vector<rt::ui::LaneSegment> segments;
  segments.reserve(runs.size());
  for (const StateRun& run : runs)
    segments.push_back({static_cast<double>(run.from) / kLaneBuckets,
                        static_cast<double>(run.to) / kLaneBuckets, static_cast<int>(run.state)});
  return segments;
}

// The lock the thread said it waits for, if any.
const ShownLock* lockWaitedBy(const LocksNow& locks, std::uint32_t thread) {
  // A thread listed under several locks gets the first.
  for (const ShownLock& lock : locks.locks)
    if (std::find(lock.waiters.begin(), lock.waiters.end(), thread) != lock.waiters.end())
      return &lock;
  return nullptr;
}

// What a fault that holds the thread says of it, and "; ", before its
// lane's description; else nothing.
std::string faultPrefix(const LocksNow& locks, std::uint32_t thread) {
  // Only the first fault naming the thread speaks for it.
  for (const ShownFault& fault : locks.faults)
    for (const auto& [held, words] : fault.threads)
      if (held == thread) return words + "; ";
  return {};
}

}  // namespace

// news.threads and threads_ are both in number order, so known only moves forward. Listed threads
// keep their tally, new ones get a fresh one, and unlisted ones drop out when kept replaces
// threads_. For example, known 1, 3, 5 and news 3, 4 give 3 (old tally) and 4 (new).
void MonitorTally::take(const rt::capture::Snapshot& news) {
  std::vector<Thread> kept;
  kept.reserve(news.threads.size());
  auto known = threads_.begin();
  for (const rt::capture::ThreadHistory& thread : news.threads) {
    while (known != threads_.end() && known->about.number < thread.number) ++known;
    if (known != threads_.end() && known->about.number == thread.number)
      kept.push_back(std::move(*known));
    else
      kept.push_back({.about = {}, .tally = ThreadTally(kLaneBuckets, kBucketNs)});
    Thread& t = kept.back();
    // Counters and ended are taken anew each time; events go to the tallies, never into about.
    t.about = {.number = thread.number,
               .name = thread.name,
               .started = thread.started,
               .counters = thread.counters,
               .ended = thread.ended};
    for (const rt::capture::Event& event : thread.events) {
      t.tally.take(event);
      wakeUps_.take(thread.number, event);
    }
    // Each tally's stretch reaches news.to even for a thread with no new events.
    t.tally.advanceTo(news.to);
  }
  threads_ = std::move(kept);
  // Wake-ups older than the span are dropped, so woke names only those within it.
  wakeUps_.forgetBefore(news.to - kSpanNs);
}

std::string MonitorTally::nameOf(std::uint32_t number) const {
  for (const Thread& thread : threads_)
    if (thread.about.number == number) return thread.about.name;
  // A thread with nothing in the monitor's span yet: asleep all along.
  return rt::capture::captureName(number);
}

std::string MonitorTally::namesOf(const std::vector<std::uint32_t>& numbers) const {
  std::string names;
  for (const std::uint32_t number : numbers) names += (names.empty() ? "" : ", ") + nameOf(number);
  return names;
}

MonitorView MonitorTally::view(const LocksNow& locks, const Activities& activities,
                               Detail detail) const {
  MonitorView view;
  for (const ShownLock& lock : locks.locks) {
    LockLine& line = view.locks.emplace_back(
        LockLine{.lock = lock.name, .owner = lock.holder == 0 ? "nadie" : nameOf(lock.holder)});
    line.waiting = lock.queued;
    line.waiters = namesOf(lock.waiters);
  }
  for (const ShownFault& fault : locks.faults)
    view.locks.push_back({.lock = fault.title,
                          .owner = {},
                          .waiting = static_cast<int>(fault.threads.size()),
                          .waiters = fault.text});
  for (const Thread& thread : threads_) {
    const rt::capture::ThreadHistory& about = thread.about;
    const auto found = std::find_if(activities.begin(), activities.end(),
                                    [&](const auto& a) { return a.first == about.number; });
    const bool ended = about.ended || found == activities.end();
    // A thread started within the span is measured from its start, not from the stretch's.
    const std::int64_t begin = std::max(thread.tally.begin(), about.started);
    const std::int64_t now = thread.tally.end();
    // What the thread does now has not ended, so it is in no event yet: it
    // runs from the last recorded moment to now.
    // A wait still going on is recorded only once it ends; a thread that
    // says it waits is shown waiting meanwhile.
    const ShownLock* waited = ended ? nullptr : lockWaitedBy(locks, about.number);
    std::optional<OpenState> open;
    // An ended thread has no open state. A known lock waiter takes that lock's wait state, and
    // otherwise the activity decides; found is valid here because ended covers its absence.
    if (const auto current = ended    ? std::nullopt
                             : waited ? std::optional(waited->waitState)
                                      : stateNow(about.counters, found->second))
      open = OpenState{std::max(thread.tally.lastRecorded(), begin), *current};
    const std::string inFault = faultPrefix(locks, about.number);
    rt::ui::Lane& lane = view.lanes.emplace_back();
    lane.name = about.name;
    lane.marked = !inFault.empty();
    lane.segments = laneSegments(thread.tally.runs(open));
    // A Drawing view stops here, with no description and no row; put keeps the previous ones for
    // it.
    if (detail == Detail::Drawing) continue;
    const auto times = thread.tally.stateTimes(open);
    std::array<double, kThreadStates> shares{};
    // When now does not exceed begin, every share stays 0, avoiding a division by zero.
    if (now > begin)
      for (std::size_t s = 0; s < shares.size(); ++s)
        shares[s] = static_cast<double>(times[s]) / static_cast<double>(now - begin);
    const std::string shownNow = ended    ? std::string("terminado")
                                 : waited ? "espera " + waited->name
                                 : open   ? std::string(stateName(open->state))
                                          : std::string("en otra tarea");
    lane.description = inFault + laneDescription(shownNow, shares);
    view.rows.push_back(
        tableRow(about, thread.tally, begin, now, shares, namesOf(wakeUps_.wokenBy(about.number))));
  }
  return view;
}

// One key per state, in the states' numeric order, matching the style numbers laneSegments uses.
std::vector<rt::ui::LaneKey> monitorLegend() {
  std::vector<rt::ui::LaneKey> legend;
  for (int s = 0; s < stateCount(); ++s) {
    const ThreadStateKind& kind = stateKind(static_cast<ThreadState>(s));
    legend.push_back({std::string(kind.name), kind.style});
  }
  return legend;
}

}  // namespace lumo
