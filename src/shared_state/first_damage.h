#pragma once
// While a trace is written, the writers look at every row they write back:
// the first time a row of GlobalQueue is found damaged since its last
// refill, the thread that wrote it records so in its capture, with the
// other thread whose copy the write-back carried, as the queue's provenance
// tells. The trace turns it into an instant and an arrow between the two.

namespace lumo {

// On for a traced run.
void watchFirstDamages(bool on);
// Every row may be damaged a first time again: after each refill, which
// the first damages found next name by its number, from 1.
void forgetFirstDamages();
// Whether a trace watches for first damages now; a writer reads it once a
// pass, so that an untraced pass makes no check per pair.
bool firstDamagesWatched();
// The calling thread has just written row back (0: it wrote none).
void checkFirstDamage(int row);

}  // namespace lumo
