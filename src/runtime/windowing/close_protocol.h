#pragma once
// The windows open in the program, and the order in which they close. The
// frame closes last: when its close goes ahead, every other window is asked
// to close ("close down"), one at a time in opening order, each on its own
// thread; a window that refuses keeps the frame open.
//
// States of the frame:
//   open     - windows may join (open() of a child or owned window);
//   closing  - closingOwned: the other windows are being asked, one by one;
//              asked is the serial of the one asked last;
//   closed   - closed: no window may join any more; frameClosed has run on
//              the frame's thread (it stops the frame's loop).
// A refused close-down returns the frame from closing to open.
//
// Threads: every member of State is guarded by State::mutex and may be read
// or written by any program thread under it. The steps that may destroy the
// frame, or post to it, run on the frame's own thread (sent to frameLoop):
// only that thread destroys the frame, so a pointer to it read under the
// lock stays valid while a call sent to its loop runs.
//
// Order of steps:
//   a window opens:   join (under the lock, before it is shown, so that a
//                     frame closing meanwhile waits for it too), opened;
//   the frame closes: frameCloseGoesAhead on its thread -> closeNextOwned:
//                     the first window still open is posted a close-down;
//                     none left: closed, and frameClosed runs;
//   a window closes:  leave (from its destructor): it is taken out; while
//                     the frame is closing, closeNextOwned is sent to the
//                     frame's thread to ask the next one;
//   a window refuses: closeDownRefused sends to the frame's thread the end
//                     of closing; the frame stays open;
//   the frame goes:   leave clears frame and frameLoop.

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/threads/event_loop.h"
#include "ui/window_layer.h"

namespace rt::close_protocol {

// Joins the window owned by loop's thread. Refused (nothing) for a second
// frame, and for a child or owned window when there is no frame, when the
// frame has closed, or on the frame's own thread. Gives the parent: the
// frame's id for a child or owned window, 0 for the frame. frameClosed runs
// on the frame's thread once every other window has closed after its close.
std::optional<ui::WindowId> join(EventTarget& window, EventLoop& loop, bool frame,
                                 std::function<void()> frameClosed = {});
// The window layer gave the joined window this id.
void opened(EventTarget& window, ui::WindowId id);
// The window is gone (or never opened).
void leave(EventTarget& window);

// On the frame's thread: its close goes ahead; ask the owned windows.
void frameCloseGoesAhead();
// A window refused its close-down: the frame stays open.
void closeDownRefused();
// The frame is closing the windows it owns (any thread).
bool frameClosing();

// The newest window of loop's thread, else the frame, else 0.
ui::WindowId newestOn(const EventLoop& loop);

// The windows open beside the frame (joined, not yet gone), and a count
// that grows whenever one joins or leaves.
struct FrameWindows {
  int open = 0;
  std::uint64_t changes = 0;
};
FrameWindows frameWindows();

}  // namespace rt::close_protocol
