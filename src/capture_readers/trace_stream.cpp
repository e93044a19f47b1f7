/*
 * Turns snapshots into trace-event records a piece at a time. add gives each thread's new events
 * to take, which collects their arrow ends in the ArrowBook, and queues them as pending. Deadlock
 * waits are taken last, once every name is known. Then, for each thread, write emits the events
 * that ready allows, followed by the gauge samples. Collecting comes before writing, so that when
 * an arrow's first end is written the book already knows whether the other end is on its way.
 * opening must come first, and closing after the last add.
 */
#include "capture_readers/trace_stream.h"

#include <algorithm>
#include <string_view>

#include "capture_readers/thread_records.h"
#include "capture_readers/thread_states.h"
#include "capture_readers/trace_text.h"
#include "runtime/capture/thread_capture.h"

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;

// Lock waits, hand-overs, first damages and deadlocked waits are enclosed by
// their pass.
bool waitsForPass(const Event& event) {
  // ready holds these back while they sit after the newest pending pass, because their pass comes
  // after them in a thread's events.
  return event.kind == Kind::LockWait || event.kind == Kind::HandOver ||
         event.kind == Kind::RowDamaged || event.kind == Kind::DeadlockWait;
}

// Whether pair comes after pair written (numbers wrap round at 2^32).
bool comesAfter(std::uint32_t pair, std::uint32_t written) {
  // The difference read as signed: pair 1 after written 0xFFFFFFFF gives 2, so it comes after; an
  // equal pair does not.
  return static_cast<std::int32_t>(pair - written) > 0;
}

// The middle of pair's share of a pass that ran pairs: where it ran, if the
// pass's pairs took equal times.
std::int64_t timeOfPair(const Event& pass, rt::capture::QueuePairs pairs, std::uint32_t pair) {
  // The pass's pairs run from before+1 to after, so nth counts from 1. Example: pass 1000..1400,
  // before 10, after 14, pair 12: 1000 + 400*3/8 = 1150, the middle of the second quarter.
  const std::int64_t ran = pairs.after - pairs.before;
  const std::int64_t nth = pair - pairs.before;
  return pass.begin + (pass.end - pass.begin) * (2 * nth - 1) / (2 * ran);
}

void appendThreadName(std::string& out, std::uint32_t tid, std::string_view name) {
  // Every record after opening's first is led by kBetweenRecords, so each record starts its own
  // line.
  out += kBetweenRecords;
  out += R"({"ph":"M","name":"thread_name","pid":1,"tid":)";
  appendInt(out, tid);
  out += R"(,"args":{"name":)";
  appendString(out, name);
  out += "}}";
}

void appendCounters(std::string& out, std::uint32_t tid, const rt::capture::Counters& c) {
  out += kBetweenRecords;
  out += R"({"ph":"M","name":"lumo_counters","pid":1,"tid":)";
  appendInt(out, tid);
  out += R"(,"args":{)";
  // Each counter becomes one key of args, with commas only between keys.
  bool first = true;
  rt::capture::forEachCounter(
      [&](const char* name, auto value) {
        if (!first) out += ',';
        first = false;
        appendString(out, name);
        out += ':';
        appendInt(out, static_cast<std::int64_t>(value));
      },
      c);
  out += "}}";
}

}  // namespace

std::string numberedLock(std::uint32_t lock) {
  return "cerrojo " + std::to_string(lock);
}

TraceStream::TraceStream(std::int64_t from, bool whole, LockNamer lockName)
    : from_(from), whole_(whole), lockName_(std::move(lockName)) {}

std::string TraceStream::opening() const {
  // The lumo_trace record tells a reader where times count from (fromNs) and whether the capture
  // was followed from its start.
  std::string out = R"([{"ph":"M","name":"process_name","pid":1,"tid":0,"args":{"name":"lumo"}})";
  out += kBetweenRecords;
  out += R"({"ph":"M","name":"lumo_trace","pid":1,"tid":0,"args":{"whole":)";
  out += whole_ ? "true" : "false";
  out += R"(,"fromNs":)";
  appendInt(out, from_);
  out += "}}";
  return out;
}

void TraceStream::take(std::uint32_t tid, Thread& thread, const Event& event) {
  // Only the ends inside the trace count: one before its start is never written.
  if (const ArrowEnd start = arrowStarted(event); start.id != 0 && start.at >= from_)
    arrows_.collected(ArrowBook::Side::Start, start.category, start.id);
  if (const ArrowEnd end = arrowEnded(event); end.id != 0 && end.at >= from_)
    arrows_.collected(ArrowBook::Side::End, end.category, end.id);
  // A pass taken after a damage that wants its pair collects the start of that damage's arrow now.
  if (event.kind == Kind::Pass) takeDamageStarts(tid, event);
  if (event.kind == Kind::RowDamaged) takeDamage(thread, event);
}

// A pass that holds the pair of a first damage taken before it starts that
// damage's arrow.
void TraceStream::takeDamageStarts(std::uint32_t tid, const Event& pass) {
  const auto wanted = damageStarts_.find(tid);
  if (wanted == damageStarts_.end()) return;
  const rt::capture::QueuePairs pairs = rt::capture::queuePairsOf(pass);
  // Matches are collected but stay in damageStarts_ until writeDamageStarts writes them with the
  // pass.
  for (const DamageStart& start : wanted->second)
    if (rt::capture::holdsPair(pairs, start.pair))
      arrows_.collected(ArrowBook::Side::Start, kDamageCategory, start.arrow);
}

void TraceStream::takeDamage(Thread& thread, const Event& event) {
  const rt::capture::RowDamage damage = rt::capture::rowDamageOf(event);
  const auto other = threads_.find(damage.other);
  // The pass holding otherPair is already written if the other thread's last written pass ended at
  // or after it. Example: pairsWritten 20, otherPair 18: the start is written, so no arrow is
  // made. With otherPair 21, an arrow can still be drawn.
  const bool startWritten = other != threads_.end() && other->second.passWritten &&
                            !comesAfter(damage.otherPair, other->second.pairsWritten);
  std::uint64_t arrow = 0;
  // Needs a known other thread and pair (0: not recorded) and a damage inside the trace.
  // pendingPassHolds covers a pass of the other thread that was taken before this damage, which
  // takeDamageStarts never saw.
  if (damage.other != 0 && damage.otherPair != 0 && event.begin >= from_ && !startWritten) {
    arrow = ++lastDamageArrow_;
    damageStarts_[damage.other].push_back({damage.otherPair, arrow, event.begin});
    arrows_.collected(ArrowBook::Side::End, kDamageCategory, arrow);
    if (pendingPassHolds(damage.other, damage.otherPair))
      arrows_.collected(ArrowBook::Side::Start, kDamageCategory, arrow);
  }
  // A 0 is pushed too, so that each pending RowDamaged has exactly one entry here, which write
  // pops in the same order.
  thread.pendingDamageArrows.push_back(arrow);
}

std::string TraceStream::add(const rt::capture::Snapshot& news, bool last) {
  std::string out;
  std::vector<Event> deadlocked;
  for (const rt::capture::ThreadHistory& history : news.threads) {
    Thread& thread = threads_[history.number];
    // Named once, on first appearance; counters are replaced by the newest counts each time.
    if (thread.name.empty()) {
      thread.name = history.name;
      appendThreadName(out, history.number, history.name);
    }
    thread.counters = history.counters;
    for (const Event& event : history.events) {
      // Deferred because takeDeadlock names both waiter and owner, whose names may arrive later in
      // this same news.
      if (event.kind == Kind::DeadlockWait) {
        deadlocked.push_back(event);
        continue;
      }
      take(history.number, thread, event);
      thread.pending.push_back(event);
    }
  }
  // The watcher's records of a deadlock go on the tracks of the threads
  // that wait in it, once every thread's name is known.
  for (const Event& event : deadlocked) takeDeadlock(event);
  for (auto& [tid, thread] : threads_) write(tid, thread, ready(thread, last), last, out);
  for (const rt::capture::GaugeSample& sample : news.samples) {
    // Samples already written or from before the trace are skipped. Values are matched to gauge
    // names by index, and any extra values are dropped.
    if (sample.at <= lastSample_ || sample.at < from_) continue;
    lastSample_ = sample.at;
    for (std::size_t g = 0; g < sample.values.size() && g < news.gaugeNames.size(); ++g) {
      out += kBetweenRecords;
      out += R"({"ph":"C","pid":1,"tid":0,"name":)";
      appendString(out, news.gaugeNames[g]);
      out += R"(,"ts":)";
      appendUs(out, sample.at - from_);
      out += R"(,"args":{"valor":)";
      appendInt(out, sample.values[g]);
      out += "}}";
    }
  }
  return out;
}

std::size_t TraceStream::ready(const Thread& thread, bool last) {
  const auto& pending = thread.pending;
  // Example: pending [LockWait, Pass, Sleep, LockWait] gives afterLastPass 2 and returns 2,
  // because the trailing wait's pass has not come. [Pass, Sleep] returns 2, all of it. A lone
  // LockWait returns 0.
  if (last) return pending.size();
  // Lock waits, hand-overs and first damages wait for the pass they belong
  // to, which encloses them and tells the holds.
  std::size_t afterLastPass = pending.size();
  while (afterLastPass > 0 && pending[afterLastPass - 1].kind != Kind::Pass) --afterLastPass;
  const bool passUnfinished = std::any_of(
      pending.begin() + static_cast<std::ptrdiff_t>(afterLastPass), pending.end(), waitsForPass);
  return passUnfinished ? afterLastPass : pending.size();
}

bool TraceStream::pendingPassHolds(std::uint32_t tid, std::uint32_t pair) const {
  const auto thread = threads_.find(tid);
  return thread != threads_.end() &&
         std::any_of(thread->second.pending.begin(), thread->second.pending.end(),
                     [&](const Event& event) {
                       return event.kind == Kind::Pass &&
                              rt::capture::holdsPair(rt::capture::queuePairsOf(event), pair);
                     });
}

void TraceStream::writeDamageStarts(std::uint32_t tid, const Event& pass, bool last,
                                    ThreadRecords& records) {
  const rt::capture::QueuePairs pairs = rt::capture::queuePairsOf(pass);
  // A pass that ran no pairs touches neither the wanted starts nor pairsWritten.
  if (pairs == rt::capture::QueuePairs{}) return;
  const auto wanted = damageStarts_.find(tid);
  if (wanted != damageStarts_.end()) {
    std::erase_if(wanted->second, [&](const DamageStart& start) {
      if (rt::capture::holdsPair(pairs, start.pair)) {
        // The start is never later than the damage it points to, and is clamped to the trace's
        // start.
        const std::int64_t at = std::min(timeOfPair(pass, pairs, start.pair), start.damagedAt);
        if (arrows_.written(ArrowBook::Side::Start, kDamageCategory, start.arrow, last))
          records.flow("s", kDamageCategory, kFirstDamageName, start.arrow, std::max(at, from_));
        return true;
      }
      // A pair before this pass whose pass never came (dropped): never drawn.
      if (comesAfter(start.pair, pairs.before)) return false;
      arrows_.forget(kDamageCategory, start.arrow);
      return true;
    });
  }
  Thread& thread = threads_[tid];
  thread.pairsWritten = pairs.after;
  thread.passWritten = true;
}

void TraceStream::writeDamage(const Event& event, std::uint64_t arrow, bool last,
                              ThreadRecords& records) {
  const rt::capture::RowDamage damage = rt::capture::rowDamageOf(event);
  std::string args = R"("fila":)";
  appendInt(args, damage.row);
  args += R"(,"daño":)";
  appendString(args, rt::capture::damageName(damage.damage));
  args += R"(,"llenado":)";
  appendInt(args, damage.refill);
  args += R"(,"otro hilo":)";
  if (damage.other == 0) {
    appendString(args, "no consta");
  } else {
    appendString(args, nameOf(damage.other));
    args += R"(,"tid del otro":)";
    appendInt(args, damage.other);
    args += R"(,"par del otro":)";
    appendInt(args, damage.otherPair);
  }
  records.instant(kFirstDamageName, event.begin, args);
  if (arrow == 0) return;
  if (arrows_.written(ArrowBook::Side::End, kDamageCategory, arrow, last)) {
    records.flow("f", kDamageCategory, kFirstDamageName, arrow, event.begin);
    return;
  }
  // Its start will never be written.
  auto& wanted = damageStarts_[damage.other];
  std::erase_if(wanted, [&](const DamageStart& start) { return start.arrow == arrow; });
}

void TraceStream::write(std::uint32_t tid, Thread& thread, std::size_t count, bool last,
                        std::string& out) {
  std::deque<Event>& events = thread.pending;
  ThreadRecords records(from_, tid);
  std::vector<const Event*> waits;
  // Arrow ends use the same from_ test as take, so the book counts the same ends it collected.
  for (std::size_t i = 0; i < count; ++i) {
    const Event& event = events[i];
    if (const ArrowEnd start = arrowStarted(event); start.id != 0 && start.at >= from_) {
      if (arrows_.written(ArrowBook::Side::Start, start.category, start.id, last))
        records.flow("s", start.category, start.name, start.id, start.at);
    }
    if (const ArrowEnd end = arrowEnded(event); end.id != 0 && end.at >= from_) {
      if (arrows_.written(ArrowBook::Side::End, end.category, end.id, last))
        records.flow("f", end.category, end.name, end.id, end.at);
    }
    switch (event.kind) {
      case Kind::Sleep: break;  // the gaps between passes: left out to keep traces small
      case Kind::SemaphoreWait:
        records.slice(stateName(ThreadState::GreenWait), event.begin, event.end);
        break;
      case Kind::ConditionWait:
        records.slice(stateName(ThreadState::ConditionWait), event.begin, event.end);
        if (rt::capture::relockedAt(event) > event.end)
          records.slice(stateName(ThreadState::WokenWait), event.end,
                        rt::capture::relockedAt(event));
        break;
      case Kind::Notify: records.instant(kNotifyName, event.begin); break;
      case Kind::LockWait:
        records.slice(stateName(ThreadState::LockWait), event.begin, event.end);
        // A pass's lock waits come before it, so they are gathered here to cut the holds out of
        // the pass.
        waits.push_back(&event);
        break;
      case Kind::Pass: {
        records.slice(stateName(ThreadState::Pass), event.begin, event.end);
        writeDamageStarts(tid, event, last, records);
        // Only for a pass whose link is above 0. Example: pass 100..500 with waits 150..200 and
        // 300..350 gives holds 100..150, 200..300 and 350..500.
        if (event.link > 0) {
          // The holds: the pass outside its waits.
          std::int64_t at = event.begin;
          for (const Event* wait : waits) {
            records.slice(stateName(ThreadState::InsideLock), at, wait->begin);
            at = wait->end;
          }
          records.slice(stateName(ThreadState::InsideLock), at, event.end);
        }
        waits.clear();
        break;
      }
      case Kind::HandOver: break;  // the start of its arrow marks it
      case Kind::SemaphoreRelease: records.instant(kReleaseName, event.begin); break;
      case Kind::RowDamaged:
        // The front entry belongs to this damage, since take pushed one entry per RowDamaged in
        // event order.
        writeDamage(event, thread.pendingDamageArrows.front(), last, records);
        thread.pendingDamageArrows.pop_front();
        break;
      case Kind::DeadlockWait: writeDeadlockWait(event, records); break;
      case Kind::Paused:
        records.slice(stateName(ThreadState::Paused), event.begin, event.end);
        break;
    }
  }
  records.appendTo(out);
  // Unwritten events stay pending for the next add.
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
}

void TraceStream::writeDeadlockWait(const Event& event, ThreadRecords& records) {
  const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
  records.slice("espera " + lockName_(link.lock) + " (interbloqueo)", event.begin, event.end);
  const auto text = cycleTexts_.find(link.cycle);
  // The cycle's text is written once, on the wait with index 0, and is then dropped.
  if (link.index != 0 || text == cycleTexts_.end()) return;
  std::string args = R"("ciclo":)";
  appendString(args, text->second);
  records.instant(kDeadlockName, event.end, args);
  cycleTexts_.erase(text);
}

std::string TraceStream::nameOf(std::uint32_t tid) const {
  const auto thread = threads_.find(tid);
  return thread != threads_.end() && !thread->second.name.empty() ? thread->second.name
                                                                  : rt::capture::unnamedThread(tid);
}

void TraceStream::takeDeadlock(const Event& event) {
  const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
  std::string& text = cycleTexts_[link.cycle];
  // Each waiting thread adds one clause, and clauses are joined by commas.
  text += (text.empty() ? "" : ", ") + nameOf(link.waiter) + " espera " + lockName_(link.lock) +
          " (lo tiene " + nameOf(link.owner) + ")";
  Thread& waiter = threads_[link.waiter];
  take(link.waiter, waiter, event);
  // Before the pass that holds the wait, should that pass be taken already.
  const auto pass = std::find_if(waiter.pending.begin(), waiter.pending.end(), [&](const Event& e) {
    return e.kind == Kind::Pass && e.end >= event.end;
  });
  waiter.pending.insert(pass, event);
}

std::string TraceStream::closing() const {
  std::string out;
  // Counters are written only here, because they are known only at the end; the closing bracket
  // follows.
  for (const auto& [tid, thread] : threads_) appendCounters(out, tid, thread.counters);
  out += "\n]\n";
  return out;
}

}  // namespace lumo
