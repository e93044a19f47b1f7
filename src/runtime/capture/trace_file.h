#pragma once
// The file a trace grows in while the program runs: text appended in whole
// lines up to a size limit. It stops for good at the limit or at the first
// write the system refuses (a full disk), keeping the whole lines written, and
// says once, in a line of its own, why it stopped. One thread uses it.

#include <cstdint>
#include <string>
#include <string_view>

namespace rt::capture {

inline constexpr std::uint64_t kBytesPerMb = 1024 * 1024;

class TraceFile {
 public:
  // Creates path, or empties it; limitBytes: the most it may hold.
  TraceFile(std::string path, std::uint64_t limitBytes);
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Appends text; when the whole of it would take the file past its limit,
  // only the lines that fit, and the file stops. False once it has stopped.
  bool append(std::string_view text);
  bool stopped() const { return !why_.empty(); }
  // Why it stopped, one line for standard error; the few words the frame's
  // status bar shows, short enough for its first zone at the frame's first
  // size; and the same at length, for the zone's description. All empty
  // while the file takes text.
  const std::string& why() const { return why_; }
  const std::string& status() const { return status_; }
  const std::string& statusTold() const { return statusTold_; }
  std::uint64_t size() const { return size_; }

 private:
  void stop(std::string why, std::string status, std::string statusTold);
  // Writes all of text or fails with errno set.
  bool writeAll(std::string_view text);
  // After a write of text, begun at size before, failed part-way (a disk
  // that filled up): cuts the file back to the end of its last whole line,
  // so that it still ends after a record.
  void keepWholeLines(std::string_view text, std::uint64_t before);

  const std::string path_;
  const std::uint64_t limit_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string why_, status_, statusTold_;
};

}  // namespace rt::capture
