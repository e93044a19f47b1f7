/*
 * Implements QtWindowLayer's automation queries and actions by running each one on the display
 * thread through queue_.call, which hands the lambda's result back to the caller. withWindow and
 * withFrame look up the window or the frame and return the given fallback (an empty list, false,
 * or no value) when it is not there. version and waitForChange read changes_ directly rather than
 * through the queue. selectListLine polls with ui::waitUntil twice, before acting until the list
 * is visible and after acting until it holds the focus, and chooseListLine builds on it.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "runtime/qt/change_counter.h"
#include "runtime/qt/controls.h"
#include "runtime/qt/frame_window.h"
#include "runtime/qt/lanes_control.h"
#include "runtime/qt/layer_lookup.h"
#include "runtime/qt/layer_window.h"
#include "runtime/qt/list_control.h"
#include "runtime/qt/plain_text.h"
#include "runtime/qt/qt_window_layer.h"
#include "runtime/qt/screen_windows.h"

namespace rt::qt {

std::vector<ui::WindowInfo> QtWindowLayer::windows() {
  return queue_.call([&] { return screen_->windows(); });
}

std::vector<ui::ControlInfo> QtWindowLayer::controls(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, std::vector<ui::ControlInfo>{},
                    [](const LayerWindow& found) {
                      // A window without controls reports none.
                      return found.controls() != nullptr ? found.controls()->info()
                                                         : std::vector<ui::ControlInfo>{};
                    });
}

bool QtWindowLayer::press(ui::WindowId window, int control) {
  return withWindow(queue_, *screen_, window, false,
                    [&](LayerWindow& found) { return found.press(control); });
}

bool QtWindowLayer::pressKey(ui::WindowId window, const std::string& key) {
  return withWindow(queue_, *screen_, window, false, [&](const LayerWindow& found) {
    // False when the window has no controls or typeKey does not take the key.
    return found.controls() != nullptr && found.controls()->typeKey(key);
  });
}

bool QtWindowLayer::chooseMenu(int number) {
  return withFrame(queue_, *screen_, false,
                   [&](const FrameWindow& frame) { return frame.menus().choose(number); });
}

std::vector<std::string> QtWindowLayer::menuTitles() {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.menus().titles(); });
}

std::vector<std::string> QtWindowLayer::menuEntries(int menuIndex) {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.menus().entries(menuIndex); });
}

std::vector<std::string> QtWindowLayer::windowList() {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.menus().windowList(); });
}

std::vector<std::string> QtWindowLayer::statusZones() {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.statusZones(); });
}

std::vector<std::string> QtWindowLayer::statusDescriptions() {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.statusDescriptions(); });
}

bool QtWindowLayer::highlightMenu(int number) {
  return withFrame(queue_, *screen_, false,
                   [&](const FrameWindow& frame) { return frame.menus().highlight(number); });
}

std::vector<std::string> QtWindowLayer::openDialogs() {
  return withFrame(queue_, *screen_, std::vector<std::string>{},
                   [&](const FrameWindow& frame) { return frame.openDialogs(); });
}

std::optional<ui::MessageBoxInfo> QtWindowLayer::messageBox() {
  return queue_.call([&] { return screen_->messageBox(); });
}

bool QtWindowLayer::answer(int button) {
  return queue_.call([&] { return screen_->answerMessageBox(button); });
}

bool QtWindowLayer::dismissMessageBox() {
  return queue_.call([&] { return screen_->dismissMessageBox(); });
}

std::vector<ui::ListLine> QtWindowLayer::markedLines(ui::WindowId window, int control) {
  return queue_.call([&] {
    const ListControl* list = findList(*screen_, window, control);
    return list != nullptr ? list->lines() : std::vector<ui::ListLine>{};
  });
}

std::vector<std::string> QtWindowLayer::listHeaders(ui::WindowId window, int control) {
  return queue_.call([&] {
    const ListControl* list = findList(*screen_, window, control);
    return list != nullptr ? list->headers() : std::vector<std::string>{};
  });
}

// A user's click on a line is over once the list holds the keyboard focus,
// which comes with its window's activation, in the display's own time.
bool QtWindowLayer::selectListLine(ui::WindowId window, int control, int line) {
  // A list cannot be clicked before its window is on screen, which may
  // still be showing.
  const bool shownOrGone = ui::waitUntil(*this, [&] {
    // Each poll is a separate queue call, so the display thread runs between polls and can finish
    // showing the window.
    return queue_.call([&] {
      const ListControl* list = findList(*screen_, window, control);
      // A list that is gone also ends the wait; the next step then returns false.
      return list == nullptr || list->isVisible();
    });
  });
  // If the wait timed out, the selection is skipped and the result is false.
  const bool selected = shownOrGone && queue_.call([&] {
    ListControl* list = findList(*screen_, window, control);
    if (list == nullptr || !list->isVisible()) return false;
    LayerWindow* found = screen_->window(window);
    // Activating first matches a user's click, which brings the window forward before the line is
    // selected.
    found->activate();
    if (!list->showLine(line)) return false;
    // clickFocus gives the list the focus as a click would; the focus itself can come later, once
    // the window system activates the window.
    found->controls()->clickFocus(*list);
    // Bumped so callers of waitForChange see that the selection moved.
    changes_.bump();
    return true;
  });
  // Counts as done only once the list holds the focus, the sign that the click is over.
  return selected && ui::waitUntil(*this, [&] {
           return queue_.call([&] {
             const ListControl* list = findList(*screen_, window, control);
             return list != nullptr && list->hasFocus();
           });
         });
}

int QtWindowLayer::selectedListLine(ui::WindowId window, int control) {
  return queue_.call([&] {
    const ListControl* list = findList(*screen_, window, control);
    // selectedRow is 0-based with -1 for none, so adding 1 gives the 1-based line, or 0 when
    // nothing is selected; a missing list also gives 0.
    return list != nullptr ? list->selectedRow() + 1 : 0;
  });
}

bool QtWindowLayer::chooseListLine(ui::WindowId window, int control, int line) {
  // Selecting first gives the list the focus, as a user's choice follows a click; choose then
  // checks the line again and turns it down if letChoose was never called.
  if (!selectListLine(window, control, line)) return false;
  return queue_.call([&] {
    ListControl* list = findList(*screen_, window, control);
    return list != nullptr && list->choose(line);
  });
}

int QtWindowLayer::listRedraws(ui::WindowId window, int control) {
  return queue_.call([&] {
    const ListControl* list = findList(*screen_, window, control);
    return list != nullptr ? list->redraws() : 0;
  });
}

std::vector<ui::Lane> QtWindowLayer::readLanes(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, std::vector<ui::Lane>{}, [](LayerWindow& found) {
    const LanesControl* lanes = found.controls() != nullptr ? found.controls()->lanes() : nullptr;
    return lanes != nullptr ? lanes->lanes() : std::vector<ui::Lane>{};
  });
}

std::string QtWindowLayer::clipboard() {
  // Read on the display thread, since QClipboard is a GUI-thread object.
  return queue_.call([] { return stdText(QGuiApplication::clipboard()->text()); });
}

std::optional<ui::Geometry> QtWindowLayer::windowGeometry(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, std::optional<ui::Geometry>{},
                    [](const LayerWindow& found) { return found.geometry(); });
}

std::optional<ui::Geometry> QtWindowLayer::windowFrame(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, std::optional<ui::Geometry>{},
                    [](const LayerWindow& found) { return found.frameGeometry(); });
}

std::optional<ui::WindowState> QtWindowLayer::windowState(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, std::optional<ui::WindowState>{},
                    [](const LayerWindow& found) { return found.state(); });
}

bool QtWindowLayer::moveTo(ui::WindowId window, const ui::Geometry& geometry) {
  return queue_.call([&] {
    LayerWindow* found = screen_->window(window);
    if (found == nullptr) return false;
    ui::Geometry wanted = geometry;
    // A window the user cannot resize keeps its size: only the position is passed on.
    if (!found->userResizable()) wanted.width = wanted.height = ui::kNotGiven;  // a fixed frame
    found->moveAsUser(wanted);
    return true;
  });
}

bool QtWindowLayer::setWindowState(ui::WindowId window, const ui::WindowState& state) {
  return withWindow(queue_, *screen_, window, false, [&](LayerWindow& found) {
    found.setState(state);
    return true;
  });
}

bool QtWindowLayer::close(ui::WindowId window) {
  return withWindow(queue_, *screen_, window, false, [](LayerWindow& found) {
    // The window only reports the close request to the program and stays until it is destroyed.
    found.pressCloseBox();
    return true;
  });
}

bool QtWindowLayer::fullWindowDrag() {
  return queue_.call([&] { return screen_->fullWindowDrag(); });
}

std::uint64_t QtWindowLayer::version() {
  return changes_.value();
}

bool QtWindowLayer::waitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) {
  // Waits outside the queue, so the display thread stays free to make the change being waited for.
  return changes_.waitPast(seen, timeout);
}

}  // namespace rt::qt
