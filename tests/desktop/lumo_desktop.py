"""A user's desktop for lumo, and lumo on it as a user or a screen reader sees it.

`Desktop` starts what every user session has: an X display (Xvfb), a session
bus, the accessibility bus and a window manager (openbox), each in its own
process group, with a scratch home, config and runtime directory, so that
runs never share a lock or a position file. `Lumo` starts the built program
there as a separate process and drives it only through the accessibility tree
(what a screen reader has) and the X server (what a window manager and a
hand have). Run it with Debian's /usr/bin/python3, which has pyatspi.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TIMEOUT = 60.0  # seconds: generous, for loaded machines and sanitizer builds
POLL = 0.05

# What lumo says, as a screen reader reads it: one table for every test.
TEXTS = {
    "asks for the mutex": "Se va a pedir un Mutex para evitar que este programa ejecute 2 veces\n"
                          " Ver Global Embeds",
    "mutex assigned": "El Mutex fue asignado, no se podran generar mas instancias del programa "
                      "hasta que no se cierre y se libere el Mutex",
    "already running": "El programa ya esta en ejecucion, no se pueden ejecutar 2 instancias",
    "cannot run": "El programa no puede ejecutarse",
    "green light": "Semaforo en Verde! \nContinuar Esperando?",
    "positions unknown": "Wayland sitúa las ventanas",
    "positions unknown told": "Las ventanas se abren donde las pone el escritorio (Wayland)",
    "positions unknown line": "lumo: on Wayland, windows open where the desktop puts them; "
                              "their saved positions are kept",
    "where to begin": "Test > Secciones Criticas para empezar; Test > Retos para jugar",
}


class TimedOut(AssertionError):
    pass


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls condition() until it returns something true, and returns that.
    An accessible that goes away while it is read (windows come and go) is
    read again; any other error is the test's own and ends the wait."""
    from gi.repository import GLib
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = condition()
        except GLib.GError:
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimedOut("timed out waiting for " + what)
        time.sleep(POLL)


def _start_group(argv, env, **kwargs):
    return subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)


def _end_group(process):
    if process.poll() is not None:
        return
    for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(grace)
            return
        except subprocess.TimeoutExpired:
            continue


class Desktop:
    """Xvfb + session bus + accessibility bus + openbox, torn down whole; or,
    as a Wayland session, weston's headless backend (with XWayland or
    without any X display) + the buses."""

    def __init__(self, window_manager=True, scale_factor=None, theme=None, wayland=False,
                 xwayland=False):
        self.wayland = wayland
        self.xwayland = xwayland
        self.window_manager = window_manager and not wayland
        self.scale_factor = scale_factor
        self.theme = theme  # an openbox theme: decorations of another size
        self.scale = scale_factor or 1  # screen pixels per pixel a screen reader is told
        self.groups = []

    started = False  # the accessibility client joins one bus per process

    def __enter__(self):
        if Desktop.started:
            raise RuntimeError("one desktop per process: pyatspi stays on the first bus")
        Desktop.started = True
        self.work = tempfile.mkdtemp(prefix="lumo-desktop-")
        home, config, run = (os.path.join(self.work, d) for d in ("home", "config", "run"))
        for d in (home, config, run):
            os.makedirs(d, mode=0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": config,
            "XDG_RUNTIME_DIR": run,
            "LANG": "C.UTF-8",
        }
        # The sanitizer runs' settings (CMakePresets.json), and the Wayland
        # buffers they choose.
        for inherited in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS",
                          "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"):
            if inherited in os.environ:
                env[inherited] = os.environ[inherited]
        self.env = env
        try:
            if self.wayland:
                self._start_compositor()
            else:
                self._start_display()
            self._start_buses()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        # pyatspi reads these when it first connects.
        os.environ.update(self.env)
        self.config_dir = os.path.join(config, "lumo")
        return self

    def __exit__(self, *exc):
        for process in reversed(self.groups):
            _end_group(process)
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    def _start_display(self):
        read, write = os.pipe()
        xvfb = _start_group(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            self.env, pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.groups.append(xvfb)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_compositor(self):
        """weston, headless; with XWayland its X display comes up at once."""
        self.start_compositor("wayland-lumo", self.xwayland)
        self.env["WAYLAND_DISPLAY"] = "wayland-lumo"
        if self.xwayland:
            def x_display():
                with open(os.path.join(self.work, "wayland-lumo.log"), encoding="utf-8") as f:
                    found = re.search(r"xserver listening on display (:\d+)", f.read())
                return found.group(1) if found else None
            self.env["DISPLAY"] = wait_for("XWayland", x_display)

    def start_compositor(self, socket_name, xwayland=False):
        """A headless weston on its own socket in the runtime directory, up
        and listening; its process. Ended with the desktop, if not before."""
        argv = ["weston", "--backend=headless-backend.so", "--socket=" + socket_name,
                "--idle-time=0", "--no-config"]
        if xwayland:
            argv.append("--xwayland")
        log = open(os.path.join(self.work, socket_name + ".log"), "w")
        weston = _start_group(argv, self.env, stdout=log, stderr=subprocess.STDOUT)
        self.groups.append(weston)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], socket_name)
        wait_for("weston", lambda: os.path.exists(socket))
        return weston

    def _start_buses(self):
        bus = _start_group(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")],
            self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.groups.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()
        launcher = _start_group(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.groups.append(launcher)
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True,
            text=True).stdout.find("unix:") >= 0)
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if not self.wayland:
            self.env["QT_QPA_PLATFORM"] = "xcb"
        if self.scale_factor:
            self.env["QT_SCALE_FACTOR"] = str(self.scale_factor)

    def _start_window_manager(self):
        argv = ["openbox", "--sm-disable"]
        if self.theme:
            with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
                rc = re.sub(r"(<theme>\s*<name>)[^<]*", r"\g<1>" + self.theme, f.read(), count=1)
            path = os.path.join(self.work, "rc.xml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(rc)
            argv += ["--config-file", path]
        wm = _start_group(argv, self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.groups.append(wm)
        wait_for("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
            capture_output=True, text=True).stdout)

    def on_screen(self, accessible):
        """Where a screen reader is told the accessible is, in screen pixels."""
        import pyatspi
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return tuple(v * self.scale for v in (box.x, box.y, box.width, box.height))

    def x(self, *argv, check=True):
        """Runs an X client (xdotool, xprop, ...) on this display; its output.
        check=False for a search, which fails while it finds nothing."""
        return subprocess.run(list(argv), env=self.env, capture_output=True, text=True,
                              check=check).stdout

    def ini(self):
        """lumo.INI as a dict of sections, each a dict of keys (as written)."""
        sections, current = {}, None
        path = os.path.join(self.config_dir, "lumo.INI")
        if not os.path.exists(path):
            return sections
        with open(path, encoding="latin-1") as f:
            for line in f.read().splitlines():
                header = re.fullmatch(r"\[(.*)\]", line)
                if header:
                    current = sections.setdefault(header.group(1), {})
                elif current is not None and "=" in line:
                    key, value = line.split("=", 1)
                    current[key] = value
        return sections

    def write_ini(self, text):
        os.makedirs(self.config_dir, mode=0o700, exist_ok=True)
        with open(os.path.join(self.config_dir, "lumo.INI"), "w", encoding="latin-1") as f:
            f.write(text)


# The desktops users have, by the name a test is run with.
DESKTOPS = {
    "openbox": dict(),
    "openbox-tall-decorations": dict(theme="Nightmare"),
    "no-window-manager": dict(window_manager=False),
    "openbox-scale-2": dict(scale_factor=2),
    "weston": dict(wayland=True),
    "weston-xwayland": dict(wayland=True, xwayland=True),
}


_module_desktop = None


def desktop_from_arguments():
    """Takes `lumo-binary [desktop-name]` off sys.argv; the binary, the
    desktop's name and the Desktop, which setUpModule() starts."""
    global _module_desktop
    binary = sys.argv.pop(1)
    name = sys.argv.pop(1) if len(sys.argv) > 1 and sys.argv[1] in DESKTOPS else "openbox"
    _module_desktop = Desktop(**DESKTOPS[name])
    return binary, name, _module_desktop


# A test module imports these two: its desktop runs for all its tests.
def setUpModule():
    _module_desktop.__enter__()


def tearDownModule():
    _module_desktop.__exit__(None, None, None)


class DesktopTest(unittest.TestCase):
    """A test on the desktop: every lumo it started is ended after it, even
    when it failed, so that none is left holding the single-instance lock
    for the tests after it."""

    def tearDown(self):
        while Lumo.started:
            Lumo.started.pop().end()


def walk(accessible, depth=0, limit=12):
    if accessible is None or depth > limit:
        return
    yield accessible
    for child in accessible:
        yield from walk(child, depth + 1, limit)


def list_rows(window):
    """The lines of every list of window, as texts, read cell by cell."""
    rows = []
    for table in (a for a in walk(window, limit=4) if a.getRoleName() in ("tree", "table")):
        cells = [a.name for a in table if a.getRoleName() == "table cell"]
        columns = table.queryTable().nColumns
        rows += [cells[i:i + columns] for i in range(0, len(cells), columns)]
    return rows


def selected_lines(window):
    """The selected lines (1-based) of window's first list, as a screen reader is told."""
    for table in (a for a in walk(window, limit=4) if a.getRoleName() in ("tree", "table")):
        return [row + 1 for row in table.queryTable().getSelectedRows()]
    return []


def status_zones(frame):
    """The status bar's zones: (what a screen reader reads, their description)."""
    for a in walk(frame, limit=4):
        if a.getRoleName() == "status bar":
            return [(z.name, z.description) for z in a if z.getRoleName() == "label"]
    return []


def whole_inside(desktop, windows, frame):
    """None when each window stands whole inside the frame's client area
    (the multiple-document area), as a screen reader is told where they
    are; else what sticks out, to say."""
    area = next((a for a in walk(frame, limit=1) if a.getRoleName() == "layered pane"), None)
    if area is None:
        return "no client area"
    ax, ay, aw, ah = desktop.on_screen(area)
    for window in windows:
        x, y, w, h = desktop.on_screen(window)
        if x < ax or y < ay or x + w > ax + aw or y + h > ay + ah:
            return "%r at %s out of the area at %s" % (window.name, (x, y, w, h), (ax, ay, aw, ah))
    return None


def zone(frame, n):
    """What a screen reader reads in the status bar's zone n (from 0), or
    None while the bar is not there."""
    zones = status_zones(frame)
    return zones[n][0] if n < len(zones) else None


class Box:
    """A message box as a screen reader reads it."""

    def __init__(self, accessible):
        self.accessible = accessible
        self.title = accessible.name
        # The box shows its text as one label, lines joined by "\n"; were it
        # split over several, the joined text would not read as one piece.
        self.text = "\n".join(
            a.name for a in walk(accessible) if a.getRoleName() == "label" and a.name)
        self.buttons = [a.name for a in walk(accessible) if a.getRoleName() == "push button"]

    def press(self, button):
        for a in walk(self.accessible):
            if a.getRoleName() == "push button" and a.name == button:
                a.queryAction().doAction(0)
                return
        raise AssertionError("no button %r in box %r" % (button, self.text))


class Lumo:
    """One lumo process on the desktop."""

    started = []  # every lumo not yet ended by DesktopTest.tearDown

    def __init__(self, desktop, binary, args=(), env=None, read_errors=False):
        """read_errors: keep what lumo writes on standard error for
        error_lines(), instead of passing it on (sanitizer reports among it)."""
        self.desktop = desktop
        self.stderr = tempfile.TemporaryFile(mode="w+", dir=desktop.work) if read_errors else None
        self.process = _start_group([binary, *args], env or desktop.env, stderr=self.stderr)
        Lumo.started.append(self)
        desktop.groups.append(self.process)

    @property
    def pid(self):
        return self.process.pid

    def application(self):
        import pyatspi
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def _top_levels(self):
        app = self.application()
        return [w for w in app] if app is not None else []

    def _box_on_screen(self, text=None):
        for w in self._top_levels():
            if w.getRoleName() in ("dialog", "alert") and w.getState().contains(
                    _state("STATE_SHOWING")):
                box = Box(w)
                if text is None or box.text == text:
                    return box
        return None

    def box(self):
        """The message box on screen, once there is one."""
        return wait_for("a message box of lumo", self._box_on_screen)

    def answer(self, text, button="OK"):
        """Waits for the box that shows text, presses button, waits until it goes."""
        box = wait_for("the box %r" % text, lambda: self._box_on_screen(text))
        box.press(button)
        wait_for("the box %r to go" % text, lambda: self.gone(box.accessible))
        return box

    def gone(self, accessible):
        from gi.repository import GLib
        try:
            return not accessible.getState().contains(_state("STATE_SHOWING")) or \
                accessible.getState().contains(_state("STATE_DEFUNCT"))
        except GLib.GError:
            return True

    def start_normally(self):
        self.answer(TEXTS["asks for the mutex"])
        self.answer(TEXTS["mutex assigned"])
        return self.frame()

    def window(self, name, role=None):
        def find():
            for w in self._top_levels():
                if w.name == name and (role is None or w.getRoleName() == role):
                    return w
            return None
        return wait_for("the window %r" % name, find)

    def frame(self):
        return self.window("Application", "frame")

    def find(self, root, role, name):
        """The first accessible below root with this role and name."""
        def look():
            for a in walk(root):
                if a.getRoleName() == role and a.name == name:
                    return a
            return None
        return wait_for("%s %r" % (role, name), look)

    def child_windows(self, caption):
        """The child windows inside the frame with this caption."""
        pane = self.find(self.frame(), "layered pane", "Application")
        return [a for a in pane if a.getRoleName() == "frame" and a.name == caption]

    def child_window(self, caption):
        return wait_for("the child window %r" % caption,
                        lambda: next(iter(self.child_windows(caption)), None))

    def choose(self, menu, entry):
        """Chooses a menu entry of the frame, as a screen reader user does."""
        item = self.find(self.find(self.frame(), "menu item", menu), "menu item", entry)
        item.queryAction().doAction(0)

    def press(self, window, button):
        self.find(window, "push button", button).queryAction().doAction(0)

    def wait(self, timeout=TIMEOUT):
        return self.process.wait(timeout)

    def error_lines(self):
        """What lumo has written on standard error, line by line, but for
        the two lines with which Qt says it draws without EGL, which the
        sanitizer runs ask of it on Wayland (tests/lsan.supp)."""
        self.stderr.seek(0)
        lines = self.stderr.read().splitlines()
        if self.desktop.env.get("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") == "none":
            lines = [line for line in lines if not line.startswith(
                ("qt.qpa.wayland: Failed to load client buffer integration: \"none\"",
                 "qt.qpa.wayland: Available client buffer integrations:"))]
        return lines

    def end(self):
        """Ends this lumo if it still runs, so that a failed step does not
        leave it holding the single-instance lock for the steps after it."""
        _end_group(self.process)


def has_focus(accessible):
    """Whether the keyboard focus is on accessible, as a screen reader is told."""
    return accessible.getState().contains(_state("STATE_FOCUSED"))


def _state(name):
    import pyatspi
    return getattr(pyatspi, name)


class XWindow:
    """A top-level window as the X server and the window manager see it."""

    def __init__(self, desktop, window_id):
        self.desktop = desktop
        self.id = window_id

    @staticmethod
    def only_one_of(desktop, pid):
        """The one window the process shows (a box before the frame opens)."""
        def find():
            ids = desktop.x("xdotool", "search", "--all", "--onlyvisible", "--pid",
                            str(pid), "--name", ".*", check=False).split()
            return ids[0] if len(ids) == 1 else None
        return XWindow(desktop, wait_for("the only window of %d" % pid, find))

    @staticmethod
    def named(desktop, pid, title, visible=True):
        def find():
            shown = ["--onlyvisible"] if visible else []
            out = desktop.x("xdotool", "search", "--all", *shown, "--pid", str(pid),
                            "--name", "^%s$" % re.escape(title), check=False)
            ids = out.split()
            return ids[0] if ids else None
        return XWindow(desktop, wait_for("the X window %r" % title, find))

    def client(self):
        """The client area's (x, y, width, height) on the screen, in pixels."""
        out = self.desktop.x("xwininfo", "-id", self.id)
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def titles(self):
        """WM_NAME and _NET_WM_NAME as the window manager reads them."""
        def value(name):
            # 'NAME(TYPE) = "text"', or nothing after "=" for an empty title
            out = self.desktop.x("xprop", "-id", self.id, name).strip()
            if "=" not in out:
                return None  # not set at all
            text = out.split("=", 1)[1].strip()
            return text[1:-1] if text.startswith('"') and text.endswith('"') else text
        return value("WM_NAME"), value("_NET_WM_NAME")

    def net_state(self):
        return self.desktop.x("xprop", "-id", self.id, "_NET_WM_STATE")

    def move_by_hand(self, x, y):
        """Moves the window from outside lumo, as a window manager does."""
        self.desktop.x("xdotool", "windowmove", self.id, str(x), str(y))


def open_race_viewer(desktop, lumo):
    """"Secciones Criticas" from the "Test" menu, then its "Ver Queue": the
    launcher, the viewer's X window and the viewer as a screen reader reads it."""
    lumo.choose("Test", "Secciones Criticas")
    launcher = lumo.child_window("Caption")
    lumo.press(launcher, "Ver Queue")
    shown = XWindow.named(desktop, lumo.pid, "Global Queue")
    return launcher, shown, lumo.window("Global Queue")
