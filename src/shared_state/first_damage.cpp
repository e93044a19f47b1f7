#include "shared_state/first_damage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "runtime/basics/contract.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/queue/record_queue.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"
#include "shared_state/row_writes.h"
#include "shared_state/writer_pause.h"

namespace lumo {

namespace detail {
// Written only under needMutex.
std::atomic<bool> watching{false};
}  // namespace detail

namespace {

using detail::watching;

constexpr auto kRelaxed = std::memory_order_relaxed;
using Clock = std::chrono::steady_clock;

std::atomic<int> writers{0};
std::atomic<int> unlockedWriters{0};
// A row needs two writers to be damaged.
constexpr int kWritersInARace = 2;
// The refills so far, each of which forgot the rows found, and when the
// last one did.
std::atomic<std::uint32_t> refills{0};
std::atomic<Clock::rep> refilledAt{0};
// By row, from 1: whether its first damage since the last refill was found.
std::array<std::atomic<bool>, kQueueRows + 1> found{};
// The rows not yet found since the last refill.
std::atomic<int> rowsToFind{kQueueRows};

// The first damages kept, by row from 1. Written at most once a row per
// refill, read when a learner asks.
std::mutex bookMutex;
std::array<std::optional<FirstDamage>, kQueueRows + 1> book;

// The queue records where bytes come from only while rows are watched:
// recording makes every pair several times dearer. Under a lock, so that
// a refill, a writer coming or going and the last row's find, on different
// threads, leave the need as the latest of them sees it.
std::mutex needMutex;
void needRecording() {
  std::lock_guard lock(needMutex);
  const bool on = unlockedWriters.load(kRelaxed) > 0 && writers.load(kRelaxed) >= kWritersInARace &&
                  rowsToFind.load(kRelaxed) > 0;
  watching.store(on, kRelaxed);
  rt::RecordQueue::setRecordingNeeded(on);
}

// Whether the calling thread's last write-back left a cell in the row, and
// the other thread its foreign cells name: the one that copied them into
// the buffer, else the one that wrote them into the row ({} for none).
struct Blame {
  bool mine = false;
  rt::Copier other;
};
Blame blame(const rt::RowProvenance& row, rt::Copier me) {
  Blame b;
  rt::Copier otherWriter;
  for (const rt::RowCellOrigin& cell : row.origins) {
    if (!cell.recorded) continue;
    b.mine = b.mine || cell.writer == me;
    if (cell.carried.row == row.row) continue;
    if (b.other.thread == 0 && cell.carried.recorded && cell.carried.copier.thread != me.thread)
      b.other = cell.carried.copier;
    if (otherWriter.thread == 0 && cell.writer.thread != me.thread) otherWriter = cell.writer;
  }
  if (b.other.thread == 0) b.other = otherWriter;
  return b;
}

// The capture of the thread a tag names by its number (capped), 0 for none.
std::uint32_t captureNumberOf(std::uint32_t thread) {
  for (const auto& capture : rt::capture::allCaptures())
    if (std::min(capture->number(), rt::kMaxCopierThread) == thread) return capture->number();
  return 0;
}

void keep(int row, FirstDamage damage) {
  std::lock_guard lock(bookMutex);
  book[static_cast<std::size_t>(row)] = std::move(damage);
}

}  // namespace

QueueWriting::QueueWriting(bool locked) : locked_(locked) {
  writers.fetch_add(1, kRelaxed);
  if (!locked_) unlockedWriters.fetch_add(1, kRelaxed);
  needRecording();
}

QueueWriting::~QueueWriting() {
  rt::expects(writers.fetch_sub(1, kRelaxed) > 0, "a queue writer left twice");
  if (!locked_)
    rt::expects(unlockedWriters.fetch_sub(1, kRelaxed) > 0, "an unlocked writer left twice");
  needRecording();
}

void forgetFirstDamages() {
  refills.fetch_add(1, kRelaxed);
  refilledAt.store(Clock::now().time_since_epoch().count(), kRelaxed);
  for (std::atomic<bool>& row : found) row.store(false, kRelaxed);
  rowsToFind.store(kQueueRows, kRelaxed);
  needRecording();
}

void detail::checkWatchedRow(int row) {
  if (row < 1 || row > kQueueRows) return;
  std::atomic<bool>& seen = found[static_cast<std::size_t>(row)];
  if (seen.load(kRelaxed)) return;
  const std::optional<RowState> state = rowStateAt(GlobalQueue, row);
  if (!state || *state == RowState::Own) return;
  // The row's bytes and their origins as this write-back left them.
  std::optional<rt::RowProvenance> provenance = GlobalQueue.rowProvenance(row);
  if (!provenance) return;
  const Blame b = blame(*provenance, rt::RecordQueue::lastCopierOnThisThread());
  // Cells of another writer's only: that one looks too, after its own write-back.
  if (!b.mine) return;
  if (seen.exchange(true, kRelaxed)) return;
  const auto now = Clock::now();
  const std::uint32_t refill = refills.load(kRelaxed);
  rt::capture::RowDamage damage{.row = static_cast<std::uint16_t>(row),
                                .damage = *state == RowState::Torn
                                              ? rt::capture::Damage::Torn
                                              : rt::capture::Damage::Overwritten,
                                .refill = refill};
  if (b.other.thread != 0) {
    damage.other = captureNumberOf(b.other.thread);
    damage.otherPair = damage.other != 0 ? b.other.pair : 0;
  }
  const Clock::time_point refilled{Clock::duration{refilledAt.load(kRelaxed)}};
  keep(row, {.refill = refill,
             .sinceRefill = std::chrono::duration_cast<std::chrono::milliseconds>(now - refilled),
             .provenance = std::move(*provenance),
             .writes = rowWrites(row)});
  rt::capture::thisThread().rowDamaged(now, damage);
  if (rowsToFind.fetch_sub(1, kRelaxed) == 1) needRecording();
  pauseOnFirstDamage(row);
}

std::optional<FirstDamage> firstDamageOf(int row) {
  if (row < 1 || row > kQueueRows) return std::nullopt;
  std::lock_guard lock(bookMutex);
  const std::optional<FirstDamage>& kept = book[static_cast<std::size_t>(row)];
  // One kept before the last refill tells of rows that are gone.
  if (!kept || kept->refill != refills.load(kRelaxed)) return std::nullopt;
  return kept;
}

std::uint64_t rewritesSince(int row, const FirstDamage& first) {
  const std::uint64_t now = rowWrites(row);
  return now > first.writes ? now - first.writes : 0;
}

}  // namespace lumo
