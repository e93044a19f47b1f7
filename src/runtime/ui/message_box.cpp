/*
 * Works out what a message box shows from the request: button texts, lines split at bars, the
 * shown button set and its default.
 */
#include "runtime/ui/message_box.h"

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
  // wanted & (wanted - 1) is zero only for a single bit, so a combined value such as 6 falls
  // through to the first button.
  if (wanted != 0 && (wanted & (wanted - 1)) == 0 && (set & wanted) != 0) return wanted;
  // set & -set keeps the lowest bit: for Yes|No (6) it gives Yes (2), the first button shown.
  return set & -set;
}

}  // namespace rt::ui
