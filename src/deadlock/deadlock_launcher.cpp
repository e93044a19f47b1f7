/*
 * Builds the deadlock lesson's launcher from one list of three buttons, so the window definition
 * and the running launcher always offer the same buttons.
 */
#include "deadlock/deadlock_launcher.h"

#include "deadlock/lock_order_writer_window.h"
#include "window_skeleton/test_launcher.h"

namespace lumo {
namespace {

std::vector<LauncherButton> buttons() {
  return {{"?ORDEN12", "Orden 1-2", OrdenA},
          {"?ORDEN21", "Orden 2-1", OrdenB},
          {"?TRYENTER", "Con TryEnter", ConTryEnter}};
}

}  // namespace

rt::ui::WindowDefinition testInterbloqueoDefinition() {
  return launcherDefinition("Interbloqueo", buttons());
}

void TestInterbloqueo() {
  runLauncher("TestInterbloqueo", "Interbloqueo", buttons());
}

}  // namespace lumo
