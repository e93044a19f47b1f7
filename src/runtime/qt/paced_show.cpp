/*
 * Pairs a ui::ShowPacer with a single-shot QTimer: changed either shows at once or starts the
 * timer for the rest of the wait. Each show that changed the screen is recorded with the pacer,
 * and the next wait counts from it.
 */
#include "runtime/qt/paced_show.h"

namespace rt::qt {

PacedShow::PacedShow(ui::ShowPacer::Clock::duration interval, std::function<bool()> show)
    : pacer_(interval), show_(std::move(show)) {
  later_.setSingleShot(true);
  QObject::connect(&later_, &QTimer::timeout, [this] { showNow(); });
}

void PacedShow::changed() {
  if (later_.isActive()) return;  // the timer shows the latest when it fires
  const auto wait = pacer_.wait(ui::ShowPacer::Clock::now());
  if (wait == ui::ShowPacer::Clock::duration::zero())
    showNow();
  else
    later_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void PacedShow::showNow() {
  if (show_()) pacer_.shown(ui::ShowPacer::Clock::now());
}

}  // namespace rt::qt
