// A viewer's redraw: count the rows, then fetch and format the visible lines
// through GlobalQueue's list source, beside the same lines copied from a
// plain array and formatted the same way. Items are lines.
//
// Beside it, the frame's race counters: one sample counts the writers and
// every row's state. The layer samples at most once per refresh, one per
// 16 ms frame, so "core_time_per_second" is the core time the counters take
// each second at that rate: on a quiet queue, and with two unlocked writers
// racing on it from other threads. Items are rows.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "frame_status/race_counters.h"
#include "race/critical_section_launcher.h"
#include "race/queue_writer_window.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "shared_state/queue_writes.h"
#include "ui/column_format.h"
#include "ui/picture.h"

namespace {

constexpr int kVisibleLines = 30;
constexpr const char* kViewerFormat =
    "70D(2)|M~C 0~L@n-20.0@86L(2)|M~C 1~@s200@50L(2)|M~C 2~@s200@";

std::vector<rt::ui::Column> viewerColumns() {
  return std::get<std::vector<rt::ui::Column>>(rt::ui::parseColumnFormat(kViewerFormat));
}

void viewerRefreshQueue(benchmark::State& state) {
  lumo::refillGlobalQueue();
  const lumo::QueueListSource source(lumo::GlobalQueue);
  const std::vector<rt::ui::Column> columns = viewerColumns();
  std::vector<rt::ui::FieldValue> values;
  std::vector<std::string> texts;
  for (auto _ : state) {
    const int count = source.count();
    for (int n = 1; n <= kVisibleLines && n <= count; ++n) {
      source.line(n, values);
      rt::ui::formatLine(columns, values, texts);
      benchmark::DoNotOptimize(texts.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kVisibleLines);
}

void viewerRefreshBare(benchmark::State& state) {
  // The refilled rows, copied once into a plain array.
  lumo::refillGlobalQueue();
  using Record = std::array<unsigned char, lumo::kRecordBytes>;
  std::vector<Record> rows(lumo::kQueueRows);
  for (int n = 1; n <= lumo::kQueueRows; ++n) {
    lumo::GlobalQueue.view(n);
    lumo::GlobalQueue.getView(0, rows[n - 1]);
  }
  const std::vector<rt::ui::Column> columns = viewerColumns();
  std::vector<rt::ui::FieldValue> values = {std::int64_t{0}, std::string(), std::string()};
  std::vector<std::string> texts;
  for (auto _ : state) {
    const int count = static_cast<int>(rows.size());
    for (int n = 1; n <= kVisibleLines && n <= count; ++n) {
      Record record;
      std::memcpy(record.data(), rows[n - 1].data(), record.size());
      const auto* chars = reinterpret_cast<const char*>(record.data());
      values[0] = lumo::unpackDecimal(std::span(record).subspan<lumo::kC0Offset, lumo::kC0Bytes>());
      std::get<std::string>(values[1]).assign(chars + lumo::kC1Offset,
                                              strnlen(chars + lumo::kC1Offset, lumo::kC1Bytes));
      std::string_view c2(chars + lumo::kC2Offset, lumo::kC2Bytes);
      std::get<std::string>(values[2]).assign(c2.substr(0, c2.find_last_not_of(' ') + 1));
      rt::ui::formatLine(columns, values, texts);
      benchmark::DoNotOptimize(texts.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kVisibleLines);
}

// Refreshes a second at most: one per 16 ms displayed frame.
constexpr double kRefreshesPerSecond = 1000.0 / 16;

void raceCountersSample(benchmark::State& state) {
  const int racers = static_cast<int>(state.range(0));
  lumo::RaceCounters counters;
  lumo::refillGlobalQueue();
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int i = 0; i < racers; ++i)
    writers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) lumo::unsafePass(lumo::kPairsPerTick / 100);
    });
  for (auto _ : state) {
    counters.sample();
    benchmark::DoNotOptimize(counters.texts());
  }
  stop = true;
  for (auto& writer : writers) writer.join();
  state.SetItemsProcessed(state.iterations() * lumo::kQueueRows);
  state.counters["core_time_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / kRefreshesPerSecond,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(raceCountersSample)->Name("RaceCounters/sample/quiet")->Arg(0);
BENCHMARK(raceCountersSample)->Name("RaceCounters/sample/racing")->Arg(2);
BENCHMARK(viewerRefreshQueue)->Name("ViewerRefresh/queue");
BENCHMARK(viewerRefreshBare)->Name("ViewerRefresh/bare");

}  // namespace
