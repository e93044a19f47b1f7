#pragma once
// Main: the program's multiple-document frame. Its "Test" menu starts the
// lessons' tests (lesson/lessons.h), the step window and the monitor, each
// on a thread of its own; opening it starts the thread that
// waits on GreenLight. It returns when the frame has closed.

#include <string_view>

#include "ui/window_definition.h"

namespace lumo {

// The numbers of the frame's menus and menu entries, as accepted events and
// the automation's chooseMenu() name them.
enum MenuCommand : int {
  kMenuFile = -1,
  kMenuPrintSetup = -2,
  kMenuExit = -3,
  kMenuTest = -4,
  kMenuEdit = -7,
  kMenuCut = -8,
  kMenuCopy = -9,
  kMenuPaste = -10,
  kMenuTile = -11,
  kMenuCascade = -12,
  kMenuArrangeIcons = -13,
  kMenuHelpContents = -14,
  kMenuHelpSearch = -15,
  kMenuHelpOnHelp = -16,
  kMenuStepRace = -17,
  kMenuThreadMonitor = -18,
  kMenuRetos = -19,
  // The lessons' entries of the "Test" menu are numbered from here down, in
  // the menu's order.
  kMenuFirstLesson = -20,
};
// The number of a menu that has none of its own, and of a separator line.
inline constexpr int kNoMenuNumber = 0;

// The number of the lessons' "Test" menu entry whose text is text; there
// must be one.
int lessonMenuCommand(std::string_view text);

rt::ui::WindowDefinition mainDefinition();
void Main();

}  // namespace lumo
