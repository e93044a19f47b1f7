/*
 * Builds a QTreeView into a flat, single-selection, row-wise list over a ListModel, sizing each
 * header section from the column's dialog-unit width and letting the user drag only resizable
 * columns. refresh and redisplay both re-read the line count through the model, then keep a
 * selection inside the new count, so a list that shrank under its selected line ends up with its
 * new last line selected instead of none. Lines are 1-based at this class's edges (showLine,
 * choose, letChoose) and 0-based inside, where selectedRow and the model's rows live. paintEvent
 * wraps the view's painting in the model's beginPaint and endPaint, so each drawn line is read
 * from the source once.
 */
#include "runtime/qt/list_control.h"

#include <QAction>
#include <QItemSelectionModel>
#include <algorithm>

#include "runtime/qt/column_delegate.h"
#include "runtime/qt/column_header.h"
#include "runtime/qt/list_model.h"
#include "ui/picture.h"

namespace rt::qt {

ListControl::ListControl(const ui::ListSource* source, std::vector<ui::Column> columns,
                         const DialogUnits& units, QWidget* parent)
    : QTreeView(parent), model_(new ListModel(source, std::move(columns), this)) {
  // Rows never have children, so tree decoration and indentation are turned off and the view draws
  // as a flat list.
  setRootIsDecorated(false);
  setIndentation(0);
  setItemsExpandable(false);
  setUniformRowHeights(true);  // so the view never measures lines it does not draw
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto* header = new ColumnHeader(*model_, units, this);
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  setHeader(header);
  setModel(model_);
  setItemDelegate(new ColumnDelegate(*model_, units, this));
  for (int i = 0; i < model_->columnCount(); ++i) {
    // Runs after setModel, once the header has a section per model column; for example, a column
    // 40 dialog units wide gets units.toPixelsX(40) pixels.
    header->resizeSection(i, units.toPixelsX(model_->column(i).width));
    header->setSectionResizeMode(
        i, model_->column(i).resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
  }
}

bool ListControl::refresh() {
  // Read before the model changes, because removing rows can drop the selection.
  const int previous = selectedRow();
  // The source did not change, so nothing is redrawn and the redraw count stays the same.
  if (!model_->refresh()) return false;
  keepSelectionWithin(previous);
  viewport()->update();
  ++redraws_;
  return true;
}

void ListControl::redisplay() {
  const int previous = selectedRow();
  model_->recount();
  keepSelectionWithin(previous);
  viewport()->update();
}

int ListControl::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void ListControl::keepSelectionWithin(int previousRow) {
  const int count = model_->rowCount();
  // Nothing to restore when nothing was selected before, the list is now empty, or a line is still
  // selected; for example, if row 6 was selected and the count drops to 4, row 3 (the new last
  // line) is selected.
  if (previousRow < 0 || count == 0 || selectedRow() >= 0) return;
  const QModelIndex last = model_->index(std::min(previousRow, count - 1), 0);
  selectionModel()->setCurrentIndex(
      last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<ui::ListLine> ListControl::lines() const {
  std::vector<ui::ListLine> result;
  const int count = model_->rowCount();
  result.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) result.push_back(model_->line(row));
  return result;
}

std::vector<std::string> ListControl::headers() const {
  std::vector<std::string> result;
  for (const ui::Column& column : model_->columns()) result.push_back(column.header);
  return result;
}

bool ListControl::showLine(int line) {
  // line is 1-based: with 5 rows, 1 to 5 are accepted and row line - 1 is selected.
  if (line < 1 || line > model_->rowCount()) return false;
  const QModelIndex index = model_->index(line - 1, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  return true;
}

std::string ListControl::selectedLineText() const {
  const int row = selectedRow();
  if (row < 0) return {};
  return ui::copiedText(model_->line(row).texts);
}

void ListControl::letChoose(const QString& entry, std::function<void(int)> chosen) {
  chosen_ = std::move(chosen);
  // activated comes with Return on the current line and with a double click.
  connect(this, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { choose(index.row() + 1); });
  auto* action = new QAction(entry, this);
  // With nothing selected, selectedRow() + 1 is 0, which choose turns down.
  connect(action, &QAction::triggered, this, [this] { choose(selectedRow() + 1); });
  addAction(action);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool ListControl::choose(int line) {
  // False until letChoose has set chosen_, and for any line outside 1 to rowCount.
  if (!chosen_ || line < 1 || line > model_->rowCount()) return false;
  chosen_(line);
  return true;
}

void ListControl::paintEvent(QPaintEvent* event) {
  model_->beginPaint();
  QTreeView::paintEvent(event);
  model_->endPaint();
}

}  // namespace rt::qt
