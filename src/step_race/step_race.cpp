#include "step_race/step_race.h"

#include <algorithm>

#include "runtime/basics/contract.h"
#include "runtime/queue/random.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"

namespace lumo {

namespace {

// The line a writer runs next when it stops at one of the queue's points.
StepLine lineAt(rt::RecordQueue::Step step, std::size_t field) {
  const auto offset = static_cast<int>(field);
  switch (step) {
    case rt::RecordQueue::Step::ReadField:
      return static_cast<StepLine>(static_cast<int>(StepLine::CopyC0) + offset);
    case rt::RecordQueue::Step::WriteBackField:
      return static_cast<StepLine>(static_cast<int>(StepLine::WriteC0) + offset);
    default: return StepLine::SetCurrent;
  }
}

// A row of the table as a start leaves it: each field copied whole from
// the record of the row it names.
Record startRecord(const StepRace::Start& start, int row) {
  Record record{};
  for (std::size_t field = 0; field < kStepFields; ++field) {
    const Record own = rowRecord(start[static_cast<std::size_t>(row - 1)][field]);
    std::copy(own.begin() + static_cast<std::ptrdiff_t>(kFieldStarts[field]),
              own.begin() + static_cast<std::ptrdiff_t>(fieldEnd(field)),
              record.begin() + static_cast<std::ptrdiff_t>(kFieldStarts[field]));
  }
  return record;
}

}  // namespace

StepRace::StepRace(std::function<int()> draw, std::chrono::milliseconds stepTimeout)
    : stepTimeout_(stepTimeout), table_(std::make_unique<rt::RecordQueue>(kRecordBytes)) {
  table_->setStepPoints(this, {kFieldStarts.begin(), kFieldStarts.end()});
  fill();
  for (auto& writer : writers_) writer = std::make_unique<SteppedWriter>(*table_, lock_, draw);
  reset();
}

StepRace::~StepRace() {
  // Both run free first: a writer waiting for the lock can only end once
  // the other has finished its pair and released it.
  for (auto& writer : writers_) writer->beginRewind();
  for (auto& writer : writers_) writer.reset();
}

int StepRace::drawRow() {
  return rt::random(1, kRows);
}

void StepRace::reached(rt::RecordQueue::Step step, std::size_t field) {
  if (SteppedWriter* writer = SteppedWriter::onThisThread()) writer->stopAt(lineAt(step, field));
}

StepRace::Start StepRace::filledStart() {
  Start start;
  for (int row = 1; row <= kRows; ++row) start[static_cast<std::size_t>(row - 1)].fill(row);
  return start;
}

void StepRace::setStart(const Start& start) {
  for (const auto& row : start)
    for (const int from : row)
      rt::expects(from >= 1 && from <= kRows, "StepRace::setStart: fields of the table's rows");
  start_ = start;
  reset();
}

QueueDamage StepRace::damageMade() const {
  QueueDamage damage;
  for (int row = 1; row <= kRows; ++row) {
    Record record;
    if (!table_->peek(row, record)) continue;
    ++damage.rows;
    if (record == startRecord(start_, row)) continue;
    const RowState state = rowState(row, record);
    damage.overwritten += state == RowState::Overwritten ? 1 : 0;
    damage.torn += state == RowState::Torn ? 1 : 0;
  }
  return damage;
}

// Row i holds what the start says: "i", "Test i" and "TEST i", as the
// launcher's refill writes them, unless a replay starts from a damaged row.
void StepRace::fill() {
  table_->clear();
  for (int row = 1; row <= kRows; ++row) {
    table_->setBuffer(0, startRecord(start_, row));
    table_->append();
  }
  bufferRows_.fill(kRows);
}

// Both writers finish the pair in hand, the table is filled again, and both
// stand at their first line.
void StepRace::reset() {
  for (auto& writer : writers_) writer->beginRewind();
  for (auto& writer : writers_) writer->awaitRewound();
  fill();
  taken_.clear();
  chosen_.reset();
  holder_.reset();
  underway_ = {};
  rows_ = {};
  targets_ = {};
  for (ThreadLetter writer : kThreadLetters) {
    SteppedWriter& w = *writers_[slotOf(writer)];
    w.start(locked_);
    next_[slotOf(writer)] = w.stop();
    standing_[slotOf(writer)] = Standing::AtLine;
  }
}

void StepRace::setLocked(bool on) {
  locked_ = on;
  reset();
}

void StepRace::choose(int row) {
  rt::expects(row >= 1 && row <= kRows, "StepRace::choose: a row of the table");
  chosen_ = row;
}

bool StepRace::undo() {
  if (taken_.empty()) return false;
  std::vector<Taken> replay(taken_.begin(), taken_.end() - 1);
  reset();
  for (const Taken& t : replay)
    take(t.writer, t.line == StepLine::Draw ? std::optional(t.row) : std::nullopt, t.chosen);
  return true;
}

StepRace::Standing StepRace::standing(ThreadLetter writer) const {
  return standing_[slotOf(writer)];
}

StepRace::Answer StepRace::step(ThreadLetter writer) {
  settle();
  const bool draws =
      standing_[slotOf(writer)] == Standing::AtLine && next_[slotOf(writer)] == StepLine::Draw;
  const std::optional<int> chosen = draws ? chosen_ : std::nullopt;
  const Answer answer = take(writer, chosen, chosen.has_value());
  if (draws) chosen_.reset();
  return answer;
}

StepRace::Answer StepRace::take(ThreadLetter writer, std::optional<int> chosen, bool byChoice) {
  const std::size_t i = slotOf(writer);
  if (standing_[i] == Standing::WaitingForLock) return Answer::CannotMove;
  if (standing_[i] == Standing::Moving) return Answer::StillMoving;
  Taken t{.writer = writer, .line = next_[i]};
  t.chosen = t.line == StepLine::Draw && byChoice;
  // Nothing moves between steps: the row a write-back's first step will
  // find current is the one current now.
  if (t.line == StepLine::WriteC0) targets_[i] = table_->current();
  if (writesBack(t.line)) t.row = targets_[i];
  if (readsIntoBuffer(t.line) || t.line == StepLine::SetCurrent) t.row = rows_[i];
  const bool lockHeld = t.line == StepLine::Wait && holder_ == otherThread(writer);

  switch (writers_[i]->step(chosen, lockHeld, stepTimeout_)) {
    case SteppedWriter::Outcome::Stopped: arrived(writer, t); return Answer::Moved;
    case SteppedWriter::Outcome::WaitsInLock:
      t.waited = true;
      taken_.push_back(t);
      standing_[i] = Standing::WaitingForLock;
      return Answer::WaitsForLock;
    case SteppedWriter::Outcome::Late:
      underway_[i] = t;
      standing_[i] = Standing::Moving;
      return Answer::Late;
  }
  return Answer::Late;
}

// writer has ended the step t and stands at its next line.
void StepRace::arrived(ThreadLetter writer, Taken t) {
  const std::size_t i = slotOf(writer);
  SteppedWriter& w = *writers_[i];
  if (t.line == StepLine::Draw) t.row = rows_[i] = w.row();
  if (readsIntoBuffer(t.line)) bufferRows_[fieldOf(t.line)] = t.row;
  if (t.line == StepLine::Wait) holder_ = writer;
  if (t.line == StepLine::Release) {
    holder_.reset();
    const std::size_t o = slotOf(otherThread(writer));
    if (standing_[o] == Standing::WaitingForLock) {
      // The waiting writer gets in now; it stands at its draw once it has.
      t.letIn = true;
      holder_ = otherThread(writer);
      standing_[o] = Standing::Moving;
    }
  }
  next_[i] = w.stop();
  standing_[i] = Standing::AtLine;
  taken_.push_back(t);
  if (t.letIn) settle(otherThread(writer), stepTimeout_);
}

void StepRace::settle() {
  for (ThreadLetter writer : kThreadLetters) settle(writer, std::chrono::milliseconds(0));
}

// A writer on its way (late, or let in by a release) that has reached its
// next line since, or does within timeout; a late step is recorded now.
void StepRace::settle(ThreadLetter writer, std::chrono::milliseconds timeout) {
  const std::size_t i = slotOf(writer);
  if (standing_[i] != Standing::Moving || !writers_[i]->awaitStop(timeout)) return;
  if (underway_[i]) {
    const Taken t = *underway_[i];
    underway_[i].reset();
    arrived(writer, t);
  } else {
    next_[i] = writers_[i]->stop();
    standing_[i] = Standing::AtLine;
  }
}

}  // namespace lumo
