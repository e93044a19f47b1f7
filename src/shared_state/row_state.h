#pragma once
// What a row of the queue holds, told apart once for everything that shows
// it: its own record (row i: i, "Test i", "TEST i", as the refill writes
// it), the whole record of another row (overwritten: an update lost in a
// race), or anything else (torn: fields of different records, or bytes of
// different values inside one field).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/queue/record_queue.h"
#include "shared_state/queue_record.h"
#include "ui/list_source.h"

namespace lumo {

enum class RowState { Own, Overwritten, Torn };

// The state of row (1-based) holding record.
RowState rowState(int row, std::span<const unsigned char, kRecordBytes> record);

// Row row of queue, read as a viewer reads it, without QueueLock and never
// writing, but into memory of the caller's own (RecordQueue::peek), so that
// counting never mixes with a viewer's reading on another thread. Nothing
// when the queue has no such row (fewer rows, during a refill).
std::optional<RowState> rowStateAt(const rt::RecordQueue& queue, int row);

// How a list marks a row in each state: own rows plain, overwritten rows
// ("fila alterada") in the caution tone, torn rows ("fila rota") in the
// alert tone.
rt::ui::LineMark rowMark(RowState state);

// The damage in a queue's rows, read row by row as rowStateAt() reads.
struct QueueDamage {
  int rows = 0;  // rows read: fewer than the queue's count when it shrank meanwhile
  int overwritten = 0;
  int torn = 0;
  int damaged() const { return overwritten + torn; }
  bool operator==(const QueueDamage&) const = default;
};
QueueDamage countDamage(const rt::RecordQueue& queue);

}  // namespace lumo
