#include "windows/challenges_window.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "challenges/challenge_bests.h"
#include "challenges/challenge_texts.h"
#include "lesson/lessons.h"
#include "runtime/threads/start.h"
#include "runtime/windowing/window.h"
#include "stepping/lines_board.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/refreshed_window.h"
#include "window_skeleton/test_window_look.h"
#include "windows/step_race_window.h"

namespace lumo {
namespace {

// The list follows the learner's bests, which the step window may better
// while it is open, once a second.
constexpr rt::ui::TimerInterval kRefresh{100};
constexpr int kMargin = 4;
constexpr int kWidth = 330, kHeight = 120;

// A line of the list: a lesson's name, or one of its challenges.
struct ChallengeLine {
  ShownLine shown;
  std::optional<std::size_t> scenario;  // a challenge's
};

// "Secciones Criticas", then a line a challenge, its figures before what
// wins so that a narrow window still shows them: "Consigue una fila
// alterada (mínimo 12; tu mejor: 13): una fila con el registro entero de
// otra".
std::vector<ChallengeLine> challengeLines() {
  std::vector<ChallengeLine> lines;
  for (const LessonChallenges& lesson : lessonChallenges()) {
    lines.push_back({{lesson.lesson, {}}, std::nullopt});
    for (const StepGoal& goal : lesson.goals)
      lines.push_back({{"    " + goal.goal + " (" + fewestText(goal.fewest) + "; " +
                            bestText(challengeBests().best(goal.id)) + "): " + goal.wins,
                        {}},
                       lesson.scenario});
  }
  return lines;
}

class RetosWindow final : public RefreshedWindow {
 public:
  RetosWindow(rt::Window& window, LinesBoard& board)
      : RefreshedWindow("Retos", window), board_(board) {}

  // A chosen challenge opens its scenario in a step window of its own.
  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    const int line = rt::chosenLine();
    if (rt::acceptedControl() == kChallengesList && line >= 1 &&
        line <= static_cast<int>(lines_.size()))
      if (const auto scenario = lines_[static_cast<std::size_t>(line - 1)].scenario)
        rt::start([scenario = *scenario] { CarreraPasoAPasoEn(scenario); }, kProcedureStack);
    return level;
  }

 private:
  void show() override {
    lines_ = challengeLines();
    std::vector<ShownLine> shown;
    for (const ChallengeLine& line : lines_) shown.push_back(line.shown);
    board_.show(std::move(shown));
  }

  LinesBoard& board_;
  std::vector<ChallengeLine> lines_;
};

}  // namespace

rt::ui::WindowDefinition retosDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Child, "Retos", kWidth, kHeight);
  d.attributes.timer = kRefresh.count();
  rt::ui::Control list =
      testList("?RETOS", "Retos", {kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin},
               "600L(2)~Reto~");
  list.chooseEntry = "Abrir escenario";
  d.controls = {list};
  return d;
}

void Retos() {
  LinesBoard board;
  runProcedure<RetosWindow>(
      retosDefinition(), [&](rt::Window& window) { window.bindList(kChallengesList, &board); },
      board);
}

}  // namespace lumo
