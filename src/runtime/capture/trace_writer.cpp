/*
 * Runs one background thread that appends new records to the trace file every kTraceWriteEvery
 * until finishing is set; the finishing caller then appends the last records and the closing. All
 * state lives in one static Writer, so startTraceWriter() and finishTraceWriter() must alternate.
 * When the file stops, the reason goes to standard error and the notice's change count rises for
 * readers.
 */
#include "runtime/capture/trace_writer.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/basics/contract.h"
#include "runtime/capture/trace_file.h"

namespace rt::capture {
namespace {

struct Writer {
  std::mutex mutex;
  std::condition_variable wake;
  bool finishing = false;
  std::thread thread;
  // The writer's thread only, once started; finishTraceWriter() after joining it.
  std::optional<TraceFile> file;
  std::unique_ptr<TraceText> text;
  // Guarded by mutex.
  TraceNotice notice;
};

Writer& writer() {
  static Writer instance;
  return instance;
}

// Says once why the file stopped: it stops once, and is never written again.
void tellWhyStopped(Writer& w) {
  std::fputs(w.file->why().c_str(), stderr);
  std::fflush(stderr);
  std::lock_guard lock(w.mutex);
  w.notice = {w.notice.changes + 1, w.file->status(), w.file->statusTold()};
}

void writeAsTheRunGoes(Writer& w) {
  std::unique_lock lock(w.mutex);
  while (!w.finishing) {
    // The predicate makes a finish signalled before the wait began end it at once.
    w.wake.wait_for(lock, kTraceWriteEvery, [&w] { return w.finishing; });
    if (w.finishing) break;
    // The lock is let go while writing, so finishTraceWriter() and traceNotice() are not held up
    // by the disk.
    lock.unlock();
    const bool goesOn = w.file->append(w.text->records(false));
    if (!goesOn) tellWhyStopped(w);
    lock.lock();
    if (!goesOn) return;
  }
}

}  // namespace

void startTraceWriter(const std::string& path, std::uint64_t limitBytes,
                      std::unique_ptr<TraceText> text) {
  Writer& w = writer();
  expects(!w.file, "startTraceWriter needs the last trace writer finished");
  {
    std::lock_guard lock(w.mutex);
    w.finishing = false;
    w.notice = {w.notice.changes + 1, {}};
  }
  w.file.emplace(path, limitBytes);
  w.text = std::move(text);
  // If even the opening fails, no thread starts; finishTraceWriter() then finds the file stopped
  // and only resets.
  if (!w.file->append(w.text->opening())) return tellWhyStopped(w);
  w.thread = std::thread([&w] { writeAsTheRunGoes(w); });
}

void finishTraceWriter() {
  Writer& w = writer();
  if (!w.file) return;
  if (w.thread.joinable()) {
    {
      std::lock_guard lock(w.mutex);
      w.finishing = true;
    }
    w.wake.notify_all();
    w.thread.join();
  }
  // After the join only this thread touches the file, so the last records are appended without the
  // lock.
  if (!w.file->stopped() &&
      (!w.file->append(w.text->records(true)) || !w.file->append(w.text->closing())))
    tellWhyStopped(w);
  w.file.reset();
  w.text.reset();
}

TraceNotice traceNotice() {
  Writer& w = writer();
  std::lock_guard lock(w.mutex);
  return w.notice;
}

}  // namespace rt::capture
