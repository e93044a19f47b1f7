// Writer passes over GlobalQueue, with and without QueueLock, beside bare
// passes doing the same 228-byte copies by hand: under a plain std::mutex
// (with memcpy, and with the queue's relaxed atomic words), on one shared
// table of relaxed 64-bit atomic words (the unlocked writers' job),
// and on each thread's own array with memcpy (the physical floor, no sharing
// at all). Items are read/write-back pairs. The writers' passes run
// recording where every word came from (the learner's switch) and not; and
// the unlocked pass beside a registered unlocked writer, while rows are
// watched for their first damage and once every row has had it (settled:
// what a run pays from then on).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/queue/random.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_record.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_writes.h"

namespace {

constexpr int kPairs = 10000;  // one timer tick of a writer window

// A queue's rows and buffer as a plain array.
struct BareTable {
  std::array<std::array<unsigned char, lumo::kRecordBytes>, lumo::kQueueRows> rows{};
  std::array<unsigned char, lumo::kRecordBytes> buffer{};
  int current = 0;

  void pair() {
    const int n = rt::random(1, lumo::kQueueRows);
    std::memcpy(buffer.data(), rows[n - 1].data(), buffer.size());
    current = n;
    benchmark::ClobberMemory();
    std::memcpy(rows[current - 1].data(), buffer.data(), buffer.size());
  }
};

BareTable sharedTable;
std::mutex sharedTableMutex;

// The unlocked writers' job done by hand: every thread reads a random row of
// one shared table into one shared buffer and writes it back, word by word,
// with relaxed 64-bit atomic loads and stores, so racing copies stay defined.
struct SharedAtomicTable {
  static constexpr std::size_t kWords =
      (lumo::kRecordBytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
  using Row = std::array<std::atomic<std::uint64_t>, kWords>;

  std::array<Row, lumo::kQueueRows> rows{};
  Row buffer{};
  std::atomic<int> current{0};

  static void copy(const Row& from, Row& to) {
#pragma GCC unroll 8
    for (std::size_t w = 0; w < kWords; ++w)
      to[w].store(from[w].load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  void pair() {
    const int n = rt::random(1, lumo::kQueueRows);
    copy(rows[n - 1], buffer);
    current.store(n, std::memory_order_relaxed);
    copy(buffer, rows[current.load(std::memory_order_relaxed) - 1]);
  }
};

SharedAtomicTable sharedAtomicTable;

template <typename Table>
void bareLockedPass(Table& table, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    std::lock_guard lock(sharedTableMutex);
    table.pair();
  }
}

// The share of pairs the slower of two threads had done when the faster one
// finished its last pass.
class ShareProbe {
 public:
  void reset() {
    for (auto& passes : passes_) passes.store(0);
    finished_.store(false);
  }
  void passDone(const benchmark::State& state, std::int64_t done) {
    passes_[state.thread_index()].fetch_add(1, std::memory_order_relaxed);
    if (done == state.max_iterations && !finished_.exchange(true)) {
      for (int t = 0; t < 2; ++t) snapshot_[t] = passes_[t].load(std::memory_order_relaxed);
    }
  }
  // After every thread has left the measuring loop.
  double shareMin() const {
    const auto total = static_cast<double>(snapshot_[0] + snapshot_[1]);
    return total == 0 ? 0 : static_cast<double>(std::min(snapshot_[0], snapshot_[1])) / total;
  }

 private:
  std::array<std::atomic<std::int64_t>, 2> passes_{};
  std::atomic<bool> finished_{false};
  std::array<std::int64_t, 2> snapshot_{};
};

ShareProbe probe;

template <typename Pass>
void measurePasses(benchmark::State& state, Pass pass, bool probeShare, bool recording = false) {
  probeShare = probeShare && state.threads() == 2;
  if (state.thread_index() == 0) {
    rt::RecordQueue::setRecording(recording);
    lumo::refillGlobalQueue();
    probe.reset();
  }
  // Each thread counts its row writes, as a writer window does.
  const lumo::RowWriteCounting counting;
  std::int64_t done = 0;
  for (auto _ : state) {
    pass(kPairs);
    if (probeShare) probe.passDone(state, ++done);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
  if (probeShare && state.thread_index() == 0) state.counters["share_min"] = probe.shareMin();
  if (state.thread_index() == 0) rt::RecordQueue::setRecording(false);  // as the program starts
}

void writerPassLockedRecorded(benchmark::State& state) {
  measurePasses(state, lumo::safePass, true, true);
}

void writerPassUnlockedRecorded(benchmark::State& state) {
  measurePasses(state, lumo::unsafePass, false, true);
}

void writerPassLocked(benchmark::State& state) {
  measurePasses(state, lumo::safePass, true);
}

void writerPassUnlocked(benchmark::State& state) {
  measurePasses(state, lumo::unsafePass, false);
}

// Every row still to be found with an unlocked writer beside another,
// registered as their windows do; the one thread measured damages none, so
// each of its passes records and looks.
void writerPassUnlockedWatched(benchmark::State& state) {
  std::optional<lumo::QueueWriting> writing, other;
  if (state.thread_index() == 0) {
    writing.emplace(false);
    other.emplace(true);
  }
  measurePasses(state, lumo::unsafePass, false);
  state.SetLabel(lumo::firstDamagesWatched() ? "watched" : "NOT watched");
}

// Every row given a first damage by hand (its read's buffer replaced by the
// next row's record before the write-back), so that the measured passes
// run as a settled program's do: every row found, nothing left to watch.
void settleFirstDamages() {
  for (int row = 1; row <= lumo::kQueueRows; ++row) {
    lumo::GlobalQueue.read(row);
    lumo::GlobalQueue.setBuffer(0, lumo::rowRecord(row % lumo::kQueueRows + 1));
    lumo::checkFirstDamage(lumo::GlobalQueue.writeBack());
  }
}

void writerPassUnlockedSettled(benchmark::State& state) {
  std::optional<lumo::QueueWriting> writing, other;
  if (state.thread_index() == 0) {
    writing.emplace(false);
    other.emplace(false);
    rt::RecordQueue::setRecording(false);
    lumo::refillGlobalQueue();
    settleFirstDamages();
  }
  const lumo::RowWriteCounting counting;
  std::int64_t done = 0;
  for (auto _ : state) {
    lumo::unsafePass(kPairs);
    benchmark::DoNotOptimize(++done);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
  state.SetLabel(lumo::firstDamagesWatched() ? "NOT settled" : "settled");
}

void barePassLocked(benchmark::State& state) {
  measurePasses(
      state, [](int pairs) { bareLockedPass(sharedTable, pairs); }, true);
}

// The locked writers' copies as the queue must make them, since an unlocked
// writer or the viewer may copy the same words meanwhile: relaxed atomic
// words, under a plain std::mutex. What the lock itself costs beyond a plain
// mutex shows against this one.
void barePassLockedAtomic(benchmark::State& state) {
  measurePasses(
      state, [](int pairs) { bareLockedPass(sharedAtomicTable, pairs); }, true);
}

void barePassUnlockedAtomic(benchmark::State& state) {
  measurePasses(
      state,
      [](int pairs) {
        for (int i = 0; i < pairs; ++i) sharedAtomicTable.pair();
      },
      false);
}

// Not the writers' job: each thread copies its own array with memcpy, the
// fastest these copies can go (racing plain copies would be a data race).
void barePassUnlockedFloor(benchmark::State& state) {
  const auto own = std::make_unique<BareTable>();
  measurePasses(
      state,
      [&](int pairs) {
        for (int i = 0; i < pairs; ++i) own->pair();
      },
      false);
  state.SetLabel("physical floor: own array, memcpy");
}

BENCHMARK(writerPassLockedRecorded)->Name("WriterPass/locked-recorded")->UseRealTime();
BENCHMARK(writerPassLockedRecorded)->Name("WriterPass/locked-recorded")->UseRealTime()->Threads(2);
BENCHMARK(writerPassUnlockedRecorded)->Name("WriterPass/unlocked-recorded")->UseRealTime();
BENCHMARK(writerPassUnlockedRecorded)
    ->Name("WriterPass/unlocked-recorded")
    ->UseRealTime()
    ->Threads(2);
BENCHMARK(writerPassLocked)->Name("WriterPass/locked")->UseRealTime();
BENCHMARK(writerPassLocked)->Name("WriterPass/locked")->UseRealTime()->Threads(2);
BENCHMARK(writerPassUnlocked)->Name("WriterPass/unlocked")->UseRealTime();
BENCHMARK(writerPassUnlocked)->Name("WriterPass/unlocked")->UseRealTime()->Threads(2);
BENCHMARK(writerPassUnlockedWatched)->Name("WriterPass/unlocked-watched")->UseRealTime();
BENCHMARK(writerPassUnlockedSettled)->Name("WriterPass/unlocked-settled")->UseRealTime();
BENCHMARK(writerPassUnlockedSettled)
    ->Name("WriterPass/unlocked-settled")
    ->UseRealTime()
    ->Threads(2);
BENCHMARK(barePassLocked)->Name("BarePass/locked")->UseRealTime();
BENCHMARK(barePassLocked)->Name("BarePass/locked")->UseRealTime()->Threads(2);
BENCHMARK(barePassLockedAtomic)->Name("BarePass/locked-atomic")->UseRealTime();
BENCHMARK(barePassLockedAtomic)->Name("BarePass/locked-atomic")->UseRealTime()->Threads(2);
BENCHMARK(barePassUnlockedAtomic)->Name("BarePass/unlocked-atomic")->UseRealTime();
BENCHMARK(barePassUnlockedAtomic)->Name("BarePass/unlocked-atomic")->UseRealTime()->Threads(2);
BENCHMARK(barePassUnlockedFloor)->Name("BarePass/unlocked-floor")->UseRealTime();
BENCHMARK(barePassUnlockedFloor)->Name("BarePass/unlocked-floor")->UseRealTime()->Threads(2);

}  // namespace
