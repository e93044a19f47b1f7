#pragma once
// What the producer-consumer lesson's window shows, decided once for every
// window layer: the buffer's slots and count, the conditions in use, each
// thread's line with what it is doing, and the last fault named.

#include <vector>

#include "condition/condition_buffer.h"
#include "condition/condition_threads.h"
#include "stepping/lines_board.h"

namespace lumo {

// asleep: the threads asleep on a condition now; a thread whose state says
// it sleeps but that is not among them was woken and waits for the lock.
std::vector<ShownLine> bufferLines(const BufferPicture& buffer,
                                   const std::vector<BufferThread>& threads,
                                   const std::vector<std::uint32_t>& asleep,
                                   const BufferNews& news);

}  // namespace lumo
