/*
 * Pairs each List control with the window's list sources by counting list controls in order.
 * listSlot repeats that count for one control, and listCount only counts.
 */
#include "ui/list_binding.h"

namespace rt::ui {

std::vector<ListBinding> listBindings(const std::vector<Control>& controls,
                                      const std::vector<const ListSource*>& lists) {
  std::vector<ListBinding> bindings;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::List) continue;
    const std::size_t slot = bindings.size();
    // With controls Button, List, Image, List, control 2 gets the first source and control 4 the
    // second. A list beyond the sources given gets none.
    bindings.push_back({static_cast<int>(i) + 1, slot < lists.size() ? lists[slot] : nullptr});
  }
  return bindings;
}

std::optional<std::size_t> listSlot(const std::vector<Control>& controls, int control) {
  std::size_t slot = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::List) continue;
    if (static_cast<int>(i) + 1 == control) return slot;
    ++slot;
  }
  return std::nullopt;
}

std::size_t listCount(const std::vector<Control>& controls) {
  return listBindings(controls, {}).size();
}

}  // namespace rt::ui
