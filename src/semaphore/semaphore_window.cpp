/*
 * Defines both sides of the semaphore test: a child window whose push button releases GreenLight,
 * and a windowless thread that waits on it. Each press can let the waiting thread through once.
 * The thread then asks, in a Yes/No box that defaults to No, whether to keep waiting.
 */
#include "semaphore/semaphore_window.h"

#include <atomic>
#include <string>

#include "runtime/capture/thread_capture.h"
#include "runtime/threads/event_loop.h"
#include "runtime/windowing/message.h"
#include "shared_state/green_light.h"
#include "window_skeleton/procedure_window.h"

namespace lumo {
namespace {

// The semaphore windows are numbered in opening order, so that the thread
// monitor and a trace tell their threads apart.
std::atomic<int> semaforoWindowsOpened{0};

class SemaforoWindow final : public ProcedureWindow {
 public:
  explicit SemaforoWindow(rt::Window& window) : ProcedureWindow("TestSemaforo", window) {
    // The counter goes up before the name is made, so the first window's thread is named
    // "TestSemaforo 1".
    rt::capture::nameThisThread("TestSemaforo " + std::to_string(++semaforoWindowsOpened));
  }

  Level takeAccepted() override {
    // The base handling runs first, and its level is returned unchanged; the release is extra.
    const Level level = ProcedureWindow::takeAccepted();
    // Control 2 is the push button, the second entry of the definition's controls.
    if (rt::acceptedControl() == 2) {
      update();
      // GreenLight's maximum is 1, so at most one pass is pending at a time.
      GreenLight.release();
    }
    return level;
  }
};

}  // namespace

rt::ui::WindowDefinition testSemaforoDefinition() {
  rt::ui::WindowDefinition d;
  d.kind = rt::ui::WindowKind::Child;
  d.caption = "Semaforo";
  d.width = 186;
  d.height = 50;
  d.font = {"MS Sans Serif", 8, 400};
  d.attributes.systemMenu = true;
  d.attributes.resizable = true;
  d.attributes.grayBackground = true;
  d.controls = {
      {.kind = rt::ui::ControlKind::Image,
       .label = "?IMAGE1",
       .text = "Semaforo.ico",
       .x = 8,
       .y = 13},
      {.kind = rt::ui::ControlKind::Button,
       .label = "?BUTTON1",
       .text = "Poner en Verde!",
       .x = 48,
       .y = 13,
       .width = 112,
       .height = 19},
  };
  return d;
}

rt::ui::MessageBoxRequest greenLightQuestion() {
  rt::ui::MessageBoxRequest request;
  request.text = "Semaforo en Verde! |Continuar Esperando?";
  request.caption = "Mensaje";
  request.icon = rt::ui::Icon::File;
  request.iconFile = "Semaforo.ico";
  request.buttons = rt::ui::kYes | rt::ui::kNo;
  request.defaultButton = rt::ui::kNo;
  request.style = 1;
  return request;
}

void TestSemaforo() {
  runProcedure<SemaforoWindow>(testSemaforoDefinition());
}

void EsperaSemaforo() {
  // Only a No ends the thread. A Yes goes back to waiting, and so does a 0 from a box that a
  // shutdown closed, after which the wait returns false.
  rt::capture::nameThisThread("EsperaSemaforo");
  // The program's shutdown interrupts both waits; the thread then ends.
  while (GreenLight.wait())
    if (rt::messageBox(greenLightQuestion()) == rt::ui::kNo) return;
}

}  // namespace lumo
