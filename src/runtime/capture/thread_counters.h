#pragma once
// A captured thread's counters, listed once: CounterFields holds each as
// Field<T>, plain in a reading (Counters) and atomic where the owning thread
// counts them (ThreadCapture); forEachCounter() visits each with its name in
// the trace. The build refuses a counter that forEachCounter() leaves out.

#include <cstddef>
#include <cstdint>

namespace rt::capture {

template <template <typename> class Field>
struct CounterFields {
  Field<std::uint64_t> passes{};
  Field<std::uint64_t> pairs{};
  Field<std::uint64_t> lockEntries{};
  Field<std::uint64_t> contendedEntries{};  // entries that queued for their turn
  Field<std::int64_t> waitNs{};             // in contended entries, in all
  Field<std::int64_t> longestWaitNs{};
  Field<std::uint64_t> handOversReceived{};
  Field<std::uint64_t> handOversGiven{};
  Field<std::uint64_t> semaphoreWaits{};
  Field<std::uint64_t> semaphoreReleases{};
  Field<std::int64_t> passNs{};         // passes, waits inside them included
  Field<std::int64_t> sleepNs{};        // from the capture's start or a pass's end to the next pass
  Field<std::uint64_t> firstDamages{};  // rows this thread first found damaged
  Field<std::uint64_t> triesGivenUp{};  // tries for a lock given up, the locks held let go
  // Events its ring had no room for; the ring counts them, and a reading
  // takes its count.
  Field<std::uint64_t> dropped{};
  bool operator==(const CounterFields&) const = default;
};

template <typename T>
using Plain = T;
using Counters = CounterFields<Plain>;

// Calls visit(name, fields.counter...) for every counter, the same counter
// of each of fields at once, in the trace's order.
template <typename Visit, typename... Fields>
constexpr void forEachCounter(Visit&& visit, Fields&... fields) {
  visit("passes", fields.passes...);
  visit("pairs", fields.pairs...);
  visit("lockEntries", fields.lockEntries...);
  visit("contendedEntries", fields.contendedEntries...);
  visit("waitNs", fields.waitNs...);
  visit("longestWaitNs", fields.longestWaitNs...);
  visit("handOversReceived", fields.handOversReceived...);
  visit("handOversGiven", fields.handOversGiven...);
  visit("semaphoreWaits", fields.semaphoreWaits...);
  visit("semaphoreReleases", fields.semaphoreReleases...);
  visit("passNs", fields.passNs...);
  visit("sleepNs", fields.sleepNs...);
  visit("firstDamages", fields.firstDamages...);
  visit("triesGivenUp", fields.triesGivenUp...);
  visit("dropped", fields.dropped...);
}

namespace counted {
constexpr std::size_t visited() {
  std::size_t n = 0;
  Counters counters;
  forEachCounter([&n](const char*, auto) { ++n; }, counters);
  return n;
}
}  // namespace counted
static_assert(counted::visited() * sizeof(std::uint64_t) == sizeof(Counters),
              "forEachCounter visits every counter");

}  // namespace rt::capture
