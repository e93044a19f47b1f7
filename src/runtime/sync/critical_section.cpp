#include "runtime/sync/critical_section.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace rt {

namespace {

// How often a thread looks for a free lock before it queues for a handed-over
// turn. Briefly: a thread that kept competing would take every other turn,
// and the rows and buffer the turns copy would travel between processors on
// every turn; queued, it lets the holder run a batch of turns with its cache
// warm, and gets a batch of its own at the hand-over.
constexpr int kSpins = 64;
// The oldest queued thread sleeps at most this long before it looks for a
// free lock again: a leaver frees the lock without waking it, except at a
// hand-over, so that a turn costs no system call.
constexpr long kOldestNapNs = 100'000;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Sleeps while word holds expected, for at most kOldestNapNs; a wake on word
// ends it early. The word stays an atomic for every other access.
void napWhile(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  timespec nap{0, kOldestNapNs};
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &nap,
          nullptr, 0);
}

void wakeNapper(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
          nullptr, 0);
}

}  // namespace

// The lock was held at the first try: spins briefly, then queues.
CriticalSection::Entry CriticalSection::enterContended(std::uint32_t holder) {
  Entry entry;
  int spin = 0;
  while (spin < kSpins && !(state_.load(std::memory_order_relaxed) == kFree && tryTake())) {
    relax();
    ++spin;
  }
  if (spin == kSpins) entry = enterQueued();
  holder_.store(holder, std::memory_order_relaxed);
  return entry;
}

CriticalSection::Entry CriticalSection::enterQueued() {
  Entry entry{.queued = true, .waitBegan = std::chrono::steady_clock::now()};
  const std::uint32_t ticket = nextTicket_.fetch_add(1);
  waitToBeOldest(ticket);
  entry.handOver = takeAsOldest();
  turnsSinceOldest_ = 0;
  const std::uint32_t next = ticket + 1;
  oldestTicket_.store(next);
  std::atomic<std::uint32_t>& slot = slots_[next % kSlots];
  slot.fetch_add(1);
  slot.notify_all();
  entry.waitEnded = std::chrono::steady_clock::now();
  return entry;
}

// Moving the oldest ticket on and bumping its slot are ordered (seq_cst)
// against the sleeper's look at both: either it sees its ticket come up, or
// the slot has changed and its wait returns.
void CriticalSection::waitToBeOldest(std::uint32_t ticket) {
  std::atomic<std::uint32_t>& slot = slots_[ticket % kSlots];
  for (;;) {
    const std::uint32_t seen = slot.load();
    if (oldestTicket_.load() == ticket) return;
    slot.wait(seen);
  }
}

// The oldest queued thread takes a handed-over lock, or a free one it finds
// when it wakes from a nap. Returns the hand-over's number, 0 for a free lock.
std::uint32_t CriticalSection::takeAsOldest() {
  for (;;) {
    std::uint32_t state = state_.load(std::memory_order_acquire);
    if (state == kHandedOver) {
      state_.store(kHeld, std::memory_order_relaxed);
      return handOvers_;
    }
    if (state == kFree) {
      if (state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire)) return 0;
      continue;
    }
    napWhile(state_, state);
  }
}

// Somebody is queued: every kTurnsBeforeHandOver turns the lock goes to the
// oldest of them, else it is simply let go.
std::uint32_t CriticalSection::leaveWithQueue() {
  if (++turnsSinceOldest_ >= kTurnsBeforeHandOver) {
    turnsSinceOldest_ = 0;
    const std::uint32_t handOver = ++handOvers_;
    state_.store(kHandedOver, std::memory_order_release);
    wakeNapper(state_);
    return handOver;
  }
  state_.store(kFree, std::memory_order_release);
  return 0;
}

void CriticalSection::wakeOldest() {
  if (nextTicket_.load() != oldestTicket_.load()) wakeNapper(state_);
}

std::uint32_t CriticalSection::holder() const {
  return holder_.load(std::memory_order_relaxed);
}

int CriticalSection::queued() const {
  const std::uint32_t oldest = oldestTicket_.load();
  return static_cast<int>(nextTicket_.load() - oldest);
}

}  // namespace rt
