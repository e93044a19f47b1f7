/*
 * Names the frame dialogs now shown, with help before print setup.
 */
#include "ui/frame_dialogs.h"

namespace rt::ui {

std::vector<std::string> openDialogs(const FrameDialogs& shown) {
  std::vector<std::string> open;
  if (shown.help) open.emplace_back("help");
  if (shown.printSetup) open.emplace_back("print setup");
  return open;
}

}  // namespace rt::ui
