"""The deadlock lesson on a user's desktop, each trial a program start of
its own: one writer of each order deadlocks, the status bar says who waits
for whom in words a screen reader reads, and "Exit" ends the program with
its writers deadlocked. The thread monitor names the cycle in its locks'
list and in the lanes of both writers, and closing one writer by its close
box frees the other, which then waits its turns in QueueLock's line with
the queue's locked writers; the run's trace names the cycle too, with an
arrow from each deadlocked wait to the other writer's, shows the lesson's
writer's waits for QueueLock, and passes the checker: every hand-over
between the writers, of either kind, an arrow with both ends. A deadlocked
writer closes by hand every way a user has, and its partner runs on:
its close box, its system menu's "Cerrar" (from its icon or Alt+-), and
Ctrl+F4. LUMO_CLOSE_TRIALS sets the program starts per way."""

import json
import os
import pathlib
import re
import subprocess
import sys
import time

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          XWindow, status_zones, whole_inside,
                          list_rows, tearDownModule, wait_for, walk, zone)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
TRIALS = 3
ORDER_12 = "Orden 1-2: QueueLock, luego TallyLock"
ORDER_21 = "Orden 2-1: TallyLock, luego QueueLock"
CLOSE_TRIALS = int(os.environ.get("LUMO_CLOSE_TRIALS", "2"))
ICON = (10, 11)  # pixels from a child window's top left corner to the middle of its icon
MONITOR_GAP = 8  # pixels between the frame and the monitor dragged beside it
CLOSE_BOX = (16, 11)  # pixels from a child window's top right corner to the middle of its close box
CYCLE = re.compile(r"Interbloqueo: OrdenA (\d+) espera TallyLock \(lo tiene OrdenB (\d+)\), "
                   r"OrdenB \2 espera QueueLock \(lo tiene OrdenA \1\)$")
# The status bar's first zone names the cycle in short, whole (a zone too
# narrow for its text shows it cut with "…", and a screen reader reads it so),
# and tells it at length in its description.
HEADLINE = re.compile(r"Ciclo: OrdenA (\d+) y OrdenB (\d+)$")
CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_trace.py"
NAMED_WITHIN = 30.0  # seconds: generous, for loaded machines and sanitizer builds
ENDED_WITHIN = 30.0
WAITED_WITHIN = 60.0
SAFE_WRITERS = 4
MEAN_WAIT = 4  # the monitor's column "Media ms": a thread's mean wait for QueueLock


def cycle_named(frame):
    """The status bar names the cycle whole in its first zone and tells it
    in the zone's description, with the same writers."""
    zones = status_zones(frame)
    if not zones:
        return None
    named, told = HEADLINE.match(zones[0][0]), CYCLE.match(zones[0][1])
    return named and told and named.groups() == told.groups()


def deadlocked(lumo):
    """Starts lumo at the frame's first size, opens the lesson and both
    writers, checks that they and the launcher stand whole in the frame,
    and waits until the status bar names their cycle; the frame."""
    frame = lumo.start_normally()
    lumo.choose("Test", "Interbloqueo")
    launcher = lumo.child_window("Interbloqueo")
    lumo.press(launcher, "Orden 1-2")
    lumo.child_window(ORDER_12)
    lumo.press(launcher, "Orden 2-1")
    windows = [launcher, lumo.child_window(ORDER_12), lumo.child_window(ORDER_21)]
    outside = whole_inside(DESKTOP, windows, frame)
    if outside:
        raise AssertionError("a window cut by the frame: " + outside)
    wait_for("the cycle named", lambda: cycle_named(frame), timeout=NAMED_WITHIN)
    return frame


class Deadlock(DesktopTest):
    def test_opposite_orders_deadlock_on_every_start_and_exit_ends_them(self):
        for trial in range(TRIALS):
            lumo = Lumo(DESKTOP, LUMO)
            try:
                frame = lumo.start_normally()
                lumo.choose("Test", "Interbloqueo")
                launcher = lumo.child_window("Interbloqueo")
                lumo.press(launcher, "Orden 1-2")
                lumo.child_window(ORDER_12)
                pressed = time.monotonic()
                lumo.press(launcher, "Orden 2-1")
                wait_for("the cycle named", lambda: cycle_named(frame), timeout=NAMED_WITHIN)
                named = time.monotonic() - pressed
                chosen = time.monotonic()
                lumo.choose("File", "Exit")
                self.assertEqual(lumo.wait(timeout=ENDED_WITHIN), 0)
                print("trial %d: named %.2f s after the second writer's button, ended %.2f s "
                      "after Exit" % (trial, named, time.monotonic() - chosen), file=sys.stderr)
            finally:
                lumo.end()

    def test_a_deadlocked_writer_closes_every_way_a_user_has_and_frees_the_other(self):
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "60", *k)

        def click(writer, offset, from_right):
            x, y, width, _ = DESKTOP.on_screen(writer)
            left = x + width - offset[0] * DESKTOP.scale if from_right else x + offset[0] * DESKTOP.scale
            DESKTOP.x("xdotool", "mousemove", str(int(left)), str(int(y + offset[1] * DESKTOP.scale)),
                      "click", "1")

        # A popup menu is no part of the accessibility tree (a screen reader
        # hears it open through focus events), but the window system shows it.
        def shown_windows(lumo):
            return len(DESKTOP.x("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                 str(lumo.pid), check=False).split())

        def by_menu(lumo, writer, opened_by):
            lumo.choose("Window", ORDER_21)
            before = shown_windows(lumo)
            if opened_by == "icon":
                click(writer, ICON, from_right=False)
            else:
                keys("alt+minus")
            wait_for("the system menu", lambda: shown_windows(lumo) > before)
            keys("c")  # "&Cerrar"

        ways = {
            "close box": lambda lumo, writer: click(writer, CLOSE_BOX, from_right=True),
            "Cerrar from the icon": lambda lumo, writer: by_menu(lumo, writer, "icon"),
            "Cerrar from Alt+-": lambda lumo, writer: by_menu(lumo, writer, "keys"),
            "Ctrl+F4": lambda lumo, writer: (lumo.choose("Window", ORDER_21), keys("ctrl+F4")),
        }
        for way, close in ways.items():
            closed = 0
            for trial in range(CLOSE_TRIALS):
                with self.subTest(way=way, trial=trial):
                    lumo = Lumo(DESKTOP, LUMO)
                    try:
                        frame = deadlocked(lumo)  # every close box in sight
                        writer = lumo.child_window(ORDER_21)
                        close(lumo, writer)
                        wait_for("the writer closed", lambda: not lumo.child_windows(ORDER_21))
                        wait_for("the cycle no longer named", lambda: not (zone(frame, 0) or ""))
                        closed += 1
                        lumo.choose("File", "Exit")
                        self.assertEqual(lumo.wait(timeout=ENDED_WITHIN), 0)
                    finally:
                        lumo.end()
            print("%s: %d of %d trials closed the deadlocked writer"
                  % (way, closed, CLOSE_TRIALS), file=sys.stderr)

    def test_the_monitor_and_the_trace_name_the_cycle_and_closing_one_writer_frees_the_other(self):
        trace = pathlib.Path(DESKTOP.work) / "deadlock.json"
        lumo = Lumo(DESKTOP, LUMO, args=("--trace", str(trace)))
        frame = deadlocked(lumo)
        lumo.choose("Test", "Monitor de Hilos")
        monitor = lumo.window("Monitor de Hilos")
        locks = wait_for("the cycle in the monitor's locks", lambda: (
            lambda rows: rows if any(r[0] == "Interbloqueo" for r in rows) else None)(
                list_rows(monitor)))
        by_lock = {r[0]: r for r in locks}
        self.assertTrue(by_lock["QueueLock"][1].startswith("OrdenA "), locks)
        self.assertTrue(by_lock["QueueLock"][3].startswith("OrdenB "), locks)
        self.assertTrue(by_lock["TallyLock"][1].startswith("OrdenB "), locks)
        self.assertTrue(CYCLE.match("Interbloqueo: " + by_lock["Interbloqueo"][3]), locks)
        marked = wait_for("both writers' lanes marked", lambda: (
            lambda found: found if len(found) == 2 else None)(
                {a.name.split()[0]: a.description for a in walk(monitor, limit=6)
                 if (a.description or "").startswith("en interbloqueo: ")}))
        self.assertTrue(marked["OrdenA"].startswith(
            "en interbloqueo: espera TallyLock (lo tiene OrdenB "), marked)
        self.assertIn("ahora: espera TallyLock;", marked["OrdenA"])
        self.assertIn("ahora: espera QueueLock;", marked["OrdenB"])

        # A user drags the monitor beside the frame, where it covers none of
        # the frame's windows (the frame's owned windows stay above it), and
        # stacks the writers at the frame's top left.
        frame_x, _, frame_width, _ = DESKTOP.on_screen(frame)
        XWindow.named(DESKTOP, lumo.pid, "Monitor de Hilos").move_by_hand(
            frame_x + frame_width + MONITOR_GAP, 0)
        lumo.choose("Window", "Cascade")

        def within_frame():
            writer = next(iter(lumo.child_windows(ORDER_12)), None)
            box = DESKTOP.on_screen(writer) if writer is not None else None
            return box if box and box[0] + box[2] <= frame_x + frame_width else None
        x, y, width, _ = wait_for("the first writer within the frame", within_frame)
        DESKTOP.x("xdotool", "mousemove", str(int(x + width - CLOSE_BOX[0] * DESKTOP.scale)),
                  str(int(y + CLOSE_BOX[1] * DESKTOP.scale)), "click", "1")
        wait_for("the first writer closed", lambda: not lumo.child_windows(ORDER_12))
        wait_for("the cycle no longer named", lambda: not (zone(frame, 0) or ""))
        wait_for("the other writer writing again", lambda: any(
            r[0].startswith("OrdenB ") and len(r) > 2 and r[2] != "0,0" for r in list_rows(monitor)))

        lumo.choose("Test", "Secciones Criticas")
        safe_launcher = lumo.child_window("Caption")
        # One press at a time, as a hand presses: each opens its writer first.
        for count in range(1, SAFE_WRITERS + 1):
            lumo.press(safe_launcher, "Acceso Seguro")
            wait_for("locked writer %d" % count, lambda: sum(
                r[0].startswith("AccesoSeguro ") for r in list_rows(monitor)) == count)

        # The lesson's writer now waits its turns in QueueLock's line with the
        # queue's writers, and its waits are counted as theirs are.
        wait_for("the lesson's writer's waits for QueueLock counted", lambda: any(
            r[0].startswith("OrdenB ") and len(r) > MEAN_WAIT and r[MEAN_WAIT] != "0,0"
            for r in list_rows(monitor)), timeout=WAITED_WITHIN)
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(timeout=ENDED_WITHIN), 0)

        checked = subprocess.run([sys.executable, str(CHECKER), str(trace)], capture_output=True,
                                 text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        records = json.loads(trace.read_text())
        named = [r for r in records if r.get("ph") == "i" and r.get("name") == "interbloqueo"]
        self.assertEqual(len(named), 1, named)
        self.assertTrue(CYCLE.match("Interbloqueo: " + named[0]["args"]["ciclo"]), named)
        arrows = [r for r in records if r.get("cat") == "lumo.interbloqueo"]
        self.assertEqual(sorted(r["ph"] for r in arrows), ["f", "f", "s", "s"], arrows)
        threads = {r["tid"]: r["args"]["name"] for r in records
                   if r.get("ph") == "M" and r.get("name") == "thread_name"}
        lesson_waits = [r for r in records if r.get("name") == "espera QueueLock"
                        and threads.get(r["tid"], "").startswith("OrdenB ")]
        self.assertTrue(lesson_waits, "the lesson's writer's waits for QueueLock are not traced")


if __name__ == "__main__":
    import unittest
    unittest.main()
