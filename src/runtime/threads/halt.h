#pragma once
// How a halt ends the program. halt() (message.h) throws HaltRequest once
// its box is answered; the runtime catches it where a thread's work begins,
// with runUntilHalt(): on the program main thread the run goes straight to
// the module termination, on a started thread that thread ends and the
// program main thread is halted in turn.

#include <functional>

namespace rt {

class EventLoop;

// What halt() throws to the runtime; nothing else may catch it.
struct HaltRequest {};

// Runs work; false when a halt ended it.
bool runUntilHalt(const std::function<void()>& work);

// A halt on a started thread, once its box was answered: the program main
// thread stops whatever it waits for and goes to the module termination, as
// if it had halted itself. Later halts of the same run change nothing.
void haltProgram();

// Where haltProgram() sends the halt: the program main thread's loop while
// main runs or waits for the started threads; null before and after.
void setHaltTarget(EventLoop* mainLoop);

}  // namespace rt
