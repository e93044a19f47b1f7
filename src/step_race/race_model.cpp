/*
 * Simulates the race on a plain RaceModel value, with no threads. step() runs one line of a
 * writer's program against the rows, the shared buffer and current, and damage() sorts each row by
 * rowState(). fewestStepsTo() walks breadth-first from the filled table, branching on both writers
 * and, at a draw, on every row. It records each state in a std::set ordered by RaceModel's
 * defaulted comparison, so no state is expanded twice. fewestStepCount() and whyUnreachable() are
 * answered from that search.
 */
#include "step_race/race_model.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "runtime/basics/contract.h"

namespace lumo {

namespace {

// Rows are numbered 1..kRows, so row 1 maps to index 0 and row 4 to index 3.
std::size_t indexOf(int row) {
  return static_cast<std::size_t>(row - 1);
}

// Only the bytes from kFieldStarts[field] up to fieldEnd(field) are copied, to the same offsets,
// leaving the other fields as they were; this is what lets a row end up with fields of two
// records.
void copyField(const Record& from, Record& to, std::size_t field) {
  std::copy(from.begin() + static_cast<std::ptrdiff_t>(kFieldStarts[field]),
            from.begin() + static_cast<std::ptrdiff_t>(fieldEnd(field)),
            to.begin() + static_cast<std::ptrdiff_t>(kFieldStarts[field]));
}

// The goal is met as soon as any one row shows that kind of damage.
bool reaches(RaceDamageGoal goal, const QueueDamage& damage) {
  switch (goal) {
    case RaceDamageGoal::Overwritten: return damage.overwritten > 0;
    case RaceDamageGoal::Torn: return damage.torn > 0;
  }
  return false;
}

}  // namespace

// Each row holds its own rowRecord; the buffer and current (kRows) are left as appending the last
// row leaves them.
RaceModel::RaceModel(bool withLock) : locked(withLock) {
  for (int row = 1; row <= kRows; ++row) rows[indexOf(row)] = rowRecord(row);
  buffer = rows.back();
}

bool RaceModel::step(std::size_t w, int row) {
  Writer& me = writers[w];
  if (me.waiting) return false;
  const StepLine line = next(w);
  switch (line) {
    case StepLine::Wait:
      // A writer that finds the other holding the lock is marked waiting and keeps its pc on Wait;
      // this still counts as a step, since the state changed.
      if (holder && *holder != w) {
        me.waiting = true;
        return true;
      }
      holder = w;
      break;
    case StepLine::Draw: me.row = row; break;
    case StepLine::CopyC0:
    case StepLine::CopyC1:
    case StepLine::CopyC2: copyField(rows[indexOf(me.row)], buffer, fieldOf(line)); break;
    case StepLine::SetCurrent: current = me.row; break;
    case StepLine::WriteC0:
    case StepLine::WriteC1:
    case StepLine::WriteC2:
      // The target is fixed from current at the first write-back field. If the other writer sets
      // current between this writer's SetCurrent and WriteC0, all three fields go to the other's
      // row.
      if (line == StepLine::WriteC0) me.target = current;
      copyField(buffer, rows[indexOf(me.target)], fieldOf(line));
      break;
    case StepLine::Release: {
      holder.reset();
      // With two writers, 1 - w is the other slot; a release hands the lock straight to a waiting
      // writer and moves it past Wait, so its next line is the draw.
      const std::size_t otherSlot = 1 - w;
      Writer& other = writers[otherSlot];
      if (other.waiting) {
        other.waiting = false;
        advance(other);
        holder = otherSlot;
      }
      break;
    }
  }
  // Every line that ran moves pc on, so a Release-ing writer also advances.
  advance(me);
  return true;
}

QueueDamage RaceModel::damage() const {
  QueueDamage damage;
  for (int row = 1; row <= kRows; ++row) {
    ++damage.rows;
    const RowState state = rowState(row, rows[indexOf(row)]);
    if (state == RowState::Overwritten) ++damage.overwritten;
    if (state == RowState::Torn) ++damage.torn;
  }
  return damage;
}

void RaceModel::advance(Writer& writer) const {
  // The pc wraps: in the 8-line unlocked program, pc 7 goes back to 0.
  writer.pc = (writer.pc + 1) % stepProgram(locked).size();
}

std::optional<RaceSchedule> fewestStepsTo(RaceDamageGoal goal, bool locked) {
  struct Reached {
    RaceModel model;
    RaceSchedule schedule;
  };
  // The frontier is a FIFO, so states are expanded in order of schedule length, and the first
  // child that meets the goal has the fewest steps.
  std::deque<Reached> frontier{{RaceModel(locked), {}}};
  std::set<RaceModel> seen{frontier.front().model};
  if (reaches(goal, frontier.front().model.damage())) return RaceSchedule{};
  while (!frontier.empty()) {
    const Reached reached = std::move(frontier.front());
    frontier.pop_front();
    for (const ThreadLetter w : kThreadLetters) {
      // A draw takes each row in turn; no other line takes one.
      const bool draws = reached.model.next(slotOf(w)) == StepLine::Draw;
      const int firstRow = draws ? 1 : RaceStep::kNoRow;
      const int lastRow = draws ? RaceModel::kRows : RaceStep::kNoRow;
      // For a line other than the draw, first and last are both kNoRow, so the loop runs exactly
      // once.
      for (int row = firstRow; row <= lastRow; ++row) {
        Reached child = reached;
        // A waiting writer cannot move for any row, so the whole row loop ends.
        if (!child.model.step(slotOf(w), row)) break;
        child.schedule.push_back({w, row});
        // A state already in seen was reached by a schedule no longer than this one, so it is not
        // queued again.
        if (!seen.insert(child.model).second) continue;
        if (reaches(goal, child.model.damage())) return std::move(child.schedule);
        frontier.push_back(std::move(child));
      }
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> fewestStepCount(RaceDamageGoal goal, bool locked) {
  if (const std::optional<RaceSchedule> fewest = fewestStepsTo(goal, locked)) return fewest->size();
  return std::nullopt;
}

std::optional<std::string> whyUnreachable(RaceDamageGoal goal, bool locked) {
  if (fewestStepsTo(goal, locked)) return std::nullopt;
  // Only reached when the search found no schedule; the reason text is picked by goal.
  rt::expects(locked, "whyUnreachable: only the lock keeps every row whole");
  if (goal == RaceDamageGoal::Overwritten)
    return "Imposible con QueueLock: cada escritor devuelve la fila que leyó a esa misma fila "
           "antes de que el otro entre, así que ninguna fila recibe el registro de otra";
  return "Imposible con QueueLock: nadie copia en el buffer mientras el otro escritor lo usa, así "
         "que ninguna fila mezcla campos de dos registros";
}

}  // namespace lumo
