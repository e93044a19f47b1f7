/*
 * Implements the per-thread capture. Each thread gets one ThreadCapture on its first call to
 * thisThread(), which lists it in a process-wide registry sorted by thread number; a thread_local
 * destructor marks it ended when the thread exits. The owning thread records: it turns
 * steady-clock times into nanoseconds from a shared epoch, counts with plain load-and-store adds,
 * pushes events to the ring and sets the activity that readers poll. passBegan() and passEnded()
 * must alternate, since each pass's begin closes the sleep since the last pass's end.
 */
#include "runtime/capture/thread_capture.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>

#include "runtime/basics/contract.h"
#include "runtime/threads/thread_number.h"

namespace rt::capture {
namespace {

const Clock::time_point& epoch() {
  // Fixed on the first call, whichever thread makes it; every capture's times are measured from
  // it, so they compare across threads.
  static const Clock::time_point instance = Clock::now();
  return instance;
}

struct Registry {
  std::mutex mutex;
  // The registry shares ownership, so an ended thread's capture stays listed and readable.
  std::vector<std::shared_ptr<ThreadCapture>> captures;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// The calling thread's capture; the thread's end marks it ended, so the
// collector reads what is left and knows no more will come.
struct ThisThread {
  std::string name;
  std::shared_ptr<ThreadCapture> capture;
  // Runs at thread exit, after the thread's last record; a thread that never recorded has no
  // capture to mark.
  ~ThisThread() {
    if (capture) capture->markEnded();
  }
};

thread_local ThisThread current;

}  // namespace

std::int64_t sinceEpoch(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at - epoch()).count();
}

ThreadCapture::ThreadCapture(std::string name)
    : number_(threadNumber()), name_(std::move(name)), started_(sinceEpoch(Clock::now())) {}

void ThreadCapture::passBegan(Clock::time_point at) {
  const std::int64_t begin = sinceEpoch(at);
  // Before the first pass the sleep runs from the capture's start. For example, started at 1000 ns
  // with a pass beginning at 4000 ns gives a 3000 ns sleep.
  const std::int64_t sleptSince = lastPassEnd_ < 0 ? started_ : lastPassEnd_;
  add(counted_.sleepNs, begin - sleptSince);
  ring_.push({.begin = sleptSince, .end = begin, .kind = Kind::Sleep});
  lastPassBegin_ = begin;
  activity_.store(Activity::Passing, std::memory_order_relaxed);
  // This snapshot lets passEnded() store the pass's own lock entries as its link; for example, 40
  // here and 43 at the end give a link of 3.
  entriesAtPassBegin_ = counted_.lockEntries.load(std::memory_order_relaxed);
}

void ThreadCapture::passEnded(Clock::time_point at, int pairs, QueuePairs queuePairs) {
  expects(lastPassBegin_ >= 0, "ThreadCapture::passEnded needs passBegan first");
  const std::int64_t end = sinceEpoch(at);
  add(counted_.passNs, end - lastPassBegin_);
  add(counted_.passes, std::uint64_t{1});
  add(counted_.pairs, static_cast<std::uint64_t>(pairs));
  const std::uint64_t entries = counted_.lockEntries.load(std::memory_order_relaxed);
  ring_.push({.begin = lastPassBegin_,
              .end = end,
              .link = entries - entriesAtPassBegin_,
              .kind = Kind::Pass,
              .detail = packed(queuePairs)});
  lastPassEnd_ = end;
  activity_.store(Activity::Sleeping, std::memory_order_relaxed);
  // Reset so that a passEnded() without a new passBegan() fails the expectation.
  lastPassBegin_ = -1;
}

void ThreadCapture::lockTurn(const CriticalSection::Entry& entry, std::uint32_t handOver,
                             Clock::time_point handedAt) {
  // Only turns that queued have a wait to time; an uncontended turn adds nothing here.
  if (entry.queued) {
    const std::int64_t began = sinceEpoch(entry.waitBegan);
    const std::int64_t ended = sinceEpoch(entry.waitEnded);
    const std::int64_t waited = ended - began;
    add(counted_.contendedEntries, std::uint64_t{1});
    add(counted_.waitNs, waited);
    // Compare-then-store is enough because only the owning thread writes the maximum.
    if (waited > counted_.longestWaitNs.load(std::memory_order_relaxed))
      counted_.longestWaitNs.store(waited, std::memory_order_relaxed);
    if (entry.handOver != 0) add(counted_.handOversReceived, std::uint64_t{1});
    ring_.push({.begin = began, .end = ended, .link = entry.handOver, .kind = Kind::LockWait});
  }
  if (handOver != 0) {
    add(counted_.handOversGiven, std::uint64_t{1});
    const std::int64_t at = sinceEpoch(handedAt);
    ring_.push({.begin = at, .end = at, .link = handOver, .kind = Kind::HandOver});
  }
}

void ThreadCapture::semaphoreWaitBegan() {
  activity_.store(Activity::WaitingSemaphore, std::memory_order_relaxed);
}

void ThreadCapture::waitEnded(Kind kind, Clock::time_point began, Clock::time_point ended,
                              std::uint64_t link) {
  // The wait is over, but nothing here says whether the thread is passing or sleeping, hence
  // Other.
  activity_.store(Activity::Other, std::memory_order_relaxed);
  ring_.push({.begin = sinceEpoch(began), .end = sinceEpoch(ended), .link = link, .kind = kind});
}

void ThreadCapture::instant(Kind kind, Clock::time_point at, std::uint64_t link) {
  const std::int64_t when = sinceEpoch(at);
  ring_.push({.begin = when, .end = when, .link = link, .kind = kind});
}

void ThreadCapture::semaphoreWaited(Clock::time_point began, Clock::time_point ended,
                                    std::uint64_t release) {
  add(counted_.semaphoreWaits, std::uint64_t{1});
  waitEnded(Kind::SemaphoreWait, began, ended, release);
}

void ThreadCapture::semaphoreReleased(Clock::time_point at, std::uint64_t release) {
  add(counted_.semaphoreReleases, std::uint64_t{1});
  instant(Kind::SemaphoreRelease, at, release);
}

void ThreadCapture::conditionWaitBegan() {
  activity_.store(Activity::WaitingCondition, std::memory_order_relaxed);
}

void ThreadCapture::conditionWaited(Clock::time_point began, Clock::time_point ended,
                                    Clock::time_point relocked, std::uint64_t notify) {
  activity_.store(Activity::Other, std::memory_order_relaxed);
  ring_.push({.begin = sinceEpoch(began),
              .end = sinceEpoch(ended),
              .link = notify,
              .kind = Kind::ConditionWait,
              .detail = notify == 0 ? 0 : static_cast<std::uint64_t>(sinceEpoch(relocked))});
}

void ThreadCapture::notified(Clock::time_point at, std::uint64_t notify) {
  instant(Kind::Notify, at, notify);
}

void ThreadCapture::rowDamaged(Clock::time_point at, const RowDamage& damage) {
  add(counted_.firstDamages, std::uint64_t{1});
  ring_.push(damageEvent(sinceEpoch(at), damage));
}

void ThreadCapture::pauseBegan() {
  activity_.store(Activity::Paused, std::memory_order_relaxed);
}

void ThreadCapture::paused(Clock::time_point began, Clock::time_point ended) {
  // A pause happens inside a pass, so the thread returns to Passing rather than Other.
  activity_.store(Activity::Passing, std::memory_order_relaxed);
  ring_.push({.begin = sinceEpoch(began), .end = sinceEpoch(ended), .kind = Kind::Paused});
}

Counters ThreadCapture::counters() const {
  Counters reading;
  // Copies each atomic counter into the same field of the plain reading. The dropped field is
  // copied too, then replaced by the ring's own count.
  forEachCounter([](const char*, const auto& counted,
                    auto& read) { read = counted.load(std::memory_order_relaxed); },
                 counted_, reading);
  reading.dropped = ring_.dropped();
  return reading;
}

ThreadCapture& thisThread() {
  // The registry lock keeps the list sorted when several threads make their first call at once.
  if (!current.capture) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::string name =
        current.name.empty() ? unnamedThread(threadNumber()) : std::move(current.name);
    current.capture = std::make_shared<ThreadCapture>(std::move(name));
    // Kept in order of numbers: a thread may be numbered before another and
    // record after it.
    const auto later = std::upper_bound(
        r.captures.begin(), r.captures.end(), current.capture->number(),
        [](std::uint32_t number, const auto& capture) { return number < capture->number(); });
    r.captures.insert(later, current.capture);
  }
  return *current.capture;
}

void nameThisThread(std::string name) {
  expects(!current.capture, "nameThisThread needs a thread that has not recorded yet");
  // The system keeps kSystemNameLength characters of a thread's name.
  constexpr std::size_t kSystemNameLength = 15;
  // Only the system's copy is cut; the capture keeps the full name.
  pthread_setname_np(pthread_self(), name.substr(0, kSystemNameLength).c_str());
  current.name = std::move(name);
}

std::vector<std::shared_ptr<ThreadCapture>> allCaptures() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Returns a copy, so callers go through it without the lock while new threads register.
  return r.captures;
}

std::string captureName(std::uint32_t number) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found =
      std::lower_bound(r.captures.begin(), r.captures.end(), number,
                       [](const auto& capture, std::uint32_t n) { return capture->number() < n; });
  // A number with no capture yet gets the same default name its capture would have if it were
  // never named.
  return found != r.captures.end() && (*found)->number() == number ? (*found)->name()
                                                                   : unnamedThread(number);
}

std::string unnamedThread(std::uint32_t number) {
  return "hilo " + std::to_string(number);
}

}  // namespace rt::capture
