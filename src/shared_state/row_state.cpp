#include "shared_state/row_state.h"

#include <algorithm>

#include "runtime/capture/capture_ring.h"

namespace lumo {

namespace {

// The refilled rows' records, made once: every row a viewer draws and every
// row the counters look at is compared with one of them.
const Record& refilledRecord(int n) {
  static const std::array<Record, kQueueRows> records = [] {
    std::array<Record, kQueueRows> made;
    for (int i = 1; i <= kQueueRows; ++i) made[static_cast<std::size_t>(i - 1)] = rowRecord(i);
    return made;
  }();
  return records[static_cast<std::size_t>(n - 1)];
}

}  // namespace

RowState rowState(int row, std::span<const unsigned char, kRecordBytes> record) {
  const auto holds = [&](std::int64_t n) {
    const auto same = [&](const Record& whole) {
      return std::equal(whole.begin(), whole.end(), record.begin());
    };
    return n >= 1 && n <= kQueueRows ? same(refilledRecord(static_cast<int>(n)))
                                     : same(rowRecord(n));
  };
  if (holds(row)) return RowState::Own;
  // A whole record names its own number in C0; read it as packed, and the
  // rest of the record must be that number's, byte for byte.
  const std::int64_t named = unpackDecimal(record.subspan<kC0Offset, kC0Bytes>());
  return named != row && holds(named) ? RowState::Overwritten : RowState::Torn;
}

std::optional<RowState> rowStateAt(const rt::RecordQueue& queue, int row) {
  Record record;
  if (!queue.peek(row, record)) return std::nullopt;
  return rowState(row, record);
}

rt::ui::LineMark rowMark(RowState state) {
  switch (state) {
    case RowState::Own: return {};
    case RowState::Overwritten:
      return {rt::ui::LineTone::Caution, rt::capture::damageName(rt::capture::Damage::Overwritten)};
    case RowState::Torn:
      return {rt::ui::LineTone::Alert, rt::capture::damageName(rt::capture::Damage::Torn)};
  }
  return {};
}

QueueDamage countDamage(const rt::RecordQueue& queue) {
  QueueDamage damage;
  const int count = queue.count();
  for (int row = 1; row <= count; ++row) {
    const std::optional<RowState> state = rowStateAt(queue, row);
    if (!state) break;  // a refill cleared the queue meanwhile
    ++damage.rows;
    if (*state == RowState::Overwritten) ++damage.overwritten;
    if (*state == RowState::Torn) ++damage.torn;
  }
  return damage;
}

}  // namespace lumo
