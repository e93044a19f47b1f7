// One refresh of the thread monitor's figures with a hundred locked writers
// at a hundred ticks a second, each of whose passes waits once for the lock:
// what the monitor's thread does four times a second, less reading the
// capture. The figure to compare is core_percent, the share of a core that
// four refreshes a second take.

#include <benchmark/benchmark.h>

#include "thread_monitor/thread_monitor_view.h"

namespace {

using rt::capture::Kind;

constexpr int kWriters = 100;
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kTickNs = 10 * kMs;
constexpr std::int64_t kRefreshNs = 250 * kMs;
constexpr double kRefreshesPerSecond = 4;
constexpr double kPercent = 100.0;

// Each writer's events in one refresh's stretch from..from + kRefreshNs: a
// sleep, then a pass of 2 ms with a wait of half a millisecond, every tick.
rt::capture::Snapshot refreshFrom(std::int64_t from) {
  rt::capture::Snapshot news{.to = from + kRefreshNs};
  for (int w = 1; w <= kWriters; ++w) {
    rt::capture::ThreadHistory thread{.number = static_cast<std::uint32_t>(w),
                                      .name = "AccesoSeguro " + std::to_string(w)};
    for (std::int64_t tick = from; tick < from + kRefreshNs; tick += kTickNs) {
      const std::int64_t pass = tick + 8 * kMs;
      thread.events.push_back({tick, pass, 0, Kind::Sleep});
      thread.events.push_back({pass + kMs, pass + kMs + kMs / 2, 1, Kind::LockWait});
      thread.events.push_back({pass, pass + 2 * kMs, 10000, Kind::Pass});
    }
    thread.counters.passes = static_cast<std::uint64_t>(from / kTickNs);
    thread.counters.lockEntries = thread.counters.passes * 10000;
    news.threads.push_back(std::move(thread));
  }
  return news;
}

void MonitorRefreshWithHundredLockedWriters(benchmark::State& state) {
  lumo::MonitorTally tally;
  lumo::Activities activities;
  for (int w = 1; w <= kWriters; ++w)
    activities.emplace_back(w, rt::capture::ThreadCapture::Activity::Sleeping);
  // Ten seconds of history first, as when the monitor opens.
  std::int64_t at = 0;
  for (; at < 10'000 * kMs; at += kRefreshNs) tally.take(refreshFrom(at));
  const lumo::LocksNow locks{.locks = {{.name = "QueueLock", .holder = 1, .queued = 1}},
                             .faults = {}};
  for (auto _ : state) {
    state.PauseTiming();
    const rt::capture::Snapshot news = refreshFrom(at);
    at += kRefreshNs;
    state.ResumeTiming();
    tally.take(news);
    benchmark::DoNotOptimize(tally.view(locks, activities, lumo::Detail::Figures));
  }
  // The time a refresh takes, times four a second, in percent of a second.
  state.counters["core_percent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / (kRefreshesPerSecond * kPercent),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MonitorRefreshWithHundredLockedWriters)->Unit(benchmark::kMillisecond);

}  // namespace
