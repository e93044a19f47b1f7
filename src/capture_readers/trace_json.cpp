/*
 * Two ways to turn a capture into trace-event JSON through TraceStream. traceJson writes one
 * snapshot whole, with times counted from the snapshot's start. runTrace's RunTrace feeds one
 * stream, look by look, whatever history gathered since the previous look, with times counted from
 * the epoch (from 0).
 */
#include "capture_readers/trace_json.h"

namespace lumo {
namespace {

class RunTrace final : public rt::capture::TraceText {
 public:
  RunTrace(rt::capture::CaptureHistory& history, LockNamer lockName)
      : history_(history), stream_(0, true, std::move(lockName)) {}

  std::string opening() override { return stream_.opening(); }

  std::string records(bool last) override {
    rt::capture::Snapshot news = history_.newSince(mark_);
    news.gaugeNames = history_.gaugeNames();
    // lastSample_ keeps the newest sample time handed over, so the next look asks only for samples
    // after it; it stays at -1 until a sample comes.
    news.samples = history_.samplesAfter(lastSample_);
    if (!news.samples.empty()) lastSample_ = news.samples.back().at;
    return stream_.add(news, last);
  }

  std::string closing() override { return stream_.closing(); }

 private:
  rt::capture::CaptureHistory& history_;
  TraceStream stream_;
  rt::capture::ReadMark mark_;
  std::int64_t lastSample_ = -1;
};

}  // namespace

std::string traceJson(const rt::capture::Snapshot& snapshot, LockNamer lockName) {
  TraceStream stream(snapshot.from, snapshot.whole, std::move(lockName));
  // last is true because this piece is the only one: every pending event is written, and arrows
  // whose other end was never collected are left out.
  return stream.opening() + stream.add(snapshot, true) + stream.closing();
}

std::unique_ptr<rt::capture::TraceText> runTrace(rt::capture::CaptureHistory& history,
                                                 LockNamer lockName) {
  return std::make_unique<RunTrace>(history, std::move(lockName));
}

}  // namespace lumo
