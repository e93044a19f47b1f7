#include "runtime/sync/critical_section.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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
constexpr timespec kOldestNap{0, kOldestNapNs};
// The oldest waiter asks whether to give up once every so many naps.
constexpr long kNapsPerGiveUpLook =
    std::chrono::duration_cast<std::chrono::nanoseconds>(CriticalSection::kGiveUpLook).count() /
    kOldestNapNs;
constexpr timespec kGiveUpLookSpan{
    0, std::chrono::duration_cast<std::chrono::nanoseconds>(CriticalSection::kGiveUpLook).count()};

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Sleeps while word holds expected, for at most limit, or without a limit.
void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* limit) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, limit,
          nullptr, 0);
}

void wake(std::atomic<std::uint32_t>& word, int sleepers) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, sleepers, nullptr,
          nullptr, 0);
}

void wakeNapper(std::atomic<std::uint32_t>& word) {
  wake(word, 1);
}

bool givesUp(const CriticalSection::GiveUp* giveUp) {
  return giveUp != nullptr && (*giveUp)();
}

}  // namespace

// The lock was held at the first try: spins briefly, then queues.
CriticalSection::Entry CriticalSection::enterContended(std::uint32_t holder, const GiveUp* giveUp) {
  Entry entry;
  int spin = 0;
  while (spin < kSpins && !(state_.load(std::memory_order_relaxed) == kFree && tryTake())) {
    relax();
    ++spin;
  }
  if (spin == kSpins) entry = enterQueued(giveUp);
  if (!entry.gaveUp) holder_.store(holder, std::memory_order_relaxed);
  return entry;
}

CriticalSection::Entry CriticalSection::enterQueued(const GiveUp* giveUp) {
  Entry entry{.queued = true, .waitBegan = std::chrono::steady_clock::now()};
  const std::uint32_t ticket = nextTicket_.fetch_add(1);
  if (waitToBeOldest(ticket, giveUp) && takeAsOldest(giveUp, entry.handOver)) {
    turnsSinceOldest_ = 0;
    passOldestOn(ticket);
  } else {
    giveUpTicket(ticket);
    entry.gaveUp = true;
  }
  entry.waitEnded = std::chrono::steady_clock::now();
  return entry;
}

// Moving the oldest ticket on and bumping its slot are ordered (seq_cst)
// against the sleeper's look at both: either it sees its ticket come up, or
// the slot has changed and its sleep returns at once.
bool CriticalSection::waitToBeOldest(std::uint32_t ticket, const GiveUp* giveUp) {
  std::atomic<std::uint32_t>& slot = slots_[ticket % kSlots];
  for (;;) {
    const std::uint32_t seen = slot.load();
    if (oldestTicket_.load() == ticket) return true;
    if (givesUp(giveUp)) return false;
    sleepWhile(slot, seen, giveUp != nullptr ? &kGiveUpLookSpan : nullptr);
  }
}

// The oldest queued thread takes a handed-over lock, or a free one it finds
// when it wakes from a nap; handOver: the hand-over's number, 0 for a free
// lock. False when the wait was given up first.
bool CriticalSection::takeAsOldest(const GiveUp* giveUp, std::uint32_t& handOver) {
  for (long naps = 0;; ++naps) {
    std::uint32_t state = state_.load(std::memory_order_acquire);
    if (state == kHandedOver) {
      state_.store(kHeld, std::memory_order_relaxed);
      handOver = handOvers_;
      return true;
    }
    if (state == kFree) {
      if (state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire)) {
        handOver = 0;
        return true;
      }
      continue;
    }
    if (naps % kNapsPerGiveUpLook == 0 && givesUp(giveUp)) return false;
    sleepWhile(state_, state, &kOldestNap);
  }
}

// Tickets given up before they came up are passed over here; a ticket that
// has come up gives itself up by passing the line on. A lock handed over to
// an oldest thread that gave up stays handed over: the next oldest takes
// it, or the next thread to queue, which is the oldest at once.
void CriticalSection::passOldestOn(std::uint32_t ticket) {
  std::uint32_t next = ticket + 1;
  {
    std::lock_guard line(lineMutex_);
    for (; givenUp_.erase(next) > 0; ++next) givenUpWaiting_.fetch_sub(1);
    oldestTicket_.store(next);
  }
  std::atomic<std::uint32_t>& slot = slots_[next % kSlots];
  slot.fetch_add(1);
  // Every sleeper on the slot: tickets a multiple of kSlots apart share it.
  wake(slot, INT_MAX);
}

void CriticalSection::giveUpTicket(std::uint32_t ticket) {
  {
    std::lock_guard line(lineMutex_);
    if (oldestTicket_.load() != ticket) {
      givenUp_.insert(ticket);
      givenUpWaiting_.fetch_add(1);
      return;
    }
  }
  passOldestOn(ticket);
}

// Somebody is queued: every kTurnsBeforeHandOver turns the lock goes to the
// oldest of them, else it is simply let go.
std::uint32_t CriticalSection::leaveWithQueue() {
  if (++turnsSinceOldest_ >= kTurnsBeforeHandOver) return handOverToOldest();
  state_.store(kFree, std::memory_order_release);
  return 0;
}

std::uint32_t CriticalSection::leaveToOldest() {
  holder_.store(0, std::memory_order_relaxed);
  if (nextTicket_.load() != oldestTicket_.load()) return handOverToOldest();
  state_.store(kFree, std::memory_order_release);
  return 0;
}

std::uint32_t CriticalSection::handOverToOldest() {
  turnsSinceOldest_ = 0;
  const std::uint32_t handOver = ++handOvers_;
  state_.store(kHandedOver, std::memory_order_release);
  wakeNapper(state_);
  return handOver;
}

void CriticalSection::wakeOldest() {
  if (nextTicket_.load() != oldestTicket_.load()) wakeNapper(state_);
}

std::uint32_t CriticalSection::holder() const {
  return holder_.load(std::memory_order_relaxed);
}

int CriticalSection::queued() const {
  const std::uint32_t oldest = oldestTicket_.load();
  // Read one after the other, the counts may disagree for a moment.
  return std::max(0, static_cast<int>(nextTicket_.load() - oldest) - givenUpWaiting_.load());
}

}  // namespace rt
