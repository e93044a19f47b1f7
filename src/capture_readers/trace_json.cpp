#include "capture_readers/trace_json.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "capture_readers/thread_states.h"

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;
using rt::capture::Snapshot;
using rt::capture::ThreadHistory;

constexpr int kNsPerUs = 1000;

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

void appendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}

// One thread's events, written into one buffer and put in time order (an
// enclosing slice before what it encloses) before they join the file.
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

  void instant(std::string_view name, std::int64_t at) {
    if (at < from_) return;
    open(at, 0);
    text_ += R"("ph":"i","s":"t","name":)";
    appendString(text_, name);
    text_ += R"(,"ts":)";
    appendUs(text_, at - from_);
    close();
  }

  // "s" starts an arrow, "f" ends it on the slice enclosing at.
  void flow(std::string_view phase, std::string_view name, std::uint64_t id, std::int64_t at) {
    open(at, -1);
    text_ += R"("ph":")";
    text_ += phase;
    text_ += R"(","cat":"lumo","name":)";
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
    text_ += R"({"pid":1,"tid":)";
    appendInt(text_, tid_);
    text_ += ',';
  }
  void close() {
    text_ += "},\n";
    records_.back().size = text_.size() - records_.back().offset;
  }

  const std::int64_t from_;
  const std::uint32_t tid_;
  std::string text_;
  std::vector<Record> records_;
};

// The two kinds of arrow never share an id.
std::uint64_t handOverFlow(std::uint64_t handOver) {
  return 2 * handOver;
}
std::uint64_t releaseFlow(std::uint64_t release) {
  return 2 * release + 1;
}

struct FlowStart {
  std::uint32_t tid = 0;
  std::int64_t at = 0;
};

void addThread(ThreadRecords& records, const ThreadHistory& thread, std::int64_t from,
               const std::map<std::uint64_t, FlowStart>& handOvers,
               const std::map<std::uint64_t, FlowStart>& releases) {
  std::vector<const Event*> waits;
  for (const Event& event : thread.events) {
    switch (event.kind) {
      case Kind::Sleep: break;  // the gaps between passes: left out to keep traces small
      case Kind::SemaphoreWait:
        records.slice(stateName(ThreadState::GreenWait), event.begin, event.end);
        if (event.link != 0 && releases.contains(event.link) && event.end >= from)
          records.flow("f", kReleaseName, releaseFlow(event.link), event.end);
        break;
      case Kind::LockWait:
        records.slice(stateName(ThreadState::LockWait), event.begin, event.end);
        if (event.link != 0 && handOvers.contains(event.link) && event.end >= from)
          records.flow("f", kHandOverName, handOverFlow(event.link), event.end);
        waits.push_back(&event);
        break;
      case Kind::Pass: {
        records.slice(stateName(ThreadState::Pass), event.begin, event.end);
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
    }
  }
}

// Where each arrow starts, by the number of its hand-over or release: only
// those inside the snapshot, so that every arrow has both ends.
void findFlowStarts(const Snapshot& snapshot, std::map<std::uint64_t, FlowStart>& handOvers,
                    std::map<std::uint64_t, FlowStart>& releases) {
  for (const ThreadHistory& thread : snapshot.threads)
    for (const Event& event : thread.events) {
      if (event.begin < snapshot.from) continue;
      if (event.kind == Kind::HandOver) handOvers[event.link] = {thread.number, event.begin};
      if (event.kind == Kind::SemaphoreRelease) releases[event.link] = {thread.number, event.begin};
    }
}

// Only arrows whose end is in the snapshot too.
void keepEnded(const Snapshot& snapshot, Kind endKind, std::map<std::uint64_t, FlowStart>& starts) {
  std::map<std::uint64_t, FlowStart> kept;
  for (const ThreadHistory& thread : snapshot.threads)
    for (const Event& event : thread.events)
      if (event.kind == endKind && event.link != 0 && event.end >= snapshot.from) {
        const auto start = starts.find(event.link);
        if (start != starts.end()) kept.insert(*start);
      }
  starts = std::move(kept);
}

void appendCounters(std::string& out, const ThreadHistory& thread) {
  const rt::capture::Counters& c = thread.counters;
  const std::pair<const char*, std::int64_t> fields[] = {
      {"passes", static_cast<std::int64_t>(c.passes)},
      {"pairs", static_cast<std::int64_t>(c.pairs)},
      {"lockEntries", static_cast<std::int64_t>(c.lockEntries)},
      {"contendedEntries", static_cast<std::int64_t>(c.contendedEntries)},
      {"waitNs", c.waitNs},
      {"longestWaitNs", c.longestWaitNs},
      {"handOversReceived", static_cast<std::int64_t>(c.handOversReceived)},
      {"handOversGiven", static_cast<std::int64_t>(c.handOversGiven)},
      {"semaphoreWaits", static_cast<std::int64_t>(c.semaphoreWaits)},
      {"semaphoreReleases", static_cast<std::int64_t>(c.semaphoreReleases)},
      {"passNs", c.passNs},
      {"sleepNs", c.sleepNs},
      {"dropped", static_cast<std::int64_t>(c.dropped)},
  };
  out += R"({"ph":"M","name":"lumo_counters","pid":1,"tid":)";
  appendInt(out, thread.number);
  out += R"(,"args":{)";
  bool first = true;
  for (const auto& [name, value] : fields) {
    if (!first) out += ',';
    first = false;
    appendString(out, name);
    out += ':';
    appendInt(out, value);
  }
  out += "}},\n";
}

void appendGauges(std::string& out, const Snapshot& snapshot) {
  for (const rt::capture::GaugeSample& sample : snapshot.samples)
    for (std::size_t g = 0; g < sample.values.size() && g < snapshot.gaugeNames.size(); ++g) {
      out += R"({"ph":"C","pid":1,"tid":0,"name":)";
      appendString(out, snapshot.gaugeNames[g]);
      out += R"(,"ts":)";
      appendUs(out, sample.at - snapshot.from);
      out += R"(,"args":{"valor":)";
      appendInt(out, sample.values[g]);
      out += "}},\n";
    }
}

}  // namespace

std::string traceJson(const Snapshot& snapshot) {
  std::map<std::uint64_t, FlowStart> handOvers, releases;
  findFlowStarts(snapshot, handOvers, releases);
  keepEnded(snapshot, Kind::LockWait, handOvers);
  keepEnded(snapshot, Kind::SemaphoreWait, releases);

  std::string out = R"({"displayTimeUnit":"ms","traceEvents":[)"
                    "\n";
  out += R"({"ph":"M","name":"process_name","pid":1,"tid":0,"args":{"name":"lumo"}},)"
         "\n";
  out += R"({"ph":"M","name":"lumo_trace","pid":1,"tid":0,"args":{"whole":)";
  out += snapshot.whole ? "true" : "false";
  out += R"(,"fromNs":)";
  appendInt(out, snapshot.from);
  out += "}},\n";
  for (const ThreadHistory& thread : snapshot.threads) {
    out += R"({"ph":"M","name":"thread_name","pid":1,"tid":)";
    appendInt(out, thread.number);
    out += R"(,"args":{"name":)";
    appendString(out, thread.name);
    out += "}},\n";
    appendCounters(out, thread);
  }
  for (const ThreadHistory& thread : snapshot.threads) {
    ThreadRecords records(snapshot.from, thread.number);
    addThread(records, thread, snapshot.from, handOvers, releases);
    for (const auto& [handOver, start] : handOvers)
      if (start.tid == thread.number)
        records.flow("s", kHandOverName, handOverFlow(handOver), start.at);
    for (const auto& [release, start] : releases)
      if (start.tid == thread.number)
        records.flow("s", kReleaseName, releaseFlow(release), start.at);
    records.appendTo(out);
  }
  appendGauges(out, snapshot);
  // The list ends with a comma: close it with one more, harmless, record.
  out += R"({"ph":"M","name":"lumo_end","pid":1,"tid":0,"args":{}}]})"
         "\n";
  return out;
}

}  // namespace lumo
