#include "race/queue_viewer.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "race/row_account_window.h"
#include "runtime/queue/record_queue.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/start.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "shared_state/writer_pause.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

constexpr int kQueueList = 1;
constexpr int kRecordButton = 2;
constexpr int kPauseButton = 3;
constexpr int kContinueButton = 4;
constexpr int kNextDamageButton = 5;
constexpr int kMargin = 2;
constexpr int kButtonWidth = 100;
constexpr int kPauseButtonWidth = 112;
constexpr int kContinueWidth = 50;
constexpr int kNextDamageWidth = 66;
// The viewer looks for a pause to show ten times a second.
constexpr rt::ui::TimerInterval kPauseLook{10};

// Whether the queue records where its words come from: off at start, since
// recording costs the writers several times a pass.
std::string recordingText() {
  return rt::RecordQueue::recordingSwitchedOn() ? "Registrar &origen: sí" : "Registrar &origen: no";
}

// Whether the next row's first damage pauses the writers: off at start.
std::string pauseText() {
  return pauseArmed() ? "&Pausar al primer daño: sí" : "&Pausar al primer daño: no";
}

void explainRow(int row) {
  rt::start([row] { FilaExplicada(row); }, kProcedureStack);
}

// The viewer: choosing a row (Return, a double click, "Explicar fila")
// opens its account on a thread of its own. When the writers pause on a
// row's first damage, one viewer selects that row and opens its account.
class ViewerWindow final : public ProcedureWindow {
 public:
  explicit ViewerWindow(rt::Window& window) : ProcedureWindow("VERQ", window) {}

  Level init() override {
    const Level level = ProcedureWindow::init();
    showSwitches();
    return level;
  }

  // Each look for a pause also shows the switches as they stand: another
  // viewer, or "Continuar", may have turned one meanwhile.
  Level takeWindowEvent() override {
    if (rt::currentEvent() == rt::ui::kEventTimer) {
      if (const std::optional<int> row = takePauseToShow()) {
        window().selectLine(kQueueList, *row);
        explainRow(*row);
      }
      showSwitches();
    }
    return ProcedureWindow::takeWindowEvent();
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    switch (rt::acceptedControl()) {
      case kQueueList:
        if (const int row = rt::chosenLine(); row > 0) explainRow(row);
        break;
      case kRecordButton:
        rt::RecordQueue::setRecording(!rt::RecordQueue::recordingSwitchedOn());
        break;
      case kPauseButton: armPause(!pauseArmed()); break;
      case kContinueButton: resumeWriters(false); break;
      case kNextDamageButton: resumeWriters(true); break;
      default: break;
    }
    showSwitches();
    return level;
  }

 private:
  // A switch's button, what it should say, and what it says now.
  struct Switch {
    int control;
    std::string (*text)();
    std::string shown;
  };

  void showSwitches() {
    for (Switch& button : switches_) {
      std::string text = button.text();
      if (text == button.shown) continue;
      button.shown = std::move(text);
      window().setText(button.control, button.shown);
    }
  }

  std::array<Switch, 2> switches_{
      {{kRecordButton, recordingText, {}}, {kPauseButton, pauseText, {}}}};
};

// The list reads GlobalQueue through its view buffer only; line n is row n.
const QueueListSource globalQueueSource(GlobalQueue);

void bindQueue(rt::Window& window) {
  window.bindList(kQueueList, &globalQueueSource);
}

}  // namespace

rt::ui::WindowDefinition verqDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Owned, "Global Queue", 279, 278);
  d.attributes.timer = kPauseLook.count();
  // Two rows of buttons above the list: the switches, then the pause's.
  const int secondRow = kMargin + kSmallButtonHeight + kMargin;
  d.controls = {
      {.kind = rt::ui::ControlKind::List,
       .label = "?QLIST",
       .x = 0,
       .y = secondRow + kSmallButtonHeight + kMargin,
       .format = kQueueListFormat,
       .chooseEntry = "Explicar fila"},
      testButton("?REGISTRAR", recordingText(),
                 {kMargin, kMargin, kButtonWidth, kSmallButtonHeight}, "O"),
      testButton("?PAUSAR", pauseText(),
                 {kMargin + kButtonWidth + kMargin, kMargin, kPauseButtonWidth, kSmallButtonHeight},
                 "P"),
      testButton("?CONTINUAR", "&Continuar",
                 {kMargin, secondRow, kContinueWidth, kSmallButtonHeight}, "C"),
      testButton(
          "?SIGUIENTE", "&Siguiente daño",
          {kMargin + kContinueWidth + kMargin, secondRow, kNextDamageWidth, kSmallButtonHeight},
          "S"),
  };
  return d;
}

void VERQ() {
  runProcedure<ViewerWindow>(verqDefinition(), bindQueue);
}

}  // namespace lumo
