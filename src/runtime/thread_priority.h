#pragma once
// Busy program threads step back for the user: a thread that may keep a
// processor busy for as long as it runs asks to be scheduled behind the
// display thread, so the frame answers promptly however many of them run.

namespace rt {

// How far behind: the calling thread's nice value, raised from 0 to the
// lowest normal priority. Such a thread gets about a seventieth of a nice-0
// thread's share while both want the processor, so a display thread busy
// redrawing still gets its turn among a hundred busy writers.
inline constexpr int kBackgroundNice = 19;

// Lowers the calling thread's scheduling priority to kBackgroundNice; false
// when the system refused (the thread then keeps its priority).
bool runBehindDisplay();

}  // namespace rt
