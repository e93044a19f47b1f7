#pragma once
// How a row of a queue got what it holds, worked out from the queue's own
// provenance (runtime/queue/provenance.h): each field's origin, the steps
// of the queue's code that damaged it, the threads that shared the buffer
// to do it, and what the record cannot tell. What a learner reads of it is
// account_text.h's.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/queue/provenance.h"
#include "runtime/queue/record_queue.h"
#include "shared_state/row_state.h"
#include "step_race/step_program.h"

namespace lumo {

// One step of the queue's code: a copy into the buffer, the current entry
// set, or a copy back into a row. A copier of thread 0 is a thread the
// record does not name.
struct AccountStep {
  rt::Copier by;
  StepLine line = StepLine::CopyC0;
  int row = 0;
  bool operator==(const AccountStep&) const = default;
};

// What the record cannot tell about a field, or about part of it.
enum class Unknowable {
  NotRecorded,  // written while recording was off, or by two copies crossing on it
  StaleSource,  // copied from a row that was itself damaged then: its earlier origin is gone
  Hops,         // arrived in one row and passed through others before the last: those are gone
};
struct AccountLimit {
  Unknowable what = Unknowable::NotRecorded;
  std::size_t field = 0;
  int row = 0;  // the damaged source, for StaleSource; where the bytes arrived, for Hops
  // The row whose own field the field's bytes are, which the bytes alone
  // tell; 0 when they are no row's own field whole.
  int holdsOwnOf = 0;
  int via = 0;  // for Hops: the row the bytes last came from
  bool operator==(const AccountLimit&) const = default;
};

// How far back an account tells a row's bytes. Whole: to where each cell's
// bytes first left their own row, as far as the record reaches. The write-
// back that damaged it: a row's first damage, told as it happened, each
// cell from the row it was copied from then, whatever that row held (it
// may have been damaged itself already: that is an earlier story).
enum class Reach { Whole, LastWriteBack };

struct RowAccount {
  Reach reach = Reach::Whole;
  RowState state = RowState::Own;
  rt::RowProvenance provenance;
  std::vector<rt::FieldOrigin> fields;  // one per field of the record
  // The steps that made the damage, in an order that gives it: every copy
  // into the buffer before the copies that overwrote it there and before
  // the write-back that took it into the row, each thread's steps in its
  // program's order. Steps on different fields may have interleaved
  // otherwise; that changes nothing in the row.
  std::vector<AccountStep> steps;
  // The threads that used the shared buffer to make the damage: the one
  // that wrote the row first, then those whose copies it wrote; 0 stands
  // for a thread the record does not name.
  std::vector<std::uint32_t> threads;
  std::vector<AccountLimit> limits;
  bool damaged() const { return state != RowState::Own; }
};

// The account of one snapshot of a row's bytes and provenance.
RowAccount accountOf(rt::RowProvenance provenance, Reach reach = Reach::Whole);
// Row row of queue, read without taking any lock and without writing
// (RecordQueue::rowProvenance); nothing when the queue has no such row.
std::optional<RowAccount> takeAccount(const rt::RecordQueue& queue, int row);

// Whether a cell of the row holds the row's own bytes, wherever they were
// last copied from: no damage to tell.
bool holdsOwnBytes(const rt::RowProvenance& row, std::size_t cell);
// Whether a cell holds the bytes of source's own record there (row 0,
// bytes set in the buffer, always counts).
bool holdsOwnBytesOf(const rt::RowProvenance& row, std::size_t cell, int source);
// When a cell's bytes arrived from another row in an earlier write-back
// than the row's last one of them (into this row or another), and were that
// row's own then: that arrival. The bytes then hopped into this row.
std::optional<rt::Arrival> hoppedArrival(const rt::RowProvenance& row, std::size_t cell);
// The field a cell's first byte belongs to.
std::size_t fieldAt(std::size_t offset);
// The row (1..kQueueRows) whose own field the field's bytes of record are,
// byte for byte; 0 when none. Every row's field holds its own number.
int ownerOfField(std::span<const unsigned char> record, std::size_t field);
// The row each field of the account's row holds the field of, as far as
// it reaches: with Whole, whose own bytes they are; with LastWriteBack, the
// row they were copied from (the row itself for its own bytes). 0 for a
// field of bytes from several rows, or none.
std::array<int, kStepFields> fieldSources(const RowAccount& account);

}  // namespace lumo
