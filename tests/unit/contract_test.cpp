// Calls made out of order stop the process at once with a message that names
// the call, in every build, instead of dereferencing a null pointer.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "positions/position_store_instance.h"
#include "runtime/threads/event_loop.h"
#include "runtime/windowing/current_layer.h"

namespace {

struct OutOfOrder {
  const char* what;
  std::function<void()> call;
  const char* message;  // a regular expression
};

TEST(ContractDeathTest, AnOutOfOrderCallStopsWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OutOfOrder cases[] = {
      {"loop of a thread without one", [] { rt::EventLoop::current(); },
       "contract broken: EventLoop::current\\(\\) called on a thread the runtime did not start"},
      {"layer before any run", [] { rt::windowLayer(); },
       "contract broken: windowLayer\\(\\) called before a ProgramRun"},
      {"position store before it is made", [] { lumo::positionStore(); },
       "contract broken: positionStore\\(\\) called before createPositionStore\\(\\)"},
  };
  for (const OutOfOrder& c : cases) {
    SCOPED_TRACE(c.what);
    // On a thread of its own: the test's thread may have what the call needs.
    EXPECT_DEATH(std::thread(c.call).join(), c.message);
  }
}

}  // namespace
