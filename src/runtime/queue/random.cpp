#include "runtime/queue/random.h"

#include <atomic>
#include <ctime>

namespace rt {

namespace {

// SplitMix64: the state walks in fixed steps, and each draw mixes the state
// it claimed. A thread claims kRandomClaim states at a time with one atomic
// add and draws them in order: concurrent draws neither repeat a number of
// the sequence nor take one out of turn within a thread, and a writer's pair
// does not make every processor fight for one cache line, as an add per
// draw did.
constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;

alignas(64) std::atomic<std::uint64_t> state{0};
// Moves on with every seed, so that each thread drops what it had claimed
// from the sequence before.
alignas(64) std::atomic<std::uint32_t> seeding{0};

struct Claim {
  std::uint64_t next = 0;  // the next state to draw
  std::uint64_t end = 0;   // past the last state claimed
  std::uint32_t seeding = 0;
};
constinit thread_local Claim claim;

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void seedRandom(std::uint32_t seed) {
  state.store(mix(seed), std::memory_order_relaxed);
  seeding.fetch_add(1, std::memory_order_release);
}

void seedRandomFromClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto seconds = static_cast<std::uint32_t>(now + local.tm_gmtoff);
  seedRandom(seconds);
}

int random(int lo, int hi) {
  if (lo > hi) return random(hi, lo);
  const std::uint32_t seeded = seeding.load(std::memory_order_acquire);
  if (claim.next == claim.end || claim.seeding != seeded) {
    const std::uint64_t last = state.fetch_add(kRandomClaim * kStep, std::memory_order_relaxed);
    claim = {last + kStep, last + (kRandomClaim + 1) * kStep, seeded};
  }
  const std::uint64_t drawn = mix(claim.next) >> 32;
  claim.next += kStep;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Scales the 32 random bits onto the span (at most 2^32 values).
  return static_cast<int>(static_cast<std::int64_t>(lo) +
                          static_cast<std::int64_t>((drawn * span) >> 32));
}

}  // namespace rt
