/*
 * Builds one thread's trace-event JSON records in a single text buffer, noting each record's time,
 * length, offset and size as it is written. Every record goes through open and close, which add
 * the separator, the pid and tid prefix, and the closing brace. appendTo sorts those notes and
 * copies the records out in the sorted order.
 */
#include "capture_readers/thread_records.h"

#include <algorithm>

#include "capture_readers/trace_text.h"

namespace lumo {

void ThreadRecords::slice(std::string_view name, std::int64_t begin, std::int64_t end) {
  // A slice starting before from_ is clipped to start at it; a slice that ends before the clipped
  // start is dropped.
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

void ThreadRecords::instant(std::string_view name, std::int64_t at, std::string_view args) {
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

void ThreadRecords::flow(std::string_view phase, std::string_view category, std::string_view name,
                         std::uint64_t id, std::int64_t at) {
  // Length -1 sorts a flow after any slice or instant at the same time, since equal times order by
  // descending length.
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

void ThreadRecords::appendTo(std::string& out) {
  std::stable_sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
    // At equal times the longer record comes first, so an enclosing slice precedes what it
    // encloses; stable_sort keeps the recorded order among full ties.
    return a.at != b.at ? a.at < b.at : a.length > b.length;
  });
  for (const Record& r : records_) out.append(text_, r.offset, r.size);
}

void ThreadRecords::open(std::int64_t at, std::int64_t length) {
  records_.push_back({at, length, text_.size(), 0});
  text_ += kBetweenRecords;
  text_ += R"({"pid":1,"tid":)";
  appendInt(text_, tid_);
  text_ += ',';
}

void ThreadRecords::close() {
  text_ += '}';
  records_.back().size = text_.size() - records_.back().offset;
}

}  // namespace lumo
