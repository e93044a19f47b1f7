#include "windows/deadlock_launcher.h"

#include "runtime/threads/start.h"
#include "shared_state/queue_writes.h"
#include "window_skeleton/procedure_window.h"
#include "windows/lock_order_writer_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

// The launcher's buttons, numbered in the order of its controls.
enum LauncherButton : int { kOrder12Button = 1, kOrder21Button = 2, kTryEnterButton = 3 };

// Where the buttons stand, in dialog units: one row, each 75 x 18.
constexpr int kButtonTop = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 18;

rt::ui::Control button(std::string label, std::string text, int x) {
  return testButton(std::move(label), std::move(text),
                    {x, kButtonTop, kButtonWidth, kButtonHeight});
}

class LauncherWindow final : public ProcedureWindow {
 public:
  explicit LauncherWindow(rt::Window& window) : ProcedureWindow("TestInterbloqueo", window) {}

  Level init() override {
    const Level level = ProcedureWindow::init();
    if (level != kLevelGoOn) return level;
    refillGlobalQueue();
    return kLevelGoOn;
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    rt::Procedure procedure;
    switch (rt::acceptedControl()) {
      case kOrder12Button: procedure = OrdenA; break;
      case kOrder21Button: procedure = OrdenB; break;
      case kTryEnterButton: procedure = ConTryEnter; break;
      default: return level;
    }
    update();
    rt::start(procedure, kProcedureStack);
    reset(false);
    return level;
  }
};

}  // namespace

rt::ui::WindowDefinition testInterbloqueoDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Child, "Interbloqueo", 279, 28);
  d.controls = {button("?ORDEN12", "Orden 1-2", 8), button("?ORDEN21", "Orden 2-1", 104),
                button("?TRYENTER", "Con TryEnter", 196)};
  return d;
}

void TestInterbloqueo() {
  runProcedure<LauncherWindow>(testInterbloqueoDefinition());
}

}  // namespace lumo
