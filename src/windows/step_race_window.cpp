#include "windows/step_race_window.h"

#include <memory>
#include <string>

#include "runtime/event_loop.h"
#include "skeleton/procedure_window.h"
#include "state/global_queue.h"
#include "state/step_race.h"
#include "windows/queue_viewer.h"
#include "windows/shown_lines.h"
#include "windows/step_race_goal.h"
#include "windows/step_race_screen.h"

namespace lumo {
namespace {

// Lines are one line of the lists' font apart, about 9 dialog units, under
// a header of about 10.
rt::ui::Control button(std::string text, int x, int y, int width) {
  return {.kind = rt::ui::ControlKind::Button,
          .text = std::move(text),
          .x = x,
          .y = y,
          .width = width,
          .height = 14};
}

rt::ui::Control list(std::string format, int x, int y, int width, int height) {
  return {.kind = rt::ui::ControlKind::List,
          .x = x,
          .y = y,
          .width = width,
          .height = height,
          .format = std::move(format)};
}

// Everything the window's lists read; it outlives the window.
struct StepRaceLists {
  explicit StepRaceLists(rt::RecordQueue& viewed) : table(viewed) {}
  QueueListSource table;
  ShownLines goal, buffer, programA, programB, history;

  void bind(rt::Window& window) {
    window.bindList(kGoalList, &goal);
    window.bindList(kTableList, &table);
    window.bindList(kBufferList, &buffer);
    window.bindList(kProgramAList, &programA);
    window.bindList(kProgramBList, &programB);
    window.bindList(kHistoryList, &history);
  }
};

class StepRaceWindow final : public ProcedureWindow {
 public:
  StepRaceWindow(rt::Window& window, StepRace& race, StepRaceLists& lists)
      : ProcedureWindow("CarreraPasoAPaso", window), race_(race), lists_(lists) {
    show();
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    const int control = rt::acceptedControl();
    answer_.clear();
    switch (control) {
      case kStepAButton: stepOf(StepRace::Writer::A); break;
      case kStepBButton: stepOf(StepRace::Writer::B); break;
      case kRow1Button:
      case kRow2Button:
      case kRow3Button:
      case kRow4Button: {
        const int row = control - kRow1Button + 1;
        race_.choose(row);
        answer_ = "El próximo sorteo toma la fila " + std::to_string(row);
        break;
      }
      case kUndoButton: undo(); break;
      case kResetButton:
        race_.reset();
        answer_ = "Tabla llena de nuevo";
        break;
      case kLockButton:
        race_.setLocked(!race_.locked());
        answer_ = race_.locked() ? "Cada par va ahora entre espera y libera QueueLock"
                                 : "Los pares van ahora sin QueueLock";
        break;
      default: break;
    }
    show();
    return level;
  }

 private:
  void stepOf(StepRace::Writer writer) { answer_ = answerText(writer, race_.step(writer)); }

  void undo() {
    if (race_.taken().empty()) {
      answer_ = "No hay pasos que deshacer";
      return;
    }
    const std::string last = sentence(race_.taken().back());
    race_.undo();
    answer_ = "Deshecho: " + last;
  }

  void show() {
    goal_.saw(countDamage(race_.table()));
    std::vector<ShownLine> goal{{goal_.text(race_.locked()), {}}};
    if (!answer_.empty()) goal.push_back({answer_, {}});
    goal.push_back({race_.locked() ? "Con QueueLock: sí" : "Con QueueLock: no", {}});
    lists_.goal.show(std::move(goal));
    lists_.buffer.show(bufferLines(race_));
    lists_.programA.show(programLines(race_, StepRace::Writer::A));
    lists_.programB.show(programLines(race_, StepRace::Writer::B));
    lists_.history.show(historyLines(race_));
  }

  StepRace& race_;
  StepRaceLists& lists_;
  RaceGoal goal_;
  std::string answer_;
};

}  // namespace

rt::ui::WindowDefinition stepRaceDefinition() {
  rt::ui::WindowDefinition d;
  d.kind = rt::ui::WindowKind::Child;
  d.caption = "Carrera Paso a Paso";
  d.width = 330;
  d.height = 306;
  d.font = {"MS Sans Serif", 8, 400};
  d.attributes.systemMenu = true;
  d.attributes.dialogFrame = true;
  d.attributes.grayBackground = true;
  d.controls = {
      button("Paso &A", 4, 4, 44),
      button("Paso &B", 52, 4, 44),
      button("Fila &1", 104, 4, 30),
      button("Fila &2", 136, 4, 30),
      button("Fila &3", 168, 4, 30),
      button("Fila &4", 200, 4, 30),
      button("&Deshacer", 236, 4, 44),
      button("&Reiniciar", 282, 4, 44),
      button("Con Queue&Lock", 4, 22, 70),
      list("242L(2)~Meta~@s200@", 80, 22, 246, 38),
      list("24R(2)|M~C 0~@n-20.0@60L(2)|M~C 1~@s200@100L(2)|M~C 2~@s200@", 4, 64, 200, 50),
      list("118L(2)~Buffer~@s200@", 208, 64, 118, 66),
      list("158L(2)~Programa A~@s200@", 4, 134, 160, 100),
      list("158L(2)~Programa B~@s200@", 166, 134, 160, 100),
      list("318L(2)~Historia~@s200@", 4, 238, 322, 64),
  };
  return d;
}

void CarreraPasoAPaso() {
  // On the heap: a program thread's stack is small. Both outlive the window.
  auto race = std::make_unique<StepRace>();
  auto lists = std::make_unique<StepRaceLists>(race->table());
  runProcedure<StepRaceWindow>(
      stepRaceDefinition(), [&lists](rt::Window& window) { lists->bind(window); }, *race, *lists);
}

}  // namespace lumo
