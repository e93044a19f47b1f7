// The step window's "Condición" scenario, driven as a user drives it: an
// `if` consumer woken without a notify takes from the empty buffer in the
// fewest moves, greeted and kept; "While" makes that impossible, saying
// why; with While and "Una sola condición" the classic schedule puts all
// three to sleep, and "notify_all" makes that impossible; a sleeper cannot
// move, the buffer and the conditions show who sleeps, and the program ends
// with everyone asleep. Its own keys, pressed in another scenario, say
// whose they are.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "step_window/step_window.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

using namespace lumo;

std::vector<std::string> texts(Session& session, rt::ui::WindowId window, int list) {
  std::vector<std::string> result;
  for (const auto& line : session.ui().listLines(window, list)) result.push_back(line.at(0));
  return result;
}

bool listHas(Session& session, rt::ui::WindowId window, int list, const std::string& line) {
  return rt::ui::waitUntil(session.ui(), [&] {
    const auto lines = texts(session, window, list);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  });
}

void pressKeys(Session& session, rt::ui::WindowId window, const std::string& keys) {
  for (const char key : keys) ASSERT_TRUE(session.ui().pressKey(window, std::string(1, key)));
}

TEST(StepConditionWindow, EachGoalInItsFewestMovesAndEachFixMakesItImpossible) {
  Session session;
  session.startToFrame();
  ASSERT_TRUE(session.ui().chooseMenu(kMenuStepRace));
  const auto window = session.waitForWindow("Carrera Paso a Paso");
  pressKeys(session, window, "W");
  EXPECT_TRUE(listHas(session, window, kGoalList, "While es del escenario Condición"))
      << "another scenario's own key is answered with whose it is";
  pressKeys(session, window, "EE");
  ASSERT_TRUE(listHas(session, window, kGoalList, "Escenario: Condición"));
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "Meta: Consigue que un consumidor lea de un buffer vacío"));
  EXPECT_TRUE(
      listHas(session, window, kGoalList, "While: no · Una sola condición: no · notify_all: no"));

  // A goes to sleep on the empty buffer; asleep, it cannot move.
  pressKeys(session, window, "AAA");
  EXPECT_TRUE(listHas(session, window, kBufferList, "hay elementos: duerme A"));
  pressKeys(session, window, "A");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "A no puede moverse: duerme hasta que alguien avise (o Despertar espurio)"));
  // Woken without a notify, the `if` consumer takes without looking again.
  pressKeys(session, window, "PAAA");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "¡Conseguido en 7 pasos! (el mínimo es 7) ¡Es tu mejor marca!"));
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "Meta conseguida en 7 pasos (el mínimo es 7): A tomó de un buffer vacío"));
  EXPECT_TRUE(listHas(session, window, kHistoryList, "7. A toma de un buffer vacío"));
  EXPECT_TRUE(
      listHas(session, window, kHistoryList, "4. Despertar espurio: A despierta sin aviso"));

  pressKeys(session, window, "W");
  EXPECT_TRUE(listHas(
      session, window, kGoalList,
      "Meta: Consigue que un consumidor lea de un buffer vacío. Imposible con While: el consumidor "
      "despertado vuelve a mirar el buffer antes de tomar"));
  EXPECT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    return texts(session, window, kHistoryList).empty();
  })) << "a fix starts the threads over";

  // While and one condition: a consumer's notify wakes the other consumer,
  // not the producer, and all three sleep.
  pressKeys(session, window, "U");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "Meta: Consigue que todos duerman (con While y Una sola condición)"));
  pressKeys(session, window, "AAABBBCCCCACCACCAAAAAAABBBB");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "¡Conseguido en 27 pasos! (el mínimo es 27) ¡Es tu mejor marca!"));
  EXPECT_TRUE(listHas(session, window, kBufferList, "condición: duermen C, A y B"));
  EXPECT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    for (const auto& line : session.ui().markedLines(window, kProgramCList))
      if (line.mark.description == "duerme en condición") return line.texts.at(0) == "  despertado";
    return false;
  })) << "C's program marks where it sleeps, and on what";

  pressKeys(session, window, "N");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "Meta: Consigue que todos duerman (con While y Una sola condición). "
                      "Imposible con notify_all: cada aviso despierta a todos los que duermen"));

  // Everyone asleep again when the program ends.
  pressKeys(session, window, "NAAABBBCCCCACCACCAAAAAAABBBB");
  EXPECT_TRUE(listHas(session, window, kGoalList,
                      "¡Conseguido en 27 pasos! (el mínimo es 27) Tu mejor: 27"));
  session.exitProgram();
  EXPECT_TRUE(session.ended());
}

}  // namespace
