#pragma once
// The start service: runs a procedure on a new thread of its own. start()
// returns once the thread has its event loop and its per-thread values; the
// procedure begins only when the starting thread's current handler has
// returned and its loop waits again (or the starting thread ends), and the
// procedures one thread starts begin in the order in which it started them.

#include <cstddef>
#include <functional>

namespace rt {

using Procedure = std::function<void()>;

// Requests below this are raised to it.
inline constexpr std::size_t kMinimumStack = 20000;

// False only when the system refused to create the thread.
bool start(Procedure procedure, std::size_t stackBytes);

// Blocks until every thread made by start() has ended.
void waitForStartedThreads();
// How many threads made by start() are still running.
int startedThreadsRunning();

// Runs body on a new thread with its own event loop and per-thread values,
// outside the start service's count (the program main thread). ended runs
// last on that thread, once its loop and values are gone.
bool spawnProgramThread(std::function<void()> body, std::size_t stackBytes,
                        std::function<void()> ended = {});

}  // namespace rt
