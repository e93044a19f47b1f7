/*
 * Lays out the lanes control: a scroll area holding the lane canvas above a legend that wraps into
 * lines at the bottom. The constructor reads the legend once and gives the canvas a brush per key.
 * refresh compares the source's change count and hands a change to the pacer, which calls
 * showLatest at most kMaxRedrawsPerSecond times a second. layoutRows places the legend first, then
 * gives the scroll area what remains and sizes the rows from it.
 */
#include "runtime/qt/lanes_control.h"

#include <QPainter>
#include <QScrollArea>
#include <algorithm>

#include "runtime/qt/lane_canvas.h"
#include "runtime/qt/lane_painting.h"
#include "runtime/qt/plain_text.h"

namespace rt::qt {
namespace {

// The legend's swatches are this many text heights wide.
constexpr int kSwatchHeights = 2;
// With few lanes, rows grow up to this many lines of text to fill the space.
constexpr int kMostLinesARow = 2;

class LegendEntry final : public QWidget {
 public:
  LegendEntry(const ui::LaneKey& key, QBrush brush, QWidget* parent)
      : QWidget(parent), text_(qtText(key.text)), brush_(std::move(brush)) {
    setAccessibleName(text_);
    setAccessibleDescription(qtText(std::string(key.style.patternName)));
  }
  int naturalWidth() const {
    // The swatch, the text and three paddings: before the swatch, between swatch and text, and
    // after the text.
    return fontMetrics().height() * kSwatchHeights + 3 * kLanePadding +
           fontMetrics().horizontalAdvance(text_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int swatch = fontMetrics().height() * kSwatchHeights;
    painter.fillRect(QRect(kLanePadding, kLanePadding, swatch, height() - 2 * kLanePadding),
                     brush_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(swatch + 2 * kLanePadding, 0, width(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
  QBrush brush_;
};

}  // namespace

LanesControl::LanesControl(const ui::LaneSource* source, QWidget* parent)
    : QWidget(parent),
      source_(source),
      legend_(source != nullptr ? source->legend() : std::vector<ui::LaneKey>{}),
      scroll_(new QScrollArea(this)),
      canvas_(new LaneCanvas(legendBrushes(legend_), scroll_)),
      paced_(std::chrono::duration_cast<ui::ShowPacer::Clock::duration>(std::chrono::seconds(1)) /
                 kMaxRedrawsPerSecond,
             [this] { return showLatest(); }) {
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(canvas_);
  if (source_ != nullptr) {
    for (std::size_t style = 0; style < legend_.size(); ++style)
      keys_.push_back(new LegendEntry(legend_[style], canvas_->brushes()[style], this));
    // The count now is taken as seen, so refresh reports nothing until the source changes again.
    seen_ = source_->changeCount();
    showLatest();
  }
}

bool LanesControl::refresh() {
  if (source_ == nullptr) return false;
  const std::uint64_t changes = source_->changeCount();
  // With the count stored, a later refresh at the same count returns false.
  if (changes == seen_) return false;
  seen_ = changes;
  paced_.changed();
  return true;
}

bool LanesControl::showLatest() {
  ++redraws_;
  const int rows = canvas_->rows();
  // Reached only with a source: from the constructor under its check, and through the pacer, which
  // only refresh feeds after its own check.
  canvas_->setLanes(*source_->lanes());
  // A new row count changes the height each row can have, so the rows are laid out again.
  if (canvas_->rows() != rows) layoutRows();
  return true;
}

void LanesControl::resizeEvent(QResizeEvent*) {
  layoutRows();
}

void LanesControl::layoutRows() {
  const int lineHeight = fontMetrics().height() + 2 * kLanePadding;
  // The legend fills lines as wide as the control, at its bottom.
  std::vector<QRect> places;
  int x = 0, line = 0;
  for (QWidget* entry : keys_) {
    const int w = static_cast<LegendEntry*>(entry)->naturalWidth();
    // An entry starts a new line when it would pass the right edge, unless it is first on its
    // line, so an entry wider than the control gets a line of its own.
    if (x > 0 && x + w > width()) {
      ++line;
      x = 0;
    }
    places.emplace_back(x, line * lineHeight, w, lineHeight);
    x += w + kLanePadding;
  }
  // The legend sits at the bottom; a control shorter than the legend gives legendTop 0 and the
  // scroll area no height.
  const int legendTop = std::max(height() - (line + 1) * lineHeight, 0);
  for (std::size_t i = 0; i < keys_.size(); ++i)
    keys_[i]->setGeometry(places[i].translated(0, legendTop));
  scroll_->setGeometry(0, 0, width(), legendTop);
  // Rows fill the space when they can, a line of text high at least.
  const int rows = std::max(canvas_->rows(), 1);
  // With 20-pixel lines: 300 pixels for 5 rows gives 60, clamped to 40; for 100 rows it gives 3,
  // raised to 20, so the canvas grows and scrolls.
  canvas_->setRowHeight(std::clamp(legendTop / rows, lineHeight, kMostLinesARow * lineHeight));
}

std::vector<ui::Lane> LanesControl::lanes() const {
  return canvas_->lanes();
}

}  // namespace rt::qt
