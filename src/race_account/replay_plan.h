#pragma once
// How a damaged row's account is played again in the step-by-step race:
// the queue rows it involves stand as rows of the race's table, its
// threads as writers A and B, and a schedule of their lines (whole pairs,
// but for each writer's last, which ends at its last step told) gives the
// table row the same damage from the same rows. When the record does not
// tell steps that the race can play as told, a schedule that gives the
// same damage stands in, and says so. The account window plans
// it; the step race window follows the race's steps along it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "race_account/row_account.h"
#include "step_race/step_program.h"
#include "step_race/step_race.h"

namespace lumo {

struct ReplayStep {
  ThreadLetter writer = ThreadLetter::A;
  StepLine line = StepLine::Draw;
  int row = 0;  // the table row drawn, copied from, made current or written to
  bool operator==(const ReplayStep&) const = default;
};

struct ReplayPlan {
  int queueRow = 0;            // the damaged row of the queue
  std::vector<int> queueRows;  // table row i + 1 stands for queue row queueRows[i]
  int tableRow = 0;            // the table row that plays the damaged one
  // Whether the schedule plays the account's steps, in their order.
  bool followsAccount = false;
  // The threads A and B stand for, when it does; 0 for a thread the record
  // does not name.
  std::array<std::uint32_t, 2> threads{};
  // The table row whose own field each field of tableRow holds at the end.
  std::array<int, kStepFields> sources{};
  // The table as the story found it: a row whose fields it copied after
  // that row was damaged holds, in those fields, what it held then.
  StepRace::Start start = StepRace::filledStart();
  std::vector<ReplayStep> schedule;  // the lines of the race without the lock
};

// Why an account cannot be played again.
enum class NoReplay {
  Undamaged,
  MixedField,  // a field holds bytes of two rows; the race copies whole fields
};

std::variant<ReplayPlan, NoReplay> planReplay(const RowAccount& account);

// How far the steps a race took follow a plan: the schedule's steps taken
// (the lock's own lines are not in it), and whether a step left it.
struct ReplayProgress {
  std::size_t done = 0;
  bool left = false;
  bool finished(const ReplayPlan& plan) const { return !left && done == plan.schedule.size(); }
};
ReplayProgress replayProgress(const ReplayPlan& plan, const std::vector<StepRace::Taken>& taken);

// The race's answer to "Siguiente": takes the plan's next step, first the
// lock's own line when the writer stands at one (a wait for the lock the
// other writer holds stops the replay there). Nothing when the replay is
// over or was left. The race starts from the plan's start.
std::optional<StepRace::Answer> stepReplay(const ReplayPlan& plan, StepRace& race);

}  // namespace lumo
