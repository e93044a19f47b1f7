#pragma once
// One thread's records of one piece of the trace, put in time order (an
// enclosing slice before what it encloses) before they join the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class ThreadRecords {
 public:
  // Times are written from from (nanoseconds from the epoch), on track tid.
  ThreadRecords(std::int64_t from, std::uint32_t tid) : from_(from), tid_(tid) {}

  void slice(std::string_view name, std::int64_t begin, std::int64_t end);
  // args: the members of the record's args object, if any.
  void instant(std::string_view name, std::int64_t at, std::string_view args = {});
  // "s" starts an arrow, "f" ends it on the slice enclosing at.
  void flow(std::string_view phase, std::string_view category, std::string_view name,
            std::uint64_t id, std::int64_t at);
  void appendTo(std::string& out);

 private:
  struct Record {
    std::int64_t at, length;
    std::size_t offset, size;
  };
  void open(std::int64_t at, std::int64_t length);
  void close();

  const std::int64_t from_;
  const std::uint32_t tid_;
  std::string text_;
  std::vector<Record> records_;
};

}  // namespace lumo
