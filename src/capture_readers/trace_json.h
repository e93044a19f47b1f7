#pragma once
// A capture as trace-event JSON, the format chrome://tracing and the Perfetto
// UI open, in its array form: a thread_name for every thread, complete
// slices for passes, lock waits, lock holds and GreenLight waits, a mark for
// each GreenLight release, a counter track per gauge, and flow arrows from
// the thread that hands QueueLock over or releases GreenLight to the thread
// it lets through. A writer's sleeps are the gaps between its passes: with a
// hundred writers, slices of their own would make a minute's trace a fifth
// larger. Times are microseconds from the trace's start. Each thread's
// capture counters ride along in a "lumo_counters" metadata record, which
// viewers ignore and the trace checker (scripts/check_trace.py) compares
// with the slices. Every thread is in process 1; the process's own records
// (counters) are on thread 0.

#include <memory>
#include <string>

#include "capture_readers/trace_stream.h"
#include "runtime/capture/capture_history.h"
#include "runtime/capture/trace_writer.h"

namespace lumo {

// What a snapshot holds, as one closed array; lockName names the locks of
// a deadlock.
std::string traceJson(const rt::capture::Snapshot& snapshot, LockNamer lockName = numberedLock);

// The whole run as it goes, for the trace writer: at each look, what
// history collected since the last one.
std::unique_ptr<rt::capture::TraceText> runTrace(rt::capture::CaptureHistory& history,
                                                 LockNamer lockName = numberedLock);

}  // namespace lumo
