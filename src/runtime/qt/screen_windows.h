#pragma once
// Everything the display thread shows for the program: its windows by id in
// opening order (the frame, child windows inside it, windows it owns), the
// message boxes on screen, the frame's window list and the full-window-drag
// setting. Every method runs on the display thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/qt/focus_tracker.h"
#include "ui/active_window.h"
#include "ui/automation.h"
#include "ui/box_table.h"
#include "ui/window_layer.h"
#include "ui/window_table.h"

namespace rt::qt {

class ChangeCounter;
class FrameWindow;
class LayerWindow;
class MessageBoxDialog;

class ScreenWindows {
 public:
  explicit ScreenWindows(ChangeCounter& changes);
  ~ScreenWindows();
  ScreenWindows(const ScreenWindows&) = delete;
  ScreenWindows& operator=(const ScreenWindows&) = delete;

  // 0 when a child window has no frame to open in.
  ui::WindowId open(const ui::WindowDefinition& definition, ui::WindowId parent,
                    ui::WindowEvents& events, const ui::WindowSources& sources);
  // Destroying a window destroys the windows it owns first.
  void destroy(ui::WindowId window);

  LayerWindow* window(ui::WindowId window) const;
  FrameWindow* frame() const;  // the newest frame open, if any
  std::vector<ui::WindowInfo> windows() const;

  ui::BoxId showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                           std::function<void(int)> answered);
  void cancelMessageBox(ui::BoxId box);
  std::optional<ui::MessageBoxInfo> messageBox() const;  // the newest
  bool answerMessageBox(int button);
  bool dismissMessageBox();  // true when the box went away

  // Once the display has gone: the placement of every window as its
  // widgets last held it, and the answers of the boxes on screen, taken off
  // the table without touching their dialogs (nothing can be shown or hidden
  // any more).
  std::map<ui::WindowId, ui::Placement> placements() const;
  std::vector<std::function<void(int)>> takeBoxAnswers();

  void refresh();  // lists, lanes and status zones whose sources changed
  void setFullWindowDrag(bool on);
  bool fullWindowDrag() const { return fullWindowDrag_; }

 private:
  struct Box {
    MessageBoxDialog* dialog = nullptr;  // deleted when answered
    std::function<void(int)> answered;
  };

  void answer(ui::BoxId box, int value);
  void releaseBoxesOf(ui::WindowId window);
  void updateWindowList(ui::WindowId frame);

  ChangeCounter& changes_;
  FocusTracker focus_;
  ui::ActiveWindow active_;
  ui::WindowTable<std::unique_ptr<LayerWindow>> windows_;
  ui::BoxTable<Box> boxes_;
  bool fullWindowDrag_ = true;
};

}  // namespace rt::qt
