#pragma once
// A window described as plain data: what kind of window it is, its caption,
// size in dialog units, font, attributes, controls and, for the frame, its
// menus and status bar. Procedures keep one of these each; the window layer
// turns it into a real window.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/placement.h"

namespace rt::ui {

enum class WindowKind { Frame, Child, Owned };

struct Font {
  std::string face;  // "MS Sans Serif", "System", "Helv": the desktop's sans-serif
  int points = 8;
  int weight = 400;
};

// A window timer's interval is given in hundredths of a second.
using TimerInterval = std::chrono::duration<int, std::centi>;

struct Attributes {
  bool systemMenu = false;
  bool maximizeBox = false;
  bool minimizeBox = false;
  bool resizable = false;
  bool dialogFrame = false;
  bool grayBackground = false;
  bool immediate = false;
  int timer = 0;  // TimerInterval units between timer events; 0 = none
};

// Check: a check button, whose every click sends the window an accepted
// event; the window keeps what it means.
enum class ControlKind { Button, Image, List, Lanes, Check };

struct Control {
  ControlKind kind = ControlKind::Button;
  std::string label;  // "?BUTTON1": names the control in the definition only
  std::string text;   // button text, or the image's resource file name
  int x = kNotGiven, y = kNotGiven, width = kNotGiven, height = kNotGiven;
  std::string format;  // list column format
  std::string key;     // a button's own key (button_keys.h); "" for none
  // A list whose lines can be chosen: Return or a double click on a line,
  // or this entry of its context menu ("Explicar fila"), sends the window
  // an accepted event for the list with the line. "" for lists without.
  std::string chooseEntry;
  bool checked = false;  // a check button's state when it opens
};

// Standard actions carried out by the window layer itself.
enum class StandardAction : int {
  None = 0,
  WindowList = 1,
  Tile = 2,
  Cascade = 3,
  ArrangeIcons = 4,
  HelpContents = 5,
  HelpOnHelp = 6,
  HelpSearch = 7,
  Cut = 10,
  Copy = 11,
  Paste = 12,
  Close = 15,
  PrintSetup = 16,
};

struct MenuEntry {
  std::string text;  // "" for a separator line
  std::string label;
  int number = 0;
  std::string message;  // shown in the status bar's first zone when highlighted
  StandardAction action = StandardAction::None;
  bool separator() const { return text.empty(); }
};

struct Menu {
  std::string text;
  std::string label;
  int number = 0;
  std::string message;
  StandardAction action = StandardAction::None;  // WindowList: lists the child windows
  std::vector<MenuEntry> entries;
};

// A status-bar zone of this width takes the room the others leave.
inline constexpr int kStretchingZone = -1;

struct StatusBar {
  std::vector<int> zones;  // widths in dialog units of the status-bar font, or kStretchingZone
  Font font;
};

// Positions and sizes are dialog units of the window's font; kNotGiven
// leaves the placement to the system or gives a natural size.
struct WindowDefinition {
  WindowKind kind = WindowKind::Child;
  std::string caption;
  int x = kNotGiven, y = kNotGiven;
  int width = kNotGiven, height = kNotGiven;  // client area
  Font font;
  Attributes attributes;
  std::vector<Control> controls;  // numbered 1, 2, 3, ... in this order
  std::vector<Menu> menus;        // frame only
  std::optional<StatusBar> statusBar;
};

}  // namespace rt::ui
