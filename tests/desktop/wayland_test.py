"""lumo in a Wayland session, as a user starts it there: natively on Wayland
when no X display answers, saying once that the desktop places its windows
and leaving the saved positions as they were; on X11 through XWayland when
it answers, where placements round-trip; and with no display at all, one
line on standard error and the documented exit status."""

import os
import re
import socket
import unittest

from lumo_desktop import (TEXTS, DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          status_zones, tearDownModule)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
NO_DISPLAY_STATUS = 1
DISPLAY_LOST_STATUS = 1
X_SOCKET = "/tmp/.X11-unix/X%d"
SAVED = ("[Main]\nMaximize=No\nMinimize=No\nXPos=40\nYPos=30\nWidth=300\nHeight=220\n"
         "[VERQ]\nMaximize=No\nMinimize=No\nXPos=500\nYPos=250\nWidth=279\nHeight=278\n"
         "[__Dont_Touch_Me__]\nSectors=0\n")



def ini_bytes():
    with open(os.path.join(DESKTOP.config_dir, "lumo.INI"), "rb") as f:
        return f.read()


class Wayland(DesktopTest):
    def run_frame_and_exit(self):
        """Starts lumo over the saved file, closes it with E&xit; its lines
        on standard error and the frame's first status zone at start."""
        DESKTOP.write_ini(SAVED)
        lumo = Lumo(DESKTOP, LUMO, read_errors=True)
        frame = lumo.start_normally()
        first_zone = status_zones(frame)[0]
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)
        return lumo.error_lines(), first_zone

    @unittest.skipIf(DESKTOP_NAME != "weston", "natively on Wayland only without an X display")
    def test_without_an_x_display_it_runs_on_wayland_and_keeps_the_saved_positions(self):
        errors, first_zone = self.run_frame_and_exit()
        self.assertEqual(errors, [TEXTS["positions unknown line"]])
        # Whole (a cut text would end in "…"), and at length in its description.
        self.assertEqual(first_zone, (TEXTS["positions unknown"], TEXTS["positions unknown told"]))
        self.assertEqual(ini_bytes(), SAVED.encode())

    @unittest.skipIf(DESKTOP_NAME != "weston", "a stale X socket next to a Wayland display")
    def test_a_stale_x_socket_is_passed_over_for_wayland(self):
        # The socket an X server that ended left behind: there, but nobody listens.
        number = next(n for n in range(900, 1000) if not os.path.exists(X_SOCKET % n))
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        os.makedirs(os.path.dirname(X_SOCKET), exist_ok=True)
        stale.bind(X_SOCKET % number)
        stale.close()
        self.addCleanup(os.unlink, X_SOCKET % number)
        env = dict(DESKTOP.env, DISPLAY=":%d" % number)
        lumo = Lumo(DESKTOP, LUMO, env=env, read_errors=True)
        lumo.start_normally()
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)
        self.assertEqual(lumo.error_lines(), [TEXTS["positions unknown line"]])

    @unittest.skipIf(DESKTOP_NAME != "weston-xwayland", "X11 through XWayland")
    def test_with_xwayland_it_runs_on_x11_and_placements_round_trip(self):
        errors, first_zone = self.run_frame_and_exit()
        self.assertEqual(errors, [])
        # Nothing to tell but, the frame alone, where to begin: whole in the
        # description, cut at the frame's first size in the text.
        self.assertEqual(first_zone[1], TEXTS["where to begin"])
        self.assertTrue(TEXTS["where to begin"].startswith(first_zone[0].rstrip("…")), first_zone)
        self.assertEqual(ini_bytes(), SAVED.encode())

    @unittest.skipIf(DESKTOP_NAME != "weston", "natively on Wayland only without an X display")
    def test_when_the_compositor_goes_one_line_the_documented_status_and_the_file_whole(self):
        # A compositor of this test's own, so that the session's stays up.
        compositor = DESKTOP.start_compositor("wayland-going")
        DESKTOP.write_ini(SAVED)
        saved = DESKTOP.ini()
        lumo = Lumo(DESKTOP, LUMO, env=dict(DESKTOP.env, WAYLAND_DISPLAY="wayland-going"),
                    read_errors=True)
        lumo.start_normally()
        compositor.kill()
        self.assertEqual(lumo.wait(), DISPLAY_LOST_STATUS)
        errors = lumo.error_lines()
        self.assertEqual(len([e for e in errors if "display went away" in e]), 1, errors)
        self.assertFalse([e for e in errors if re.search(
            "terminate|abort|Wayland connection", e, re.IGNORECASE)], errors)
        # Whole: every line a section, a key=value pair or empty. Where the
        # desktop keeps positions to itself, the saved ones stay.
        lines = ini_bytes().decode("latin-1").splitlines()
        self.assertFalse([l for l in lines if not re.fullmatch(r"\[[^]]+\]|[^][=]+=.*|", l)])
        sections = DESKTOP.ini()
        self.assertEqual(sections["VERQ"], saved["VERQ"])
        for key in ("XPos", "YPos"):
            self.assertEqual(sections["Main"][key], saved["Main"][key])

    def test_with_no_display_at_all_one_line_and_the_documented_status(self):
        env = {k: v for k, v in DESKTOP.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = os.path.join(DESKTOP.work, "empty-run")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        lumo = Lumo(DESKTOP, LUMO, env=env, read_errors=True)
        self.assertEqual(lumo.wait(), NO_DISPLAY_STATUS)
        errors = lumo.error_lines()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("no X or Wayland display", errors[0])


if __name__ == "__main__":
    unittest.main()
