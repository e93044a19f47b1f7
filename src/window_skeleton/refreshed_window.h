#pragma once
// A procedure window that shows what it follows when it opens and again on
// every tick of its timer: the lesson's buffer, the challenges, the
// monitor's figures. Its show() does the showing.

#include "window_skeleton/procedure_window.h"

namespace lumo {

class RefreshedWindow : public ProcedureWindow {
 public:
  using ProcedureWindow::ProcedureWindow;

  Level init() override;
  Level takeWindowEvent() override;

 protected:
  virtual void show() = 0;
};

}  // namespace lumo
