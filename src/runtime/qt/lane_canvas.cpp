#include "runtime/qt/lane_canvas.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStaticText>

#include "runtime/basics/contract.h"
#include "runtime/qt/plain_text.h"

namespace rt::qt {
namespace {

// A lane's name takes this share of the row's width; its segments the rest.
constexpr double kNameShare = 0.25;
// A marked lane is framed in a colour no thread state is drawn in.
constexpr QRgb kMarkedFrame = 0x6a1b9a;
constexpr int kMarkedFrameWidth = 2;

class LaneRow final : public QWidget {
 public:
  explicit LaneRow(QWidget* parent) : QWidget(parent) {}

  // Each change told to a screen reader costs it a round trip: only what
  // changed is told. True when the lane changed.
  bool setLane(const ui::Lane& lane) {
    if (lane == lane_) return false;
    if (lane.name != lane_.name) {
      setAccessibleName(qtText(lane.name));
      name_.setText(qtText(lane.name));
    }
    if (lane.description != lane_.description) setAccessibleDescription(qtText(lane.description));
    lane_ = lane;
    return true;
  }

  // Draws the lane where the row stands, with the canvas's painter: one
  // painter for all the rows costs far less than one each.
  void paint(QPainter& painter, const LaneBrushes& brushes) const {
    painter.save();
    painter.translate(pos());
    const int nameWidth = static_cast<int>(width() * kNameShare);
    painter.setClipRect(QRect(kLanePadding, 0, nameWidth - kLanePadding, height()));
    painter.drawStaticText(kLanePadding, (height() - fontMetrics().height()) / 2, name_);
    painter.setClipping(false);
    const QRect strip(nameWidth, kLanePadding, width() - nameWidth - kLanePadding,
                      height() - 2 * kLanePadding);
    painter.fillRect(strip, palette().base());
    for (const ui::LaneSegment& segment : lane_.segments) {
      const int left = strip.left() + static_cast<int>(segment.from * strip.width());
      const int right = strip.left() + static_cast<int>(segment.to * strip.width());
      expects(segment.style >= 0 && static_cast<std::size_t>(segment.style) < brushes.size(),
              "LaneCanvas: a segment's style is one of its source's legend");
      if (right > left)
        painter.fillRect(QRect(left, strip.top(), right - left, strip.height()),
                         brushes[static_cast<std::size_t>(segment.style)]);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    if (lane_.marked) {
      painter.setPen(QPen(QColor(kMarkedFrame), kMarkedFrameWidth));
      painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    painter.restore();
  }

  // What a reader of the window is told of the lane: its name, its
  // description and whether it is marked.
  ui::Lane told() const {
    return {stdText(accessibleName()), stdText(accessibleDescription()), {}, lane_.marked};
  }

 protected:
  // The row itself draws nothing: the canvas draws it (paint above).
  void paintEvent(QPaintEvent*) override {}

 private:
  ui::Lane lane_;
  QStaticText name_;  // laid out once, not at every redraw
};

}  // namespace

LaneCanvas::LaneCanvas(LaneBrushes brushes, QWidget* parent)
    : QWidget(parent), brushes_(std::move(brushes)) {}

void LaneCanvas::setLanes(const std::vector<ui::Lane>& lanes) {
  const bool recounted = rows_.size() != lanes.size();
  while (rows_.size() > lanes.size()) {
    delete rows_.back();
    rows_.pop_back();
  }
  while (rows_.size() < lanes.size()) {
    rows_.push_back(new LaneRow(this));
    rows_.back()->show();
  }
  bool changed = recounted;
  for (std::size_t i = 0; i < lanes.size(); ++i)
    changed = static_cast<LaneRow*>(rows_[i])->setLane(lanes[i]) || changed;
  if (recounted) placeRows();
  if (changed) update();
}

void LaneCanvas::setRowHeight(int height) {
  if (height == rowHeight_) return;
  rowHeight_ = height;
  placeRows();
}

void LaneCanvas::placeRows() {
  setMinimumHeight(static_cast<int>(rows_.size()) * rowHeight_);
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows_[i]->setGeometry(0, static_cast<int>(i) * rowHeight_, width(), rowHeight_);
}

void LaneCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (const QWidget* row : rows_)
    if (event->rect().intersects(row->geometry()))
      static_cast<const LaneRow*>(row)->paint(painter, brushes_);
}

void LaneCanvas::resizeEvent(QResizeEvent*) {
  placeRows();
}

std::vector<ui::Lane> LaneCanvas::lanes() const {
  std::vector<ui::Lane> read;
  for (const QWidget* row : rows_) read.push_back(static_cast<const LaneRow*>(row)->told());
  return read;
}

}  // namespace rt::qt
