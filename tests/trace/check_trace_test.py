#!/usr/bin/env python3
"""The trace checker finds each fault it is there to find, in a small trace
that is sound until one thing is broken, and passes the sound one; cut
short anywhere, the sound trace still passes, said to be cut short, and a
fault before the cut is still found."""

import copy
import json
import importlib.util
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
spec = importlib.util.spec_from_file_location("check_trace", ROOT / "scripts" / "check_trace.py")
check_trace = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_trace)


def counters(**counts):
    base = {name: 0 for name in check_trace.COUNTED}
    base["dropped"] = 0
    base.update(counts)
    return base


# Two locked writers: writer 1 hands the lock over to writer 2, whose wait
# ends the arrow. Writer 2 then first damages row 37 with what writer 1
# copied in its pass. Then each waits for what the other holds: a deadlock,
# with an arrow from each wait to the other thread's.
SOUND = [
    {"ph": "M", "name": "lumo_trace", "pid": 1, "tid": 0, "args": {"whole": True}},
    {"ph": "M", "name": "thread_name", "pid": 1, "tid": 1, "args": {"name": "AccesoSeguro 1"}},
    {"ph": "M", "name": "lumo_counters", "pid": 1, "tid": 1,
     "args": counters(passes=1, handOversGiven=1, semaphoreReleases=1)},
    {"ph": "M", "name": "thread_name", "pid": 1, "tid": 2, "args": {"name": "AccesoSeguro 2"}},
    {"ph": "M", "name": "lumo_counters", "pid": 1, "tid": 2,
     "args": counters(passes=1, contendedEntries=1, handOversReceived=1, firstDamages=1)},
    {"ph": "X", "name": "pasada", "pid": 1, "tid": 1, "ts": 0.0, "dur": 10.0},
    {"ph": "X", "name": "dentro de QueueLock", "pid": 1, "tid": 1, "ts": 0.0, "dur": 10.0},
    {"ph": "s", "cat": "lumo.fila", "name": "primer daño", "id": 1, "pid": 1, "tid": 1, "ts": 4.0},
    {"ph": "i", "s": "t", "name": "suelta GreenLight", "pid": 1, "tid": 1, "ts": 5.0},
    {"ph": "s", "cat": "lumo", "name": "entrega QueueLock", "id": 2, "pid": 1, "tid": 1, "ts": 5.0},
    {"ph": "X", "name": "espera TallyLock (interbloqueo)", "pid": 1, "tid": 1, "ts": 6.0,
     "dur": 3.0},
    {"ph": "s", "cat": "lumo.interbloqueo", "name": "interbloqueo", "id": 1, "pid": 1, "tid": 1,
     "ts": 8.999},
    {"ph": "f", "bp": "e", "cat": "lumo.interbloqueo", "name": "interbloqueo", "id": 2, "pid": 1,
     "tid": 1, "ts": 8.999},
    {"ph": "i", "s": "t", "name": "interbloqueo", "pid": 1, "tid": 1, "ts": 9.0,
     "args": {"ciclo": "AccesoSeguro 1 espera TallyLock (lo tiene AccesoSeguro 2), "
                       "AccesoSeguro 2 espera QueueLock (lo tiene AccesoSeguro 1)"}},
    {"ph": "X", "name": "pasada", "pid": 1, "tid": 2, "ts": 1.0, "dur": 12.123},
    {"ph": "X", "name": "espera QueueLock", "pid": 1, "tid": 2, "ts": 1.0, "dur": 5.1},
    {"ph": "f", "bp": "e", "cat": "lumo", "name": "entrega QueueLock", "id": 2, "pid": 1,
     "tid": 2, "ts": 6.1},
    {"ph": "X", "name": "dentro de QueueLock", "pid": 1, "tid": 2, "ts": 6.1, "dur": 7.023},
    {"ph": "X", "name": "espera QueueLock (interbloqueo)", "pid": 1, "tid": 2, "ts": 7.0,
     "dur": 2.0},
    {"ph": "i", "s": "t", "name": "primer daño", "pid": 1, "tid": 2, "ts": 8.0,
     "args": {"fila": 37, "daño": "fila rota", "llenado": 1, "otro hilo": "AccesoSeguro 1",
              "tid del otro": 1, "par del otro": 15}},
    {"ph": "f", "bp": "e", "cat": "lumo.fila", "name": "primer daño", "id": 1, "pid": 1,
     "tid": 2, "ts": 8.0},
    {"ph": "s", "cat": "lumo.interbloqueo", "name": "interbloqueo", "id": 2, "pid": 1, "tid": 2,
     "ts": 8.999},
    {"ph": "f", "bp": "e", "cat": "lumo.interbloqueo", "name": "interbloqueo", "id": 1, "pid": 1,
     "tid": 2, "ts": 8.999},
    {"ph": "C", "name": "hilos esperando QueueLock", "pid": 1, "tid": 0, "ts": 3.0,
     "args": {"valor": 1}},
]


def records(trace):
    return trace


def as_lumo_writes(trace):
    """The trace's text as lumo writes it: a record a line, closed."""
    return "[" + "\n,".join(json.dumps(e) for e in trace) + "\n]\n"


def find(trace, **fields):
    return next(e for e in records(trace) if all(e.get(k) == v for k, v in fields.items()))


def unnamed_thread(t):
    records(t).remove(find(t, ph="M", name="thread_name", tid=2))


def open_begin(t):
    records(t).append({"ph": "B", "name": "pasada", "pid": 1, "tid": 1, "ts": 20.0})


def end_without_begin(t):
    records(t).append({"ph": "E", "pid": 1, "tid": 1, "ts": 20.0})


def negative_duration(t):
    find(t, ph="X", name="pasada", tid=1)["dur"] = -1.0


def crossing_slice(t):
    find(t, ph="X", name="dentro de QueueLock", tid=1)["dur"] = 11.0


def time_goes_back(t):
    find(t, ph="s", tid=1, cat="lumo")["ts"] = 0.5


def flow_without_end(t):
    records(t).remove(find(t, ph="f", cat="lumo"))


def flow_without_start(t):
    records(t).remove(find(t, ph="s", cat="lumo"))


def first_damage(t):
    return find(t, ph="i", name="primer daño")


def damage_outside_pass(t):
    first_damage(t)["ts"] = 20.0
    find(t, ph="f", cat="lumo.fila")["ts"] = 20.0


def damage_twice(t):
    again = copy.deepcopy(first_damage(t))
    again["ts"] = 9.0
    records(t).append(again)


def damage_of_no_kind(t):
    first_damage(t)["args"]["daño"] = "fila buena"


def damage_without_row(t):
    del first_damage(t)["args"]["fila"]


def damage_naming_no_thread(t):
    del first_damage(t)["args"]["otro hilo"]


def damage_arrow_from_another_thread(t):
    first_damage(t)["args"]["tid del otro"] = 3


def damage_arrow_ending_elsewhere(t):
    find(t, ph="f", cat="lumo.fila")["ts"] = 9.0


def damage_arrow_starting_outside_a_pass(t):
    start = find(t, ph="s", cat="lumo.fila")
    records(t).remove(start)
    start["ts"] = 11.0
    records(t).append(start)


def damage_not_counted(t):
    find(t, ph="M", name="lumo_counters", tid=2)["args"]["firstDamages"] = 0


def deadlock_wait_missing(t):
    records(t).remove(find(t, ph="X", name="espera TallyLock (interbloqueo)"))


def deadlock_naming_no_cycle(t):
    del find(t, ph="i", name="interbloqueo")["args"]


def pass_not_counted(t):
    find(t, ph="M", name="lumo_counters", tid=1)["args"]["passes"] = 2


def pass_too_many(t):
    find(t, ph="M", name="lumo_counters", tid=2)["args"]["passes"] = 0


def hand_over_not_received(t):
    find(t, ph="M", name="lumo_counters", tid=2)["args"]["handOversReceived"] = 0


FAULTS = [
    (unnamed_thread, "thread 2 has no thread_name"),
    (open_begin, "never ends"),
    (end_without_begin, "an end without its begin"),
    (negative_duration, "has no duration"),
    (crossing_slice, "crosses the end of 'pasada'"),
    (time_goes_back, "goes back on thread 1"),
    (flow_without_end, "1 start(s) and 0 end(s)"),
    (flow_without_start, "0 start(s) and 1 end(s)"),
    (pass_not_counted, "1 'pasada' (X) for 2 counted"),
    (pass_too_many, "1 'pasada' (X) for 0 counted"),
    (hand_over_not_received, "1 'entrega QueueLock' (f) for 0 counted"),
    (damage_outside_pass, "'primer daño' outside a pass"),
    (damage_twice, "row 37 first damaged twice after refill 1"),
    (damage_of_no_kind, "no known kind of damage"),
    (damage_without_row, "without its row or refill"),
    (damage_naming_no_thread, "names no other thread"),
    (damage_arrow_from_another_thread, "not on the thread its damage names"),
    (damage_arrow_ending_elsewhere, "ends where no first damage is"),
    (damage_arrow_starting_outside_a_pass, "starts outside a pass"),
    (damage_not_counted, "1 'primer daño' (i) for 0 counted"),
    (deadlock_wait_missing, "arrow 'interbloqueo' outside a deadlocked wait"),
    (deadlock_naming_no_cycle, "'interbloqueo' names no cycle"),
]


class CheckTraceTest(unittest.TestCase):
    def test_a_sound_trace_passes(self):
        faults, summary = check_trace.check(SOUND)
        self.assertEqual(faults, [])
        self.assertIn("2 threads", summary)
        self.assertIn("4 flows", summary)

    def test_each_fault_is_found(self):
        for breaks, message in FAULTS:
            with self.subTest(breaks.__name__):
                trace = copy.deepcopy(SOUND)
                breaks(trace)
                faults, _ = check_trace.check(trace)
                self.assertTrue(any(message in f for f in faults), faults)

    def test_counts_may_fall_short_by_what_was_dropped(self):
        trace = copy.deepcopy(SOUND)
        args = find(trace, ph="M", name="lumo_counters", tid=1)["args"]
        args["passes"], args["dropped"] = 3, 2
        self.assertEqual(check_trace.check(trace)[0], [])

    def test_arrows_may_lack_as_many_ends_as_were_dropped(self):
        trace = copy.deepcopy(SOUND)
        flow_without_end(trace)
        find(trace, ph="M", name="lumo_counters", tid=2)["args"]["dropped"] = 1
        self.assertEqual(check_trace.check(trace)[0], [])

    def test_part_of_a_run_is_not_counted(self):
        trace = copy.deepcopy(SOUND)
        find(trace, ph="M", name="lumo_trace")["args"]["whole"] = False
        pass_not_counted(trace)
        self.assertEqual(check_trace.check(trace)[0], [])


class CutShortTest(unittest.TestCase):
    def test_the_whole_text_reads_as_not_cut(self):
        events, cut_short = check_trace.read_records(as_lumo_writes(SOUND))
        self.assertEqual((events, cut_short), (SOUND, False))

    def test_a_cut_anywhere_passes_and_is_said(self):
        text = as_lumo_writes(SOUND)
        closing = text.rindex("]")
        for cut in range(1, closing):
            with self.subTest(cut=cut):
                events, cut_short = check_trace.read_records(text[:cut])
                self.assertTrue(cut_short)
                self.assertEqual(events, SOUND[:len(events)])
                faults, summary = check_trace.check(events, cut_short)
                self.assertEqual(faults, [])
                self.assertIn("cut short", summary)

    def test_counts_are_not_compared_in_a_cut_trace(self):
        trace = copy.deepcopy(SOUND)
        pass_not_counted(trace)
        self.assertEqual(check_trace.check(trace, cut_short=True)[0], [])

    def test_a_fault_before_the_cut_is_found(self):
        trace = copy.deepcopy(SOUND)
        time_goes_back(trace)
        text = as_lumo_writes(trace)
        events, cut_short = check_trace.read_records(text[:text.rindex("\n,")])
        faults, _ = check_trace.check(events, cut_short)
        self.assertTrue(any("goes back on thread 1" in f for f in faults), faults)

    def test_what_is_not_a_cut_array_is_refused(self):
        broken_inside = as_lumo_writes(SOUND).replace('"pasada"', '"pasada', 1)
        for text, message in [
            ('{"traceEvents": []}', "not a JSON array"),
            (broken_inside, "is not JSON"),
            (as_lumo_writes(SOUND) + "[", "after the closing bracket"),
            ("[1]", "not an object"),
        ]:
            with self.subTest(message):
                with self.assertRaisesRegex(ValueError, message):
                    check_trace.read_records(text)


if __name__ == "__main__":
    unittest.main()
