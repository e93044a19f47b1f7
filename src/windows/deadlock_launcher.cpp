/*
 * Builds the deadlock test's launcher from one button list, so the definition and the running
 * window number OrdenA, OrdenB and ConTryEnter alike.
 */
#include "windows/deadlock_launcher.h"

#include "windows/lock_order_writer_window.h"
#include "windows/test_launcher.h"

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
