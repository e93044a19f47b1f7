#pragma once
// Shows changes on screen at most once per interval (ui/show_pacer.h): a
// change that comes sooner waits on a timer for the rest of the interval and
// is then shown with whatever came meanwhile. The status bar's texts and the
// lanes go up through it.

#include <QTimer>
#include <functional>

#include "ui/show_pacer.h"

namespace rt::qt {

class PacedShow {
 public:
  // show puts the latest up; it returns false when nothing on screen changed.
  PacedShow(ui::ShowPacer::Clock::duration interval, std::function<bool()> show);

  // Something changed: shown now, or when the interval is over.
  void changed();

 private:
  void showNow();

  ui::ShowPacer pacer_;
  std::function<bool()> show_;
  QTimer later_;
};

}  // namespace rt::qt
