#pragma once
// The process-wide pseudo-random sequence. Each thread takes the next
// kRandomClaim numbers of the one sequence at a time and draws them in
// order; on one thread that is the sequence itself. Draws never take a lock.

#include <cstdint>

namespace rt {

inline constexpr std::uint64_t kRandomClaim = 16;

void seedRandom(std::uint32_t seed);
// Seeds from the local date and time to the second, so runs differ.
void seedRandomFromClock();
// A whole number in lo..hi inclusive (lo == hi gives lo; lo > hi draws in hi..lo).
int random(int lo, int hi);

}  // namespace rt
