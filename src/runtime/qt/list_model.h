#pragma once
// The lines of a list control as Qt's views see them, read straight from the
// list's source: the model keeps no copy of the data, only the number of
// lines it last read and the change count it last saw. While the view paints
// it reads each drawn line once into a one-line buffer. A line's mark comes
// from the same reading as its texts: as the line's tone (kToneRole) for
// the painter and as each cell's accessible description.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "ui/column_format.h"
#include "ui/list_feed.h"

namespace rt::qt {

class ListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The line's ui::LineTone, as an int.
  static constexpr int kToneRole = Qt::UserRole;

  ListModel(const ui::ListSource* source, std::vector<ui::Column> columns, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const ui::Column& column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  const std::vector<ui::Column>& columns() const { return columns_; }

  // When the source's change count moved since the last look (ui::ListFeed):
  // re-reads the number of lines, tells the views, and returns true.
  bool refresh();
  // Re-reads the number of lines whether or not anything changed.
  void recount();

  // A line (0-based row) as the list shows it, read now.
  ui::ListLine line(int row) const;

  // Between these a drawn line is read from the source only once.
  void beginPaint() const;
  void endPaint() const;

 private:
  const ui::ListLine& paintedLine(int row) const;
  void showCount();  // tells the views of the feed's number of lines

  ui::ListFeed feed_;
  const std::vector<ui::Column> columns_;
  int rows_ = 0;  // the number of lines the views know of

  // The one-line buffer used while painting.
  mutable bool painting_ = false;
  mutable int bufferedRow_ = -1;
  mutable std::vector<ui::FieldValue> values_;
  mutable ui::ListLine painted_;
};

}  // namespace rt::qt
