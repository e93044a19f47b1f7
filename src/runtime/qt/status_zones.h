#pragma once
// The frame's status bar: zones from left to right, widths in dialog units
// of the status bar's own font; a zone given as -1 stretches over what the
// fixed zones leave. The first zone shows menu help, and otherwise the
// source's notice (with its description) or a resting text; the others, when the
// program gives a source, its live texts, each with a tooltip and an
// accessible description, changed at most kStatusShowsPerSecond times a
// second.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "runtime/qt/paced_show.h"
#include "runtime/qt/status_zone_label.h"
#include "ui/status_source.h"
#include "ui/window_definition.h"

class QStatusBar;

namespace rt::qt {

class StatusZones {
 public:
  // shown runs whenever a live text changed on screen.
  StatusZones(QStatusBar& bar, const ui::StatusBar& definition, ui::StatusSource* source,
              std::function<void()> shown);

  // The first zone: help (a menu entry's message) while it is not empty,
  // else the resting text. True when the text changed.
  bool showHelp(const QString& help);
  // What the first zone says without help when the source has no notice;
  // before the source's own resting text.
  void setResting(const ui::ZoneText& text);
  std::vector<std::string> texts() const;  // whole, as the program gave them
  std::vector<std::string> descriptions() const;

  // Samples the source when it changed, and shows its texts now or, when
  // the last ones went up less than a pacing interval ago, once it is over.
  void refresh();

 private:
  // True when a text changed on screen.
  bool showLatest();
  ui::ZoneText resting() const;
  // Shows text and description in zone; true when either changed.
  static bool show(StatusZoneLabel& zone, const ui::ZoneText& text);

  std::vector<StatusZoneLabel*> zones_;
  ui::StatusFeed feed_;
  bool helpShown_ = false;
  ui::ZoneText resting_;
  std::function<void()> shown_;
  PacedShow paced_;
};

}  // namespace rt::qt
