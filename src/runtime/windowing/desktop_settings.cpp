/*
 * Answers gets and sets of the full-window drag setting: a session value in an atomic overrides
 * the one read from desktop.ini, and a set may also write the file and tell the window layer.
 */
#include "runtime/windowing/desktop_settings.h"

#include <atomic>

#include "runtime/files/profile.h"
#include "runtime/windowing/current_layer.h"
#include "ui/window_layer.h"

namespace rt {
namespace {

constexpr const char* kFile = "desktop.ini";
constexpr const char* kSection = "Desktop";
constexpr const char* kKey = "DragFullWindows";

// The value in force for this session; the file keeps it for later ones.
std::atomic<int> session{-1};

std::uint32_t stored() {
  // Only the exact text "0" reads as off; any other text, the "1" passed as default included,
  // reads as on.
  return readProfileString(kSection, kKey, "1", kFile) == "0" ? 0u : 1u;
}

std::uint32_t current() {
  const int value = session.load();
  // A negative value means nothing was set this session (applyDesktopSettings resets it to -1), so
  // each get reads the file again.
  return value < 0 ? stored() : static_cast<std::uint32_t>(value);
}

}  // namespace

bool systemParametersInfo(SystemParameter action, std::uint32_t number, std::uint32_t* value,
                          std::uint32_t flags) {
  if (action == SystemParameter::GetDragFullWindows) {
    if (value == nullptr) return false;
    *value = current();
    return true;
  }
  const std::uint32_t on = number != 0 ? 1u : 0u;
  session.store(static_cast<int>(on));
  if ((flags & kUpdateIniFile) != 0) writeProfileString(kSection, kKey, on ? "1" : "0", kFile);
  if ((flags & kSendChange) != 0) windowLayer().setFullWindowDrag(on != 0);
  return true;
}

void applyDesktopSettings() {
  session.store(-1);
  windowLayer().setFullWindowDrag(current() != 0);
}

}  // namespace rt
