#pragma once
// The step-by-step race as a plain model, line by line and with no thread:
// four rows, the buffer, the current entry and each writer's place; and a
// breadth-first walk to the fewest steps that overwrite or tear a row.

#include <array>
#include <compare>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "shared_state/queue_record.h"
#include "shared_state/row_state.h"
#include "shared_state/thread_letter.h"
#include "step_race/step_program.h"
#include "step_race/step_race.h"

namespace lumo {

struct RaceModel {
  static constexpr int kRows = StepRace::kRows;

  struct Writer {
    std::size_t pc = 0;  // the line it runs next, in its program
    int row = 0;         // the row it drew
    int target = 0;      // the row it writes back to, from the first field on
    bool waiting = false;
    auto operator<=>(const Writer&) const = default;
  };

  bool locked = false;
  std::array<Record, kRows> rows{};
  Record buffer{};
  int current = kRows;
  std::array<Writer, std::size(kThreadLetters)> writers{};  // A, B
  std::optional<std::size_t> holder;                        // the writer holding the lock

  // The filled table, the last row in the buffer and current, as the fill leaves them.
  explicit RaceModel(bool withLock);

  auto operator<=>(const RaceModel&) const = default;

  StepLine next(std::size_t w) const { return stepProgram(locked)[writers[w].pc]; }
  // One step of writer w; row is the row a draw takes. False, changing
  // nothing, when the writer waits for the lock.
  bool step(std::size_t w, int row);
  // The damaged rows, each told apart as rowState() tells the race's rows.
  QueueDamage damage() const;

 private:
  void advance(Writer& writer) const;
};

// What the race window asks the learner to make.
enum class RaceDamageGoal {
  Overwritten,  // "Consigue una fila alterada": a row holding another row's whole record
  Torn,         // "Consigue una fila rota": a row holding fields of different records
};

// One step of a schedule: the writer that moves and, when its next line is
// the draw, the row chosen for it (1..kRows); kNoRow for every other line.
struct RaceStep {
  static constexpr int kNoRow = 0;
  ThreadLetter writer = ThreadLetter::A;
  int row = kNoRow;
  bool operator==(const RaceStep&) const = default;
};
using RaceSchedule = std::vector<RaceStep>;

// The shortest schedule from the filled table that leaves a row damaged as
// goal asks; none when no reachable state does.
std::optional<RaceSchedule> fewestStepsTo(RaceDamageGoal goal, bool locked);
// Its length.
std::optional<std::size_t> fewestStepCount(RaceDamageGoal goal, bool locked);
// Why no schedule reaches goal, in a line; none when one does.
std::optional<std::string> whyUnreachable(RaceDamageGoal goal, bool locked);

}  // namespace lumo
