#pragma once
// A small number for the calling thread, the same for its whole life, so
// that records kept per word (the queue's provenance) can name a thread in
// a few bits. Any thread has one, started by the runtime or not.

#include <cstdint>

namespace rt {

// Threads are numbered from 1 in the order they first ask; never 0.
std::uint32_t threadNumber();

}  // namespace rt
