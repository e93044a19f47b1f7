#include "runtime/windowing/message.h"

#include <memory>
#include <mutex>

#include "runtime/threads/event_loop.h"
#include "runtime/threads/halt.h"
#include "runtime/windowing/close_protocol.h"
#include "runtime/windowing/current_layer.h"

namespace rt {

int messageBox(const ui::MessageBoxRequest& request) {
  struct Answer {
    std::mutex mutex;
    bool given = false;
    int button = 0;
  };
  auto answer = std::make_shared<Answer>();
  EventLoop& loop = EventLoop::current();
  // Wakes the loop under the answer's lock: the waiting thread cannot see
  // the answer, return and end its loop before the wake is done.
  const auto answered = [answer, &loop](int button) {
    std::lock_guard lock(answer->mutex);
    answer->given = true;
    answer->button = button;
    loop.wake();
  };
  const auto given = [answer] {
    std::lock_guard lock(answer->mutex);
    return answer->given;
  };
  auto& layer = windowLayer();
  // Modal to the thread's newest window, else to the frame.
  const ui::BoxId box = layer.showMessageBox(request, close_protocol::newestOn(loop), answered);
  // Takes the box off the screen; its answer is in before this thread's loop
  // may end.
  const auto takeBack = [&] {
    layer.cancelMessageBox(box);
    loop.waitUntil(given, false);
  };
  bool gotAnswer = false;
  try {
    gotAnswer = loop.waitUntil(given, true);
  } catch (const HaltRequest&) {
    takeBack();  // another thread halted the program
    throw;
  }
  if (!gotAnswer) takeBack();
  std::lock_guard lock(answer->mutex);
  return answer->button;
}

int message(const std::string& text) {
  ui::MessageBoxRequest request;
  request.text = text;
  return messageBox(request);
}

void halt(const std::string& text) {
  ui::MessageBoxRequest request;
  request.text = text;
  request.caption = "Halt";
  request.icon = ui::Icon::Stop;
  messageBox(request);
  throw HaltRequest{};
}

}  // namespace rt
