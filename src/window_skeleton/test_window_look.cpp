/*
 * Builds the definitions that every test window and its buttons and lists start from.
 * placedControl fills the fields a button and a list share, and each maker then adds its own
 * field.
 */
#include "window_skeleton/test_window_look.h"

namespace lumo {

rt::ui::WindowDefinition testWindowLook(rt::ui::WindowKind kind, std::string caption, int width,
                                        int height) {
  rt::ui::WindowDefinition d;
  d.kind = kind;
  d.caption = std::move(caption);
  d.width = width;
  d.height = height;
  // Font name, size 8 and weight 400; the window's controls are placed in dialog units of this
  // font.
  d.font = {"MS Sans Serif", 8, 400};
  d.attributes.systemMenu = true;
  d.attributes.dialogFrame = true;
  d.attributes.grayBackground = true;
  return d;
}

namespace {

rt::ui::Control placedControl(rt::ui::ControlKind kind, std::string label, std::string text,
                              ControlPlace place) {
  // Designated initializers in the order of the Control fields; every field left out keeps its
  // default.
  return {.kind = kind,
          .label = std::move(label),
          .text = std::move(text),
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height};
}

}  // namespace

rt::ui::Control testButton(std::string label, std::string text, ControlPlace place,
                           std::string key) {
  rt::ui::Control button =
      placedControl(rt::ui::ControlKind::Button, std::move(label), std::move(text), place);
  button.key = std::move(key);
  return button;
}

rt::ui::Control testList(std::string label, std::string text, ControlPlace place,
                         std::string format) {
  rt::ui::Control list =
      placedControl(rt::ui::ControlKind::List, std::move(label), std::move(text), place);
  list.format = std::move(format);
  return list;
}

}  // namespace lumo
