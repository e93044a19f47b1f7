"""The producer-consumer lesson on a user's desktop, each trial a program
start of its own: each faulty pair of buttons has its fault named in the
status bar's first zone, in words a screen reader reads, and "Exit" ends
the program promptly though its threads sleep. With two consumers with
"if", one takes from an empty buffer; with the check button "Una sola
condición" checked (as a screen reader sees it), a producer and two
consumers all end asleep; a consumer that looks without the lock sleeps
beside an item. The lesson's list shows the buffer and each thread. The
frame alone says where to begin, until a window opens beside it and again
once Ctrl+F4 closed it.
LUMO_FAULT_TRIALS sets the program starts per fault; each prints the time
from the last button to the fault's name, and from "Exit" to the end."""

import os
import re
import sys
import time

from lumo_desktop import (TEXTS, DesktopTest, Lumo, desktop_from_arguments,  # noqa: F401
                          setUpModule, _state, list_rows, status_zones, tearDownModule, wait_for)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
TRIALS = int(os.environ.get("LUMO_FAULT_TRIALS", "2"))
LESSON = "Productor-Consumidor"
ONE_CONDITION = "Una sola condición"
NAMED_WITHIN = 30.0  # seconds: generous, for loaded machines and sanitizer builds
ENDED_WITHIN = 30.0
# Each fault: the buttons, whether with one condition, its headline, whole in
# the status bar's first zone, and its sentence, told in the zone's description.
FAULTS = {
    "if": (["Productor", "Consumidor con if", "Consumidor con if"], False,
           "Tomó de un buffer vacío", re.compile(r"Consumidor con if \d+ tomó de un buffer vacío$")),
    "one condition": (["Consumidor", "Consumidor", "Productor"], True, "Todos duermen",
                      re.compile(r"Todos duermen: nadie puede despertarlos \((Productor|Consumidor) "
                                 r"\d+, (Productor|Consumidor) \d+, (Productor|Consumidor) \d+\)$")),
    "without the lock": (["Productor", "Consumidor sin cerrojo"], False, "Aviso perdido",
                         re.compile(r"Aviso perdido: hay [1-4] elementos? y "
                                    r"Consumidor sin cerrojo \d+ duerme$")),
}


def named(frame, headline, sentence):
    """The status bar's first zone names the fault whole, and its
    description, which a screen reader reads too, tells it."""
    zones = status_zones(frame)
    return zones and zones[0][0] == headline and sentence.match(zones[0][1])


def check_box(lumo, window):
    return lumo.find(window, "check box", ONE_CONDITION)


class ProducerConsumer(DesktopTest):
    def test_the_frame_alone_says_where_to_begin_until_a_window_opens(self):
        lumo = Lumo(DESKTOP, LUMO)
        try:
            frame = lumo.start_normally()
            told = lambda: (status_zones(frame) or [("", "")])[0]
            wait_for("where to begin", lambda: told()[1] == TEXTS["where to begin"])
            print("where to begin, as shown: %r" % told()[0], file=sys.stderr)
            self.assertTrue(TEXTS["where to begin"].startswith(told()[0].rstrip("…")), told())
            lumo.choose("Test", LESSON)
            lumo.child_window(LESSON)
            wait_for("the words gone", lambda: told() == ("", ""))
            DESKTOP.x("xdotool", "key", "ctrl+F4")
            wait_for("the words back", lambda: told()[1] == TEXTS["where to begin"])
        finally:
            lumo.end()

    def test_each_fault_is_named_on_every_start_and_exit_ends_the_sleepers(self):
        for fault, (buttons, one_condition, headline, sentence) in FAULTS.items():
            for trial in range(TRIALS):
                with self.subTest(fault=fault, trial=trial):
                    lumo = Lumo(DESKTOP, LUMO)
                    try:
                        frame = lumo.start_normally()
                        lumo.choose("Test", LESSON)
                        launcher = lumo.child_window(LESSON)
                        if one_condition:
                            check_box(lumo, launcher).queryAction().doAction(0)
                            wait_for("the check button checked", lambda: check_box(
                                lumo, launcher).getState().contains(_state("STATE_CHECKED")))
                        for button in buttons:
                            before = len(list_rows(launcher))
                            lumo.press(launcher, button)
                            wait_for("the thread listed", lambda: len(list_rows(launcher)) > before)
                        pressed = time.monotonic()
                        try:
                            wait_for("the fault named", lambda: named(frame, headline, sentence),
                                     timeout=NAMED_WITHIN)
                        except AssertionError:
                            print(status_zones(frame)[0], list_rows(launcher), file=sys.stderr)
                            raise
                        took = time.monotonic() - pressed
                        rows = [row[0] for row in list_rows(launcher)]
                        self.assertTrue(rows[0].startswith("Buffer: "), rows)
                        self.assertEqual(sum(1 for r in rows if re.match(
                            r"(Productor|Consumidor)[a-z ]* \d+: ", r)), len(buttons), rows)
                        chosen = time.monotonic()
                        lumo.choose("File", "Exit")
                        self.assertEqual(lumo.wait(timeout=ENDED_WITHIN), 0)
                        print("%s, trial %d: named %.2f s after the last button, ended %.2f s "
                              "after Exit" % (fault, trial, took, time.monotonic() - chosen),
                              file=sys.stderr)
                    finally:
                        lumo.end()


if __name__ == "__main__":
    import unittest
    unittest.main()
