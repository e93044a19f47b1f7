/*
 * Sums up, field by field, where an entry's bytes came from, by folding the recorded origins of
 * every cell that overlaps each field.
 */
#include "runtime/queue/provenance.h"

#include <algorithm>

namespace rt {

namespace {

template <typename T>
void addOnce(std::vector<T>& seen, const T& value) {
  if (std::find(seen.begin(), seen.end(), value) == seen.end()) seen.push_back(value);
}

// A cell counts when it overlaps start..end at all; one unrecorded cell makes the field Unknown,
// though the recorded cells still fill rows, writers and copiers.
FieldOrigin originOf(const RowProvenance& row, std::size_t start, std::size_t end) {
  FieldOrigin field;
  bool known = true;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const CellSpan& cell = row.cells[c];
    if (cell.offset + cell.bytes <= start || cell.offset >= end) continue;
    const RowCellOrigin& origin = row.origins[c];
    if (!origin.recorded || !origin.carried.recorded) {
      known = false;
      continue;
    }
    addOnce(field.rows, origin.carried.row);
    addOnce(field.writers, origin.writer);
    addOnce(field.copiers, origin.carried.copier);
  }
  if (!known || field.rows.empty()) {
    field.source = FieldSource::Unknown;
  } else if (field.rows.size() > 1) {
    field.source = FieldSource::Mixed;
  } else if (field.rows.front() == row.row) {
    field.source = FieldSource::Own;
  } else {
    field.source = FieldSource::OtherRow;
    field.row = field.rows.front();
  }
  return field;
}

}  // namespace

std::vector<FieldOrigin> fieldOrigins(const RowProvenance& row,
                                      std::span<const std::size_t> fieldStarts) {
  std::vector<FieldOrigin> fields;
  for (std::size_t f = 0; f < fieldStarts.size(); ++f) {
    // The last field runs to the end of the entry's bytes.
    const std::size_t end = f + 1 < fieldStarts.size() ? fieldStarts[f + 1] : row.bytes.size();
    fields.push_back(originOf(row, fieldStarts[f], end));
  }
  return fields;
}

}  // namespace rt
