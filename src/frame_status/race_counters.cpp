/*
 * Keeps the frame's race status up to date. changeCount adds up the change counters of the queue,
 * the writers, the trace, the lesson faults, the writers' pause and the frame windows, so one
 * number moves whenever any of them does. sample then copies each notice and recounts the writers.
 * It recounts damage only once a refill newer than the one seen at construction has happened, and
 * it restarts the first-damage time on each new refill.
 */
#include "frame_status/race_counters.h"

#include "runtime/capture/trace_writer.h"
#include "runtime/windowing/close_protocol.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"
#include "shared_state/writer_pause.h"

namespace lumo {
namespace {

// Where to begin, while no window is open beside the frame.
const rt::ui::ZoneText kWhereToBegin{
    "Test > Secciones Criticas para empezar; Test > Retos para jugar",
    "Test > Secciones Criticas para empezar; Test > Retos para jugar"};

}  // namespace

RaceCounters::RaceCounters(std::function<FaultNotice()> faults)
    : faults_(std::move(faults)), refill_(lastRefill()) {}

std::uint64_t RaceCounters::changeCount() const {
  // Refills move the queue's count too; writers opening or closing may not.
  return GlobalQueue.changeCount() + writerChanges() + rt::capture::traceNotice().changes +
         (faults_ ? faults_().changes : 0) + pauseChanges() +
         rt::close_protocol::frameWindows().changes;
}

void RaceCounters::sample() {
  const auto now = std::chrono::steady_clock::now();
  const rt::capture::TraceNotice trace = rt::capture::traceNotice();
  traceNotice_ = {trace.text, trace.description};
  hint_ = rt::close_protocol::frameWindows().open == 0 ? kWhereToBegin : rt::ui::ZoneText{};
  fault_ = faults_ ? faults_().zone : rt::ui::ZoneText{};
  const std::optional<PauseNotice> pause = pauseNotice();
  pause_ = pause ? rt::ui::ZoneText{pause->text, pause->description} : rt::ui::ZoneText{};
  counts_.writers = openWriterCounts();
  const RefillRecord refill = lastRefill();
  // Until a refill newer than the one remembered at construction is seen, counts_.damage stays
  // empty and the zones stay blank. Once damage has been counted, this check no longer stops
  // recounting.
  if (refill.refills == refill_.refills && !counts_.damage) return;  // not filled yet
  // The whole record is compared, not only the refill count. Any new refill restarts the
  // first-damage timer.
  if (refill != refill_) {
    refill_ = refill;
    counts_.firstDamage.reset();
  }
  counts_.damage = countDamage(GlobalQueue);
  // The time is measured from the end of the current refill and set only once per refill, so later
  // samples keep the first value.
  if (counts_.damage->damaged() > 0 && !counts_.firstDamage)
    counts_.firstDamage = now - refill_.finished;
}

}  // namespace lumo
