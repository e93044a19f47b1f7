#pragma once
// The lanes control: one row per lane, its name at the left and its segments
// drawn in the colour and pattern of their style, scrolling when they do not
// fit (lane_canvas.h), and a legend below. Each lane and each legend entry is
// a widget of its own whose accessible name and description are what the
// source says, so a screen reader reads the lanes as text. The window layer
// asks it to look at its source again whenever it refreshes the window's
// lists; it draws changes at most kMaxRedrawsPerSecond times a second.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "runtime/qt/paced_show.h"
#include "ui/lane_source.h"

class QScrollArea;

namespace rt::qt {

class LaneCanvas;

inline constexpr int kMaxRedrawsPerSecond = 30;

class LanesControl final : public QWidget {
  Q_OBJECT

 public:
  // A null source shows no lanes and an empty legend.
  LanesControl(const ui::LaneSource* source, QWidget* parent);

  // The lanes as a screen reader reads them: names and descriptions.
  std::vector<ui::Lane> lanes() const;
  // How many times it took new lanes from its source and drew them.
  int redraws() const { return redraws_; }
  // Looks at the source: true when it changed, and the change is drawn now
  // or within a pacing interval.
  bool refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool showLatest();
  void layoutRows();

  const ui::LaneSource* source_;
  const std::vector<ui::LaneKey> legend_;  // the source's, read once
  std::uint64_t seen_ = 0;
  int redraws_ = 0;
  QScrollArea* scroll_;
  LaneCanvas* canvas_;
  std::vector<QWidget*> keys_;  // the legend's entries
  PacedShow paced_;             // last, so that it goes first: its timer shows the lanes
};

}  // namespace rt::qt
