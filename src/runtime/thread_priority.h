#pragma once
// Busy program threads step back for the user: a thread that may keep a
// processor busy for as long as it runs asks to be scheduled behind the
// display thread, so the frame answers promptly however many of them run.

namespace rt {

// How far behind: the calling thread's nice value, raised from 0. It still
// gets a tenth of a nice-0 thread's share when both want the processor.
inline constexpr int kBackgroundNice = 10;

// Lowers the calling thread's scheduling priority to kBackgroundNice; false
// when the system refused (the thread then keeps its priority).
bool runBehindDisplay();

}  // namespace rt
