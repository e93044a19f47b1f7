// The keyboard focus goes only to controls the keys can act on: selecting a
// picture gives it to the next control that can take it.

#include "ui/keyboard_focus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rt::ui::Control;
using rt::ui::ControlKind;

Control of(ControlKind kind) {
  return Control{.kind = kind};
}

struct FocusCase {
  const char* name;
  std::vector<Control> controls;
  int selected;
  int focused;
};

TEST(KeyboardFocus, GoesOnlyToControlsThatCanAct) {
  const auto button = of(ControlKind::Button), image = of(ControlKind::Image),
             list = of(ControlKind::List);
  const FocusCase cases[] = {
      {"a button takes it", {button, button}, 2, 2},
      {"a list takes it", {list}, 1, 1},
      {"a picture passes it to the button after it", {image, button}, 1, 2},
      {"past the last control it wraps round", {button, image, image}, 2, 1},
      {"a window of pictures only has none", {image, image}, 1, 0},
      {"a window without controls has none", {}, 1, 0},
      {"a number past the controls selects nothing", {button}, 2, 0},
      {"nor does zero", {button}, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::ui::focusTarget(c.controls, c.selected), c.focused) << c.name;
}

}  // namespace
