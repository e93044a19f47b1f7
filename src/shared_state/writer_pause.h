#pragma once
// "Pausar al primer daño", a watchpoint for learners: while it is armed, the
// next first damage of a row stops every writer of GlobalQueue at its next
// pause point, where its thread really waits: before a pair copies a row
// into the shared buffer, and between the copy and the write-back, so that
// a pause catches the buffer as the pairs in hand left it. Resuming lets
// every writer go on, to pause again at the next row's first damage or not.
// A thread whose window is closing, and every thread once the program ends,
// gives the wait up: it finishes the pair in hand and writes no more.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// Whether the next row's first damage pauses the writers.
void armPause(bool on);
bool pauseArmed();
// From the writer that found row's first damage: when armed and not paused
// yet, every writer pauses on it.
void pauseOnFirstDamage(int row);
// The row the writers are paused on; nothing while they run.
std::optional<int> pausedOn();
// The row of a pause whose account no viewer has opened yet, for the one
// caller that takes it; nothing when there is none.
std::optional<int> takePauseToShow();
// Every writer goes on; armed, the next row's first damage pauses them again.
void resumeWriters(bool armed);
// Every change of the pause: armed, paused, resumed.
std::uint64_t pauseChanges();
// A run of the program starts with the pause off and no writer paused.
void clearWriterPause();

namespace detail {
// The row the writers are paused on, 0 while they run.
extern std::atomic<int> pausedRow;
bool waitWhilePaused();
}  // namespace detail

// A writer's pause point: waits while the writers are paused. False when
// the calling thread gave the wait up (its window is closing, or the
// program ends): it must write no more pairs. Inline: every pair passes
// two, and while nothing is paused each is one load.
inline bool pausePoint() {
  return detail::pausedRow.load(std::memory_order_acquire) == 0 || detail::waitWhilePaused();
}

// "En pausa: fila 12", and at length "En pausa: primer daño de la fila 12"
// and what to do about it.
struct PauseNotice {
  std::string text;
  std::string description;
};
std::optional<PauseNotice> pauseNotice();

}  // namespace lumo
