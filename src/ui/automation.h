#pragma once
// Drives the user interface as a user would: list windows, press controls,
// choose menu entries, read and answer message boxes, read lists, move and
// close windows. Both backends offer it, so a scenario test is written once.
// Every call is thread-safe; call it from a thread that is neither the
// display thread nor a program thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/list_feed.h"
#include "ui/message_box.h"
#include "ui/placement.h"
#include "ui/window_definition.h"
#include "ui/window_layer.h"

namespace rt::ui {

struct WindowInfo {
  WindowId id = 0;
  WindowKind kind = WindowKind::Child;
  std::string caption;
};

struct ControlInfo {
  ControlKind kind = ControlKind::Button;
  std::string text;         // what the user reads; also the accessible name
  Geometry geometry;        // dialog units
  bool hasPicture = false;  // image: a picture was found and is shown
  bool checked = false;     // check button: checked now
};

struct MessageBoxInfo {
  BoxId id = 0;
  std::string text;                // as given, "|" included
  std::vector<std::string> lines;  // as shown
  std::string caption;
  bool hasIcon = false;
  std::vector<int> buttons;  // values, in the order shown
  int defaultButton = 0;     // drawn as default and holding the focus
  bool onTop = false;
  WindowId parent = 0;  // modal to this window, 0 when to none
};

class Automation {
 public:
  virtual ~Automation() = default;

  // The open windows their threads have shown, as a user sees them (a window
  // takes its saved placement before it shows), in opening order.
  virtual std::vector<WindowInfo> windows() = 0;
  virtual std::vector<ControlInfo> controls(WindowId window) = 0;
  virtual bool press(WindowId window, int control) = 0;  // false: no such button
  // Types key (button_keys.h) into the window, where the focus is; false
  // when no button of the window has that key.
  virtual bool pressKey(WindowId window, const std::string& key) = 0;
  virtual bool chooseMenu(int number) = 0;  // an entry of the frame's menus
  virtual std::vector<std::string> menuTitles() = 0;
  virtual std::vector<std::string> menuEntries(int menuIndex) = 0;  // texts, "" for separators
  virtual std::vector<std::string> windowList() = 0;   // titles listed in the window list
  virtual std::vector<std::string> statusZones() = 0;  // the status bar's texts
  // The status bar's tooltips, which are also the zones' accessible descriptions.
  virtual std::vector<std::string> statusDescriptions() = 0;
  virtual bool highlightMenu(int number) = 0;          // as hovering: shows its message
  virtual std::vector<std::string> openDialogs() = 0;  // "help", "print setup"

  virtual std::optional<MessageBoxInfo> messageBox() = 0;  // the newest box on screen
  virtual bool answer(int button) = 0;                     // press a button of that box
  virtual bool dismissMessageBox() = 0;  // Escape / close command: true if it closed

  virtual std::vector<ListLine> markedLines(WindowId window, int control) = 0;
  std::vector<std::vector<std::string>> listLines(WindowId window, int control);  // texts only
  virtual std::vector<std::string> listHeaders(WindowId window, int control) = 0;
  virtual bool selectListLine(WindowId window, int control, int line) = 0;
  virtual int selectedListLine(WindowId window, int control) = 0;  // 1-based; 0: none
  // Selects a line and chooses it, as Return does; false when there is no
  // such line or the list's lines cannot be chosen.
  virtual bool chooseListLine(WindowId window, int control, int line) = 0;
  virtual int listRedraws(WindowId window, int control) = 0;
  virtual std::string clipboard() = 0;
  // The lanes of the window's lanes control as a screen reader reads them:
  // each lane's name and description.
  virtual std::vector<Lane> readLanes(WindowId window) = 0;

  // Named apart from WindowLayer's calls so that one class can offer both.
  virtual std::optional<Geometry> windowGeometry(WindowId window) = 0;
  virtual std::optional<WindowState> windowState(WindowId window) = 0;
  // The window's outer rectangle, decorations included, in its own dialog
  // units and in the coordinates of its geometry. In memory, where windows
  // have no decorations, the same as its geometry.
  virtual std::optional<Geometry> windowFrame(WindowId window) = 0;
  virtual bool moveTo(WindowId window, const Geometry& geometry) = 0;  // as the user would
  virtual bool setWindowState(WindowId window, const WindowState& state) = 0;
  virtual bool close(WindowId window) = 0;  // the close box
  virtual bool fullWindowDrag() = 0;

  // Grows with every change the user could see; waitForChange returns when
  // it has moved past seen, or false after timeout.
  virtual std::uint64_t version() = 0;
  virtual bool waitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) = 0;
};

// Waits until condition() holds, re-checking after every change; false when
// timeout passed first.
bool waitUntil(Automation& automation, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace rt::ui
