"""Every window reopens exactly where it was closed, on the desktop named on
the command line: a window manager that decorates windows (with title bars of
two heights), none at all, or a screen scaled by 2. The windows are moved by
hand (the X server and the mouse), never through lumo's own interfaces, and
lumo.INI must read the same after every restart."""

import sys
import unittest

from lumo_desktop import (DesktopTest, Lumo, XWindow, desktop_from_arguments, setUpModule,  # noqa: F401
                          tearDownModule, wait_for)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
RESTARTS = 5
FRAME_AT = {"Maximize": "No", "Minimize": "No", "XPos": "40", "YPos": "30",
            "Width": "500", "Height": "300"}
STARTING_FILE = "[Main]\n" + "".join("%s=%s\n" % item for item in FRAME_AT.items())
PLACED = ("Main", "VERQ", "TestCriticalSection")



def drag(start, delta):
    """Drags with the mouse from start by delta, as a hand does."""
    x, y = start
    DESKTOP.x("xdotool", "mousemove", "--sync", str(x), str(y))
    DESKTOP.x("xdotool", "mousedown", "1")
    for step in range(1, 5):
        DESKTOP.x("xdotool", "mousemove", "--sync", str(x + delta[0] * step // 4),
                  str(y + delta[1] * step // 4))
    DESKTOP.x("xdotool", "mouseup", "1")


def open_launcher_and_viewer(lumo):
    lumo.start_normally()
    lumo.choose("Test", "Secciones Criticas")
    launcher = lumo.child_window("Caption")
    lumo.press(launcher, "Ver Queue")
    viewer = XWindow.named(DESKTOP, lumo.pid, "Global Queue")
    return launcher, viewer


def settled(lumo, title):
    """lumo has seen where the X server keeps its window: what a screen
    reader is told matches the screen."""
    window = XWindow.named(DESKTOP, lumo.pid, title)
    accessible = lumo.window(title)
    wait_for(title + " to settle", lambda: DESKTOP.on_screen(accessible)[:2] == window.client()[:2])


def exit_and_read(lumo, test, placed=PLACED):
    for title in ("Application", "Global Queue"):
        settled(lumo, title)
    lumo.choose("File", "Exit")
    test.assertEqual(lumo.wait(), 0)
    sections = DESKTOP.ini()
    return {name: sections.get(name) for name in placed}


class Placements(DesktopTest):
    def test_stored_placements_come_back_unchanged_after_every_restart(self):
        DESKTOP.write_ini(STARTING_FILE)
        lumo = Lumo(DESKTOP, LUMO)
        launcher, viewer = open_launcher_and_viewer(lumo)
        viewer.move_by_hand(300, 200)
        wait_for("the viewer to move", lambda: viewer.client()[:2] == (300, 200))
        before = DESKTOP.on_screen(launcher)
        delta = (38, 24)  # whole pixels at every scale factor
        drag((before[0] + before[2] // 2, before[1] + 8), delta)
        wait_for("the launcher to move", lambda: DESKTOP.on_screen(launcher)[:2] == (
            before[0] + delta[0], before[1] + delta[1]))
        first = exit_and_read(lumo, self)
        self.assertEqual(first["Main"], FRAME_AT)
        self.assertIsNotNone(first["VERQ"])
        self.assertIsNotNone(first["TestCriticalSection"])
        print(DESKTOP_NAME, "after the first run:", first)

        for restart in range(1, RESTARTS + 1):
            lumo = Lumo(DESKTOP, LUMO)
            open_launcher_and_viewer(lumo)
            written = exit_and_read(lumo, self)
            print(DESKTOP_NAME, "after restart", restart, ":", written)
            self.assertEqual(written, first, "restart %d" % restart)

    def test_a_frame_closed_maximised_or_minimised_reopens_so(self):
        if not DESKTOP.window_manager:
            self.skipTest("maximising and minimising are the window manager's")
        make = {
            "maximised": lambda w: DESKTOP.x("wmctrl", "-i", "-r", w.id, "-b",
                                             "add,maximized_vert,maximized_horz"),
            "minimised": lambda w: DESKTOP.x("xdotool", "windowminimize", w.id),
        }
        shows = {"maximised": "_NET_WM_STATE_MAXIMIZED_VERT", "minimised": "_NET_WM_STATE_HIDDEN"}
        written = {"maximised": {"Maximize": "Yes", "Minimize": "No"},
                   "minimised": {"Maximize": "No", "Minimize": "Yes"}}
        for state in ("maximised", "minimised"):
            with self.subTest(state=state):
                DESKTOP.write_ini(STARTING_FILE)
                lumo = Lumo(DESKTOP, LUMO)
                lumo.start_normally()
                frame = XWindow.named(DESKTOP, lumo.pid, "Application")
                make[state](frame)
                wait_for("the frame " + state, lambda: shows[state] in frame.net_state())
                lumo.choose("File", "Exit")
                self.assertEqual(lumo.wait(), 0)
                # Position and size are forgotten: the frame's defined
                # placement is its normal one from now on.
                self.assertEqual(DESKTOP.ini()["Main"], written[state])

                for _ in range(2):
                    lumo = Lumo(DESKTOP, LUMO)
                    lumo.start_normally()
                    frame = XWindow.named(DESKTOP, lumo.pid, "Application", visible=False)
                    wait_for("the frame to reopen " + state,
                             lambda: shows[state] in frame.net_state())
                    lumo.choose("File", "Exit")
                    self.assertEqual(lumo.wait(), 0)
                    self.assertEqual(DESKTOP.ini()["Main"], written[state])


if __name__ == "__main__":
    unittest.main()
