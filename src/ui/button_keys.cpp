/*
 * Maps a key to the 1-based number of the first button having it; 0 for none or an empty key.
 */
#include "ui/button_keys.h"

namespace rt::ui {

int buttonForKey(const std::vector<Control>& controls, std::string_view key) {
  if (key.empty()) return 0;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].kind == ControlKind::Button && controls[i].key == key)
      return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace rt::ui
