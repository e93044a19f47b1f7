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

}  // namespace lumo
