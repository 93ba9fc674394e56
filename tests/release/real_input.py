#!/usr/bin/python3
"""The tutor driven through the window system, as a learner drives it.

Runs the built program on an X display that real_input.sh has started (Xvfb with openbox),
types and clicks with xdotool, and checks the screen at fixed points: the lit key, the
pressed toolbar buttons, the user panel against a rendering by the tutor's own raster
(kelvaran_e2e_render), and the files the tutor writes. Every wait is on something seen
(a window, a pixel, a file), with a generous limit, never a fixed sleep.

Usage: real_input.py BUILD_DIR SHOT_DIR   (DISPLAY names the display)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageGrab

BUILD, SHOTS = sys.argv[1], sys.argv[2]
PROGRAM = os.path.join(BUILD, "kelvaran")
RENDER = os.path.join(BUILD, "kelvaran_e2e_render")
DISPLAY = os.environ["DISPLAY"]
RED, WHITE, BLUE = (255, 0, 0), (255, 255, 255), (0, 0, 255)
MARK = (255, 255, 0)  # the cell of the letter wanted after a wrong key

passed = failed = 0
step_name = "start"


class Failure(Exception):
    pass


def shot():
    return ImageGrab.grab(xdisplay=DISPLAY)


def keep(name, image=None):
    os.makedirs(SHOTS, exist_ok=True)
    (image or shot()).save(os.path.join(SHOTS, name + ".png"))


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok: {step_name}: {what}")
    else:
        failed += 1
        print(f"FAIL: {step_name}: {what} {detail}")
        keep(f"fail-{failed:02d}-{step_name.replace(' ', '_')}")


def wait_for(what, condition, limit=20.0):
    """Polls condition() until it gives something true; fails after limit seconds."""
    end = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            keep(f"timeout-{step_name.replace(' ', '_')}")
            raise Failure(f"{step_name}: waited {limit:.0f} s for {what}")
        time.sleep(0.05)


def xprop_root(name):
    out = subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout
    return [int(v) for v in out.split("=", 1)[1].split(",")] if "=" in out else []


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def windows(name):
    out = xdo("search", "--onlyvisible", "--name", name)
    return out.split() if out else []


def wait_window(name, limit=20.0):
    return wait_for(f"the window '{name}'", lambda: windows(name), limit)[0]


def wait_gone(name, limit=20.0):
    wait_for(f"the window '{name}' to close", lambda: not windows(name), limit)


def key(*keys):
    xdo("key", "--delay", "40", *keys)


def type_text(text):
    xdo("type", "--delay", "40", text)


# --- Where things are: the layout the window computes from its size -----------------------

class Layout:
    """Finds the client area by the unpressed Home button's outline at (0, 0) and the keyboard by its
    first key's outline at (CNO, RNO); the rest follows from the window's own formulas."""

    def __init__(self, win):
        geo = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", win).split())
        wx, wy = int(geo["X"]), int(geo["Y"])
        img = shot()
        # The tutor takes the space the desktop leaves (under the test's panel) as its screen.
        area = xprop_root("_NET_WORKAREA")
        self.area = tuple(area[:4]) if len(area) >= 4 else (0, 0, *img.size)
        self.axsiz, self.aysiz = self.area[2], self.area[3]
        black = lambda x, y: img.getpixel((x, y)) == (0, 0, 0)
        top = next(y for y in range(max(wy - 40, 0), wy + 80) if black(wx + 30, y))
        left = next(x for x in range(max(wx - 10, 0), wx + 40) if black(x, top + 20))
        self.ox, self.oy = left, top
        self.cno = (self.axsiz - 555) // 2
        x = self.ox + self.cno + 10
        y = next(y for y in range(self.oy + 150, self.aysiz) if black(x, y))  # the keyboard's frame
        y = next(y for y in range(y, self.aysiz) if not black(x, y))
        y = next(y for y in range(y, self.aysiz) if black(x, y))              # the first key's top
        self.rno = y - self.oy
        self.ysiz = int(self.rno + 246.82) + 1
        self.tooly = 3 if 3 + 77 <= self.rno - 105 else self.rno - 105 - 77

    def at(self, x, y):
        return self.ox + x, self.oy + y

    def click(self, x, y):
        sx, sy = self.at(x, y)
        xdo("mousemove", "--sync", str(sx), str(sy))
        xdo("click", "1")


ROWS = {  # the key table: row -> (first column, unshifted codes, shifted codes)
    1: (1, "`1234567890-=\\", "~!@#$%^&*()_+|"),
    2: (2, "qwertyuiop[]", "QWERTYUIOP{}"),
    3: (2, "asdfghjkl;'", 'ASDFGHJKL:"'),
    4: (2, "zxcvbnm,./", "ZXCVBNM<>?"),
}
FIRST_X = {1: 0, 2: 55, 3: 74, 4: 92}  # x of the first character key of each row
KEYS = {" ": (5, 159, 0)}
for row, (col, plain, shifted) in ROWS.items():
    for i, (p, s) in enumerate(zip(plain, shifted)):
        KEYS[p] = (row, FIRST_X[row] + 37 * i, 0)
        KEYS[s] = (row, FIRST_X[row] + 37 * i, 1)


def key_spot(lay, code):
    """A point on the face of code's key, clear of its label."""
    row, x, _ = KEYS[code]
    return lay.at(lay.cno + x + 4, lay.rno + (row - 1) * 43 + 4)


def shift_spots(lay):
    y = lay.rno + 3 * 43 + 4
    return [lay.at(lay.cno + 4, y), lay.at(lay.cno + 462 + 4, y)]


def lit_codes(lay, img):
    """The characters whose key face is lit red, and whether both Shift keys are lit."""
    lit = {c for c in KEYS if img.getpixel(key_spot(lay, c)) == RED}
    shifted = all(img.getpixel(p) == RED for p in shift_spots(lay))
    return {c for c in lit if KEYS[c][2] == int(shifted)}


def expected_code(lay):
    """The one character the lit keys ask for, once the screen shows exactly one."""
    def one():
        codes = lit_codes(lay, shot())
        return codes.pop() if len(codes) == 1 else None
    return wait_for("exactly one lit key", one, 10)


def region(img, lay, x0, y0, x1, y1):
    ax, ay = lay.at(x0, y0)
    bx, by = lay.at(x1, y1)
    return img.crop((ax, ay, bx, by))


def same(a, b):
    return a.size == b.size and ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox() is None


def button_rect(lay, n):
    """Toolbar button n's rectangle in client coordinates (rows, levels, flags, tools)."""
    if 1 <= n <= 6:
        x = 3 + 69 * (n - 1)
        return x, lay.tooly, x + 64, lay.tooly + 64
    if 7 <= n <= 9:
        y = lay.tooly + 23 * (n - 7)
        return 417, y, 497, y + 18
    if n in (10, 11):
        x = 502 + 60 * (n - 10)
        return x, lay.tooly, x + 55, lay.tooly + 20
    x = 3 + 85 * ((n - 12) if n <= 14 else (n - 15))
    y = lay.tooly if n <= 14 else 3
    return x, y, x + 80, y + 20


def button_img(lay, n, img=None):
    return region(img or shot(), lay, *button_rect(lay, n))


def panel_img(lay, img=None):
    return region(img or shot(), lay, 502, lay.tooly + 24, 633, lay.tooly + 67)


def rendered_panel(name, script, speed):
    out = os.path.join(tempfile.gettempdir(), f"kelvaran-panel-{os.getpid()}.png")
    subprocess.run([RENDER, "panel", name, script, str(speed), out], check=True, capture_output=True)
    img = Image.open(out).convert("RGB")
    os.unlink(out)
    return img


# --- Typing a line the way a learner does: look at the lit key, press it -----------------

XKEY = {" ": "space", "`": "grave", "~": "asciitilde", "!": "exclam", "@": "at", "#": "numbersign",
        "$": "dollar", "%": "percent", "^": "asciicircum", "&": "ampersand", "*": "asterisk",
        "(": "parenleft", ")": "parenright", "-": "minus", "_": "underscore", "=": "equal",
        "+": "plus", "[": "bracketleft", "{": "braceleft", "]": "bracketright", "}": "braceright",
        "\\": "backslash", "|": "bar", ";": "semicolon", ":": "colon", "'": "apostrophe",
        '"': "quotedbl", ",": "comma", "<": "less", ".": "period", ">": "greater", "/": "slash",
        "?": "question"}


def press(code):
    key(XKEY.get(code, code))


def settled(limit=10.0):
    """The screen once it has stopped changing (a pressed key's flash lasts one tick)."""
    end = time.monotonic() + limit
    a = shot()
    while time.monotonic() < end:
        time.sleep(0.08)
        b = shot()
        if same(a, b):
            return b
        a = b
    raise Failure(f"{step_name}: the screen never settled")


def question_img(lay, img):
    tcol, trow = lay.cno + 40, lay.rno - 105
    return region(img, lay, tcol - 10, trow - 5, tcol + 700, trow + 40)


def work_img(lay, img):
    """The lesson line and the typed line under it."""
    tcol, trow = lay.cno + 40, lay.rno - 105
    return region(img, lay, tcol - 10, trow - 5, tcol + 700, lay.rno - 8)


def type_line(lay, wrong_at=None, count=None):
    """Types the line shown, key by lit key, until the next line replaces it (or count keys,
    for a text that follows itself). Returns the codes typed. At index wrong_at a wrong key
    comes first, which marks the letter wanted and changes nothing else."""
    typed = []
    line = question_img(lay, settled())
    for i in range(30):
        code = expected_code(lay)
        if i == wrong_at:
            before = settled()
            press("q" if code not in "qQ" else "w")
            after = settled()
            # The letter wanted is marked in the line; the same key stays lit.
            check("a wrong key marks the letter wanted and leaves the lit key as it was",
                  not same(question_img(lay, after), question_img(lay, before))
                  and MARK in question_img(lay, after).convert("RGB").getdata() and lit_codes(lay, after) == {code})
        shown = work_img(lay, shot())
        press(code)
        typed.append(code)
        # A right key always changes the typed line: wait for that before looking again, so a
        # slow screen is not taken for one that has settled without the key.
        wait_for("the key to show", lambda: not same(work_img(lay, shot()), shown), 10)
        if i == wrong_at:
            check("the letter typed right is no longer marked",
                  MARK not in question_img(lay, settled()).convert("RGB").getdata())
        if len(typed) == count or not same(question_img(lay, settled()), line):
            return "".join(typed)
    raise Failure(f"{step_name}: the line never ended")


def first_lines(name):
    """The first line of each variant of a lesson, cut as the lesson reader cuts it."""
    lines = []
    for variant in (1, 2):
        with open(os.path.join(BUILD, "lessons", f"kelv{variant}{name}.lsn"), "rb") as f:
            window = f.read(26).decode("latin-1")
        k = window.rfind(" ")
        lines.append(window[:k] if k >= 12 else window)
    return lines


# --- The learner's path ----------------------------------------------------------------------

started = []


def start_tutor(env, cwd):
    proc = subprocess.Popen([PROGRAM], env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(proc)
    win = wait_window("^Kelvaran$", 30)
    return proc, win


def wait_splash(win):
    """The splash takes about ten seconds; then the first paint draws the toolbar."""
    def toolbar():
        try:
            lay = Layout(win)
        except StopIteration:  # the Home button or the keyboard is not drawn yet
            return None
        img = shot()
        home = button_img(lay, 1, img)
        colours = home.getcolors(64 * 64)
        return lay if colours and len(colours) > 4 and img.getpixel(lay.at(lay.cno + 2, lay.rno + 2)) != WHITE else None
    return wait_for("the splash to end and the toolbar to show", toolbar, 40)


def answer_user_dialog(rename_to=None):
    wait_window("^User Identification$")
    if rename_to:
        key("alt+r")
        wait_window("^Denomination$")
        type_text(rename_to)
        key("Return")
        wait_gone("^Denomination$")
        key("Return")  # after a rename, Enter is OK
    else:
        key("alt+o")
    wait_gone("^User Identification$")


def read_records(path):
    with open(path, "rb") as f:
        data = f.read()
    users = []
    for i in range(5):
        rec = data[33 * i:33 * i + 33]
        field = lambda a, b: rec[a:b].split(b"\0")[0].decode("latin-1")
        users.append((field(0, 13), field(13, 23), field(23, 33)))
    return data, users


def run():
    global step_name
    home = tempfile.mkdtemp(prefix="kelvaran-e2e-home-")
    cwd = tempfile.mkdtemp(prefix="kelvaran-e2e-cwd-")
    xdg = os.path.join(home, "data")
    data = os.path.join(xdg, "kelvaran")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=xdg)
    env.pop("QT_QPA_PLATFORM", None)
    try:
        # --- first run ---
        step_name = "splash"
        proc, win = start_tutor(env, cwd)
        lay = wait_splash(win)
        check("the data folder is made at start", os.path.isdir(data))
        ax, ay, aw, ah = lay.area
        check("the window's keyboard and status bar lie in the space under the panel",
              lay.oy >= ay and lay.oy + lay.ysiz <= ay + ah, f"client {lay.oy}..{lay.oy + lay.ysiz}, space {ay}..{ay + ah}")
        unpressed = {n: button_img(lay, n) for n in (1, 2, 7, 8)}

        step_name = "lesson from the menu"
        key("alt+l")
        key("h")
        key("2")
        answer_user_dialog(rename_to="Asha")
        code = expected_code(lay)
        check("the first key of the line is lit", code in KEYS)
        img = shot()
        check("the Home row button is pressed", not same(button_img(lay, 1, img), unpressed[1]))
        check("the Level 2 button is pressed", not same(button_img(lay, 8, img), unpressed[8]))
        check("the Level 1 button is not", same(button_img(lay, 7, img), unpressed[7]))
        typed = type_line(lay, wrong_at=3)
        check("the Devanagari line typed is the lesson's", typed in first_lines("n12"), repr(typed))
        type_line(lay, wrong_at=0)

        step_name = "script switched mid-lesson"
        line = question_img(lay, settled())
        key("alt+o")
        key("e")
        wait_for("the lesson to restart in English", lambda: not same(question_img(lay, shot()), line))
        typed = type_line(lay)
        check("the English line typed is the lesson's", typed in first_lines("e12"), repr(typed))

        step_name = "lesson from the toolbar"
        lay.click(3 + 69 + 30, lay.tooly + 30)   # Top row
        lay.click(417 + 40, lay.tooly + 9)        # Level 1
        wait_for("the Top row and Level 1 buttons pressed", lambda: not same(button_img(lay, 2), unpressed[2])
                 and not same(button_img(lay, 7), unpressed[7]))
        typed = type_line(lay, wrong_at=5)
        check("the toolbar's lesson typed is Top row, level 1", typed in first_lines("e21"), repr(typed))

        step_name = "free-hand typing and drill"
        key("alt+o")
        key("r")
        wait_for("the free-hand tools", lambda: not same(button_img(lay, 1), unpressed[1]))
        key("alt+l")
        key("f")  # F also marks Drill a Text File: the first press picks Free Hand Typing
        key("Return")
        text = "we type our own text"
        type_text(text)
        key("alt+l")
        key("d")
        drill = os.path.join(data, "Kelv1e51.lsn")
        wait_for("the drill files", lambda: os.path.exists(drill) and open(drill, "rb").read() == text.encode()
                 and os.path.exists(os.path.join(data, "Kelv1n51.lsn")))
        check("the drill file holds the text typed", open(drill, "rb").read() == text.encode())
        check("both scripts' drill files are written", os.path.exists(os.path.join(data, "Kelv1n51.lsn")))
        check("the drill lights the text's first key", expected_code(lay) == text[0])
        typed = type_line(lay, count=len(text))
        check("the drill line typed", typed == text, repr(typed))
        key("alt+o")
        key("l")

        step_name = "game volley"
        key("alt+o")
        key("g")
        wait_for("the blue playing field", lambda: shot().getpixel(lay.at(lay.axsiz // 2, lay.ysiz - 40)) == BLUE)
        score_before = region(shot(), lay, 502, lay.tooly + 2, 633, lay.tooly + 23)
        lay.click(3 + 40, 3 + 10)  # Start
        field_png = os.path.join(SHOTS, "field.png")  # kept with the screenshots of a failure

        def letters():
            img = shot()
            field = region(img, lay, 0, 0, lay.axsiz, lay.ysiz)
            field.save(field_png)
            for face in ("Times New Roman", "Nirvel"):  # the English script's face, or the other
                r = subprocess.run([RENDER, "letters", field_png, str(lay.axsiz), str(lay.aysiz), face],
                                   capture_output=True, text=True)
                if r.returncode == 0:
                    return r.stdout.split()
            return None
        # A volley lasts five seconds: one seen late may end before its letters are typed,
        # so a few volleys are allowed for one hit.
        score = lambda: region(shot(), lay, 502, lay.tooly + 2, 633, lay.tooly + 23)
        hit = None
        for _ in range(4):
            readings = wait_for("a volley's letters", letters, 15)
            word = "/".join(readings)
            # where two readings draw alike, each is typed: a wrong letter starts the volley again
            for reading in readings:
                type_text(reading)
            try:
                wait_for("the score to change after a hit", lambda: not same(score(), score_before), 4)
                hit = word
                break
            except Failure:
                pass
        check("a volley hit, and the score counts it", hit, f"last letters read: {word}")
        key("alt+o")
        key("l")  # Lessons Mode leads out of the game
        wait_for("lesson mode again", lambda: shot().getpixel(lay.at(lay.axsiz // 2, lay.ysiz - 40)) != BLUE)

        step_name = "help, About and font"
        key("alt+h")
        key("c")
        wait_window("^Kelvaran Help$")
        key("Escape")
        wait_gone("^Kelvaran Help$")
        key("alt+h")
        key("a")
        wait_window("^Information$")
        keep("about")
        key("Escape")
        wait_gone("^Information$")
        key("alt+o")
        key("f")
        wait_window("Font")
        key("Escape")
        wait_gone("Font")
        check("help, About and the font dialog open and close", True)

        step_name = "quit"
        key("alt+p")
        key("q")
        code = proc.wait(timeout=20)
        check("the tutor ends with 0", code == 0, str(code))
        records = os.path.join(data, "KelvaUsr.lsn")
        check("the records are in the data folder", os.path.exists(records))
        raw, users = read_records(records)
        check("165 bytes of records", len(raw) == 165, str(len(raw)))
        name, nspeed, espeed = users[0]
        check("the renamed user", name == "Asha", name)
        check("a Devanagari and an English speed", float(nspeed or 0) > 0 and float(espeed or 0) > 0,
              f"{nspeed!r} {espeed!r}")
        check("nothing written where the tutor was started", os.listdir(cwd) == [], str(os.listdir(cwd)))

        # --- second run: the speeds are found again ---
        step_name = "second run"
        proc, win = start_tutor(env, cwd)
        lay = wait_splash(win)
        key("alt+l")
        key("h")
        key("1")
        answer_user_dialog()
        expected_code(lay)
        lay.click(417 + 40, lay.tooly + 9)  # Level 1 again: the lesson stops, the average shows
        want = rendered_panel("Asha", "n", nspeed)
        wait_for("the Devanagari average in the panel", lambda: same(panel_img(lay), want), 10)
        check("the panel shows Asha's Devanagari average", True)
        key("alt+o")
        key("e")
        want = rendered_panel("Asha", "e", espeed)
        got = wait_for("the English average in the panel", lambda: same(panel_img(lay), want) and True, 10)
        check("the panel shows Asha's English average", got)
        key("alt+p")
        key("q")
        check("the second run ends with 0", proc.wait(timeout=20) == 0)
    except Failure as e:
        check("the path goes on", False, str(e))
    finally:
        for p in started:
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(cwd, ignore_errors=True)


if __name__ == "__main__":
    began = time.monotonic()
    run()
    print(f"real input: {time.monotonic() - began:.1f} s")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
