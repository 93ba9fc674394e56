#!/usr/bin/env python3
"""Random-input soak of the real program: memory and survival over a long run.

Starts a private X server (Xvfb, no window manager), the program with a fresh data folder,
and sends random keys, typed bursts, clicks (half of them in the menu and toolbar band) and
resizes (1x1 up to 4000x3000) for the given time. Resident memory is read every 10 s; at the
end the window is put back to its starting size and measured once more, so the last figure
compares like with like. A program that ends is started again and counted; under a sanitizer
build every report lands in the output folder.

    python3 bench/soak.py build/kelvaran --seconds 1800 --seed 7 --out /tmp/soak
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

KEYS = ["a", "s", "d", "f", "j", "k", "l", "semicolon", "space", "Return", "BackSpace", "Tab", "Escape",
        "shift+a", "shift+k", "1", "7", "0", "minus", "equal", "bracketleft", "apostrophe", "comma",
        "period", "slash", "Up", "Down", "Left", "Right", "Home", "End", "Prior", "Next", "Delete",
        "F1", "F5", "F10", "alt+l", "alt+o", "alt+h", "alt+p", "h", "n", "e", "d", "g", "ctrl+a",
        "aring", "Cyrillic_a", "eacute"]


def sh(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)


def status_mib(pid):
    """VmRSS and its parts (RssAnon, RssFile, RssShmem) in MiB, from /proc/<pid>/status."""
    parts = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key = line.split(":")[0]
                if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                    parts[key] = int(line.split()[1]) / 1024
    except OSError:
        pass
    return parts


def rss_parts(pid):
    """The same, rounded for the record: which kind of memory grew."""
    return {k: round(v, 1) for k, v in status_mib(pid).items()}


def rss_by_mapping(pid):
    """Resident KiB per mapped file (or [heap], or "anonymous"), from /proc/<pid>/smaps."""
    sizes, name = {}, "anonymous"
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                first = line.split()
                if first and "-" in first[0] and len(first) >= 5 and ":" in first[3]:
                    name = first[5] if len(first) > 5 else "anonymous"
                elif first and first[0] == "Rss:":
                    sizes[name] = sizes.get(name, 0) + int(first[1])
    except OSError:
        pass
    return sizes


def ask_to_close(display, name):
    """Sends every window called name the close request a window manager sends
    (WM_DELETE_WINDOW), so the program closes it as its close button would."""
    found = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], env=dict(os.environ, DISPLAY=display),
                           capture_output=True, text=True, timeout=20).stdout.split()
    lib = ctypes.util.find_library("X11")
    if not found or not lib:
        return
    x = ctypes.CDLL(lib)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        return
    for w in found:
        # An XClientMessageEvent laid over the XEvent union's 24 longs: type, serial, send_event,
        # display, window, message_type, format, then the data.
        ev = (ctypes.c_long * 24)()
        ev[0], ev[4], ev[6] = 33, int(w), 32  # ClientMessage, the window, 32-bit data
        ev[5] = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev[7] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(d, int(w), 0, 0, ev)
    x.XCloseDisplay(d)  # flushes


def put_back(display, window):
    """Out of any menu or dialog, the help closed, the window at its first size, settled:
    what is still held then was not given back, rather than shown on screen."""
    sh(display, "key", "Escape")
    sh(display, "key", "Escape")
    ask_to_close(display, "Kelvaran Help")
    sh(display, "windowsize", window, "1280", "800")
    time.sleep(3)


def rss_mib(pid):
    return status_mib(pid).get("VmRSS")


class Program:
    def __init__(self, binary, display, out, n):
        self.data = tempfile.mkdtemp(prefix="kelvaran-soak-data-")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   ASAN_OPTIONS=f"log_path={out}/asan.{n}:detect_leaks=1",
                   UBSAN_OPTIONS=f"log_path={out}/ubsan.{n}:print_stacktrace=1",
                   LSAN_OPTIONS=f"suppressions={out}/lsan.supp")
        env.pop("XDG_RUNTIME_DIR", None)
        self.log = open(f"{out}/program.{n}.txt", "w")
        self.proc = subprocess.Popen([binary, "--data-dir", self.data], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, cwd=self.data)
        self.window = None
        self.display = display

    def find_window(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "^Kelvaran$"],
                           env=dict(os.environ, DISPLAY=self.display), capture_output=True, text=True)
        ids = r.stdout.split()
        self.window = ids[0] if ids else None
        return self.window


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seconds", type=int, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=None)
    ap.add_argument("--no-resize", action="store_true")
    ap.add_argument("--no-quit", action="store_true", help="no clicks where the Perform menu drops (its Quit)")
    ap.add_argument("--checkpoint", type=int, default=0,
                    help="every so many seconds, put the window back to its first size and read memory, "
                         "so growth can be told from warm-up")
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)
    out = a.out or tempfile.mkdtemp(prefix="kelvaran-soak-")
    os.makedirs(out, exist_ok=True)
    with open(f"{out}/lsan.supp", "w") as f:
        f.write("leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libfreetype.so\n")
    rng = random.Random(a.seed)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # a stopped soak still takes its X server down

    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=(wfd,), stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = ":" + os.read(rfd, 16).decode().strip()
    os.close(rfd)

    stats = {"seconds": a.seconds, "seed": a.seed, "keys": 0, "clicks": 0, "resizes": 0, "starts": 0,
             "ends": [], "rss": []}
    n = 0
    prog = None
    start = time.time()
    base = None
    last_sample = 0
    last_checkpoint = 0
    stats["checkpoints"] = []
    try:
        while time.time() - start < a.seconds:
            if prog is None or prog.proc.poll() is not None:
                if prog is not None:
                    stats["ends"].append({"at": round(time.time() - start), "code": prog.proc.returncode})
                n += 1
                stats["starts"] += 1
                prog = Program(a.binary, display, out, n)
                time.sleep(12)  # the splash
                prog.find_window()
                if n == 1:
                    base = rss_mib(prog.proc.pid)
                    stats["rss"].append([0, base])
                    stats["parts_start"] = rss_parts(prog.proc.pid)
                    stats["mappings_start"] = rss_by_mapping(prog.proc.pid)
                continue
            now = time.time() - start
            if now - last_sample >= 10:
                last_sample = now
                stats["rss"].append([round(now), rss_mib(prog.proc.pid)])
            if not prog.window and not prog.find_window():
                time.sleep(0.5)
                continue
            w = prog.window
            if a.checkpoint and n == 1 and now - last_checkpoint >= a.checkpoint:
                last_checkpoint = now
                put_back(display, w)
                stats["checkpoints"].append([round(now), rss_mib(prog.proc.pid)])
                continue
            r = rng.random()
            if r < 0.45:
                sh(display, "key", "--window", w, rng.choice(KEYS))
                stats["keys"] += 1
            elif r < 0.55:
                sh(display, "type", "--delay", "20", "".join(rng.choice("asdfjkl; ") for _ in range(rng.randint(5, 40))))
                stats["keys"] += 1
            elif r < 0.90 or a.no_resize:
                x = rng.randint(0, 1279)
                y = rng.randint(0, 100) if rng.random() < 0.5 else rng.randint(0, 799)
                if a.no_quit and x < 200 and y < 140:
                    x += 200
                sh(display, "mousemove", str(x), str(y), "click", "1")
                stats["clicks"] += 1
            else:
                k = rng.random()
                if k < 0.2:
                    size = (rng.randint(1, 50), rng.randint(1, 50))
                elif k < 0.7:
                    size = (rng.randint(100, 1400), rng.randint(80, 900))
                else:
                    size = (rng.randint(2000, 4000), rng.randint(1500, 3000))
                sh(display, "windowsize", w, str(size[0]), str(size[1]))
                stats["resizes"] += 1
            if rng.random() < 0.02:
                sh(display, "key", "Escape")  # out of a menu or a dialog now and then
            time.sleep(0.03)
        if prog and prog.proc.poll() is None and prog.window:
            put_back(display, prog.window)
            stats["rss"].append([round(time.time() - start), rss_mib(prog.proc.pid)])
            stats["parts_end"] = rss_parts(prog.proc.pid)
            stats["mappings_end"] = rss_by_mapping(prog.proc.pid)
            stats["end_rss_in_first_instance"] = n == 1
    finally:
        if prog and prog.proc.poll() is None:
            prog.proc.send_signal(signal.SIGTERM)
            try:
                prog.proc.wait(30)
            except subprocess.TimeoutExpired:
                prog.proc.kill()
        xvfb.terminate()
        xvfb.wait()
    # A clean exit leaves the leak checker's list of suppressions used: not a report.
    def is_report(name):
        with open(os.path.join(out, name), errors="replace") as f:
            text = f.read()
        return "ERROR:" in text or "runtime error" in text or "WARNING:" in text
    reports = [f for f in os.listdir(out) if f.startswith(("asan.", "ubsan.")) and is_report(f)]
    stats["sanitizer_reports"] = reports
    rs = [v for _, v in stats["rss"] if v]
    if rs:
        stats["rss_start"], stats["rss_end"], stats["rss_max"] = rs[0], rs[-1], max(rs)
    with open(f"{out}/stats.json", "w") as f:
        json.dump(stats, f, indent=1)
    print(f"{a.seconds} s, seed {a.seed}: {stats['keys']} keys, {stats['clicks']} clicks, {stats['resizes']} resizes, "
          f"{stats['starts']} starts; ends {stats['ends']}; resident {stats.get('rss_start', 0):.1f} -> "
          f"{stats.get('rss_end', 0):.1f} MiB (most {stats.get('rss_max', 0):.1f}); sanitizer reports: {reports or 'none'}")
    if "parts_start" in stats and "parts_end" in stats:
        print("resident by kind, start -> end MiB: " + ", ".join(
            f"{k[3:]} {stats['parts_start'].get(k, 0)} -> {stats['parts_end'].get(k, 0)}"
            for k in ("RssAnon", "RssFile", "RssShmem")))
    if "mappings_start" in stats and "mappings_end" in stats:
        first, last = stats["mappings_start"], stats["mappings_end"]
        grown = sorted(((last.get(k, 0) - first.get(k, 0), k) for k in set(first) | set(last)), reverse=True)[:8]
        print("grown most, KiB: " + ", ".join(f"{os.path.basename(k) or k} {d:+d}" for d, k in grown if d))
    if stats["checkpoints"]:
        print("at the first size, s: MiB: " + ", ".join(f"{t}: {v:.1f}" for t, v in stats["checkpoints"]))
    print(f"details: {out}/stats.json")


if __name__ == "__main__":
    sys.exit(main())
