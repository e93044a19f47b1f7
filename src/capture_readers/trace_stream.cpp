#include "capture_readers/trace_stream.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "capture_readers/thread_states.h"
#include "runtime/capture/thread_capture.h"

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;

constexpr int kNsPerUs = 1000;
// Every record after the first starts a line of its own.
constexpr std::string_view kBetweenRecords = "\n,";

void appendInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Nanoseconds as microseconds with three decimals.
void appendUs(std::string& out, std::int64_t ns) {
  if (ns < 0) {
    out += '-';
    ns = -ns;
  }
  appendInt(out, ns / kNsPerUs);
  const auto fraction = static_cast<int>(ns % kNsPerUs);
  out += '.';
  out += static_cast<char>('0' + fraction / 100);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

// Control characters are left out, so that a record never spans two lines.
void appendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}

// The arrows of the lock and the semaphore, those of first damages and
// those of deadlocks, each kind in a category of its own.
constexpr std::string_view kLockCategory = "lumo";
constexpr std::string_view kDamageCategory = "lumo.fila";
constexpr std::string_view kDeadlockCategory = "lumo.interbloqueo";

// The three kinds of arrow kept together never share an id: hand-overs
// even, releases odd, deadlock waits with the top bit.
constexpr std::uint64_t kDeadlockArrows = std::uint64_t{1} << 63;
constexpr int kLinkBits = 8;
std::uint64_t handOverFlow(std::uint64_t handOver) {
  return 2 * handOver;
}
std::uint64_t releaseFlow(std::uint64_t release) {
  return 2 * release + 1;
}
// From a deadlocked thread's wait to the thread that holds what it waits for.
std::uint64_t deadlockFlow(std::uint32_t cycle, std::uint8_t index) {
  return kDeadlockArrows | std::uint64_t{cycle} << kLinkBits | index;
}

// An end of an arrow: its id (0: the event has none), where it is drawn,
// and what it is.
struct ArrowEnd {
  std::uint64_t id = 0;
  std::int64_t at = 0;
  std::string_view category, name;
};

// A deadlocked thread's arrows start and end just before the wait's
// confirmation, inside its slice.
std::int64_t insideDeadlockWait(const Event& event) {
  return event.end - 1;
}

ArrowEnd arrowStarted(const Event& event) {
  switch (event.kind) {
    case Kind::HandOver:
      return {handOverFlow(event.link), event.begin, kLockCategory, kHandOverName};
    case Kind::SemaphoreRelease:
      return {releaseFlow(event.link), event.begin, kLockCategory, kReleaseName};
    case Kind::DeadlockWait: {
      const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
      return {deadlockFlow(link.cycle, link.index), insideDeadlockWait(event), kDeadlockCategory,
              kDeadlockName};
    }
    default: return {};
  }
}
// A deadlocked thread holds what the link before its own waits for.
ArrowEnd arrowEnded(const Event& event) {
  switch (event.kind) {
    case Kind::LockWait:
      if (event.link == 0) return {};
      return {handOverFlow(event.link), event.end, kLockCategory, kHandOverName};
    case Kind::SemaphoreWait:
      if (event.link == 0) return {};
      return {releaseFlow(event.link), event.end, kLockCategory, kReleaseName};
    case Kind::DeadlockWait: {
      const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
      const auto before = static_cast<std::uint8_t>((link.index + link.links - 1) % link.links);
      return {deadlockFlow(link.cycle, before), insideDeadlockWait(event), kDeadlockCategory,
              kDeadlockName};
    }
    default: return {};
  }
}

// Lock waits, hand-overs, first damages and deadlocked waits are enclosed by
// their pass.
bool waitsForPass(const Event& event) {
  return event.kind == Kind::LockWait || event.kind == Kind::HandOver ||
         event.kind == Kind::RowDamaged || event.kind == Kind::DeadlockWait;
}

// Whether pair comes after pair written (numbers wrap round at 2^32).
bool comesAfter(std::uint32_t pair, std::uint32_t written) {
  return static_cast<std::int32_t>(pair - written) > 0;
}

// The middle of pair's share of a pass that ran pairs: where it ran, if the
// pass's pairs took equal times.
std::int64_t timeOfPair(const Event& pass, rt::capture::QueuePairs pairs, std::uint32_t pair) {
  const std::int64_t ran = pairs.after - pairs.before;
  const std::int64_t nth = pair - pairs.before;
  return pass.begin + (pass.end - pass.begin) * (2 * nth - 1) / (2 * ran);
}

void appendThreadName(std::string& out, std::uint32_t tid, std::string_view name) {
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

// One thread's records of one piece, put in time order (an enclosing slice
// before what it encloses) before they join the file.
class ThreadRecords {
 public:
  ThreadRecords(std::int64_t from, std::uint32_t tid) : from_(from), tid_(tid) {}

  void slice(std::string_view name, std::int64_t begin, std::int64_t end) {
    begin = std::max(begin, from_);
    if (end < begin) return;
    open(begin, end - begin);
    text_ += R"("ph":"X","name":)";
    appendString(text_, name);
    text_ += R"(,"ts":)";
    appendUs(text_, begin - from_);
    text_ += R"(,"dur":)";
    appendUs(text_, end - begin);
    close();
  }

  // args: the members of the record's args object, if any.
  void instant(std::string_view name, std::int64_t at, std::string_view args = {}) {
    if (at < from_) return;
    open(at, 0);
    text_ += R"("ph":"i","s":"t","name":)";
    appendString(text_, name);
    text_ += R"(,"ts":)";
    appendUs(text_, at - from_);
    if (!args.empty()) {
      text_ += R"(,"args":{)";
      text_ += args;
      text_ += '}';
    }
    close();
  }

  // "s" starts an arrow, "f" ends it on the slice enclosing at.
  void flow(std::string_view phase, std::string_view category, std::string_view name,
            std::uint64_t id, std::int64_t at) {
    open(at, -1);
    text_ += R"("ph":")";
    text_ += phase;
    text_ += R"(","cat":)";
    appendString(text_, category);
    text_ += R"(,"name":)";
    appendString(text_, name);
    if (phase == "f") text_ += R"(,"bp":"e")";
    text_ += R"(,"id":)";
    appendInt(text_, static_cast<std::int64_t>(id));
    text_ += R"(,"ts":)";
    appendUs(text_, at - from_);
    close();
  }

  void appendTo(std::string& out) {
    std::stable_sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
      return a.at != b.at ? a.at < b.at : a.length > b.length;
    });
    for (const Record& r : records_) out.append(text_, r.offset, r.size);
  }

 private:
  struct Record {
    std::int64_t at, length;
    std::size_t offset, size;
  };
  void open(std::int64_t at, std::int64_t length) {
    records_.push_back({at, length, text_.size(), 0});
    text_ += kBetweenRecords;
    text_ += R"({"pid":1,"tid":)";
    appendInt(text_, tid_);
    text_ += ',';
  }
  void close() {
    text_ += '}';
    records_.back().size = text_.size() - records_.back().offset;
  }

  const std::int64_t from_;
  const std::uint32_t tid_;
  std::string text_;
  std::vector<Record> records_;
};

std::string numberedLock(std::uint32_t lock) {
  return "cerrojo " + std::to_string(lock);
}

TraceStream::TraceStream(std::int64_t from, bool whole, LockNamer lockName)
    : from_(from), whole_(whole), lockName_(std::move(lockName)) {}

std::string TraceStream::opening() const {
  std::string out = R"([{"ph":"M","name":"process_name","pid":1,"tid":0,"args":{"name":"lumo"}})";
  out += kBetweenRecords;
  out += R"({"ph":"M","name":"lumo_trace","pid":1,"tid":0,"args":{"whole":)";
  out += whole_ ? "true" : "false";
  out += R"(,"fromNs":)";
  appendInt(out, from_);
  out += "}}";
  return out;
}

void TraceStream::take(Thread& thread, const Event& event) {
  // Only the ends inside the trace count: one before its start is never written.
  if (const ArrowEnd start = arrowStarted(event); start.id != 0 && start.at >= from_)
    pendingStarts_.insert(start.id);
  if (const ArrowEnd end = arrowEnded(event); end.id != 0 && end.at >= from_)
    pendingEnds_.insert(end.id);
  if (event.kind != Kind::RowDamaged) return;
  const rt::capture::RowDamage damage = rt::capture::rowDamageOf(event);
  const auto other = threads_.find(damage.other);
  const bool startWritten = other != threads_.end() && other->second.passWritten &&
                            !comesAfter(damage.otherPair, other->second.pairsWritten);
  std::uint64_t arrow = 0;
  if (damage.other != 0 && damage.otherPair != 0 && event.begin >= from_ && !startWritten) {
    arrow = ++damageArrows_;
    damageStarts_[damage.other].push_back({damage.otherPair, arrow, event.begin});
  }
  thread.damageArrows.push_back(arrow);
}

std::string TraceStream::add(const rt::capture::Snapshot& news, bool last) {
  std::string out;
  std::vector<Event> deadlocked;
  for (const rt::capture::ThreadHistory& history : news.threads) {
    Thread& thread = threads_[history.number];
    if (thread.name.empty()) {
      thread.name = history.name;
      appendThreadName(out, history.number, history.name);
    }
    thread.counters = history.counters;
    for (const Event& event : history.events) {
      if (event.kind == Kind::DeadlockWait) {
        deadlocked.push_back(event);
        continue;
      }
      take(thread, event);
      thread.pending.push_back(event);
    }
  }
  // The watcher's records of a deadlock go on the tracks of the threads
  // that wait in it, once every thread's name is known.
  for (const Event& event : deadlocked) takeDeadlock(event);
  for (auto& [tid, thread] : threads_) write(tid, thread, ready(thread, last), last, out);
  for (const rt::capture::GaugeSample& sample : news.samples) {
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
  if (last) return pending.size();
  // Lock waits, hand-overs and first damages wait for the pass they belong
  // to, which encloses them and tells the holds.
  std::size_t afterLastPass = pending.size();
  while (afterLastPass > 0 && pending[afterLastPass - 1].kind != Kind::Pass) --afterLastPass;
  const bool passUnfinished = std::any_of(
      pending.begin() + static_cast<std::ptrdiff_t>(afterLastPass), pending.end(), waitsForPass);
  return passUnfinished ? afterLastPass : pending.size();
}

bool TraceStream::drawn(std::uint64_t id, const std::set<std::uint64_t>& otherEnds, bool last) {
  const auto half = halfWritten_.find(id);
  if (half != halfWritten_.end()) {
    const bool drawn = half->second;
    halfWritten_.erase(half);
    return drawn;
  }
  const bool drawn = !last || otherEnds.contains(id);
  halfWritten_.emplace(id, drawn);
  return drawn;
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

void TraceStream::writeDamageStarts(std::uint32_t tid, const Event& pass, ThreadRecords& records) {
  const rt::capture::QueuePairs pairs = rt::capture::queuePairsOf(pass);
  if (pairs == rt::capture::QueuePairs{}) return;
  const auto wanted = damageStarts_.find(tid);
  if (wanted != damageStarts_.end()) {
    std::erase_if(wanted->second, [&](const DamageStart& start) {
      if (rt::capture::holdsPair(pairs, start.pair)) {
        const std::int64_t at = std::min(timeOfPair(pass, pairs, start.pair), start.damagedAt);
        records.flow("s", kDamageCategory, kFirstDamageName, start.arrow, std::max(at, from_));
        damageStartsWritten_.insert(start.arrow);
        return true;
      }
      // A pair before this pass whose pass never came (dropped): never drawn.
      return !comesAfter(start.pair, pairs.before);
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
  // The last piece draws an arrow only when its start is written or comes in it.
  const bool started = damageStartsWritten_.erase(arrow) > 0;
  if (!last || started || pendingPassHolds(damage.other, damage.otherPair)) {
    records.flow("f", kDamageCategory, kFirstDamageName, arrow, event.begin);
    return;
  }
  auto& wanted = damageStarts_[damage.other];
  std::erase_if(wanted, [&](const DamageStart& start) { return start.arrow == arrow; });
}

void TraceStream::write(std::uint32_t tid, Thread& thread, std::size_t count, bool last,
                        std::string& out) {
  std::deque<Event>& events = thread.pending;
  ThreadRecords records(from_, tid);
  std::vector<const Event*> waits;
  for (std::size_t i = 0; i < count; ++i) {
    const Event& event = events[i];
    if (const ArrowEnd start = arrowStarted(event); start.id != 0 && start.at >= from_) {
      pendingStarts_.erase(start.id);
      if (drawn(start.id, pendingEnds_, last))
        records.flow("s", start.category, start.name, start.id, start.at);
    }
    if (const ArrowEnd end = arrowEnded(event); end.id != 0 && end.at >= from_) {
      pendingEnds_.erase(end.id);
      if (drawn(end.id, pendingStarts_, last))
        records.flow("f", end.category, end.name, end.id, end.at);
    }
    switch (event.kind) {
      case Kind::Sleep: break;  // the gaps between passes: left out to keep traces small
      case Kind::SemaphoreWait:
        records.slice(stateName(ThreadState::GreenWait), event.begin, event.end);
        break;
      case Kind::LockWait:
        records.slice(stateName(ThreadState::LockWait), event.begin, event.end);
        waits.push_back(&event);
        break;
      case Kind::Pass: {
        records.slice(stateName(ThreadState::Pass), event.begin, event.end);
        writeDamageStarts(tid, event, records);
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
        writeDamage(event, thread.damageArrows.front(), last, records);
        thread.damageArrows.pop_front();
        break;
      case Kind::DeadlockWait: writeDeadlockWait(event, records); break;
      case Kind::Paused:
        records.slice(stateName(ThreadState::Paused), event.begin, event.end);
        break;
    }
  }
  records.appendTo(out);
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
}

void TraceStream::writeDeadlockWait(const Event& event, ThreadRecords& records) {
  const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
  records.slice("espera " + lockName_(link.lock) + " (interbloqueo)", event.begin, event.end);
  const auto text = cycleTexts_.find(link.cycle);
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
  text += (text.empty() ? "" : ", ") + nameOf(link.waiter) + " espera " + lockName_(link.lock) +
          " (lo tiene " + nameOf(link.owner) + ")";
  Thread& waiter = threads_[link.waiter];
  take(waiter, event);
  // Before the pass that holds the wait, should that pass be taken already.
  const auto pass = std::find_if(waiter.pending.begin(), waiter.pending.end(), [&](const Event& e) {
    return e.kind == Kind::Pass && e.end >= event.end;
  });
  waiter.pending.insert(pass, event);
}

std::string TraceStream::closing() const {
  std::string out;
  for (const auto& [tid, thread] : threads_) appendCounters(out, tid, thread.counters);
  out += "\n]\n";
  return out;
}

}  // namespace lumo
