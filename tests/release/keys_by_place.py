#!/usr/bin/python3
"""Keys by their place: whatever keyboard layout the X server is set to, the same physical keys
type the same lesson line (Devanagari and English), the same free-hand text and the same game
volley, and each line's speed is kept with no wrong key.

Keys go as a keyboard sends them: keycodes through XTEST (xdotool key with a keycode number),
never by keysym, which xdotool would first put on a spare key of its own. The lessons, the
editor and the game are reached by the mouse, as a learner whose menus' letters are Nepali
would reach them. Runs on the display real_input.sh starts, with the helpers of real_input.py.

Usage: keys_by_place.py BUILD_DIR SHOT_DIR   (DISPLAY names the display)
With IBUS=1, inside a D-Bus session of its own (dbus-run-session): the us layout only, with
IBus running an engine that writes Devanagari from Latin keys, which in a text field takes
every key; the lesson must not notice it.
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

import real_input as ri

# Where each character sits on the US keyboard, by XKB keycode (the Linux input code + 8).
PLACES = {" ": (65, False)}
for first, plain, shifted in ((10, "1234567890-=", "!@#$%^&*()_+"), (24, "qwertyuiop[]", "QWERTYUIOP{}"),
                              (38, "asdfghjkl;'`", 'ASDFGHJKL:"~'), (51, "\\zxcvbnm,./", "|ZXCVBNM<>?")):
    for i, (p, s) in enumerate(zip(plain, shifted)):
        PLACES[p] = (first + i, False)
        PLACES[s] = (first + i, True)


def place(code):
    keycode, shift = PLACES[code]
    return f"shift+{keycode}" if shift else str(keycode)


def press_places(text, delay=40):
    ri.xdo("key", "--delay", str(delay), *[place(c) for c in text])


def type_lesson_line(lay, candidates):
    """Types the lesson line shown by its keys' places: the lit key tells which of the
    lesson's lines it is, then the rest goes at once. Returns the line typed."""
    line = ri.question_img(lay, ri.settled())
    typed = ""
    while True:
        left = [c for c in candidates if c.startswith(typed)]
        if len(left) == 1 and len(typed) > 0:
            press_places(left[0][len(typed):])
            typed = left[0]
            break
        code = ri.expected_code(lay)
        shown = ri.work_img(lay, ri.shot())
        press_places(code)
        typed += code
        ri.wait_for("the key to show", lambda: not ri.same(ri.work_img(lay, ri.shot()), shown), 10)
        if not left:
            return typed  # not a line of the lesson: the check that follows says so
    ri.wait_for("the next line", lambda: not ri.same(ri.question_img(lay, ri.shot()), line), 10)
    return typed


def help_line(lay):
    return ri.region(ri.shot(), lay, 2, lay.ysiz - 21, 700, lay.ysiz - 1)


def one_layout(layout, env, results):
    ri.step_name = f"{layout}: start"
    r = subprocess.run(["setxkbmap", layout], capture_output=True, text=True)
    ri.check("the X server takes the layout", r.returncode == 0, r.stderr)
    home = tempfile.mkdtemp(prefix=f"kelvaran-places-{layout}-")
    data = os.path.join(home, "data")
    os.makedirs(data)
    with open(os.path.join(data, "KelvaUsr.lsn"), "wb") as f:
        f.write(b"Asha" + bytes(161))
    run_env = dict(env, HOME=home)
    run_env.pop("QT_QPA_PLATFORM", None)
    try:
        proc = subprocess.Popen([ri.PROGRAM, "--data-dir", data], env=run_env, cwd=home,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ri.started.append(proc)
        win = ri.wait_window("^Kelvaran$", 30)
        ri.key("Escape")  # the splash ends at a key
        lay = ri.wait_splash(win)
        results.setdefault("help", {})[layout] = help_line(lay)

        ri.step_name = f"{layout}: lessons"
        lay.click(3 + 30, lay.tooly + 30)   # Home row
        lay.click(417 + 40, lay.tooly + 46 + 9)  # Level 3: capitals and punctuation too
        ri.wait_window("^User Identification$")
        ri.key("Return")  # the one user there is
        ri.wait_gone("^User Identification$")
        typed = type_lesson_line(lay, ri.first_lines("n13"))
        ri.check("the Devanagari line typed is the lesson's", typed in ri.first_lines("n13"), repr(typed))
        lay.click(502 + 60 + 25, lay.tooly + 10)  # the English flag: the lesson starts again
        typed = type_lesson_line(lay, ri.first_lines("e13"))
        ri.check("the English line typed is the lesson's", typed in ri.first_lines("e13"), repr(typed))
        img = ri.settled()  # the next line, its first key lit: the same whatever the layout
        results.setdefault("screen", {}).setdefault(typed, {})[layout] = (
            ri.work_img(lay, img), ri.region(img, lay, lay.cno - 12, lay.rno - 12, lay.cno + 570, lay.rno + 240))

        ri.step_name = f"{layout}: free-hand typing"
        lessons_tools = ri.button_img(lay, 1)
        lay.click(3 + 69 * 5 + 30, lay.tooly + 30)  # Free
        ri.wait_for("the free-hand tools", lambda: not ri.same(ri.button_img(lay, 1), lessons_tools))
        lay.click(3 + 40, lay.tooly + 10)  # Type your own text
        text = "yes: 1 + 2 = 3, z/y ok?"
        press_places(text)
        lay.click(3 + 85 + 40, lay.tooly + 10)  # Drill your typed text
        drill = os.path.join(data, "Kelv1e51.lsn")
        ri.wait_for("the drill file", lambda: os.path.exists(drill) and open(drill, "rb").read() == text.encode(), 10)
        ri.check("the drill file holds the text typed", open(drill, "rb").read() == text.encode())
        lay.click(3 + 170 + 40, lay.tooly + 10)  # Back to Lesson Mode

        ri.step_name = f"{layout}: game volley"
        lay.click(3 + 69 * 4 + 30, lay.tooly + 30)  # Game
        ri.wait_for("the blue playing field",
                    lambda: ri.shot().getpixel(lay.at(lay.axsiz // 2, lay.ysiz - 40)) == ri.BLUE)
        score = lambda: ri.region(ri.shot(), lay, 502, lay.tooly + 2, 633, lay.tooly + 23)
        before = score()
        lay.click(3 + 40, 3 + 10)  # Start
        field_png = os.path.join(ri.SHOTS, f"field-{layout}.png")

        def letters():
            field = ri.region(ri.shot(), lay, 0, 0, lay.axsiz, lay.ysiz)
            field.save(field_png)
            r = subprocess.run([ri.RENDER, "letters", field_png, str(lay.axsiz), str(lay.aysiz), "Times New Roman"],
                               capture_output=True, text=True)
            return r.stdout.split() if r.returncode == 0 else None
        hit = None
        for _ in range(4):  # a volley seen late may end before its letters are typed
            readings = ri.wait_for("a volley's letters", letters, 15)
            word = "/".join(readings)
            # where two readings draw alike, each is typed: a wrong letter starts the volley again
            for reading in readings:
                press_places(reading)
            try:
                ri.wait_for("the score to change after a hit", lambda: not ri.same(score(), before), 4)
                hit = word
                break
            except ri.Failure:
                pass
        ri.check("a volley hit by the keys' places, and the score counts it", hit, f"last letters read: {word}")
        lay.click(3 + 85 + 40, 3 + 10)  # Back to Lesson Mode

        ri.step_name = f"{layout}: quit"
        ri.key("alt+F4")  # the window manager's close: the tutor saves as Quit does
        ri.check("the tutor ends with 0", proc.wait(timeout=20) == 0)
        with sqlite3.connect(os.path.join(data, "KelvaHst.db")) as db:
            lines = db.execute("SELECT script, chars, wrong, speed FROM lines ORDER BY id").fetchall()
        ri.check("two lines kept, with no wrong key and a speed each",
                 len(lines) >= 2 and all(w == 0 and (s or 0) > 0 for _, _, w, s in lines[:2]), str(lines))
        results.setdefault("lines", {})[layout] = [(sc, n, w) for sc, n, w, _ in lines[:2]]
    except ri.Failure as e:
        ri.check("the path goes on", False, str(e))
    finally:
        for p in ri.started:
            if p.poll() is None:
                p.kill()
                p.wait()
        ri.started.clear()
        shutil.rmtree(home, ignore_errors=True)


def start_ibus():
    """IBus with an engine that turns Latin keys into Devanagari, as a Hindi or Nepali typist
    uses it: in a text field it takes every key. Returns the daemon, or None."""
    daemon = subprocess.Popen(["ibus-daemon", "--xim", "--panel=disable", "--replace"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + 20
    while time.monotonic() < end:
        subprocess.run(["ibus", "engine", IBUS_ENGINE], capture_output=True)  # its exit code says nothing
        if subprocess.run(["ibus", "engine"], capture_output=True, text=True).stdout.strip() == IBUS_ENGINE:
            return daemon
        time.sleep(0.2)
    daemon.kill()
    daemon.wait()
    return None


IBUS_ENGINE = "m17n:hi:itrans"


def run():
    env = dict(os.environ)
    layouts = ["us", "np", "de"]
    daemon = None
    if os.environ.get("IBUS") == "1":
        ri.step_name = "ibus"
        daemon = start_ibus()
        ri.check(f"IBus runs with {IBUS_ENGINE}", daemon is not None)
        # The tutor runs with a home of its own: Qt finds the daemon by the file that names its
        # address, which the daemon wrote in its own home for this display.
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        bus = os.path.join(config, "ibus", "bus")
        number = ri.DISPLAY.split(":")[-1].split(".")[0]
        files = [os.path.join(bus, f) for f in os.listdir(bus) if f.endswith("-unix-" + number)] if os.path.isdir(bus) else []
        ri.check("IBus names its address for this display", files, bus)
        env.update(QT_IM_MODULE="ibus", GTK_IM_MODULE="ibus", XMODIFIERS="@im=ibus",
                   IBUS_ADDRESS_FILE=max(files, key=os.path.getmtime) if files else "")
        layouts = ["us"]  # the engine writes Devanagari from Latin keys
    results = {}
    try:
        for layout in layouts:
            one_layout(layout, env, results)
    finally:
        if daemon:
            subprocess.run(["ibus", "exit"], capture_output=True)
            try:
                daemon.wait(timeout=10)
            except subprocess.TimeoutExpired:
                daemon.kill()
                daemon.wait()
    subprocess.run(["setxkbmap", "us"])
    ri.step_name = "all layouts"
    lines = results.get("lines", {})
    ri.check("every layout kept the same lines", len(set(map(str, lines.values()))) == 1 and len(lines) == len(layouts),
             str(lines))
    # Each start picks one of the lesson's two texts: layouts that got the same one are compared.
    by_text = results.get("screen", {}).values()
    ri.check("the same text shows the same lines and keyboard after it, whatever the layout",
             sum(map(len, by_text)) == len(layouts) and
             all(ri.same(a, b) for group in by_text for s in list(group.values())[1:]
                 for a, b in zip(list(group.values())[0], s)), str({t: list(g) for t, g in results.get("screen", {}).items()}))
    helps = results.get("help", {})
    if "us" in helps:
        ri.check("under us the help line says nothing of places",
                 all(not ri.same(helps["us"], helps[o]) for o in helps if o != "us"))
    if "np" in helps and "de" in helps:
        ri.check("under np and de it says the same", ri.same(helps["np"], helps["de"]))
    for name, img in helps.items():
        ri.keep(f"help-line-{name}", img)


if __name__ == "__main__":
    began = time.monotonic()
    run()
    print(f"keys by place: {time.monotonic() - began:.1f} s")
    print(f"{ri.passed} passed, {ri.failed} failed")
    sys.exit(1 if ri.failed else 0)
