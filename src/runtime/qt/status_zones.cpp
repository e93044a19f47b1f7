/*
 * Builds the status bar's zones from the definition and keeps them showing: the first takes help,
 * else a notice or resting text, and the rest take the feed's live texts. Every update goes
 * through show, which touches a zone only when its text or description differ, so callers learn
 * whether anything changed.
 */
#include "runtime/qt/status_zones.h"

#include <QStatusBar>
#include <chrono>

#include "runtime/qt/dialog_units.h"
#include "runtime/qt/plain_text.h"

namespace rt::qt {
namespace {

// One second divided evenly by kStatusShowsPerSecond, in the pacer's clock ticks.
constexpr auto kPacingInterval =
    std::chrono::duration_cast<ui::ShowPacer::Clock::duration>(std::chrono::seconds(1)) /
    ui::kStatusShowsPerSecond;

}  // namespace

StatusZones::StatusZones(QStatusBar& bar, const ui::StatusBar& definition, ui::StatusSource* source,
                         std::function<void()> shown)
    : feed_(source),
      shown_(std::move(shown)),
      paced_(kPacingInterval, [this] { return showLatest(); }) {
  const QFont font = windowFont(definition.font);
  bar.setFont(font);
  // The frame is resized by its border; a grip would take the help zone's room.
  bar.setSizeGripEnabled(false);
  const DialogUnits units(font);
  for (const int width : definition.zones) {
    auto* zone = new StatusZoneLabel(&bar);
    // A screen reader reads the zone's text as its name, as it is shown.
    zone->setObjectName(QStringLiteral("status-zone-%1").arg(zones_.size() + 1));
    if (width == ui::kStretchingZone) {
      zone->setMinimumWidth(units.toPixelsX(1));
      bar.addWidget(zone, 1);
    } else {
      zone->setFixedWidth(units.toPixelsX(width));
      bar.addWidget(zone, 0);
    }
    zones_.push_back(zone);
  }
  // With a live source, marks a change so its first texts are shown without waiting for a refresh.
  if (feed_.live()) paced_.changed();
}

bool StatusZones::showHelp(const QString& help) {
  // Remembered even with no zones, so showLatest knows whether the first zone is help's.
  helpShown_ = !help.isEmpty();
  if (zones_.empty()) return false;
  return show(*zones_.front(), helpShown_ ? ui::ZoneText{stdText(help), {}} : resting());
}

bool StatusZones::show(StatusZoneLabel& zone, const ui::ZoneText& shown) {
  const QString text = qtText(shown.text), description = qtText(shown.description);
  if (zone.wholeText() == text && zone.toolTip() == description) return false;
  zone.setWholeText(text);
  zone.setToolTip(description);
  zone.setAccessibleDescription(description);
  return true;
}

void StatusZones::setResting(const ui::ZoneText& text) {
  resting_ = text;
  // While help is up, the new resting text waits until help clears.
  if (!helpShown_) showHelp({});
}

ui::ZoneText StatusZones::resting() const {
  ui::ZoneText notice = feed_.notice();
  if (!notice.text.empty()) return notice;
  // The source's notice comes first, then the text set here, then the source's own resting text.
  return resting_.text.empty() ? feed_.resting() : resting_;
}

std::vector<std::string> StatusZones::texts() const {
  std::vector<std::string> result;
  for (const StatusZoneLabel* zone : zones_) result.push_back(stdText(zone->wholeText()));
  return result;
}

std::vector<std::string> StatusZones::descriptions() const {
  std::vector<std::string> result;
  for (const StatusZoneLabel* zone : zones_) result.push_back(stdText(zone->toolTip()));
  return result;
}

void StatusZones::refresh() {
  if (feed_.sampleIfChanged()) paced_.changed();
}

bool StatusZones::showLatest() {
  const std::vector<ui::ZoneText> live = feed_.texts();
  bool any = !helpShown_ && showHelp({});
  // Live text i goes to zone i+1; texts or zones past the shorter count are left as they are.
  for (std::size_t i = 0; i < live.size() && i + 1 < zones_.size(); ++i)
    any = show(*zones_[i + 1], live[i]) || any;
  if (any) shown_();
  return any;
}

}  // namespace rt::qt
