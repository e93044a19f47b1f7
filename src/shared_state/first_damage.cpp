#include "shared_state/first_damage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "runtime/capture/thread_capture.h"
#include "runtime/queue/record_queue.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"

namespace lumo {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

std::atomic<bool> watching{false};
// The refills so far, each of which forgot the rows found.
std::atomic<std::uint32_t> refills{0};
// By row, from 1: whether its first damage since the last refill was found.
std::array<std::atomic<bool>, kQueueRows + 1> found{};
// The rows not yet found since the last refill.
std::atomic<int> rowsToFind{kQueueRows};

// The queue records where bytes come from only while a first damage may
// still be found: recording makes every pair several times dearer, and
// once every row is found nothing is looked up until the next refill,
// whose appends record the rows' own bytes again. Under a lock, so that a
// refill and the last row's find, on two threads, leave the need as the
// later of them sees it.
std::mutex needMutex;
void needRecording() {
  std::lock_guard lock(needMutex);
  rt::RecordQueue::setRecordingNeeded(watching.load(kRelaxed) && rowsToFind.load(kRelaxed) > 0);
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

// The capture of the thread a tag names by its number, 0 for none.
std::uint32_t captureNumberOf(std::uint32_t thread) {
  for (const auto& capture : rt::capture::allCaptures())
    if (std::min(capture->thread(), rt::kMaxCopierThread) == thread) return capture->number();
  return 0;
}

}  // namespace

void watchFirstDamages(bool on) {
  watching.store(on, kRelaxed);
  needRecording();
}

void forgetFirstDamages() {
  refills.fetch_add(1, kRelaxed);
  for (std::atomic<bool>& row : found) row.store(false, kRelaxed);
  rowsToFind.store(kQueueRows, kRelaxed);
  needRecording();
}

bool firstDamagesWatched() {
  return watching.load(kRelaxed);
}

void checkFirstDamage(int row) {
  if (!watching.load(kRelaxed) || row < 1 || row > kQueueRows) return;
  std::atomic<bool>& seen = found[static_cast<std::size_t>(row)];
  if (seen.load(kRelaxed)) return;
  const std::optional<RowState> state = rowStateAt(GlobalQueue, row);
  if (!state || *state == RowState::Own) return;
  rt::capture::RowDamage damage{.row = static_cast<std::uint16_t>(row),
                                .damage = *state == RowState::Torn
                                              ? rt::capture::Damage::Torn
                                              : rt::capture::Damage::Overwritten,
                                .refill = refills.load(kRelaxed)};
  if (rt::RecordQueue::recording()) {
    const std::optional<rt::RowProvenance> provenance = GlobalQueue.rowProvenance(row);
    if (!provenance) return;
    const Blame b = blame(*provenance, rt::RecordQueue::lastCopierOnThisThread());
    // Cells of another writer's only: that one looks too, after its own write-back.
    if (!b.mine) return;
    if (b.other.thread != 0) {
      damage.other = captureNumberOf(b.other.thread);
      damage.otherPair = damage.other != 0 ? b.other.pair : 0;
    }
  }
  if (seen.exchange(true, kRelaxed)) return;
  rt::capture::thisThread().rowDamaged(rt::capture::Clock::now(), damage);
  if (rowsToFind.fetch_sub(1, kRelaxed) == 1) needRecording();
}

}  // namespace lumo
