/*
 * Presents a ui::ListFeed to Qt views as a flat table. rows_ is the count last announced to the
 * views, and refresh or recount move it to the feed's count with matching insert or remove
 * notifications. data answers the display, accessibility, tone and alignment roles from a line
 * read on demand. Between beginPaint and endPaint it reads through a one-row buffer instead, so
 * the many roles and columns of one drawn row cost a single read.
 */
#include "runtime/qt/list_model.h"

#include "ui/picture.h"

namespace rt::qt {
namespace {

Qt::Alignment qtAlignment(ui::Align align) {
  switch (align) {
    case ui::Align::Left: return Qt::AlignLeft;
    case ui::Align::Right:
    // Qt has no decimal alignment, so decimal columns are right-aligned.
    case ui::Align::Decimal: return Qt::AlignRight;
    case ui::Align::Center: return Qt::AlignHCenter;
  }
  return Qt::AlignLeft;
}

}  // namespace

ListModel::ListModel(const ui::ListSource* source, std::vector<ui::Column> columns, QObject* parent)
    : QAbstractTableModel(parent), feed_(source), columns_(std::move(columns)) {
  rows_ = feed_.count();
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // Rows past rows_ are never asked of the feed, even when the feed already has more lines than
  // the views were told of.
  if (!index.isValid() || index.row() >= rows_) return {};
  const auto shown = [&]() { return painting_ ? paintedLine(index.row()) : line(index.row()); };
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(shown().texts[static_cast<std::size_t>(index.column())]);
    case Qt::AccessibleDescriptionRole: {
      const std::string_view description = shown().mark.description;
      return QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
    }
    case kToneRole: return static_cast<int>(shown().mark.tone);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(qtAlignment(column(index.column()).align) | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(column(section).header);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(qtAlignment(column(section).headerAlign) | Qt::AlignVCenter);
    default: return {};
  }
}

bool ListModel::refresh() {
  if (!feed_.refreshIfChanged()) return false;
  showCount();
  // The count can stay the same while the contents change, so every cell is reported as changed;
  // this is skipped when there are no rows, since index(-1, ...) would be invalid.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
  return true;
}

void ListModel::recount() {
  feed_.recount();
  showCount();
}

void ListModel::showCount() {
  // After a count change the buffered row may hold another line's data or no longer exist, so the
  // buffer is dropped.
  bufferedRow_ = -1;
  const int count = feed_.count();
  if (count > rows_) {
    // For example, with rows_ at 3 and a count of 5, rows 3 and 4 are announced as inserted.
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count < rows_) {
    beginRemoveRows({}, count, rows_ - 1);
    rows_ = count;
    endRemoveRows();
  }
}

ui::ListLine ListModel::line(int row) const {
  return feed_.line(columns_, row + 1);
}

void ListModel::beginPaint() const {
  painting_ = true;
  bufferedRow_ = -1;
}

void ListModel::endPaint() const {
  painting_ = false;
  bufferedRow_ = -1;
}

const ui::ListLine& ListModel::paintedLine(int row) const {
  if (row != bufferedRow_) {
    // Reads into the reused values_ and painted_, so the returned reference shows a different line
    // as soon as another row is asked for.
    feed_.read(columns_, row + 1, values_, painted_);
    bufferedRow_ = row;
  }
  return painted_;
}

}  // namespace rt::qt
