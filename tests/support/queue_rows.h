#pragma once
// GlobalQueue's rows as a viewer would show them, for checking what the
// writers left: row n is intact when it holds n, "Test n" and "TEST n".
// Rows are read with RecordQueue::peek, into the test's own memory, so a
// viewer drawing or the status bar counting meanwhile cannot mix into them.

#include <cstdint>
#include <string>
#include <vector>

#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"

struct QueueRow {
  std::int64_t c0 = 0;
  std::string c1, c2;
  bool intactAt(int n) const {
    return c0 == n && c1 == "Test " + std::to_string(n) && c2 == "TEST " + std::to_string(n);
  }
};

inline std::vector<QueueRow> queueRows() {
  std::vector<QueueRow> rows;
  lumo::Record record;
  for (int n = 1; lumo::GlobalQueue.peek(n, record); ++n) {
    const lumo::RecordFields fields = lumo::recordFields(record);
    rows.push_back({fields.c0, std::string(fields.c1), std::string(fields.c2)});
  }
  return rows;
}

// How many of the rows are not the row their position says.
inline int brokenRows() {
  const auto rows = queueRows();
  int broken = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].intactAt(static_cast<int>(i) + 1)) ++broken;
  return broken;
}

// The state of every row of GlobalQueue.
inline std::vector<lumo::RowState> rowStates() {
  std::vector<lumo::RowState> states;
  for (int n = 1; const auto state = lumo::rowStateAt(lumo::GlobalQueue, n); ++n)
    states.push_back(*state);
  return states;
}
