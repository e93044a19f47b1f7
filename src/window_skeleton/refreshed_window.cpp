/*
 * Calls show once init goes on and again on each timer event, in both cases after the base hook
 * has run.
 */
#include "window_skeleton/refreshed_window.h"

#include "ui/events.h"

namespace lumo {

Level RefreshedWindow::init() {
  const Level level = ProcedureWindow::init();
  if (level == kLevelGoOn) show();
  return level;
}

Level RefreshedWindow::takeWindowEvent() {
  const Level level = ProcedureWindow::takeWindowEvent();
  if (rt::currentEvent() == rt::ui::kEventTimer) show();
  return level;
}

}  // namespace lumo
