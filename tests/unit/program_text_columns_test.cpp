// Columns that show the program's own sentences (an account's lines, the
// threads waiting for a lock, the step race's lines) show them whole: a picture would cut a long
// line where it stands, and the cut line would say something else ("de la
// fila 1" for "de la fila 100").

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "race/row_account_window.h"
#include "step_window/step_window.h"
#include "ui/column_format.h"
#include "ui/picture.h"
#include "ui/window_definition.h"
#include "windows/thread_monitor_window.h"

namespace {

// Longer than any sentence the program writes: an account's field line
// with long names and pair numbers is about 230 characters, and two dozen
// waiters' names about 400.
constexpr std::size_t kLongLine = 1000;

struct TextColumn {
  const char* name;
  rt::ui::WindowDefinition definition;
  const char* list;    // the list control's label
  std::size_t column;  // the column that holds the sentences
};

TEST(ProgramTextColumns, ShowALongLineWhole) {
  const TextColumn cases[] = {
      {"the account's lines", lumo::filaExplicadaDefinition(1), "?CUENTA", 0},
      {"the lock's waiters", lumo::monitorDeHilosDefinition(), "?LOCK", 3},
      {"whom a thread woke", lumo::monitorDeHilosDefinition(), "?THREADS", 9},
      {"program C", lumo::stepRaceDefinition(true), "?PROGRAMAC", 0},
      {"the race's goal", lumo::stepRaceDefinition(true), "?META", 0},
      {"the race's buffer", lumo::stepRaceDefinition(true), "?BUFFER", 0},
      {"program A", lumo::stepRaceDefinition(true), "?PROGRAMAA", 0},
      {"program B", lumo::stepRaceDefinition(true), "?PROGRAMAB", 0},
      {"the race's history", lumo::stepRaceDefinition(true), "?HISTORIA", 0},
      {"the replay", lumo::stepRaceDefinition(true), "?REPETICION", 0},
  };
  std::string line;
  while (line.size() < kLongLine) line += "AccesoSeguro " + std::to_string(line.size()) + ", ";
  for (const TextColumn& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list =
        std::find_if(c.definition.controls.begin(), c.definition.controls.end(),
                     [&](const rt::ui::Control& control) { return control.label == c.list; });
    ASSERT_NE(list, c.definition.controls.end());
    const auto columns = rt::ui::parseColumnFormat(list->format);
    ASSERT_TRUE(std::holds_alternative<std::vector<rt::ui::Column>>(columns));
    const auto& parsed = std::get<std::vector<rt::ui::Column>>(columns);
    ASSERT_LT(c.column, parsed.size());
    std::vector<rt::ui::FieldValue> values(parsed.size(), std::string("x"));
    values[c.column] = line;
    std::vector<std::string> shown;
    rt::ui::formatLine(parsed, values, shown);
    ASSERT_EQ(shown.size(), parsed.size());
    EXPECT_EQ(shown[c.column], line);
  }
}

}  // namespace
