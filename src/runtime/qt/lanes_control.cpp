#include "runtime/qt/lanes_control.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <array>

#include "runtime/qt/plain_text.h"
#include "ui/lane_styles.h"

namespace rt::qt {
namespace {

// A lane's name takes this share of the control's width; its segments the rest.
constexpr double kNameShare = 0.25;
// Space around a row's text and between legend entries, in pixels.
constexpr int kPadding = 2;
// The legend's swatches are this many text heights wide.
constexpr int kSwatchHeights = 2;

Qt::BrushStyle brushStyle(ui::LanePattern pattern) {
  switch (pattern) {
    case ui::LanePattern::Solid: return Qt::SolidPattern;
    case ui::LanePattern::Dense: return Qt::Dense4Pattern;
    case ui::LanePattern::Diagonal: return Qt::BDiagPattern;
    case ui::LanePattern::Cross: return Qt::DiagCrossPattern;
    case ui::LanePattern::Horizontal: return Qt::HorPattern;
  }
  return Qt::SolidPattern;
}

// A style's fill: the pattern in the style's colour on a pale ground of the
// same colour, so that both tell the style. Drawn once into a tile as wide
// as the patterns repeat, so that a segment costs one fill however often the
// lanes are drawn. Display thread only.
const QBrush& styledBrush(int style) {
  constexpr int kPatternPeriod = 8;
  static std::array<QBrush, ui::kLaneStyles> brushes;
  QBrush& brush = brushes[static_cast<std::size_t>(style % ui::kLaneStyles)];
  if (brush.style() == Qt::NoBrush) {
    const ui::LaneStyle s = ui::laneStyle(style);
    const QColor colour(s.colour.red, s.colour.green, s.colour.blue);
    QImage tile(kPatternPeriod, kPatternPeriod, QImage::Format_RGB32);
    tile.fill(colour.lighter(170));
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), QBrush(colour, brushStyle(s.pattern)));
    painter.end();
    brush.setTextureImage(tile);
  }
  return brush;
}

void paintStyled(QPainter& painter, const QRect& rect, int style) {
  painter.fillRect(rect, styledBrush(style));
}

class LaneRow final : public QWidget {
 public:
  explicit LaneRow(QWidget* parent) : QWidget(parent) {}
  // Each change told to a screen reader costs it a round trip: only what
  // changed is told, and only a lane that changed is drawn again.
  void display(const ui::Lane& lane) {
    if (lane == lane_) return;
    if (lane.name != lane_.name) {
      setAccessibleName(qtText(lane.name));
      name_.setText(qtText(lane.name));
    }
    if (lane.description != lane_.description) setAccessibleDescription(qtText(lane.description));
    lane_ = lane;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int nameWidth = static_cast<int>(width() * kNameShare);
    // A name is drawn where a row can hold it; with many lanes rows get
    // thinner than a line of text, and a screen reader still reads them.
    if (height() >= fontMetrics().ascent()) {
      painter.setClipRect(QRect(kPadding, 0, nameWidth - kPadding, height()));
      painter.drawStaticText(kPadding, (height() - fontMetrics().height()) / 2, name_);
      painter.setClipping(false);
    }
    const QRect strip(nameWidth, kPadding, width() - nameWidth - kPadding, height() - 2 * kPadding);
    painter.fillRect(strip, palette().base());
    for (const ui::LaneSegment& segment : lane_.segments) {
      const int left = strip.left() + static_cast<int>(segment.from * strip.width());
      const int right = strip.left() + static_cast<int>(segment.to * strip.width());
      if (right > left)
        paintStyled(painter, QRect(left, strip.top(), right - left, strip.height()), segment.style);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
  }

 private:
  ui::Lane lane_;
  QStaticText name_;  // laid out once, not at every redraw
};

class LegendEntry final : public QWidget {
 public:
  LegendEntry(const std::string& text, int style, QWidget* parent)
      : QWidget(parent), text_(qtText(text)), style_(style) {
    setAccessibleName(text_);
    setAccessibleDescription(qtText(std::string(ui::laneStyle(style).patternName)));
  }
  int naturalWidth() const {
    return fontMetrics().height() * kSwatchHeights + 3 * kPadding +
           fontMetrics().horizontalAdvance(text_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int swatch = fontMetrics().height() * kSwatchHeights;
    paintStyled(painter, QRect(kPadding, kPadding, swatch, height() - 2 * kPadding), style_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(swatch + 2 * kPadding, 0, width(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
  int style_;
};

}  // namespace

LanesControl::LanesControl(const ui::LaneSource* source, QWidget* parent)
    : QWidget(parent), source_(source) {
  if (source_ != nullptr) {
    const std::vector<std::string> legend = source_->legend();
    for (std::size_t i = 0; i < legend.size(); ++i)
      legend_.push_back(new LegendEntry(legend[i], static_cast<int>(i), this));
  }
  connect(&timer_, &QTimer::timeout, this, &LanesControl::poll);
  timer_.start(1000 / kMaxRedrawsPerSecond);
  poll();
}

void LanesControl::poll() {
  if (source_ == nullptr) return;
  const std::uint64_t changes = source_->changeCount();
  if (shown_ && changes == seen_) return;
  shown_ = true;
  seen_ = changes;
  ++redraws_;
  const std::shared_ptr<const std::vector<ui::Lane>> shown = source_->lanes();
  const std::vector<ui::Lane>& lanes = *shown;
  while (rows_.size() > lanes.size()) {
    delete rows_.back();
    rows_.pop_back();
  }
  while (rows_.size() < lanes.size()) {
    rows_.push_back(new LaneRow(this));
    rows_.back()->show();
  }
  for (std::size_t i = 0; i < lanes.size(); ++i) static_cast<LaneRow*>(rows_[i])->display(lanes[i]);
  layoutRows();
}

void LanesControl::resizeEvent(QResizeEvent*) {
  layoutRows();
}

void LanesControl::layoutRows() {
  const int rowHeight = fontMetrics().height() + 2 * kPadding;
  // The legend fills lines as wide as the control, at its bottom.
  std::vector<QRect> places;
  int x = 0, line = 0;
  for (QWidget* entry : legend_) {
    const int w = static_cast<LegendEntry*>(entry)->naturalWidth();
    if (x > 0 && x + w > width()) {
      ++line;
      x = 0;
    }
    places.emplace_back(x, line * rowHeight, w, rowHeight);
    x += w + kPadding;
  }
  const int legendTop = height() - (line + 1) * rowHeight;
  for (std::size_t i = 0; i < legend_.size(); ++i)
    legend_[i]->setGeometry(places[i].translated(0, legendTop));
  const int available = std::max(legendTop, 0);
  const int each =
      rows_.empty()
          ? rowHeight
          : std::min(2 * rowHeight, std::max(available / static_cast<int>(rows_.size()), 1));
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows_[i]->setGeometry(0, static_cast<int>(i) * each, width(), each);
}

std::vector<ui::Lane> LanesControl::lanes() const {
  std::vector<ui::Lane> read;
  for (const QWidget* row : rows_)
    read.push_back({stdText(row->accessibleName()), stdText(row->accessibleDescription()), {}});
  return read;
}

}  // namespace rt::qt
