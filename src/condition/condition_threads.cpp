/*
 * Keeps one program-wide record of the lesson's threads and of the fault shown as news, with one
 * mutex guarding both, so the buffer's threads can report from their own threads while the window
 * reads copies. Threads join and leave, set their state and count their moves. A join or a leave
 * clears the news. Faults pass through tell, which keeps only the first one since that change and
 * bumps a counter so a reader can tell new news from old. Refreshes are asked for only after the
 * mutex is let go.
 */
#include "condition/condition_threads.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "runtime/windowing/current_layer.h"
#include "ui/window_layer.h"

namespace lumo {
namespace {

// The list and the news change together, so one mutex guards both.
struct Threads {
  std::mutex mutex;
  std::vector<BufferThread> list;  // in order of joining
  BufferNews news;
};
// Every public function below locks threads.mutex before it reads or writes list or news.
Threads threads;

// Linear search by number. The pointer points into list, so it is good only while the mutex is
// held and until the next push_back or erase.
BufferThread* find(std::uint32_t number) {
  const auto found = std::find_if(threads.list.begin(), threads.list.end(),
                                  [&](const BufferThread& t) { return t.number == number; });
  return found == threads.list.end() ? nullptr : &*found;
}

// Under threads.mutex: a fault named; it is the news unless an earlier one
// since the threads changed is. The refresh that shows it is asked for once
// the mutex is let go, as sleeping threads bring no refresh. True when the
// news changed.
bool tell(BufferFault fault) {
  // The first fault wins: while one is held, later ones are dropped and changes stays as it is, so
  // the status bar keeps pointing at the cause.
  if (!threads.news.last.text.empty()) return false;
  threads.news.last = std::move(fault);
  // A reader that compares counts sees a new fault even when its text equals an earlier one.
  ++threads.news.changes;
  return true;
}

// Under threads.mutex: the threads changed.
void forget() {
  // When there is nothing to clear, changes is not bumped, so readers are not made to refresh for
  // nothing.
  if (threads.news.last.text.empty()) return;
  threads.news.last = {};
  ++threads.news.changes;
}

// Under threads.mutex, with sleeping the lesson's sleepers: every thread
// but the one about to sleep (0: none) sleeps already, a producer and a
// consumer among them.
bool allAsleep(std::uint32_t sleeper, int sleeping) {
  // Example: A, B and producer C are listed, B is about to sleep, and sleeping is 2. Then others
  // is 3 - 1 = 2, producers is 1, 1 < 3, and 2 == 2, so the result is true.
  const int others = static_cast<int>(threads.list.size()) - (find(sleeper) != nullptr ? 1 : 0);
  const auto producers = std::count_if(threads.list.begin(), threads.list.end(),
                                       [](const BufferThread& t) { return t.producer; });
  // Only a mix of producers and consumers counts. All sleeping consumers, or all sleeping
  // producers, is not named here.
  return producers > 0 && producers < std::ssize(threads.list) && sleeping == others;
}

// Under threads.mutex: every thread sleeps.
bool nameAllAsleep() {
  // The fault names every listed thread, so each thread's line carries its text.
  BufferFault fault = allAsleepFault(threads.list);
  for (BufferThread& thread : threads.list) thread.fault = fault.text;
  return tell(std::move(fault));
}

}  // namespace

// nameBufferFault marks threads.at(0), so the consumer must be the first thread named.
BufferFault emptyTakeFault(const BufferThread& consumer) {
  return {.headline = "Tomó de un buffer vacío",
          .text = consumer.name + " tomó de un buffer vacío",
          .threads = {consumer.number}};
}

BufferFault allAsleepFault(const std::vector<BufferThread>& all) {
  BufferFault fault{.headline = "Todos duermen",
                    .text = "Todos duermen: nadie puede despertarlos (",
                    .threads = {}};
  for (const BufferThread& thread : all) {
    // The separator goes in only after the first name: with three threads the text ends "(A, B,
    // C)" in their listed order.
    fault.text += (fault.threads.empty() ? "" : ", ") + thread.name;
    fault.threads.push_back(thread.number);
  }
  fault.text += ")";
  return fault;
}

std::string itemsText(int items) {
  // One takes the singular; zero and anything above one take the plural.
  return std::to_string(items) + (items == 1 ? " elemento" : " elementos");
}

BufferFault lostWakeUpFault(int items, const BufferThread& consumer) {
  return {.headline = "Aviso perdido",
          .text = "Aviso perdido: hay " + itemsText(items) + " y " + consumer.name + " duerme",
          .threads = {consumer.number}};
}

std::string stateText(BufferThreadState state, bool oneCondition) {
  switch (state) {
    case BufferThreadState::Working: return "trabaja";
    case BufferThreadState::Locking: return "espera el cerrojo";
    case BufferThreadState::Inside: return "tiene el cerrojo";
    case BufferThreadState::AsleepForRoom:
      return "duerme en " + conditionName(BufferWait::Room, oneCondition);
    case BufferThreadState::AsleepForItems:
      return "duerme en " + conditionName(BufferWait::Items, oneCondition);
    case BufferThreadState::Woken: return "despertado, espera el cerrojo";
  }
  // Reached only with a value outside the enum.
  return {};
}

void joinBufferThreads(std::uint32_t number, std::string name, bool producer) {
  {
    std::lock_guard lock(threads.mutex);
    threads.list.push_back({.number = number, .name = std::move(name), .producer = producer});
    // Faults named before the join belong to the old set of threads, so the news is cleared.
    forget();
  }
  rt::windowLayer().requestRefresh();
}

void leaveBufferThreads(std::uint32_t number) {
  // Read before threads.mutex is taken, so this mutex is never held while the buffer is asked.
  const int sleeping = conditionBuffer().sleeping();
  {
    std::lock_guard lock(threads.mutex);
    std::erase_if(threads.list, [&](const BufferThread& t) { return t.number == number; });
    forget();
    // Sleeper 0 means nobody is about to sleep. Example: consumer A leaves while B and producer C
    // sleep, so others is 2 and sleeping is 2, and the fault is named now, as no thread is left to
    // notice it.
    if (allAsleep(0, sleeping)) nameAllAsleep();
  }
  rt::windowLayer().requestRefresh();
}

void setBufferThreadState(std::uint32_t number, BufferThreadState state) {
  std::lock_guard lock(threads.mutex);
  // A number no longer listed, for a thread that has left, is ignored.
  if (BufferThread* thread = find(number)) thread->state = state;
}

void countMovedItem(std::uint32_t number) {
  std::lock_guard lock(threads.mutex);
  if (BufferThread* thread = find(number)) ++thread->moved;
}

std::vector<BufferThread> bufferThreads() {
  std::lock_guard lock(threads.mutex);
  // Returns a copy, so the caller reads it without the mutex.
  return threads.list;
}

void nameBufferFault(BufferFault fault) {
  {
    std::lock_guard lock(threads.mutex);
    // at(0) throws std::out_of_range on a fault naming no thread. The thread's line gets the text
    // even when the news keeps an earlier fault.
    if (BufferThread* thread = find(fault.threads.at(0))) thread->fault = fault.text;
    if (!tell(std::move(fault))) return;
  }
  rt::windowLayer().requestRefresh();
}

void checkAllAsleep(std::uint32_t sleeper) {
  const int sleeping = conditionBuffer().sleeping();
  {
    std::lock_guard lock(threads.mutex);
    // Short-circuit: the fault is named only when all sleep, and a refresh is asked for only when
    // the news changed.
    if (!allAsleep(sleeper, sleeping) || !nameAllAsleep()) return;
  }
  rt::windowLayer().requestRefresh();
}

BufferNews bufferNews() {
  std::lock_guard lock(threads.mutex);
  return threads.news;
}

void forgetBufferNews() {
  std::lock_guard lock(threads.mutex);
  forget();
}

}  // namespace lumo
