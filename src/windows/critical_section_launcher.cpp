/*
 * Builds and runs the critical-section test's launcher: three buttons in one row start the safe
 * writer, the unsafe writer or the queue viewer, each on a thread of its own. Opening the window
 * refills GlobalQueue first. The enum's numbers follow the order of the controls in
 * testCriticalSectionDefinition, so reordering one needs the other.
 */
#include "windows/critical_section_launcher.h"

#include "runtime/threads/start.h"
#include "shared_state/queue_writes.h"
#include "window_skeleton/procedure_window.h"
#include "windows/queue_viewer.h"
#include "windows/queue_writer_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

// The launcher's buttons, numbered in the order of its controls.
enum LauncherButton : int { kSafeButton = 1, kUnsafeButton = 2, kViewerButton = 3 };

// Where the launcher's buttons stand, in dialog units: one row, each 75 x 18.
constexpr int kButtonTop = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 18;

rt::ui::Control button(std::string label, std::string text, int x) {
  return testButton(std::move(label), std::move(text),
                    {x, kButtonTop, kButtonWidth, kButtonHeight});
}

class LauncherWindow final : public ProcedureWindow {
 public:
  explicit LauncherWindow(rt::Window& window) : ProcedureWindow("TestCriticalSection", window) {}

  Level init() override {
    const Level level = ProcedureWindow::init();
    // Any level but kLevelGoOn returns at once, so the queue is refilled only when the window goes
    // on.
    if (level != kLevelGoOn) return level;
    refillGlobalQueue();
    return kLevelGoOn;
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    rt::Procedure procedure;
    switch (rt::acceptedControl()) {
      case kSafeButton: procedure = AccesoSeguro; break;
      case kUnsafeButton: procedure = AccesoInseguro; break;
      case kViewerButton: procedure = VERQ; break;
      // Any other control number starts nothing and keeps the base hook's result.
      default: return level;
    }
    update();
    rt::start(procedure, kProcedureStack);
    reset(false);
    return level;
  }
};

}  // namespace

rt::ui::WindowDefinition testCriticalSectionDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Child, "Caption", 279, 28);
  // The x positions 8, 104 and 196 set the three 75-wide buttons side by side in one row of the
  // 279-wide window.
  d.controls = {button("?BUTTON1", "Acceso Seguro", 8),
                button("?BUTTON1:3", "Acceso Inseguro", 104),
                button("?BUTTON1:2", "Ver Queue", 196)};
  return d;
}

void TestCriticalSection() {
  runProcedure<LauncherWindow>(testCriticalSectionDefinition());
}

}  // namespace lumo
