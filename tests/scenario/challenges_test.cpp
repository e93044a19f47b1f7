// "Retos": every goal of every step scenario is a challenge, listed by
// lesson with what wins, its fewest steps and the learner's best; choosing
// one opens its scenario, whose goal reached in the fewest steps is greeted
// and kept as the learner's best, which the list then shows, in this run
// and the next.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "step_window/step_window.h"
#include "support/session.h"
#include "windows/challenges_window.h"
#include "windows/main_frame.h"

namespace {

using testing::ElementsAre;

std::vector<std::string> texts(Session& session, rt::ui::WindowId window, int list) {
  std::vector<std::string> lines;
  for (const auto& line : session.ui().listLines(window, list)) lines.push_back(line.at(0));
  return lines;
}

// Opens "Retos", waiting for its challenges to be listed.
rt::ui::WindowId openRetos(Session& session) {
  EXPECT_TRUE(session.ui().chooseMenu(lumo::kMenuRetos));
  const auto retos = session.waitForWindow("Retos");
  EXPECT_TRUE(rt::ui::waitUntil(
      session.ui(), [&] { return !texts(session, retos, lumo::kChallengesList).empty(); }));
  return retos;
}

// The deadlock's challenge with the learner's best.
std::string deadlockChallenge(const std::string& best) {
  return "    Consigue un interbloqueo (mínimo 4; " + best +
         "): que ni A ni B puedan dar otro paso";
}

TEST(Retos, EachGoalIsAChallengeAndOneReachedInTheFewestStepsIsKeptAcrossARestart) {
  Session session;
  session.startToFrame();
  auto retos = openRetos(session);
  EXPECT_THAT(texts(session, retos, lumo::kChallengesList),
              ElementsAre("Secciones Criticas",
                          "    Consigue una fila alterada (mínimo 12; sin intentar): una fila con "
                          "el registro entero de otra",
                          "    Consigue una fila rota (mínimo 8; sin intentar): una fila con "
                          "campos de registros distintos",
                          "Interbloqueo", deadlockChallenge("sin intentar"), "Productor-Consumidor",
                          "    Consigue que un consumidor lea de un buffer vacío (mínimo 7; sin "
                          "intentar): que A o B tome un elemento con el buffer vacío",
                          "    Consigue que todos duerman (mínimo 27; sin intentar): con While y "
                          "Una sola condición, que A, B y C duerman a la vez"));

  ASSERT_TRUE(session.ui().chooseListLine(retos, lumo::kChallengesList, 5));
  const auto window = session.waitForWindow("Carrera Paso a Paso");
  ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    const auto goal = texts(session, window, lumo::kGoalList);
    return !goal.empty() && goal.at(0) == "Meta: Consigue un interbloqueo";
  })) << "the deadlock scenario is shown first";
  for (const char* key : {"A", "B", "A", "B"}) ASSERT_TRUE(session.ui().pressKey(window, key));
  ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    const auto goal = texts(session, window, lumo::kGoalList);
    return goal.size() > 1 &&
           goal.at(1) == "¡Conseguido en 4 pasos! (el mínimo es 4) ¡Es tu mejor marca!";
  })) << testing::PrintToString(texts(session, window, lumo::kGoalList));
  EXPECT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    return texts(session, retos, lumo::kChallengesList).at(4) == deadlockChallenge("tu mejor: 4");
  }));

  // Again, A through a whole pair first: no better.
  ASSERT_TRUE(session.ui().pressKey(window, "R"));
  for (const char* key : {"A", "A", "A", "A", "A", "A", "B", "A", "B"})
    ASSERT_TRUE(session.ui().pressKey(window, key));
  EXPECT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    const auto goal = texts(session, window, lumo::kGoalList);
    return goal.size() > 1 && goal.at(1) == "¡Conseguido en 9 pasos! (el mínimo es 4) Tu mejor: 4";
  })) << testing::PrintToString(texts(session, window, lumo::kGoalList));
  session.exitProgram();

  // The next run of the program, in the same state directory.
  session.startToFrame();
  retos = openRetos(session);
  EXPECT_EQ(texts(session, retos, lumo::kChallengesList).at(4), deadlockChallenge("tu mejor: 4"));
}

}  // namespace
