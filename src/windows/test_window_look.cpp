/*
 * Builds the look the test windows share and two control helpers. testWindowLook fills a
 * WindowDefinition with its kind, caption and size, the 8-point font and the system-menu,
 * dialog-frame and grey-background attributes, and leaves the controls to the caller. testButton
 * and testList copy a ControlPlace into a Control of their kind; a button also gets a key and a
 * list a column format.
 */
#include "windows/test_window_look.h"

namespace lumo {

rt::ui::WindowDefinition testWindowLook(rt::ui::WindowKind kind, std::string caption, int width,
                                        int height) {
  rt::ui::WindowDefinition d;
  d.kind = kind;
  d.caption = std::move(caption);
  d.width = width;
  d.height = height;
  d.font = {"MS Sans Serif", 8, 400};
  d.attributes.systemMenu = true;
  d.attributes.dialogFrame = true;
  d.attributes.grayBackground = true;
  return d;
}

rt::ui::Control testButton(std::string label, std::string text, ControlPlace place,
                           std::string key) {
  return {.kind = rt::ui::ControlKind::Button,
          .label = std::move(label),
          .text = std::move(text),
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height,
          .key = std::move(key)};
}

rt::ui::Control testList(std::string label, std::string text, ControlPlace place,
                         std::string format) {
  return {.kind = rt::ui::ControlKind::List,
          .label = std::move(label),
          .text = std::move(text),
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height,
          .format = std::move(format)};
}

}  // namespace lumo
