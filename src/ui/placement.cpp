/*
 * Derives the state a window shows, and lays a wanted geometry over the current one field by
 * field.
 */
#include "ui/placement.h"

namespace rt::ui {
namespace {

int either(int now, int wanted) {
  return wanted == kNotGiven ? now : wanted;
}

}  // namespace

WindowState shownState(const WindowState& state) {
  // Minimised and maximised together gives {false, true}.
  return {state.maximized && !state.minimized, state.minimized};
}

Geometry merged(const Geometry& now, const Geometry& wanted) {
  // positionKnown always comes from now.
  return {either(now.x, wanted.x), either(now.y, wanted.y), either(now.width, wanted.width),
          either(now.height, wanted.height), now.positionKnown};
}

}  // namespace rt::ui
