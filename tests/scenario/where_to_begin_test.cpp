// The frame alone says where to begin, in the status bar's first zone and
// to a screen reader; the words go when a window opens beside it and come
// back when none is left.

#include <gtest/gtest.h>

#include <string>

#include "support/session.h"
#include "windows/main_frame.h"

namespace {

constexpr std::size_t kNoticeZone = 0;
const std::string kWhereToBegin = "Test > Secciones Criticas para empezar; Test > Retos para jugar";

TEST(WhereToBegin, TheFrameAloneSaysWhereToBeginUntilAWindowOpensAndAfterTheLastCloses) {
  Session session;
  session.startToFrame();
  auto& ui = session.ui();
  const auto says = [&](const std::string& text) {
    return rt::ui::waitUntil(ui, [&] {
      return ui.statusZones().at(kNoticeZone) == text &&
             ui.statusDescriptions().at(kNoticeZone) == text;
    });
  };
  EXPECT_TRUE(says(kWhereToBegin)) << ui.statusZones().at(kNoticeZone);
  ASSERT_TRUE(ui.chooseMenu(lumo::kMenuThreadMonitor));
  const auto monitor = session.waitForWindow("Monitor de Hilos");
  EXPECT_TRUE(says("")) << ui.statusZones().at(kNoticeZone);
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Semaforos")));
  session.waitForWindow("Semaforo");
  ASSERT_TRUE(ui.close(monitor));
  ASSERT_TRUE(session.waitForNoWindow("Monitor de Hilos"));
  EXPECT_TRUE(says("")) << "a window is still open";
  ASSERT_TRUE(ui.close(session.waitForWindow("Semaforo")));
  ASSERT_TRUE(session.waitForNoWindow("Semaforo"));
  EXPECT_TRUE(says(kWhereToBegin)) << ui.statusZones().at(kNoticeZone);
}

}  // namespace
