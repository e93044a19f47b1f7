/*
 * Paints list cells in two passes. First the style draws the item's background, selection and
 * focus, with the text cleared. Then the delegate draws the text itself, following the column's
 * alignment and indent, the line's tone colours, eliding and an optional right border.
 */
#include "runtime/qt/column_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "runtime/qt/list_model.h"
#include "runtime/qt/text_placement.h"
#include "ui/line_tones.h"

namespace rt::qt {
namespace {

QColor qtColour(ui::Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

ui::Rgb rgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

ColumnDelegate::ColumnDelegate(const ListModel& model, const DialogUnits& units, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), units_(units) {}

void ColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  QString text = cell.text;
  // The text is taken out so the style does not draw it; it is drawn below with the column's
  // placement instead.
  cell.text.clear();
  // A marked line is drawn in its tone's colours, unless selected: then the
  // selection's colours show which line it is.
  const bool selected = (cell.state & QStyle::State_Selected) != 0;
  const auto tone = static_cast<ui::LineTone>(index.data(ListModel::kToneRole).toInt());
  // The tone's colours depend on whether the palette's Base colour is dark. When toneColours gives
  // nothing, the palette's own colours stay.
  const auto colours = toneColours(tone, ui::isDark(rgb(cell.palette.color(QPalette::Base))));
  if (colours && !selected) cell.backgroundBrush = qtColour(colours->background);
  const QWidget* widget = cell.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

  const ui::Column& column = model_.column(index.column());
  if (column.align == ui::Align::Right || column.align == ui::Align::Decimal) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  }
  // Text is inset from both sides by the focus frame margin plus 1; a metric of 2 leaves 3 px on
  // each side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const TextPlacement placement = placeText(cell.rect.adjusted(margin, 0, -margin, 0), column.align,
                                            units_.toPixelsX(column.indent));
  // Saving and restoring keeps this cell's pen changes from carrying over to the next painting.
  painter->save();
  if (selected)
    painter->setPen(cell.palette.color(QPalette::HighlightedText));
  else
    painter->setPen(colours ? qtColour(colours->text) : cell.palette.color(QPalette::Text));
  painter->drawText(placement.rect, placement.flags,
                    cell.fontMetrics.elidedText(text, Qt::ElideRight, placement.rect.width()));
  if (column.rightBorder) {
    painter->setPen(cell.palette.color(QPalette::Mid));
    // The border is drawn along the cell's own right edge, in the palette's Mid colour.
    painter->drawLine(cell.rect.topRight(), cell.rect.bottomRight());
  }
  painter->restore();
}

}  // namespace rt::qt
