"""lumo's life on a user's desktop, read and answered as a screen reader user
does: the start-up boxes by their texts, a second copy refused while the
first runs, "E&xit" with writers, a viewer and the semaphore's waiting
thread at work, the process ending with code 0, and the configuration folder
written whatever its group may do, or named once when others can change it."""

import os
import unittest

from lumo_desktop import (TEXTS, DesktopTest, Lumo, XWindow, desktop_from_arguments, has_focus,
                          setUpModule, tearDownModule, wait_for, walk)  # noqa: F401

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()



class Session(DesktopTest):
    def test_a_second_copy_is_refused_while_the_first_runs(self):
        first = Lumo(DESKTOP, LUMO)
        first.start_normally()
        second = Lumo(DESKTOP, LUMO)
        first_box = second.box()
        # A box defined without a title has none, for the window manager
        # and for a screen reader alike.
        self.assertEqual(XWindow.only_one_of(DESKTOP, second.pid).titles(), ("", ""))
        self.assertEqual(first_box.title, "")
        second.answer(TEXTS["asks for the mutex"])
        refused = second.answer(TEXTS["already running"])
        self.assertEqual(refused.buttons, ["OK"])
        halt = second.box()
        self.assertEqual((halt.title, halt.text, halt.buttons),
                         ("Halt", TEXTS["cannot run"], ["OK"]))
        self.assertEqual(XWindow.only_one_of(DESKTOP, second.pid).titles(), ("Halt", "Halt"))
        halt.press("OK")
        self.assertEqual(second.wait(), 0)

        self.assertIsNone(first.process.poll())
        first.frame()  # still on screen and answering its screen reader
        first.choose("File", "Exit")
        self.assertEqual(first.wait(), 0)

    def test_exit_ends_writers_viewer_and_the_waiting_thread(self):
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        writers = lambda: len(lumo.child_windows("Modificando Global Queue"))
        # One press at a time, as a hand presses: each opens its window first.
        for count, button in enumerate(("Acceso Seguro", "Acceso Inseguro", "Acceso Inseguro"), 1):
            lumo.press(launcher, button)
            wait_for("writer %d" % count, lambda: writers() == count)
        lumo.press(launcher, "Ver Queue")
        XWindow.named(DESKTOP, lumo.pid, "Global Queue")
        lumo.choose("Test", "Semaforos")
        lumo.child_window("Semaforo")

        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_tile_and_cascade_arrange_the_child_windows_on_screen(self):
        import pyatspi
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        for count in (1, 2):
            lumo.choose("Test", "Secciones Criticas")
            wait_for("launcher %d" % count, lambda: len(lumo.child_windows("Caption")) == count)
        lumo.choose("Test", "Semaforos")
        lumo.child_window("Semaforo")
        children = lambda: lumo.child_windows("Caption") + lumo.child_windows("Semaforo")
        boxes = lambda: sorted(tuple(c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                               for c in children())

        lumo.choose("Window", "Tile")

        def one_row():
            row = boxes()
            gapless = all(right[0] == left[0] + left[2] for left, right in zip(row, row[1:]))
            return len(row) == 3 and len({(y, h) for _, y, _, h in row}) == 1 and gapless
        wait_for("three windows side by side in one gapless row", one_row)
        tiled = boxes()

        lumo.choose("Window", "Cascade")

        # Steps are whole dialog units, so a pixel of rounding may differ.
        def diagonal():
            row = boxes()
            steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(row, row[1:])]
            even = all(abs(s - t) <= 1 for step in zip(*steps) for s in step for t in step)
            return (len(row) == 3 and row != tiled and even
                    and all(min(step) > 0 for step in steps))
        wait_for("three windows down one diagonal, equal steps apart", diagonal)
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_the_semaphore_window_works_from_the_keyboard(self):
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        lumo.choose("Test", "Semaforos")
        window = lumo.child_window("Semaforo")
        button = lumo.find(window, "push button", "Poner en Verde!")
        # The keys go where they can act: to the button, never the picture.
        wait_for("the focus on the button", lambda: has_focus(button))
        self.assertEqual([a.name for a in walk(window)
                          if a.getRoleName() != "frame" and has_focus(a)], ["Poner en Verde!"])
        DESKTOP.x("xdotool", "key", "space")
        question = lumo.answer(TEXTS["green light"], "No")
        self.assertEqual(question.buttons, ["Yes", "No"])
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_windows_are_opened_used_and_switched_from_the_keyboard(self):
        lumo = Lumo(DESKTOP, LUMO)
        frame = lumo.start_normally()
        focused = lambda: [(a.getRoleName(), a.name) for a in walk(frame)
                           if a.getRoleName() != "frame" and has_focus(a)]
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "50", *k)
        keys("alt+f", "Right", "Return")  # the Test menu's first entry
        launcher = lumo.child_window("Caption")
        wait_for("the focus on the launcher's first button",
                 lambda: focused() == [("push button", "Acceso Seguro")])
        keys("Tab", "space")
        wait_for("an unlocked writer", lambda: lumo.child_windows("Modificando Global Queue"))
        keys("ctrl+Tab")
        wait_for("the launcher again", lambda: has_focus(
            lumo.find(launcher, "push button", "Acceso Inseguro")))
        keys("alt+f", "x")
        self.assertEqual(lumo.wait(), 0)

    def _move_frame_and_exit(self, lumo, to):
        lumo.start_normally()
        frame = XWindow.named(DESKTOP, lumo.pid, "Application")
        frame.move_by_hand(*to)
        wait_for("the frame to move", lambda: frame.client()[:2] == to)
        wait_for("lumo to see the frame moved", lambda: DESKTOP.on_screen(
            lumo.frame())[:2] == frame.client()[:2])
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_a_group_writable_folder_keeps_placements_and_one_others_can_change_is_named(self):
        folder = DESKTOP.config_dir
        file = os.path.join(folder, "lumo.INI")
        before = open(file, encoding="latin-1").read() if os.path.exists(file) else None
        DESKTOP.write_ini("[Main]\nXPos=40\nYPos=30\n")
        try:
            os.chmod(folder, 0o775)  # as made under a umask of 002
            lumo = Lumo(DESKTOP, LUMO, read_errors=True)
            self._move_frame_and_exit(lumo, (200, 150))
            kept = DESKTOP.ini()
            self.assertNotEqual((kept["Main"]["XPos"], kept["Main"]["YPos"]), ("40", "30"))
            self.assertIn("__Dont_Touch_Me__", kept)
            self.assertEqual(lumo.error_lines(), [])

            os.chmod(folder, 0o777)
            lumo = Lumo(DESKTOP, LUMO, read_errors=True)
            self._move_frame_and_exit(lumo, (260, 190))
            self.assertEqual(DESKTOP.ini(), kept)
            self.assertEqual(lumo.error_lines(), [
                "lumo: no escribe en la carpeta %s: cualquier usuario puede cambiarla "
                "(permisos 0777)" % folder])
        finally:
            os.chmod(folder, 0o700)
            if before is None:
                os.remove(file)
            else:
                DESKTOP.write_ini(before)


if __name__ == "__main__":
    unittest.main()
