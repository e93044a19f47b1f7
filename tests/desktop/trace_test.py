"""A trace written as the run goes, read as a user's tools read it: the file
is a trace the checker passes while lumo runs and after a kill (cut short),
and closed at a normal exit; the size limit and a full disk stop it with one
line on standard error and a word in the frame's status bar, and lumo goes
on. Two unlocked writers leave a first damage for every row they damage,
each naming the other writer, and a pause is a slice on each writer's track."""

import json
import os
import pathlib
import signal
import subprocess
import sys
import time
import unittest

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments,  # noqa: F401
                          open_race_viewer, setUpModule, status_zones, tearDownModule, wait_for,
                          zone)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_trace.py"
MB = 1024 * 1024
SOME_RECORDS = 20_000  # bytes: passes of every writer, lock waits and arrows among them
WRITERS = 6            # locked: they queue for the lock and hand it over
PATIENCE = 300         # seconds for a megabyte of trace on a loaded machine
SMALL_DISK_KB = 256
DAMAGED_ENOUGH = 50    # rows the status bar counts as damaged before the run ends
PAUSED_FOR = 1.0       # seconds the writers are left paused: at least that long a slice


def check(trace):
    """The checker's exit status and summary line."""
    checked = subprocess.run([sys.executable, str(CHECKER), str(trace)],
                             capture_output=True, text=True)
    return checked.returncode, checked.stdout + checked.stderr


def size(path):
    return path.stat().st_size if path.exists() else 0


def records(trace):
    """The trace's records, as lumo writes them: one a line after the first."""
    text = trace.read_text(encoding="utf-8")
    return [json.loads(line.lstrip("[,")) for line in text.splitlines()
            if line.startswith(("[{", ",{"))]


def damaged_rows(frame):
    """The damaged rows the status bar counts, 0 before it counts any."""
    text = zone(frame, 2) or ""
    return int(text.split()[1].split("/")[0]) if text.startswith("Alteradas ") else 0


class Trace(DesktopTest):
    def start_writers(self, *args, read_errors=False, button="Acceso Seguro", writers=WRITERS):
        lumo = Lumo(DESKTOP, LUMO, args=args, read_errors=read_errors)
        frame = lumo.start_normally()
        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        for count in range(1, writers + 1):
            lumo.press(launcher, button)
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)
        return lumo, frame

    def exit_normally(self, lumo):
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_passes_the_checker_while_running_and_closed_at_exit(self):
        trace = pathlib.Path(DESKTOP.work) / "running.json"
        lumo, _ = self.start_writers("--trace", str(trace))
        wait_for("the trace to grow", lambda: size(trace) > SOME_RECORDS)
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        self.assertIn("cut short", said)
        self.exit_normally(lumo)
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        self.assertIn("whole run", said)
        self.assertNotIn("cut short", said)

    def test_a_killed_run_leaves_a_trace_cut_short(self):
        trace = pathlib.Path(DESKTOP.work) / "killed.json"
        lumo, _ = self.start_writers("--trace", str(trace))
        wait_for("the trace to grow", lambda: size(trace) > SOME_RECORDS)
        os.kill(lumo.pid, signal.SIGKILL)
        lumo.wait()
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        self.assertIn("cut short", said)

    def test_every_damaged_row_has_one_first_damage_naming_the_other_writer(self):
        trace = pathlib.Path(DESKTOP.work) / "damaged.json"
        lumo, frame = self.start_writers("--trace", str(trace), button="Acceso Inseguro",
                                         writers=2)
        wait_for("rows damaged", lambda: damaged_rows(frame) >= DAMAGED_ENOUGH)
        self.exit_normally(lumo)
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        written = records(trace)
        names = {r["tid"]: r["args"]["name"] for r in written if r.get("name") == "thread_name"}
        firsts = [r for r in written if r.get("name") == "primer daño" and r["ph"] == "i"]
        # Every row counted damaged at some moment had its first damage found.
        most_damaged = max(r["args"]["valor"] for r in written
                           if r.get("name") == "filas alteradas o rotas")
        self.assertGreaterEqual(len(firsts), max(most_damaged, DAMAGED_ENOUGH))
        for first in firsts:
            writer, other = names[first["tid"]], first["args"]["otro hilo"]
            self.assertTrue(writer.startswith("AccesoInseguro "), writer)
            self.assertIn(other, {"no consta"} | {n for n in names.values()
                                                  if n.startswith("AccesoInseguro ")} - {writer})
        arrows = [r for r in written if r.get("cat") == "lumo.fila" and r["ph"] == "f"]
        self.assertTrue(arrows, "arrows from the other writer's copy")

    def test_a_pause_is_a_slice_on_each_writers_track(self):
        trace = pathlib.Path(DESKTOP.work) / "paused.json"
        lumo = Lumo(DESKTOP, LUMO, args=("--trace", str(trace)))
        frame = lumo.start_normally()
        launcher, shown, viewer = open_race_viewer(DESKTOP, lumo)
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "60", *k)
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        keys("p")
        lumo.find(viewer, "push button", "Pausar al primer daño: sí")
        for count in (1, 2):
            lumo.press(launcher, "Acceso Inseguro")
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)
        wait_for("the pause", lambda: zone(frame, 0).startswith("En pausa: fila "))
        paused = time.monotonic()
        wait_for("a while paused", lambda: time.monotonic() - paused >= PAUSED_FOR)
        lumo.press(viewer, "Continuar")
        wait_for("the writers going on", lambda: not zone(frame, 0))
        self.exit_normally(lumo)
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        written = records(trace)
        names = {r["tid"]: r["args"]["name"] for r in written if r.get("name") == "thread_name"}
        pauses = {names[r["tid"]]: r["dur"] for r in written
                  if r.get("name") == "en pausa" and r["ph"] == "X"}
        self.assertEqual(sorted(pauses), ["AccesoInseguro 1", "AccesoInseguro 2"])
        for writer, microseconds in pauses.items():
            self.assertGreaterEqual(microseconds, PAUSED_FOR * 1e6, writer)

    def assert_stops_with_one_line(self, trace, args, line, status_text):
        lumo, frame = self.start_writers("--trace", str(trace), *args, read_errors=True)
        wait_for("the line on standard error", lambda: lumo.error_lines(), timeout=PATIENCE)
        # Whole in the first zone (a cut text would end in "…"), and at
        # length in its description.
        wait_for("the status bar's word", lambda: status_zones(frame)[:1] == [status_text])
        stopped_at = size(trace)
        self.assertIsNone(lumo.process.poll(), "lumo goes on")
        self.assertEqual(zone(frame, 1), f"Seg. {WRITERS}  Inseg. 0", "the writers still open")
        self.exit_normally(lumo)
        self.assertEqual(len(lumo.error_lines()), 1, lumo.error_lines())
        self.assertIn(line, lumo.error_lines()[0])
        self.assertEqual(size(trace), stopped_at, "nothing added after the stop")
        status, said = check(trace)
        self.assertEqual(status, 0, said)
        self.assertIn("cut short", said)

    def test_the_limit_stops_the_trace_and_lumo_goes_on(self):
        trace = pathlib.Path(DESKTOP.work) / "limited.json"
        self.assert_stops_with_one_line(
            trace, ("--trace-limit", "1"),
            "lumo: the trace reached its limit of 1 MB; nothing more is added to " + str(trace),
            ("Traza detenida: límite", "Traza detenida: llegó a su límite de 1 MB"))
        self.assertLessEqual(size(trace), MB)

    @unittest.skipUnless(os.geteuid() == 0, "mounting a small disk needs root")
    def test_a_full_disk_stops_the_trace_and_lumo_goes_on(self):
        disk = pathlib.Path(DESKTOP.work) / "small-disk"
        disk.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={SMALL_DISK_KB}k", "tmpfs",
                        str(disk)], check=True)
        self.addCleanup(subprocess.run, ["umount", str(disk)], check=True)
        trace = disk / "full.json"
        self.assert_stops_with_one_line(
            trace, (),
            "lumo: the trace could not be written further (No space left on device); " +
            str(trace) + " keeps what was written",
            ("Traza detenida: disco lleno", "Traza detenida: disco lleno"))


if __name__ == "__main__":
    unittest.main()
