#include "runtime/windowing/close_protocol.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "ui/events.h"

namespace rt::close_protocol {
namespace {

struct Member {
  EventTarget* window = nullptr;
  EventLoop* loop = nullptr;
  ui::WindowId id = 0;
  std::uint64_t serial = 0;
};

struct State {
  std::mutex mutex;
  std::vector<Member> windows;  // in opening order, the frame included
  EventTarget* frame = nullptr;
  EventLoop* frameLoop = nullptr;
  std::function<void()> frameClosed;
  bool closed = false;        // no window may join the frame any more
  bool closingOwned = false;  // asking the owned windows to close
  std::uint64_t asked = 0;    // serial of the window asked last
  std::uint64_t serials = 0;
  std::uint64_t leaves = 0;
};

State& state() {
  static State instance;
  return instance;
}

// With the lock held, on the frame's thread.
void closeNextOwnedLocked(State& s) {
  const auto owned = std::find_if(s.windows.begin(), s.windows.end(),
                                  [&](const Member& m) { return m.window != s.frame; });
  if (owned == s.windows.end()) {
    // A procedure started before the close that opens its window only now
    // finds the frame gone.
    s.closed = true;
    s.closingOwned = false;
    if (s.frameClosed) s.frameClosed();
    return;
  }
  if (owned->serial == s.asked) return;  // still closing
  s.asked = owned->serial;
  owned->loop->post({owned->window, ui::kEventCloseDown, 0});
}

// Sent to the frame's thread, the only one that destroys the frame.
void continueFrameClose() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.frame != nullptr && s.closingOwned) closeNextOwnedLocked(s);
}

}  // namespace

std::optional<ui::WindowId> join(EventTarget& window, EventLoop& loop, bool frame,
                                 std::function<void()> frameClosed) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ui::WindowId parent = 0;
  if (frame) {
    if (s.frame != nullptr) return std::nullopt;
    s.frame = &window;
    s.frameLoop = &loop;
    s.frameClosed = std::move(frameClosed);
    s.closed = false;
  } else {
    if (s.frame == nullptr || s.closed || s.frameLoop == &loop) return std::nullopt;
    const auto found = std::find_if(s.windows.begin(), s.windows.end(),
                                    [&](const Member& m) { return m.window == s.frame; });
    parent = found->id;
  }
  s.windows.push_back({&window, &loop, 0, ++s.serials});
  return parent;
}

void opened(EventTarget& window, ui::WindowId id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (Member& m : s.windows)
    if (m.window == &window) m.id = id;
}

void leave(EventTarget& window) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.leaves += std::erase_if(s.windows, [&](const Member& m) { return m.window == &window; });
  if (s.frame == &window) {
    s.frame = nullptr;
    s.frameLoop = nullptr;
    s.frameClosed = nullptr;
    s.closingOwned = false;
  } else if (s.frame != nullptr && s.closingOwned) {
    // Sent under the lock: the frame cannot go away meanwhile.
    s.frameLoop->send(&continueFrameClose);
  }
}

void frameCloseGoesAhead() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.closingOwned = true;
  s.asked = 0;
  closeNextOwnedLocked(s);
}

void closeDownRefused() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.frameLoop != nullptr)
    s.frameLoop->send([] {
      State& inner = state();
      std::lock_guard innerLock(inner.mutex);
      if (inner.frame != nullptr) inner.closingOwned = false;
    });
}

ui::WindowId newestOn(const EventLoop& loop) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto m = s.windows.rbegin(); m != s.windows.rend(); ++m)
    if (m->loop == &loop) return m->id;
  for (const Member& m : s.windows)
    if (m.window == s.frame) return m.id;
  return 0;
}

bool frameClosing() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.frame != nullptr && s.closingOwned;
}

FrameWindows frameWindows() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const int frames = s.frame != nullptr ? 1 : 0;
  return {.open = static_cast<int>(s.windows.size()) - frames, .changes = s.serials + s.leaves};
}

}  // namespace rt::close_protocol
