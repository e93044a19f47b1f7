#include "race_account/replay_plan.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "runtime/basics/contract.h"

namespace lumo {

namespace {

constexpr std::size_t kWriterCount = kThreadLetters.size();
constexpr std::size_t kTableRows = StepRace::kRows;

// A pair of the story: whose it is, which row it draws, and which of its
// lines the account tells (with their place in the account's order).
struct StoryPair {
  rt::Copier by;  // thread 0: a pair that only sets the current entry for a write-back
  int row = 0;    // queue row
  std::vector<std::pair<StepLine, std::size_t>> told;
};

// One line of a writer's part: a step the account tells (its place in the
// account's order) or a line its program runs on the way.
struct Part {
  StepLine line = StepLine::Draw;
  int row = 0;  // table row: the row of the pair; for a write told, the row it must reach
  std::optional<std::size_t> told;
};

struct Cast {
  std::vector<int> rows;  // queue rows, in order: table row i + 1 is rows[i]
  std::array<std::uint32_t, kWriterCount> threads{};
  std::array<std::vector<Part>, kWriterCount> parts;
};

int tableRowOf(const std::vector<int>& rows, int queueRow) {
  const auto found = std::find(rows.begin(), rows.end(), queueRow);
  rt::expects(found != rows.end(), "tableRowOf: a row of the story");
  return static_cast<int>(found - rows.begin()) + 1;
}

// The writer that plays each step: the named threads in order of their
// first step; a current entry set by a read the record does not name goes
// to the writer that is not the one whose write-back it sent.
std::optional<std::vector<std::size_t>> writersOf(
    const RowAccount& account, std::array<std::uint32_t, kWriterCount>& threads) {
  std::vector<std::uint32_t> named;
  for (const AccountStep& step : account.steps)
    if (step.by.thread != 0 && std::find(named.begin(), named.end(), step.by.thread) == named.end())
      named.push_back(step.by.thread);
  if (named.size() > kWriterCount) return std::nullopt;
  std::copy(named.begin(), named.end(), threads.begin());
  std::vector<std::size_t> writers;
  for (std::size_t i = 0; i < account.steps.size(); ++i) {
    const AccountStep& step = account.steps[i];
    if (step.by.thread != 0) {
      writers.push_back(static_cast<std::size_t>(
          std::find(named.begin(), named.end(), step.by.thread) - named.begin()));
      continue;
    }
    const auto sent =
        std::find_if(account.steps.begin() + static_cast<std::ptrdiff_t>(i), account.steps.end(),
                     [&](const AccountStep& s) { return writesBack(s.line) && s.row == step.row; });
    std::size_t writer = named.size() < kWriterCount ? named.size() : 0;
    if (sent != account.steps.end() && named.size() == kWriterCount)
      writer = sent->by.thread == threads[0] ? 1 : 0;
    writers.push_back(writer);
  }
  return writers;
}

// The pairs of each writer in the order of their first step told.
std::array<std::vector<StoryPair>, kWriterCount> pairsOf(const RowAccount& account,
                                                         const std::vector<std::size_t>& writers) {
  std::array<std::vector<StoryPair>, kWriterCount> pairs;
  for (std::size_t i = 0; i < account.steps.size(); ++i) {
    const AccountStep& step = account.steps[i];
    std::vector<StoryPair>& own = pairs[writers[i]];
    auto pair = std::find_if(own.begin(), own.end(), [&](const StoryPair& p) {
      return step.by.thread != 0 && p.by == step.by;
    });
    if (pair == own.end()) pair = own.insert(own.end(), {.by = step.by});
    if (!writesBack(step.line) && pair->row == 0) pair->row = step.row;
    pair->told.emplace_back(step.line, i);
  }
  // A pair told only by its write-back drew the row it wrote to.
  for (auto& own : pairs)
    for (StoryPair& pair : own)
      if (pair.row == 0) pair.row = account.steps[pair.told.front().second].row;
  return pairs;
}

// Each writer's lines: every pair whole but the last, which ends at its
// last line told.
void castParts(const std::array<std::vector<StoryPair>, kWriterCount>& pairs,
               const RowAccount& account, Cast& cast) {
  const std::span<const StepLine> program = stepProgram(false);
  for (std::size_t w = 0; w < kWriterCount; ++w) {
    for (std::size_t p = 0; p < pairs[w].size(); ++p) {
      const StoryPair& pair = pairs[w][p];
      StepLine last = program.back();
      if (p + 1 == pairs[w].size()) {
        last = StepLine::Draw;
        for (const auto& [line, told] : pair.told) last = std::max(last, line);
      }
      for (StepLine line : program) {
        if (line > last) break;
        Part part{.line = line, .row = tableRowOf(cast.rows, pair.row)};
        for (const auto& [toldLine, told] : pair.told) {
          if (toldLine != line) continue;
          part.told = told;
          if (writesBack(line)) part.row = tableRowOf(cast.rows, account.steps[told].row);
        }
        cast.parts[w].push_back(part);
      }
    }
  }
}

// The table as the schedule leaves it, field by field: which row's own
// field each holds.
using Fields = std::array<int, kStepFields>;

struct Model {
  // Each writer's next part of the story; for a free schedule, its next line.
  std::array<std::size_t, kWriterCount> at{};
  std::size_t told = 0;                   // account steps taken
  std::array<int, kWriterCount> drawn{};  // for a free schedule: each writer's row
  Fields buffer{};
  int current = 0;
  std::array<Fields, kTableRows> rows{};
  std::array<int, kWriterCount> targets{};
  auto operator<=>(const Model&) const = default;
};

// The race as it starts from start: the last row in the buffer, and current.
Model startingModel(const StepRace::Start& start) {
  Model model;
  model.rows = start;
  model.buffer = start.back();
  model.current = static_cast<int>(kTableRows);
  return model;
}

// Writer w runs line of a pair of row on the model; the step as the race
// records it (a write-back, with the row current at its first field).
ReplayStep apply(Model& model, std::size_t w, StepLine line, int row) {
  ReplayStep step{.writer = kThreadLetters[w], .line = line, .row = row};
  const auto index = [](int row) { return static_cast<std::size_t>(row - 1); };
  if (readsIntoBuffer(line)) {
    const std::size_t field = fieldOf(line);
    model.buffer[field] = model.rows[index(row)][field];
  } else if (line == StepLine::SetCurrent) {
    model.current = row;
  } else if (writesBack(line)) {
    if (line == StepLine::WriteC0) model.targets[w] = model.current;
    step.row = model.targets[w];
    const std::size_t field = fieldOf(line);
    model.rows[index(step.row)][field] = model.buffer[field];
  }
  return step;
}

class ScheduleSearch {
 public:
  ScheduleSearch(const Cast& cast, const StepRace::Start& start, std::size_t told, int row,
                 Fields goal)
      : cast_(cast), start_(startingModel(start)), told_(told), row_(row), goal_(goal) {}

  // A schedule that takes every writer's every line, the account's steps
  // in their order, and leaves the row as the goal; depth first, on the
  // heap, since a program thread's stack is small.
  std::optional<std::vector<ReplayStep>> run() {
    struct Frame {
      Model model;
      std::size_t tried = 0;  // writers tried from here
    };
    std::set<Model> seen{start_};
    std::vector<Frame> frames{{start_}};
    std::vector<ReplayStep> path;
    while (!frames.empty()) {
      Frame& top = frames.back();
      if (top.tried == 0 && over(top.model) &&
          top.model.rows[static_cast<std::size_t>(row_ - 1)] == goal_)
        return path;
      if (top.tried == kWriterCount) {
        frames.pop_back();
        if (!path.empty()) path.pop_back();
        continue;
      }
      Model next = top.model;
      const std::optional<ReplayStep> step = advance(next, top.tried++);
      if (!step || !seen.insert(next).second) continue;
      path.push_back(*step);
      frames.push_back({next});
    }
    return std::nullopt;
  }

 private:
  bool over(const Model& model) const {
    bool over = model.told == told_;
    for (std::size_t w = 0; w < kWriterCount; ++w)
      over = over && model.at[w] == cast_.parts[w].size();
    return over;
  }

  // Writer w takes its next line, when it may: a line told only in its turn
  // in the account, and a write told only into the row the account says.
  std::optional<ReplayStep> advance(Model& model, std::size_t w) const {
    if (model.at[w] == cast_.parts[w].size()) return std::nullopt;
    const Part& part = cast_.parts[w][model.at[w]];
    if (part.told && *part.told != model.told) return std::nullopt;
    const ReplayStep step = apply(model, w, part.line, part.row);
    if (part.told && writesBack(part.line) && part.row != step.row) return std::nullopt;
    ++model.at[w];
    if (part.told) ++model.told;
    return step;
  }

  const Cast& cast_;
  const Model start_;
  const std::size_t told_;
  const int row_;
  const Fields goal_;
};

// When the account's steps cannot be played in their order (a copy the
// record kept because it left the bytes as they were stands for a later
// one, or a story the record cannot tell whole): a schedule that gives the
// row the same fields. A copies the row and makes it current, then writes
// it back field by field; before each write, when the buffer does not hold
// the field's source, B puts it there, drawing the source row (after
// finishing its pair in hand, which only copies a row onto itself: the
// buffer holds all of B's row by then).
std::vector<ReplayStep> sameDamageSchedule(int row, const Fields& sources) {
  const std::span<const StepLine> program = stepProgram(false);
  constexpr std::size_t kWriter = 0, kCopier = 1;
  Model model = startingModel(StepRace::filledStart());
  std::vector<ReplayStep> schedule;
  const auto take = [&](std::size_t w, int draw = 0) {
    const StepLine line = program[model.at[w]];
    if (line == StepLine::Draw) model.drawn[w] = draw;
    schedule.push_back(apply(model, w, line, model.drawn[w]));
    model.at[w] = (model.at[w] + 1) % program.size();
  };
  take(kWriter, row);
  while (program[model.at[kWriter]] != StepLine::WriteC0) take(kWriter);
  for (std::size_t field = 0; field < kStepFields; ++field) {
    if (model.buffer[field] != sources[field]) {
      const bool inPair = model.at[kCopier] != 0 && model.drawn[kCopier] == sources[field] &&
                          program[model.at[kCopier]] <= copyLine(field);
      if (!inPair) {
        while (model.at[kCopier] != 0) take(kCopier);
        take(kCopier, sources[field]);
      }
      while (program[model.at[kCopier]] != copyLine(field)) take(kCopier);
      take(kCopier);
    }
    take(kWriter);
  }
  rt::expects(model.rows[static_cast<std::size_t>(row - 1)] == sources,
              "sameDamageSchedule: the row ends with the fields asked for");
  return schedule;
}

}  // namespace

std::variant<ReplayPlan, NoReplay> planReplay(const RowAccount& account) {
  if (!account.damaged()) return NoReplay::Undamaged;
  const int queueRow = account.provenance.row;
  // The replay ends with the damage the row has: each field the own field
  // of the row its bytes are. That is the row the account's steps copied it
  // from, unless that row was damaged already when they ran (a first damage
  // told to its last write-back): the race then starts with that row as it
  // was.
  const std::array<int, kStepFields> copiedFrom = fieldSources(account);
  std::array<int, kStepFields> owners{};
  for (std::size_t field = 0; field < kStepFields; ++field)
    owners[field] = ownerOfField(account.provenance.bytes, field);
  if (std::find(owners.begin(), owners.end(), 0) != owners.end()) return NoReplay::MixedField;
  std::vector<int> damageRows{queueRow};
  damageRows.insert(damageRows.end(), owners.begin(), owners.end());
  std::vector<int> storyRows = damageRows;
  for (const AccountStep& step : account.steps) storyRows.push_back(step.row);
  for (std::vector<int>* rows : {&damageRows, &storyRows}) {
    std::sort(rows->begin(), rows->end());
    rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
  }
  const auto planOn = [&](const std::vector<int>& rows) {
    ReplayPlan plan{
        .queueRow = queueRow, .queueRows = rows, .tableRow = tableRowOf(rows, queueRow)};
    for (std::size_t field = 0; field < kStepFields; ++field)
      plan.sources[field] = tableRowOf(plan.queueRows, owners[field]);
    return plan;
  };

  // The account's own steps, when the record tells them all and they fit
  // the race: its rows, its two threads.
  const bool allNamed = std::all_of(
      account.steps.begin(), account.steps.end(),
      [](const AccountStep& s) { return s.by.thread != 0 || s.line == StepLine::SetCurrent; });
  if (!account.steps.empty() && account.limits.empty() && allNamed &&
      storyRows.size() <= kTableRows) {
    Cast cast{.rows = storyRows};
    if (const std::optional<std::vector<std::size_t>> writers = writersOf(account, cast.threads)) {
      castParts(pairsOf(account, *writers), account, cast);
      ReplayPlan plan = planOn(storyRows);
      for (std::size_t field = 0; field < kStepFields; ++field) {
        const auto source = std::find(storyRows.begin(), storyRows.end(), copiedFrom[field]);
        if (copiedFrom[field] == owners[field] || source == storyRows.end()) continue;
        plan.start[static_cast<std::size_t>(source - storyRows.begin())][field] =
            plan.sources[field];
      }
      if (std::optional<std::vector<ReplayStep>> schedule =
              ScheduleSearch(cast, plan.start, account.steps.size(), plan.tableRow, plan.sources)
                  .run()) {
        plan.threads = cast.threads;
        plan.followsAccount = true;
        plan.schedule = std::move(*schedule);
        return plan;
      }
    }
  }
  ReplayPlan plan = planOn(damageRows);
  plan.schedule = sameDamageSchedule(plan.tableRow, plan.sources);
  return plan;
}

ReplayProgress replayProgress(const ReplayPlan& plan, const std::vector<StepRace::Taken>& taken) {
  ReplayProgress progress;
  for (const StepRace::Taken& t : taken) {
    if (t.line == StepLine::Wait || t.line == StepLine::Release) continue;
    if (progress.done == plan.schedule.size() ||
        plan.schedule[progress.done] != ReplayStep{t.writer, t.line, t.row}) {
      progress.left = true;
      break;
    }
    ++progress.done;
  }
  return progress;
}

std::optional<StepRace::Answer> stepReplay(const ReplayPlan& plan, StepRace& race) {
  rt::expects(race.start() == plan.start, "stepReplay: the race starts from the plan's table");
  const ReplayProgress progress = replayProgress(plan, race.taken());
  if (progress.left || progress.finished(plan)) return std::nullopt;
  const ReplayStep& next = plan.schedule[progress.done];
  if (race.standing(next.writer) == StepRace::Standing::AtLine &&
      race.next(next.writer) == StepLine::Draw)
    race.choose(next.row);
  return race.step(next.writer);
}

}  // namespace lumo
