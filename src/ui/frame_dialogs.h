#pragma once
// The frame's dialogs of our own ("Help on Help" and printer setup), as the
// automation names those on screen, decided once for both window layers:
// each is shown once however often it is chosen, and goes when closed or
// when the frame goes.

#include <string>
#include <vector>

namespace rt::ui {

struct FrameDialogs {
  bool help = false;        // "help"
  bool printSetup = false;  // "print setup"
};

// The names of the dialogs shown, in that order.
std::vector<std::string> openDialogs(const FrameDialogs& shown);

}  // namespace rt::ui
