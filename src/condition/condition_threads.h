#pragma once
// The producer-consumer lesson's threads as the lesson follows them: each
// is listed while its window is open, with what it is doing now, and the
// faults they commit are named as they happen, for the frame's status bar,
// the monitor and the lesson's window.

#include <cstdint>
#include <string>
#include <vector>

#include "condition/condition_buffer.h"

namespace lumo {

// What a thread of the lesson is doing, as its line in the lesson's window
// says it.
enum class BufferThreadState { Working, Locking, Inside, AsleepForRoom, AsleepForItems, Woken };

struct BufferThread {
  std::uint32_t number = 0;  // its capture's
  std::string name;          // "Consumidor con if 2"
  bool producer = false;
  BufferThreadState state = BufferThreadState::Working;
  std::string fault;  // the last fault it committed; empty for none
  int moved = 0;      // items put or taken
};

// A named fault: its sentence, in short for the status bar's first zone
// (whole at the frame's first size), and the threads it names.
struct BufferFault {
  std::string headline;
  std::string text;
  std::vector<std::uint32_t> threads;
  bool operator==(const BufferFault&) const = default;
};

// The lesson's news for the status bar: the first fault named since the
// lesson's threads last changed (the later ones often follow from it), and
// a count of its changes.
struct BufferNews {
  std::uint64_t changes = 0;
  BufferFault last;
};

// The faults, and what a thread's line says it does.
BufferFault emptyTakeFault(const BufferThread& consumer);
BufferFault allAsleepFault(const std::vector<BufferThread>& threads);
BufferFault lostWakeUpFault(int items, const BufferThread& consumer);
std::string stateText(BufferThreadState state, bool oneCondition);
std::string itemsText(int items);  // "1 elemento", "3 elementos"

// Every call is thread-safe. Joining and leaving forget the news; leaving
// can leave every other thread asleep, and that is named then.
void joinBufferThreads(std::uint32_t number, std::string name, bool producer);
void leaveBufferThreads(std::uint32_t number);
void setBufferThreadState(std::uint32_t number, BufferThreadState state);
// The thread put or took an item.
void countMovedItem(std::uint32_t number);
std::vector<BufferThread> bufferThreads();

// A fault its first thread committed, named at once.
void nameBufferFault(BufferFault fault);
// Called inside the buffer's lock by a thread about to sleep: when every
// other thread of the lesson sleeps already, and a producer and a consumer
// are among them, nobody is left to wake them, and that is named.
void checkAllAsleep(std::uint32_t sleeper);
BufferNews bufferNews();
// A new program run starts with no news.
void forgetBufferNews();

}  // namespace lumo
