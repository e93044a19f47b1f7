#pragma once
// Which source each list control of a window reads: a window hands its list
// sources over in the order of its list controls, so the i-th source belongs
// to the i-th control of kind List. The program binds them and both window
// layers read them through these, so all three count alike.

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/list_source.h"
#include "ui/window_definition.h"

namespace rt::ui {

struct ListBinding {
  int control = 0;                     // the list control's number (1-based)
  const ListSource* source = nullptr;  // none when the window gave none
};

// Every list control among controls, in order, with its source from lists.
std::vector<ListBinding> listBindings(const std::vector<Control>& controls,
                                      const std::vector<const ListSource*>& lists);

// Where control number control's source stands in the window's list
// sources; nothing when that control is not a list.
std::optional<std::size_t> listSlot(const std::vector<Control>& controls, int control);

// How many of controls are lists: the length of the window's list sources.
std::size_t listCount(const std::vector<Control>& controls);

}  // namespace rt::ui
