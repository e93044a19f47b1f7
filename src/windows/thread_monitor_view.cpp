#include "windows/thread_monitor_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "state/thread_states.h"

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

// A figure with one decimal, written with a decimal comma as the program's
// other Spanish texts are.
std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

// The state a thread is in now, when its activity tells one. A locked
// writer's pass counts as inside QueueLock until a wait of it is recorded,
// as its recorded passes do.
std::optional<ThreadState> stateNow(const rt::capture::ThreadHistory& thread, Activity activity) {
  switch (activity) {
    case Activity::Sleeping: return ThreadState::Sleep;
    case Activity::WaitingSemaphore: return ThreadState::GreenWait;
    case Activity::Passing:
      return thread.counters.lockEntries > 0 ? ThreadState::InsideLock : ThreadState::Pass;
    case Activity::Started:
    case Activity::Other: break;
  }
  return std::nullopt;
}

std::string laneDescription(const std::string& now,
                            const std::array<double, kThreadStates>& shares) {
  std::string text = "ahora: " + now + ";";
  for (int s = 0; s < kThreadStates; ++s) {
    text += s == 0 ? " " : ", ";
    text += std::string(kThreadStateNames[static_cast<std::size_t>(s)]) + " " +
            std::to_string(
                static_cast<int>(std::lround(shares[static_cast<std::size_t>(s)] * kPercent))) +
            " %";
  }
  return text;
}

ThreadRow tableRow(const rt::capture::ThreadHistory& thread, std::int64_t from, std::int64_t now,
                   const std::array<double, kThreadStates>& shares) {
  const rt::capture::Counters& c = thread.counters;
  const double seconds = static_cast<double>(now - from) / kNsPerSecond;
  std::int64_t passes = 0;
  std::vector<std::int64_t> waits;
  for (const rt::capture::Event& event : thread.events) {
    if (event.end < from) continue;
    if (event.kind == rt::capture::Kind::Pass) ++passes;
    if (event.kind == rt::capture::Kind::LockWait) waits.push_back(event.end - event.begin);
  }
  const double ticks = seconds > 0 ? static_cast<double>(passes) / seconds : 0;
  const double pairsPerPass =
      c.passes > 0 ? static_cast<double>(c.pairs) / static_cast<double>(c.passes) : 0;
  double p99 = 0;
  if (!waits.empty()) {
    std::sort(waits.begin(), waits.end());
    const auto rank = static_cast<std::size_t>(std::ceil(kP99 * static_cast<double>(waits.size())));
    p99 = static_cast<double>(waits[std::max<std::size_t>(rank, 1) - 1]) / kNsPerMs;
  }
  const double mean =
      c.contendedEntries > 0
          ? static_cast<double>(c.waitNs) / static_cast<double>(c.contendedEntries) / kNsPerMs
          : 0;
  const double waiting = (shares[static_cast<std::size_t>(ThreadState::LockWait)] +
                          shares[static_cast<std::size_t>(ThreadState::GreenWait)]) *
                         kPercent;
  return {thread.name,
          decimal(ticks),
          decimal(ticks * pairsPerPass),
          decimal(waiting),
          decimal(mean),
          decimal(p99),
          std::to_string(c.handOversReceived),
          std::to_string(c.dropped)};
}

// The lane in kLaneBuckets equal steps, each in the state that took most of
// it, runs of one state joined: no more segments than a lane has pixels,
// however many passes a thread makes.
std::vector<rt::ui::LaneSegment> laneSegments(const std::vector<StateSpan>& spans,
                                              std::int64_t from) {
  constexpr std::int64_t kBucketNs = kSpanNs / kLaneBuckets;
  std::vector<rt::ui::LaneSegment> segments;
  std::size_t next = 0;
  for (int bucket = 0; bucket < kLaneBuckets; ++bucket) {
    const std::int64_t begin = from + bucket * kBucketNs, end = begin + kBucketNs;
    std::array<std::int64_t, kThreadStates> time{};
    while (next < spans.size() && spans[next].end <= begin) ++next;
    for (std::size_t s = next; s < spans.size() && spans[s].begin < end; ++s)
      time[static_cast<std::size_t>(spans[s].state)] +=
          std::min(end, spans[s].end) - std::max(begin, spans[s].begin);
    const auto most = std::max_element(time.begin(), time.end());
    if (*most <= 0) continue;
    const int style = static_cast<int>(most - time.begin());
    const double at = static_cast<double>(bucket) / kLaneBuckets;
    if (!segments.empty() && segments.back().style == style && segments.back().to == at)
      segments.back().to = static_cast<double>(bucket + 1) / kLaneBuckets;
    else
      segments.push_back({at, static_cast<double>(bucket + 1) / kLaneBuckets, style});
  }
  return segments;
}

}  // namespace

MonitorView monitorView(
    const rt::capture::Snapshot& snapshot, std::int64_t now, LockState lock,
    const std::vector<std::pair<std::uint32_t, rt::capture::ThreadCapture::Activity>>& activities) {
  MonitorView view;
  const std::int64_t from = now - kSpanNs;
  view.lock = {"nadie", lock.queued};
  for (const rt::capture::ThreadHistory& thread : snapshot.threads) {
    if (thread.number == lock.holder) view.lock.owner = thread.name;
    const auto found = std::find_if(activities.begin(), activities.end(),
                                    [&](const auto& a) { return a.first == thread.number; });
    const bool ended = thread.ended || found == activities.end();
    const std::int64_t begin = std::max(from, thread.started);
    std::vector<StateSpan> spans = stateSpans(thread, begin, now);
    const std::optional<ThreadState> current =
        ended ? std::nullopt : stateNow(thread, found->second);
    // What the thread does now has not ended, so it is in no event yet: it
    // runs from the last recorded moment to now.
    const std::int64_t recorded = spans.empty() ? begin : spans.back().end;
    if (current && recorded < now) spans.push_back({recorded, now, *current});
    const auto shares = stateShares(spans, begin, now);
    const std::string shownNow = ended     ? std::string("terminado")
                                 : current ? std::string(stateName(*current))
                                           : std::string("en otra tarea");
    rt::ui::Lane lane{thread.name, laneDescription(shownNow, shares), {}};
    lane.segments = laneSegments(spans, from);
    view.lanes.push_back(std::move(lane));
    view.rows.push_back(tableRow(thread, begin, now, shares));
  }
  return view;
}

std::vector<std::string> monitorLegend() {
  return {kThreadStateNames.begin(), kThreadStateNames.end()};
}

}  // namespace lumo
