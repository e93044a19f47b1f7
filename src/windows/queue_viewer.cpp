#include "windows/queue_viewer.h"

#include <string>

#include "runtime/queue/record_queue.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/start.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "windows/row_account_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

constexpr int kQueueList = 1;
constexpr int kRecordButton = 2;
constexpr int kMargin = 2;
constexpr int kButtonWidth = 100;

// Whether the queue records where its words come from: off at start, since
// recording costs the writers several times a pass.
std::string recordingText() {
  return rt::RecordQueue::recordingSwitchedOn() ? "Registrar &origen: sí" : "Registrar &origen: no";
}

// The viewer: choosing a row (Return, a double click, "Explicar fila")
// opens its account on a thread of its own.
class ViewerWindow final : public ProcedureWindow {
 public:
  explicit ViewerWindow(rt::Window& window) : ProcedureWindow("VERQ", window) {}

  Level init() override {
    const Level level = ProcedureWindow::init();
    window().setText(kRecordButton, recordingText());
    return level;
  }

  // Another viewer may have turned recording on or off meanwhile.
  Level takeWindowEvent() override {
    if (rt::currentEvent() == rt::ui::kEventGainFocus)
      window().setText(kRecordButton, recordingText());
    return ProcedureWindow::takeWindowEvent();
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    switch (rt::acceptedControl()) {
      case kQueueList:
        if (const int row = rt::chosenLine(); row > 0)
          rt::start([row] { FilaExplicada(row); }, kProcedureStack);
        break;
      case kRecordButton:
        rt::RecordQueue::setRecording(!rt::RecordQueue::recordingSwitchedOn());
        window().setText(kRecordButton, recordingText());
        break;
      default: break;
    }
    return level;
  }
};

// The list reads GlobalQueue through its view buffer only; line n is row n.
const QueueListSource globalQueueSource(GlobalQueue);

void bindQueue(rt::Window& window) {
  window.bindList(kQueueList, &globalQueueSource);
}

}  // namespace

rt::ui::WindowDefinition verqDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Owned, "Global Queue", 279, 278);
  d.controls = {{.kind = rt::ui::ControlKind::List,
                 .label = "?QLIST",
                 .x = 0,
                 .y = kMargin + kSmallButtonHeight + kMargin,
                 .format = kQueueListFormat,
                 .chooseEntry = "Explicar fila"},
                testButton("?REGISTRAR", recordingText(),
                           {kMargin, kMargin, kButtonWidth, kSmallButtonHeight}, "O")};
  return d;
}

void VERQ() {
  runProcedure<ViewerWindow>(verqDefinition(), bindQueue);
}

}  // namespace lumo
