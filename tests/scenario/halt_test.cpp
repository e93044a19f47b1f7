// A halt on a started thread ends the program as a halt on the program main
// thread does: the "Halt" box, then straight to the module termination,
// whatever the main thread was waiting for, and the run ends.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/entry/program_run.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/start.h"
#include "runtime/windowing/message.h"
#include "support/backend.h"
#include "support/session.h"

using namespace rt::ui;

namespace {

constexpr std::size_t kStack = 64 * 1024;

enum class MainWaits { OnItsLoop, InABox };

void PrintTo(MainWaits waits, std::ostream* out) {
  *out << (waits == MainWaits::OnItsLoop ? "main waits on its loop" : "main waits in a box");
}

class HaltFromAStartedThread : public testing::TestWithParam<MainWaits> {};

// Lets the started thread halt once the main thread waits where the test
// wants it.
struct Go {
  std::mutex mutex;
  std::condition_variable given;
  bool go = false;
  void give() {
    std::lock_guard lock(mutex);
    go = true;
    given.notify_all();
  }
  void await() {
    std::unique_lock lock(mutex);
    given.wait(lock, [&] { return go; });
  }
};

TEST_P(HaltFromAStartedThread, ShowsTheHaltBoxThenTerminates) {
  Session session;  // scratch directories
  Go go;
  std::atomic<bool> mainWentOn = false;
  std::atomic<bool> terminated = false;
  rt::Program program;
  const MainWaits waits = GetParam();
  program.main = [&] {
    rt::start(
        [&] {
          go.await();
          rt::halt("Parada|en un hilo");
        },
        kStack);
    if (waits == MainWaits::InABox) {
      // The started procedure begins now, as when a handler returns.
      rt::EventLoop::current().releasePendingStarts();
      rt::message("Esperando");
    } else {
      rt::EventLoop::current().next();  // no window: only a sent call ends it
    }
    mainWentOn = true;
  };
  program.moduleTerm = [&] { terminated = true; };
  rt::ProgramRun run(testLayer(), program);
  auto& ui = testLayer().automation();
  if (waits == MainWaits::InABox) {
    ASSERT_TRUE(waitUntil(ui, [&] {
      const auto shown = ui.messageBox();
      return shown && shown->lines == std::vector<std::string>{"Esperando"};
    }));
  }
  go.give();
  std::optional<MessageBoxInfo> box;
  ASSERT_TRUE(waitUntil(ui, [&] {
    box = ui.messageBox();
    return box && box->caption == "Halt";
  })) << backendName();
  EXPECT_EQ(box->lines, (std::vector<std::string>{"Parada", "en un hilo"}));
  EXPECT_TRUE(box->hasIcon);
  EXPECT_EQ(box->buttons, std::vector<int>{kOk});
  ASSERT_TRUE(ui.answer(kOk));
  ASSERT_TRUE(run.waitEnded(std::chrono::seconds(60))) << "the halt did not end the program";
  EXPECT_TRUE(terminated) << "the module termination did not run";
  EXPECT_FALSE(mainWentOn) << "main went on after the halt";
  EXPECT_FALSE(ui.messageBox().has_value()) << "a box stayed on screen";
}

INSTANTIATE_TEST_SUITE_P(MainThread, HaltFromAStartedThread,
                         testing::Values(MainWaits::OnItsLoop, MainWaits::InABox),
                         [](const auto& info) {
                           return info.param == MainWaits::OnItsLoop ? "WaitingOnItsLoop"
                                                                     : "WaitingInABox";
                         });

}  // namespace
