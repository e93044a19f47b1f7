/*
 * Works out what a message box shows from its request: the lines split at '|', the buttons as a
 * bit set masked to the eight known ones, the default among them, and whether an icon appears. The
 * stop icon needs no file, while a file icon is read and checked every time showsIcon is asked.
 */
#include "ui/message_box.h"

#include "ui/icon_file.h"

namespace rt::ui {

const char* buttonText(int button) {
  switch (button) {
    case kOk: return "OK";
    case kYes: return "&Yes";
    case kNo: return "&No";
    case kAbort: return "&Abort";
    case kRetry: return "&Retry";
    case kIgnore: return "&Ignore";
    case kCancel: return "Cancel";
    case kHelp: return "&Help";
    default: return "";
  }
}

std::vector<std::string> boxLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  // "a|b|" gives "a", "b" and an empty last line, because the text after the final bar is always
  // added.
  for (auto bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    lines.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

int shownButtons(const MessageBoxRequest& request) {
  const int set = request.buttons & kAllButtons;
  return set == 0 ? kOk : set;
}

int effectiveDefault(const MessageBoxRequest& request) {
  const int set = shownButtons(request);
  const int wanted = request.defaultButton;
  if (isSingleButton(wanted) && (set & wanted) != 0) return wanted;
  // set & -set keeps the lowest bit, which is the first button shown. For Yes and No (6) with no
  // usable default, this gives Yes (2).
  return set & -set;
}

std::vector<int> buttonRow(const MessageBoxRequest& request) {
  const int set = shownButtons(request);
  std::vector<int> row;
  for (int button = kOk; button <= kHelp; button <<= 1)
    if ((set & button) != 0) row.push_back(button);
  return row;
}

bool isSingleButton(int value) {
  // A single bit shares no bit with the value one below it: 8 & 7 is 0, but 12 & 11 is 8.
  return value > 0 && value <= kHelp && (value & (value - 1)) == 0;
}

int reportedDefault(int defaultButton, int focusedButton) {
  return defaultButton == focusedButton ? defaultButton : 0;
}

bool staysOnTop(const MessageBoxRequest& request) {
  return request.style == kStyleOnTop;
}

bool showsIcon(const MessageBoxRequest& request) {
  switch (request.icon) {
    case Icon::None: return false;
    case Icon::Stop: return true;
    case Icon::File: return readIconFile(request.iconFile).has_value();
  }
  return false;
}

}  // namespace rt::ui
