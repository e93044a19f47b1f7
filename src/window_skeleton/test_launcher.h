#pragma once
// The shape of a test's launcher: a row of buttons, each starting a
// procedure on a thread of its own, and a refill of GlobalQueue with its
// 100 known rows when it opens.

#include <string>
#include <vector>

#include "runtime/threads/start.h"
#include "ui/window_definition.h"

namespace lumo {

struct LauncherButton {
  std::string label;
  std::string text;
  rt::Procedure procedure;
};

rt::ui::WindowDefinition launcherDefinition(std::string caption,
                                            const std::vector<LauncherButton>& buttons);
// Runs the launcher procedure name (its section in the position file).
void runLauncher(const char* name, std::string caption, std::vector<LauncherButton> buttons);

}  // namespace lumo
