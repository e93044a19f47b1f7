#pragma once
// A message box as the program asks for it: text ("|" starts a new line),
// caption, icon, button set, default button and style.

#include <string>
#include <vector>

namespace rt::ui {

// The button set is a bit set; buttons are shown in this order.
enum Button : int {
  kOk = 1,
  kYes = 2,
  kNo = 4,
  kAbort = 8,
  kRetry = 16,
  kIgnore = 32,
  kCancel = 64,
  kHelp = 128,
};
inline constexpr int kAllButtons = 255;

// The button's text, mnemonic included ("&Yes"); empty for a value that is
// not a single button.
const char* buttonText(int button);

enum class Icon { None, Stop, File };

// The box's style: kStyleOnTop keeps it above all other windows.
inline constexpr int kStyleNormal = 0;
inline constexpr int kStyleOnTop = 1;

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  std::string iconFile;   // Icon::File: a file name, relative to the current directory
  int buttons = kOk;      // a set without any known button shows "OK"
  int defaultButton = 0;  // 0 or not in the set: the first button shown
  int style = kStyleNormal;
};

// The box's lines: every "|" starts a new one, so "a|" has an empty second
// line and an empty text one empty line.
std::vector<std::string> boxLines(const std::string& text);

// The set actually shown and the default button among them.
int shownButtons(const MessageBoxRequest& request);
int effectiveDefault(const MessageBoxRequest& request);
// The buttons shown, as single values, in the order they stand on screen.
std::vector<int> buttonRow(const MessageBoxRequest& request);
// A single known button's value (not a set, not 0).
bool isSingleButton(int value);

// What the user is told is the default button: the default one, but only
// while it holds the focus (0 when the focus is on another button).
int reportedDefault(int defaultButton, int focusedButton);

bool staysOnTop(const MessageBoxRequest& request);

// Whether the box shows an icon: the stop icon always; a file's icon only
// when the file holds an icon group with an image in it, so a missing,
// empty or damaged file shows none.
bool showsIcon(const MessageBoxRequest& request);

}  // namespace rt::ui
