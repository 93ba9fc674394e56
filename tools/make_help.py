#!/usr/bin/env python3
"""Writes data/help/kelvaran.hlp, the help the tutor shows (HTML, read by its help window).

The Devanagari key chart shows each key's code in the Nirvel face, which puts the Devanagari
letters on the same codes, so the chart always matches the face the keyboard uses.
"""
import html
import pathlib

ROWS = [
    [("`", "~"), ("1", "!"), ("2", "@"), ("3", "#"), ("4", "$"), ("5", "%"), ("6", "^"),
     ("7", "&"), ("8", "*"), ("9", "("), ("0", ")"), ("-", "_"), ("=", "+"), ("\\", "|")],
    [("q", "Q"), ("w", "W"), ("e", "E"), ("r", "R"), ("t", "T"), ("y", "Y"), ("u", "U"),
     ("i", "I"), ("o", "O"), ("p", "P"), ("[", "{"), ("]", "}")],
    [("a", "A"), ("s", "S"), ("d", "D"), ("f", "F"), ("g", "G"), ("h", "H"), ("j", "J"),
     ("k", "K"), ("l", "L"), (";", ":"), ("'", '"')],
    [("z", "Z"), ("x", "X"), ("c", "C"), ("v", "V"), ("b", "B"), ("n", "N"), ("m", "M"),
     (",", "<"), (".", ">"), ("/", "?")],
]


def key_cell(low, high):
    dev = lambda c: f'<span style="font-family:Nirvel; font-size:20px">{html.escape(c)}</span>'
    return (f'<td align="center" style="border:1px solid #808080; background:#e0e0e0; padding:2px 6px; white-space:nowrap">'
            f'{dev(high)}&nbsp;<font color="#0000c0">{html.escape(high)}</font><br>'
            f'{dev(low)}&nbsp;{html.escape(low)}</td>')


def chart():
    out = []
    for i, row in enumerate(ROWS):
        indent = "&nbsp;" * (4 * i)
        cells = "".join(key_cell(lo, hi) for lo, hi in row)
        out.append(f'<tr><td>{indent}</td>{cells}</tr>')
    return '<table cellspacing="3">' + "".join(out) + "</table>"


PAGE = f"""<html><head><title>Kelvaran Help</title></head>
<body style="font-family:'Liberation Sans'; font-size:14px">
<h1 style="color:#000080">Kelvaran &mdash; a bilingual typing tutor</h1>
<p>Kelvaran teaches touch typing in two scripts, <b>Devanagari</b> and <b>English</b>, on one
typewriter keyboard. You type the line shown; the on-screen keyboard lights, in red, the key
to press next. A wrong key is refused with a beep, so every line you finish was typed without
a mistake, and its speed counts.</p>

<h2>Starting a lesson</h2>
<ol>
<li>Choose the script with the flags at the top (<b>Dev</b> or <b>Eng</b>), or from the
<b>Options</b> menu.</li>
<li>Choose a row group with the big buttons (<b>Home</b>, <b>Top</b>, <b>Bottom</b>,
<b>All</b>) and a level with the buttons <b>Level 1</b> to <b>Level 3</b>, in either order &mdash;
or pick both at once from the <b>Lessons</b> menu.</li>
<li>The first time, Kelvaran asks who you are (see <i>Users</i> below).</li>
<li>Type the blue line. What you have typed appears under it in black, with the caret
showing where you are. When the line is done the next one follows; the lesson goes round
its text for as long as you like.</li>
</ol>
<p>Click the pressed row or level button again to stop the exercise; <b>Perform &rarr; Start
Refresh</b> clears everything and starts afresh.</p>

<h2>Rows and levels</h2>
<table cellpadding="3">
<tr><td><b>Home</b></td><td>the home row, where the fingers rest: a s d f g h j k l ; '</td></tr>
<tr><td><b>Top</b></td><td>adds the top letter row and the number row: q w e r t y u i o p and 1 2 3 ...</td></tr>
<tr><td><b>Bottom</b></td><td>adds the bottom row: z x c v b n m , . /</td></tr>
<tr><td><b>All</b></td><td>every key</td></tr>
</table>
<p><b>Level 1</b> drills the keys in small groups, <b>Level 2</b> uses common words made of
those keys, <b>Level 3</b> longer words and sentences with capitals and punctuation. Every
lesson has two texts; Kelvaran picks one each time you start it.</p>
<p>Keep your fingers on the home row: left hand on <b>a s d f</b>, right hand on
<b>j k l ;</b>, thumbs on the space bar. Look at the screen, not at your hands &mdash;
the lit key tells you where to go. When a capital or a shifted sign is next, both Shift keys
light too: hold Shift with the little finger of the other hand.</p>

<h2>Going on, the end of a pass, and mistakes</h2>
<p><b>Where you left off.</b> Kelvaran remembers, for each user and script, the line you
reached in each lesson. Choose the lesson again, even after quitting, and it goes on at that
line, in the same text. The band at the top right names the lesson and the line, for
example <i>Home Row &middot; Level 1 &middot; line 12 of 40</i>.</p>
<p><b>Lessons &rarr; Start Lesson Over</b> starts the running lesson again from its first
line.</p>
<p><b>Lesson Complete.</b> After the last line of a lesson's text a window sums up the pass:
its speed and accuracy, the time it took and the keys you missed most. The pass mark is
98&nbsp;% accuracy and a speed goal for the level, which you may change in the window (type
the new goal and press Enter to see the verdict against it; it is kept for you). It suggests
what to take next: the next level or row group when you passed, the same lesson otherwise.
<b>Enter</b> takes the suggestion; <b>Escape</b> goes back to the lesson, which starts its
text again.</p>
<p><b>Mistakes.</b> A wrong key flashes, in magenta, the key you pressed on the on-screen
keyboard, and the letter you should have typed is marked in yellow in the lesson line until
you type it.</p>
<p><b>Options &rarr; Finger Colours</b> (Alt+O, I) colours each key by the finger that types it (both
index fingers blue, middle fingers green, ring fingers yellow, little fingers pink, the
space bar for the thumbs); the key to press next is still lit red, and the help line at the
bottom right names its finger, for example <i>Next key: right index</i>. The choice is kept
for each user.</p>

<h2>The scripts and the Devanagari keys</h2>
<p>Both scripts use the same keys. With the Devanagari script the keyboard shows the
Devanagari letters in the Nirvel face, on the traditional Devanagari typewriter arrangement;
the chart below gives each key's letter, shifted (upper, with the English key in blue) and
unshifted (lower).</p>
{chart()}
<p>Some letters are typed as two keys: the short <i>i</i> sign is typed <b>before</b> its
consonant, as it is written; vowel signs and marks are typed after the letter they belong
to. Switching script during a lesson restarts the same lesson in the other script.</p>

<h2>Whatever keyboard layout your desktop uses</h2>
<p>Kelvaran reads each key by its place on the keyboard, not by the letter your desktop's
layout gives it: press the key that is lit and it counts, whether your desktop types Nepali,
German, French or English. Caps Lock gives capitals as it does on the keyboard shown, and the
numeric keypad its digits with Num Lock on. Names in the user dialogs are typed with your
desktop's own layout and input method. When your desktop's layout is another one, the line at
the bottom of the window says so once.</p>

<h2>Free-hand typing</h2>
<p>Click <b>Free</b> (or <b>Options &rarr; Free Hand Mode</b>) and then <b>Typing</b> to type a
text of your own; Backspace corrects. <b>Drilling</b> turns your text into a lesson and drills
it like any other. <b>Close</b> (or <b>Options &rarr; Lessons Mode</b>) goes back to the
lessons.</p>

<h2>Practising your weak keys</h2>
<p><b>Lessons &rarr; Practise Weak Keys</b> (or <b>Practise These Keys</b> in the
<b>Options &rarr; Progress</b> window) makes a drill of real words full of the keys you miss
most and type slowest in the current script &mdash; up to three of them, each with the key you
tend to type in its place &mdash; using only the rows you have reached in your lessons. It
runs like a lesson, and the keys it practises are named beside your speed. Kelvaran needs
some typing in a script before it can tell your weak keys: until then it says how many more
lines to type. The Progress window ranks your keys the same way and names the keys the next
drill will practise.</p>

<h2>Text from other programs</h2>
<p>While you type a text of your own, <b>Ctrl+V</b> or <b>Shift+Insert</b> pastes text copied
in another program, and the middle mouse button pastes the text selected there. Nepali in
Unicode goes in as the keys you would type for it, English as it is. What the keyboard has no
key for is left out, and a short message names it; spellings typed with other keys (the
eyelash ra, a letter with a nukta, ॉ, ळ) are named in the same message.</p>
<p><b>Ctrl+C</b> or <b>Lessons &rarr; Copy Text</b> copies the text you typed to the clipboard
as Unicode, so that it pastes into any other program.</p>

<h2>A text file as a lesson</h2>
<p><b>Lessons &rarr; Drill a Text File...</b> opens a text file (UTF-8, or a lesson file of the
tutor's own, up to 256 KiB) and drills it as a lesson in its script, timed, with its speeds
kept like those of the other lessons. Its text is taken as a paste is.</p>

<h2>The game</h2>
<p>Click <b>Game</b> (or <b>Options &rarr; Game Time</b>) for the archers' duel, then
<b>New</b>. The opponent shoots volleys of letters: type the letters of each volley to shoot
it down and score. <b>Close</b> returns to the lessons, and so does
<b>Options &rarr; Lessons Mode</b> (or <b>Game Time</b> chosen again).</p>

<h2>Users and speeds</h2>
<p>Kelvaran keeps up to five users, each with an average speed in each script.
<b>Perform &rarr; New User</b> opens the list: pick a name and press <b>OK</b> (a row with no name asks for one first); <b>Rename</b>
gives the selected user a new name (up to 9 characters), <b>Reset</b> gives it back its
numbered name and clears its speeds; <b>Cancel</b> undoes a rename or reset.</p>
<p>Each finished line shows its speed, in words per minute (a word is 8 characters), in the
panel under the flags; the user's average for the script builds up from line to line and is
kept when you quit with <b>Perform &rarr; Quit</b> or close the window.</p>

<h2>Font</h2>
<p><b>Options &rarr; Font</b> chooses another face for the lesson lines and the keyboard; a
change of script puts the script's own face back.</p>
</body></html>
"""

if __name__ == "__main__":
    target = pathlib.Path(__file__).resolve().parent.parent / "data" / "help" / "kelvaran.hlp"
    target.write_text(PAGE, encoding="utf-8")
    print(target)
