/*
 * Builds the critical-section launcher from one button list, so the window's definition and the
 * running launcher show the same three buttons: the locked writer, the unlocked writer and the
 * queue viewer.
 */
#include "race/critical_section_launcher.h"

#include "race/queue_viewer.h"
#include "race/queue_writer_window.h"
#include "window_skeleton/test_launcher.h"

namespace lumo {
namespace {

// Each entry pairs a control label and a caption with the procedure it starts.
std::vector<LauncherButton> buttons() {
  return {{"?BUTTON1", "Acceso Seguro", AccesoSeguro},
          {"?BUTTON1:3", "Acceso Inseguro", AccesoInseguro},
          {"?BUTTON1:2", "Ver Queue", VERQ}};
}

}  // namespace

rt::ui::WindowDefinition testCriticalSectionDefinition() {
  return launcherDefinition("Caption", buttons());
}

void TestCriticalSection() {
  runLauncher("TestCriticalSection", "Caption", buttons());
}

}  // namespace lumo
