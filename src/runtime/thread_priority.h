#pragma once
// Busy program threads step back for the user: a thread that may keep a
// processor busy for as long as it runs asks to be scheduled behind the
// display thread, so the frame answers promptly however many of them run.

namespace rt {

// Moves the calling thread into the system's idle scheduling class: it runs
// whenever no normal thread wants the processor, and a normal thread that
// wakes up (the display thread with input or a redraw) takes the processor
// from it at once. A lower nice value is not enough: a hundred nice-19
// threads together still outweigh one normal thread and keep it waiting for
// milliseconds. False when the system refused (the thread keeps its class).
bool runBehindDisplay();

}  // namespace rt
