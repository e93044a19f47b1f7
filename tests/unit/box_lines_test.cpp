// A message box's text broken into lines: every "|" starts a new line, empty
// lines included, so both window layers show the same lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/message_box.h"

namespace {

struct LinesCase {
  std::string text;
  std::vector<std::string> lines;
};

TEST(BoxLines, EveryBarStartsANewLine) {
  const LinesCase cases[] = {
      {"", {""}},
      {"one line", {"one line"}},
      {"Semaforo en Verde! |Continuar Esperando?", {"Semaforo en Verde! ", "Continuar Esperando?"}},
      {"ends with a bar|", {"ends with a bar", ""}},
      {"|starts with one", {"", "starts with one"}},
      {"a||b", {"a", "", "b"}},
      {"|", {"", ""}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::ui::boxLines(c.text), c.lines);
  }
}

}  // namespace
