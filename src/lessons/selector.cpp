// selector.cpp - Selector: the one way a lesson is started, restarted or stopped.
//
// The catalogue is not stored anywhere: it is the set of files the name scheme can produce,
// "kelv" + variant (1, 2) + script ('n', 'e') + row group (1..5) + level (1..3) + ".lsn".
// Names are matched without regard to letter case by the file layer, so the drill file
// written as "Kelv1e51.lsn" is found as kelv1e51.lsn.
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "draw/button.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"
#include "practice/course.h"
#include "text/textfile.h"
#include "users/users.h"

namespace {

constexpr int kNameBottom = 46;                       // the user panel drawn outside the paint
constexpr int kNoUser = 10;                           // iSele1 until a user is chosen

void stop(HWND hWnd, HDC hDC) {
    justdoit = 0;
    // From the text line down; the toolbar above it stays as it is.
    Clearup(hWnd, 0, TROW, xsiz, RNO - 10);
    // The speed panel goes back from the last line's speed to the average.
    if (freetype == 0 && showinfo == 1) UserPanel(hDC, kNameBottom);
    CourseBand(hDC);  // no lesson runs: the band is blank
    FingerHint(hDC);
}

bool lessonFileExists() {
    OFSTRUCT of;
    const HFILE file = OpenFile(LessonFile, &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    _lclose(file);
    return true;
}

void askForTheUser(HWND hWnd) {
    const HINSTANCE hInst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(LISTDIALOGPROC, hInst);
    DialogBox(hInst, "listdialog", hWnd, proc);
    FreeProcInstance(proc);
    if (iSele1 != kNoUser) {
        const HDC hDC = GetDC(hWnd);
        UserPanel(hDC, kNameBottom);
        ReleaseDC(hWnd, hDC);
        showinfo = 1;
        FingerUserChosen(hWnd);
    }
}

void startLesson(HWND hWnd, char kchar) {
    grabtime = 1;
    justdoit = 1;
    ntime = 0;
    pres = 0;
    nepspeed = 0;
    engspeed = 0;

    const HDC hDC = GetDC(hWnd);
    qdisp = 1;
    // The key the last lesson expected may still be lit.
    if (tem == 1) PutKeyBack(hDC, rechar);
    TextWriter(hWnd, hDC, TCOL, TROW, kchar, 0, 0);
    tem = 1;
    ReleaseDC(hWnd, hDC);
}

// The lesson asked for is missing while another runs: the one that runs goes on with its own
// file (its next lines, not its current line for ever), and the toolbar and the chosen row
// and level name it again, so that a script switch restarts it and not the missing one.
void keepTheRunningLesson(HWND hWnd, const char (&running)[sizeof LessonFile]) {
    std::memcpy(LessonFile, running, sizeof LessonFile);
    if (freetype == 1) return;  // the drill: the tools show it already
    // "kelv" + variant + script + row group + level + ".lsn"
    const int b = LessonFile[6] - '0', s = LessonFile[7] - '0';
    if (b < 1 || b > 4 || s < 1 || s > 3) return;
    bigret = int16_t(b);
    smallret = int16_t(s);
    bigbutt = smallbutt = 1;
    const HDC hDC = GetDC(hWnd);
    MouseButtonManager(hWnd, hDC, MTOOLX1, MTOOLY1, 64, 64, 1, 2, 7, 8, 0, 0, 0, b, 1, 6, 1);
    MouseButtonManager(hWnd, hDC, MTOOLX2, MTOOLY2, 80, 18, 0, 2, 7, 8, 0, 0, 0, s + 6, 7, 9, 2);
    ReleaseDC(hWnd, hDC);
}

// No user was ever chosen and the dialog was cancelled: every button but the script flags
// comes up again.
void resetToolbar(HWND hWnd) {
    for (int i = 1; i <= 16; ++i)
        if (i != 10 && i != 11) mstat[i] = 0;
    eachzero[1] = eachzero[2] = eachzero[4] = eachzero[5] = 1;
    bigbutt = 0;
    smallbutt = 0;
    justdoit = 0;
    Clearup(hWnd, 0, 0, xsiz, RNO - 10);
}

}  // namespace

void Selector(int bret, int rret, HWND hWnd, HDC hDC, HFONT hFont, char kchar) {
    (void)hFont;  // carries nothing in; the keyboard font is made where it is used
    if (bret == 0 || rret == 0) {
        stop(hWnd, hDC);
        return;
    }

    char running[sizeof LessonFile];
    std::memcpy(running, LessonFile, sizeof running);
    // The drills (of a free text, of the weak keys, of a text file) have one text only; every
    // lesson has two, drawn afresh at each start.
    const bool one = freetype == 1 || bret == 6 || bret == kTextFileGroup;
    int variant = one ? 1 : random(2) + 1;
    // A lesson left part-way goes on in the text it was left in.
    if (const int left = one ? 0 : CourseResumeVariant(bret, rret)) variant = left;
    std::snprintf(LessonFile, sizeof LessonFile, "kelv%d%s%d%d.lsn", variant,
                  lanmode == 'n' ? "n" : "e", bret, rret);

    if (!lessonFileExists()) {
        // A running exercise stays on screen and goes on as it was.
        MessageBeep(0);
        MessageBox(hWnd, "Missing Data File", "Message", MB_ICONEXCLAMATION | MB_OK);
        if (justdoit == 1) keepTheRunningLesson(hWnd, running);
        return;
    }

    if (freetype == 0 && showinfo == 0) {
        askForTheUser(hWnd);
        // Only now is it known whose place to go on from.
        if (const int left = CourseResumeVariant(bret, rret); left != 0 && left != variant) {
            char name[sizeof LessonFile];
            lstrcpy(name, LessonFile);
            std::snprintf(LessonFile, sizeof LessonFile, "kelv%d%s%d%d.lsn", left, lanmode == 'n' ? "n" : "e", bret, rret);
            if (!lessonFileExists()) lstrcpy(LessonFile, name);
        }
    }

    if (showinfo == 1 || freetype == 1)
        startLesson(hWnd, kchar);
    else if (gameon == 0 && freetype == 0)
        resetToolbar(hWnd);
}

void RestartLesson(HWND hWnd, char kchar) {
    if (justdoit != 1 || freetype != 0 || gameon != 0) return;
    CourseForgetPlace();
    startLesson(hWnd, kchar);
}
