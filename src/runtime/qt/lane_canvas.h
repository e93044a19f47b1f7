#pragma once
// The lanes themselves, inside the lanes control's scroll area: one row per
// lane, each at least a line of text high, so that many lanes scroll rather
// than shrink out of sight. Each row is a widget of its own whose accessible
// name and description are the lane's, so a screen reader reads the lanes as
// text and finds each where it stands; the canvas draws all the rows in one
// pass, and only those in view.

#include <QWidget>
#include <vector>

#include "runtime/qt/lane_painting.h"
#include "ui/lane_source.h"

namespace rt::qt {

class LaneCanvas final : public QWidget {
 public:
  // Segments of style n are filled with brushes[n].
  LaneCanvas(LaneBrushes brushes, QWidget* parent);

  // Shows these lanes, a row each; draws the canvas again if any changed.
  void setLanes(const std::vector<ui::Lane>& lanes);
  // The rows' height, in pixels: the canvas is as high as its rows.
  void setRowHeight(int height);
  // The lanes as a screen reader reads them: names and descriptions.
  std::vector<ui::Lane> lanes() const;
  int rows() const { return static_cast<int>(rows_.size()); }
  // The fills it was given, for the legend to show the same.
  const LaneBrushes& brushes() const { return brushes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeRows();

  LaneBrushes brushes_;
  std::vector<QWidget*> rows_;
  int rowHeight_ = 1;
};

}  // namespace rt::qt
