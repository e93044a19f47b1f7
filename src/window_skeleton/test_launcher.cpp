/*
 * Builds and runs a launcher window. launcherDefinition lays out one row of buttons from a
 * LauncherButton list. runLauncher runs a LauncherWindow over that row; the window refills
 * GlobalQueue when it opens and starts the pressed button's procedure on a thread of its own.
 */
#include "window_skeleton/test_launcher.h"

#include "runtime/basics/contract.h"
#include "shared_state/queue_writes.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

// Where the buttons stand, in dialog units: one row, each 75 x 18, in a
// window of 279 x 28.
constexpr int kButtonTop = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 18;
// Each button's left edge by its position; the array's length also caps a launcher at three
// buttons.
constexpr int kButtonLefts[] = {8, 104, 196};
constexpr int kWidth = 279, kHeight = 28;

class LauncherWindow final : public ProcedureWindow {
 public:
  LauncherWindow(rt::Window& window, const char* name, std::vector<LauncherButton> buttons)
      : ProcedureWindow(name, window), buttons_(std::move(buttons)) {}

  Level init() override {
    const Level level = ProcedureWindow::init();
    if (level != kLevelGoOn) return level;
    refillGlobalQueue();
    return kLevelGoOn;
  }

  // Buttons are numbered from 1 in the order of the controls.
  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    const int button = rt::acceptedControl();
    // Control numbers outside 1..size start nothing and return the base hook's result.
    if (button < 1 || button > static_cast<int>(buttons_.size())) return level;
    update();
    // Button 2, for example, starts buttons[1].procedure, with update run before the start and
    // reset(false) after.
    rt::start(buttons_[static_cast<std::size_t>(button - 1)].procedure, kProcedureStack);
    reset(false);
    return level;
  }

 private:
  const std::vector<LauncherButton> buttons_;
};

}  // namespace

rt::ui::WindowDefinition launcherDefinition(std::string caption,
                                            const std::vector<LauncherButton>& buttons) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, std::move(caption), kWidth, kHeight);
  rt::expects(buttons.size() <= std::size(kButtonLefts), "a launcher has at most three buttons");
  for (std::size_t i = 0; i < buttons.size(); ++i)
    d.controls.push_back(testButton(buttons[i].label, buttons[i].text,
                                    {kButtonLefts[i], kButtonTop, kButtonWidth, kButtonHeight}));
  return d;
}

void runLauncher(const char* name, std::string caption, std::vector<LauncherButton> buttons) {
  // launcherDefinition only reads buttons, so the same list, in the same order, then reaches the
  // window's constructor, keeping control n matched to buttons[n-1].
  runProcedure<LauncherWindow>(launcherDefinition(std::move(caption), buttons), {}, name, buttons);
}

}  // namespace lumo
