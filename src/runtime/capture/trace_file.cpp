/*
 * Writes the trace through a raw POSIX descriptor. append() cuts text to the whole lines that fit
 * under the limit, and writeAll() loops until every byte is written. A failed write cuts the file
 * back to its last newline. A failure or the limit calls stop(), which fills the messages that
 * make stopped() true; from then on append() refuses text.
 */
#include "runtime/capture/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt::capture {
namespace {

constexpr mode_t kNewFileMode = 0644;
// Short enough for the status zone as it is.
constexpr const char* kStoppedDiskFull = "Traza detenida: disco lleno";

bool diskFull(int error) {
  // Quota and file-size errors count as a full disk too, so they get the same status.
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The length of text's longest start, of at most room bytes, that ends a
// line: the file ends after a record, never inside one.
std::size_t wholeLines(std::string_view text, std::size_t room) {
  const std::size_t lastLine = text.substr(0, room).rfind('\n');
  // For example, text "a\nbb\nccc" with room 6 keeps 5 bytes, "a\nbb\n"; with no newline inside
  // the room, it keeps nothing.
  return lastLine == std::string_view::npos ? 0 : lastLine + 1;
}

}  // namespace

TraceFile::TraceFile(std::string path, std::uint64_t limitBytes)
    : path_(std::move(path)), limit_(limitBytes) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  // A failed open stops the file at once, so every append returns false.
  if (fd_ < 0)
    stop("lumo: the trace cannot be written to " + path_ + " (" + std::strerror(errno) + ")\n",
         "Sin traza: sin archivo", "Sin traza: no pudo crearse el archivo");
}

TraceFile::~TraceFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TraceFile::append(std::string_view text) {
  if (stopped()) return false;
  bool full = false;
  if (size_ + text.size() > limit_) {
    // limit_ - size_ cannot underflow: every append is cut to the room left, so size_ never passes
    // limit_.
    text = text.substr(0, wholeLines(text, static_cast<std::size_t>(limit_ - size_)));
    full = true;
  }
  const std::uint64_t before = size_;
  if (!writeAll(text)) {
    // errno is saved before keepWholeLines() and stop() make calls that could change it.
    const int error = errno;
    keepWholeLines(text, before);
    const bool diskIsFull = diskFull(error);
    stop("lumo: the trace could not be written further (" + std::string(std::strerror(error)) +
             "); " + path_ + " keeps what was written\n",
         diskIsFull ? kStoppedDiskFull : "Traza detenida: error",
         diskIsFull ? kStoppedDiskFull : "Traza detenida: error al escribir");
    return false;
  }
  if (full) {
    const std::string mb = std::to_string(limit_ / kBytesPerMb);
    stop("lumo: the trace reached its limit of " + mb + " MB; nothing more is added to " + path_ +
             "\n",
         "Traza detenida: límite", "Traza detenida: llegó a su límite de " + mb + " MB");
    return false;
  }
  return true;
}

bool TraceFile::writeAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    // A write interrupted by a signal is retried; a short write loops on for the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    size_ += static_cast<std::uint64_t>(written);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void TraceFile::keepWholeLines(std::string_view text, std::uint64_t before) {
  const std::uint64_t whole = before + wholeLines(text, static_cast<std::size_t>(size_ - before));
  // A device such as /dev/full cannot be cut; it keeps no text anyway.
  if (whole < size_ && ::ftruncate(fd_, static_cast<off_t>(whole)) == 0) size_ = whole;
}

void TraceFile::stop(std::string why, std::string status, std::string statusTold) {
  why_ = std::move(why);
  status_ = std::move(status);
  statusTold_ = std::move(statusTold);
}

}  // namespace rt::capture
