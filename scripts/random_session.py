#!/usr/bin/env python3
"""A seeded random-input session: the program as a careless user drives it.

Starts an X server of its own (Xvfb) with openbox, two simulated receivers from tools/gpsim on
pseudo terminals (a Garmin unit holding waypoints from 0/0 to Sydney, routes and a track log, on
COM1; an NMEA source walking north, on COM2; both mapped in pelmora.ini [Main]), and the program
in a fresh program folder. Then it clicks, double-clicks and right-clicks anywhere in the
program's windows, picks menu entries, presses keys, types text, moves and resizes windows, for
as long as asked. A program that ends is started again.

Build the program with the address and undefined-behaviour sanitizers in a folder of its own:

    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \\
        -DCMAKE_CXX_FLAGS='-fsanitize=address,undefined -fno-omit-frame-pointer' \\
        -DCMAKE_EXE_LINKER_FLAGS='-fsanitize=address,undefined'
    cmake --build build-asan -j4 --target pelmora gpsim

and run, for instance, ten minutes with seed 7:

    scripts/random_session.py --build build-asan --seed 7 --minutes 10 --out /tmp/rs-7

What it finds goes to the output folder: actions.log (every action with its step number and the
windows shown after it), pelmora-<run>.err (the program's standard error: sanitizer reports,
Qt warnings), findings.txt (a summary: sanitizer reports, crashes, "Recursive call" warnings,
the same question asked over and over). The same seed gives the same actions; what the program
does between them depends on timing, so a finding is replayed by its seed and the steps before
it, not always by the seed alone.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN_W, SCREEN_H = 1600, 1000

# Keys a user presses; F1 (help) opens an outside viewer and is left out.
KEYS = ["Return", "Escape", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "Home", "End",
        "Prior", "Next", "Delete", "BackSpace", "space", "F2", "F3", "F4", "F5", "F6", "F7",
        "F8", "F9", "F10", "F11", "F12", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z",
        "ctrl+Insert", "shift+Insert", "alt+d", "alt+b", "alt+e", "alt+g", "alt+t", "alt+o",
        "alt+h", "alt+x", "alt+n", "alt+s", "plus", "minus"]
TEXTS = ["ALPHA", "12.5", "N48 07.038 E011 31.002", "-33.8568", "151.2153", "0", "99999999",
         "abc", "Zugspitze", "1:25000", "25 000", "..", "-", "@ABC", "x" * 40, "1e30",
         "32U 691234 5334567", "\u00e4\u00f6\u00fc\u00df"]


def log(out, text):
    out.write(text + "\n")
    out.flush()


class Session:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.out_dir = os.path.abspath(args.out)
        os.makedirs(self.out_dir, exist_ok=True)
        self.actions = open(os.path.join(self.out_dir, "actions.log"), "w")
        self.build = os.path.abspath(args.build)
        self.procs = []
        self.env = dict(os.environ)
        self.program = None
        self.program_err = None
        self.run_no = 0
        self.step = 0
        self.home = tempfile.mkdtemp(prefix="pelmora-rs-")
        self.titles_before = set()
        self.appeared = []
        self.storm_noted = {}
        self.storms = []

    # ---- processes of the session
    def start_x(self):
        # A display number asked for, else the first free one the server finds.
        where = [":%d" % self.args.display] if self.args.display else ["-displayfd", "1"]
        xvfb = subprocess.Popen(["Xvfb", *where, "-screen", "0",
                                 "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        display = str(self.args.display) if self.args.display else \
            xvfb.stdout.readline().decode().strip()
        if not display:
            sys.exit("no X server")
        self.env["DISPLAY"] = ":" + display
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X" + display):
                break
            time.sleep(0.1)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        for _ in range(100):
            if subprocess.run(["xdotool", "get_desktop"], env=self.env,
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        sys.exit("openbox did not come up")

    def start_sim(self, device, fixture, extra=()):
        sim = subprocess.Popen([os.path.join(self.build, "tools/gpsim/gpsim"), "--device", device,
                                "--fixture", fixture, *extra],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
        self.procs.append(sim)
        line = sim.stdout.readline().decode().strip()
        if not line.startswith("PTY "):
            sys.exit("gpsim gave no terminal: " + line)
        return line[4:]

    def write_home(self, garmin_pty, nmea_pty):
        for name in ("sample.wp", "sample.t"):
            src = os.path.join(self.build, "data", name)
            if os.path.exists(src):
                shutil.copy(src, os.path.join(self.home, name))
        with open(os.path.join(self.home, "pelmora.ini"), "w", newline="") as f:
            f.write("[Main]\r\nLang3= %d\r\nCOM1=%s\r\nCOM2=%s\r\nPr_act=Standard\r\n"
                    "Pr_0=Standard\r\n[Standard]\r\nPort=1\r\n"
                    % (self.rng.choice([0, 0, 0, 1]), garmin_pty, nmea_pty))

    def start_program(self):
        self.run_no += 1
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["PELMORA_HOME"] = self.home
        env["ASAN_OPTIONS"] = "detect_leaks=0:halt_on_error=1:abort_on_error=0"
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=0"
        env.pop("PELMORA_TEST_ANSWERS", None)
        err_path = os.path.join(self.out_dir, "pelmora-%d.err" % self.run_no)
        self.program_err = open(err_path, "w")
        self.program = subprocess.Popen([os.path.join(self.build, "pelmora")], env=env,
                                        cwd=self.home, stdout=subprocess.DEVNULL,
                                        stderr=self.program_err)
        log(self.actions, "== run %d (pid %d) at step %d" % (self.run_no, self.program.pid,
                                                              self.step))
        # The start shows the file chooser; wait for a first window.
        for _ in range(300):
            if self.windows() or self.program.poll() is not None:
                break
            time.sleep(0.1)

    def stop_all(self):
        if self.program and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        for p in reversed(self.procs):
            if p.stdin:
                p.stdin.close()
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    # ---- the X server
    def xdo(self, *args, timeout=10):
        try:
            r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                               timeout=timeout)
            return r.stdout.decode(errors="replace")
        except subprocess.TimeoutExpired:
            return ""

    def windows(self):
        """The program's shown windows: (id, title, x, y, width, height)."""
        if not self.program or self.program.poll() is not None:
            return []
        ids = self.xdo("search", "--onlyvisible", "--pid", str(self.program.pid), "").split()
        result = []
        for wid in ids:
            info = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True)
            text = info.stdout.decode(errors="replace")
            m = {k: re.search(k + r":\s+(-?\d+)", text) for k in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
            if not all(m.values()):
                continue
            title = re.search(r'xwininfo: Window id: \S+ "(.*)"', text)
            x, y, w, h = (int(m[k].group(1)) for k in m)
            if w < 5 or h < 5:
                continue
            result.append((wid, title.group(1) if title else "", x, y, w, h))
        return result

    # ---- actions
    def act(self):
        wins = self.windows()
        if not wins:
            time.sleep(0.2)
            return "no window"
        r = self.rng.random()
        # Windows without a title (menus, lists dropped down, helper windows) get a fifth of
        # the actions; the program's own windows the rest.
        titled = [win for win in wins if win[1]]
        pool = titled if titled and self.rng.random() < 0.8 else wins
        wid, title, x, y, w, h = self.rng.choice(pool)
        px = x + int(self.rng.random() * w)
        py = y + int(self.rng.random() * h)
        if r < 0.40:
            button = self.rng.choice(["1", "1", "1", "3"])
            self.xdo("mousemove", str(px), str(py), "click", button)
            return "click %s at %d,%d in '%s'" % (button, px - x, py - y, title)
        if r < 0.47:
            self.xdo("mousemove", str(px), str(py), "click", "--repeat", "2", "--delay", "80",
                     "1")
            return "double click at %d,%d in '%s'" % (px - x, py - y, title)
        if r < 0.52:
            # The menu bar of the main window, then an entry of the menu it opens.
            mx = x + self.rng.randint(5, min(w, 420))
            self.xdo("mousemove", str(mx), str(y + 8), "click", "1")
            time.sleep(0.3)
            n = self.rng.randint(0, 12)
            for _ in range(n):
                self.xdo("key", "Down")
            self.xdo("key", "Return")
            return "menu at %d in '%s', %d down, Return" % (mx - x, title, n)
        if r < 0.77:
            key = self.rng.choice(KEYS)
            self.xdo("key", "--window", wid, key) if self.rng.random() < 0.2 else \
                self.xdo("key", key)
            return "key %s ('%s' shown)" % (key, title)
        if r < 0.85:
            text = self.rng.choice(TEXTS)
            if self.rng.random() < 0.3:
                text = os.path.join(self.home, self.rng.choice(["sample.wp", "sample.t",
                                                                  "new.wp", "out.txt"]))
            self.xdo("type", "--delay", "10", text)
            return "type %r" % text
        if r < 0.91:
            nw = self.rng.randint(100, SCREEN_W)
            nh = self.rng.randint(80, SCREEN_H)
            self.xdo("windowsize", wid, str(nw), str(nh))
            return "resize '%s' to %dx%d" % (title, nw, nh)
        if r < 0.95:
            nx = self.rng.randint(-100, SCREEN_W - 100)
            ny = self.rng.randint(0, SCREEN_H - 100)
            self.xdo("windowmove", wid, str(nx), str(ny))
            return "move '%s' to %d,%d" % (title, nx, ny)
        if r < 0.97:
            # Several resizes in a row, as a user drags a window's corner.
            steps = []
            for _ in range(self.rng.randint(3, 8)):
                nw = self.rng.randint(300, SCREEN_W)
                nh = self.rng.randint(200, SCREEN_H)
                self.xdo("windowsize", wid, str(nw), str(nh))
                steps.append("%dx%d" % (nw, nh))
                time.sleep(self.rng.random() * 0.2)
            return "drag-resize '%s' %s" % (title, " ".join(steps))
        if r < 0.975:
            self.xdo("key", "--window", wid, "alt+F4")
            return "alt+F4 on '%s'" % title
        time.sleep(self.rng.random() * 1.5)
        return "wait"

    def restore_if_hidden(self, titles):
        """A click on the window manager's buttons can iconify every window of the program; a
        user would bring it back from the task bar. Without it, the session would go on clicking
        into an empty screen. 'titles': the titles of the windows shown after the step."""
        if not self.program or self.program.poll() is not None:
            return False
        if any(titles):
            return False
        ids = self.xdo("search", "--pid", str(self.program.pid), "--name", "^Pelmora$").split()
        for wid in ids:
            self.xdo("windowactivate", wid)
        if ids:
            log(self.actions, "       restore: the program's windows were hidden")
        return bool(ids)

    def note_windows(self):
        """The windows shown now, and a note when one keeps coming back: a window of the same
        title and size that appeared anew at 10 of the last 20 steps (a question that asks itself
        again, a message storm)."""
        shown = {(t, w, h) for _, t, _, _, w, h in self.windows()}
        for key in shown - self.titles_before:
            self.appeared.append((self.step, key))
        self.titles_before = shown
        self.appeared = [(s, k) for s, k in self.appeared if s > self.step - 20]
        counts = {}
        for _, k in self.appeared:
            counts[k] = counts.get(k, 0) + 1
        for k, n in counts.items():
            if n >= 10 and self.storm_noted.get(k, -100) < self.step - 20:
                self.storm_noted[k] = self.step
                self.storms.append("run %d step %d: window '%s' %dx%d appeared %d times in 20 steps"
                                   % (self.run_no, self.step, k[0], k[1], k[2], n))
        return sorted(t for t, _, _ in shown)

    def run(self):
        self.start_x()
        garmin = self.start_sim("garmin", os.path.join(ROOT, "tests/fixtures/receiver/garmin_d108.sim"))
        nmea = self.start_sim("nmea", os.path.join(ROOT, "tests/fixtures/live/walk.sim"),
                              ["--interval", "1000"])
        self.write_home(garmin, nmea)
        log(self.actions, "seed %d, garmin %s, nmea %s, home %s" % (self.args.seed, garmin, nmea,
                                                                    self.home))
        end = time.monotonic() + self.args.minutes * 60
        self.start_program()
        try:
            while time.monotonic() < end:
                if self.program.poll() is not None:
                    log(self.actions, "== run %d ended with %s at step %d"
                        % (self.run_no, self.program.returncode, self.step))
                    self.program_err.close()
                    self.start_program()
                    continue
                self.step += 1
                what = self.act()
                time.sleep(self.rng.random() * self.args.pace)
                titles = self.note_windows()
                log(self.actions, "%6d %8.1f %s | %s" % (self.step, time.monotonic(), what,
                                                          " / ".join(titles)))
                self.restore_if_hidden(titles)
        finally:
            self.stop_all()
            if self.program_err:
                self.program_err.close()
        return self.summarise()

    def summarise(self):
        findings = []
        for n in range(1, self.run_no + 1):
            path = os.path.join(self.out_dir, "pelmora-%d.err" % n)
            if not os.path.exists(path):
                continue
            text = open(path, errors="replace").read()
            for pattern in ("ERROR: AddressSanitizer", "runtime error:", "Recursive call detected",
                            "QObject::", "Segmentation", "terminate called"):
                for m in re.finditer(".*" + re.escape(pattern) + ".*", text):
                    findings.append("run %d: %s" % (n, m.group(0).strip()))
        findings += self.storms
        with open(os.path.join(self.out_dir, "findings.txt"), "w") as f:
            f.write("seed %d, %d steps, %d runs\n" % (self.args.seed, self.step, self.run_no))
            for line in findings:
                f.write(line + "\n")
        print("seed %d: %d steps, %d runs, %d findings (%s)" % (
            self.args.seed, self.step, self.run_no, len(findings), self.out_dir))
        return 0


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True, help="build folder with pelmora and tools/gpsim")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--display", type=int, default=0, help="X display number (default: a free one)")
    p.add_argument("--minutes", type=float, default=5)
    p.add_argument("--pace", type=float, default=0.4, help="longest pause between actions, s")
    p.add_argument("--out", required=True, help="folder for the logs")
    args = p.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    return Session(args).run()


if __name__ == "__main__":
    sys.exit(main())
