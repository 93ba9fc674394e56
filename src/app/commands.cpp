// commands.cpp - the menu commands and the mode changes the toolbar shares.
#include <cstring>

#include "app/app.h"
#include "core/globals.h"
#include "draw/button.h"
#include "draw/kit.h"
#include "draw/messenger.h"
#include "freetype/editor.h"
#include "game/game.h"
#include "lessons/lessons.h"
#include "practice/course.h"
#include "practice/weakkeys.h"
#include "progress/progress.h"
#include "users/records.h"
#include "users/users.h"

namespace {

void gray(HWND hWnd, UINT id) { EnableMenuItem(GetMenu(hWnd), id, MF_GRAYED | MF_DISABLED); }
void enable(HWND hWnd, UINT id) { EnableMenuItem(GetMenu(hWnd), id, MF_ENABLED); }

// Goes through the shared scratch rectangle lt, so each call overwrites what the last one left
// there. TRUE asks for the background to be erased before the repaint.
void invalidate(HWND hWnd, int left, int top, int right, int bottom) {
    lt = RECT{left, top, right, bottom};
    InvalidateRect(hWnd, &lt, TRUE);
}

// In these four helpers the last four arguments are the button to press, the first and last button
// of its group, and the group's number.
void pushRow(HWND hWnd, HDC hDC, int b) {
    MouseButtonManager(hWnd, hDC, MTOOLX1, MTOOLY1, 64, 64, 1, 2, 7, 8, 0, 0, 0, b, 1, 6, 1);
}
// Levels 1 to 3 are buttons 7 to 9, hence s + 6: level 2 presses button 8.
void pushLevel(HWND hWnd, HDC hDC, int s) {
    MouseButtonManager(hWnd, hDC, MTOOLX2, MTOOLY2, 80, 18, 0, 2, 7, 8, 0, 0, 0, s + 6, 7, 9, 2);
}
void pushTool(HWND hWnd, HDC hDC, int n) {
    MouseButtonManager(hWnd, hDC, MTOOLX4, MTOOLY4, 80, 20, 1, 2, 7, 8, 0, 0, 0, n, 12, 14, 4);
}
void pushNewGame(HWND hWnd, HDC hDC) {
    MouseButtonManager(hWnd, hDC, MTOOLX5, MTOOLY5, 80, 20, 1, 2, 7, 8, 0, 0, 0, 15, 15, 16, 5);
}

void chooseFont(HWND hWnd) {
    CHOOSEFONT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.lStructSize = 46;
    cf.hwndOwner = hWnd;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_FORCEFONTEXIST;
    if (ChooseFont(&cf)) {
        // One byte longer than the face field and zeroed, so strlen finds an end even when the
        // name fills all LF_FACESIZE bytes.
        char face[LF_FACESIZE + 1] = {};
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
        std::memset(FontName, 0, sizeof FontName);
        std::memcpy(FontName, face, std::strlen(face));
    }
    // The repaint comes whether or not a face was chosen.
    if (editoron == 1) InvalidateRect(hWnd, nullptr, TRUE);
    else invalidate(hWnd, 0, TROW, xsiz, ysiz - 21);
}

void userDialog(HWND hWnd) {
    const HINSTANCE inst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(LISTDIALOGPROC, inst);
    DialogBox(inst, "listdialog", hWnd, proc);
    FreeProcInstance(proc);
    FingerUserChosen(hWnd);
    if (gameon == 0 && freetype == 0) {
        ClearToolbarState();
        justdoit = 0;
        ClearWorkArea(hWnd);
    }
}

void aboutBox(HWND hWnd) {
    const HINSTANCE inst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(INFODIALOGPROC, inst);
    DialogBox(inst, "infodialog", hWnd, proc);
    FreeProcInstance(proc);
}

// One command with a meaning for each mode: it stops or starts a game in game mode, drops the
// chosen lesson in lesson mode, and ends editing or a drill in free mode.
void startRefresh(HWND hWnd) {
    if (gameon == 1) {
        if (startgame == 1) {
            // StopGame does not touch the toolbar, so button 15 is released here and its group 5
            // marked as having none pressed.
            mstat[15] = 0;
            eachzero[5] = 1;
            StopGame(hWnd, 0);
        } else {
            const HDC hDC = GetDC(hWnd);
            pushNewGame(hWnd, hDC);
            ReleaseDC(hWnd, hDC);
            BeginGame(hWnd);
        }
    } else if (freetype == 0) {
        ClearToolbarState();
        justdoit = 0;
        ClearWorkArea(hWnd);
    } else {
        // Ends editing and drilling; the typed text is neither saved nor dropped.
        mstat[12] = mstat[13] = mstat[14] = 0;
        // Buttons 12 to 14 are the whole of group 4, so with all three released the group is
        // empty.
        eachzero[4] = 1;
        justdoit = 0;
        editoron = 0;
        ClearWorkArea(hWnd);
    }
}

void lessonCommand(HWND hWnd, UINT command) {
    const int b = int(command - 105) / 3 + 1, s = int(command - 105) % 3 + 1;
    const HDC hDC = GetDC(hWnd);
    pushRow(hWnd, hDC, b);
    pushLevel(hWnd, hDC, s);
    // Chosen before the start: a missing file puts back the lesson that runs.
    bigret = int16_t(b);
    bigbutt = 1;
    smallret = int16_t(s);
    smallbutt = 1;
    Selector(b, s, hWnd, hDC, 0, kchar);
    ReleaseDC(hWnd, hDC);
}

}  // namespace

void ClearWorkArea(HWND hWnd) { Clearup(hWnd, 0, 0, xsiz, RNO - 10); }

// Buttons 10 and 11 show the script in use, which outlives a lesson or a game, so they keep their
// state and group 3 is not marked empty.
void ClearToolbarState() {
    for (int i = 1; i <= 16; ++i)
        if (i != 10 && i != 11) mstat[i] = 0;
    eachzero[1] = eachzero[2] = eachzero[4] = eachzero[5] = 1;
    bigbutt = 0;
    smallbutt = 0;
}

void EnterFreeMode(HWND hWnd) {
    for (UINT id = 105; id <= 116; ++id) gray(hWnd, id);
    gray(hWnd, 124);
    gray(hWnd, 121);
    gray(hWnd, kStartOverCommand);
    gray(hWnd, kPractiseCommand);
    enable(hWnd, 118);
    enable(hWnd, 120);
    enable(hWnd, 104);
    enable(hWnd, 150);
    freetype = 1;
    justdoit = 0;
    editoron = 0;
    ClearWorkArea(hWnd);
}

bool LeaveFreeMode(HWND hWnd) {
    // A text that could not be saved stays in the editor: the user has been told.
    if (editoron == 1 && newfile == 0 && !savein(start)) return false;
    freetype = editoron = justdoit = 0;
    for (UINT id = 105; id <= 116; ++id) enable(hWnd, id);
    enable(hWnd, 124);
    enable(hWnd, 121);
    enable(hWnd, kStartOverCommand);
    enable(hWnd, kPractiseCommand);
    gray(hWnd, 118);
    gray(hWnd, 120);
    gray(hWnd, 104);
    gray(hWnd, 150);
    ClearToolbarState();
    ClearWorkArea(hWnd);
    return true;
}

// Returns at once when editing is already on, so a repeated call cannot wipe the line being typed.
// ti = -1 means no character yet, and newfile = 1 makes leaving or drilling skip the save until
// there is text.
void StartEditing() {
    if (editoron != 0) return;
    std::memset(freetext, 0, sizeof freetext);
    pg = 0;
    li = 1;
    ti = -1;
    editoron = 1;
    justdoit = 0;  // typing ends a drill at once, not only at the next repaint
    newfile = 1;
}

void EraseEditorPage(HDC hDC) {
    // Hinted Devanagari ink reaches a little above line 1's cell, above the band the exercise
    // clears for its line: the page goes before the line takes its place.
    RangeErase(hDC, ECOL - 20, EROW + 30, xsiz, TROW, 10);
}

bool StartDrill(HWND hWnd, bool pressButton) {
    if (editoron == 1 && newfile == 0 && !savein(start)) return false;  // kept in the editor
    const HDC hDC = GetDC(hWnd);
    if (editoron == 1) EraseEditorPage(hDC);
    editoron = 0;
    if (pressButton) pushTool(hWnd, hDC, 13);
    // Selector starts the drill (justdoit 1) only when the drill file is there; with the
    // file missing it has said so, and no exercise may run on an empty line.
    Selector(5, 1, hWnd, hDC, 0, kchar);
    ReleaseDC(hWnd, hDC);
    return true;
}

void EnterGameMode(HWND hWnd) {
    gameon = 1;
    editoron = freetype = justdoit = startgame = 0;
    gamxl = int16_t(axsiz - 100);
    gamy = int16_t(aysiz - 130);
    itt = 0;
    numb = 0;
    hii = 0;
    lenti = -1;
    CheckMenuItem(GetMenu(hWnd), 119, MF_CHECKED);
    for (UINT id = 103; id <= 124; ++id)
        if (id != 117 && id != 118 && id != 119) gray(hWnd, id);
    enable(hWnd, 118);  // the way back to the lessons, besides Game Time again
    gray(hWnd, kStartOverCommand);
    gray(hWnd, kPractiseCommand);
    gray(hWnd, 150);
    gray(hWnd, 151);
    InvalidateRect(hWnd, nullptr, TRUE);
}

void LeaveGameMode(HWND hWnd) {
    ClearToolbarState();
    numb = 0;
    gameon = justdoit = freetype = editoron = startgame = 0;
    CheckMenuItem(GetMenu(hWnd), 119, MF_UNCHECKED);
    for (UINT id = 103; id <= 124; ++id)
        if (id != 118 && id != 123 && id != 104 && id != 120) enable(hWnd, id);
    gray(hWnd, 118);
    enable(hWnd, kStartOverCommand);
    enable(hWnd, kPractiseCommand);
    enable(hWnd, 151);
    InvalidateRect(hWnd, nullptr, TRUE);
}

// Repeats the resets of EnterGameMode because several games can be played without leaving the
// mode, and each must start with no score and no letters pending.
void BeginGame(HWND hWnd) {
    startgame = 1;
    hii = 0;
    lenti = -1;
    gamxl = int16_t(axsiz - 100);
    gamy = int16_t(aysiz - 130);
    itt = 0;
    numb = 0;
    const HDC hDC = GetDC(hWnd);
    // Clears a box of 220 by 170 pixels; on a 640 x 480 screen it runs from 203, 110 to 423, 280.
    RangeErase(hDC, axsiz / 3 - 10, aysiz / 4 - 10, axsiz / 3 + 210, aysiz / 4 + 160, 4);
    ReleaseDC(hWnd, hDC);
    GameFunc2(hWnd, 2);
}

// gameon is left at 1, so the window stays in game mode and command 101 can start another game.
void StopGame(HWND hWnd, int top) {
    startgame = 0;
    numb = 0;
    invalidate(hWnd, 0, top, xsiz, ysiz - 21);
}

namespace {

// The weak-key drill just written, started as any lesson is.
void StartWeakDrill(HWND hWnd) {
    const HDC hDC = GetDC(hWnd);
    Selector(kDrillRowGroup, 1, hWnd, hDC, 0, kchar);
    ReleaseDC(hWnd, hDC);
    PractiseBandRefresh(hWnd);
}

}  // namespace

void WeakDrillAfterScriptSwitch(HWND hWnd) {
    if (PrepareWeakDrill(hWnd)) {
        StartWeakDrill(hWnd);
        return;
    }
    const HDC dc = GetDC(hWnd);
    Selector(0, 0, hWnd, dc, 0, kchar);
    ReleaseDC(hWnd, dc);
}

void SwitchScript(HWND hWnd, char script) {
    const bool english = script == 'e';
    const bool weakDrill = PractiseBandText() != nullptr;  // drilled keys are the old script's
    enable(hWnd, english ? 123 : 122);
    gray(hWnd, english ? 122 : 123);
    lanmode = script;
    const HDC hDC = GetDC(hWnd);
    MouseButtonManager(hWnd, hDC, MTOOLX3, MTOOLY3, 55, 20, 1, 2, 7, 8, 0, 0, 0, english ? 11 : 10, 10, 11, 3);
    if (showinfo == 1 && freetype == 0) UserPanel(hDC, 46);
    std::memset(FontName, 0, sizeof FontName);
    std::strcpy(FontName, english ? "Times New Roman" : "Nirvel");
    if (freetype == 0 && eachzero[1] == 0 && eachzero[2] == 0) Selector(bigret, smallret, hWnd, hDC, 0, kchar);
    ReleaseDC(hWnd, hDC);
    if (weakDrill) WeakDrillAfterScriptSwitch(hWnd);
    invalidate(hWnd, 0, editoron == 1 ? EROW : RNO, xsiz, ysiz - 21);
}

void OnCommand(HWND hWnd, WPARAM wParam) {
    const UINT command = wParam;
    switch (command) {
    case 101: startRefresh(hWnd); break;
    case 102:
        SaveUserInfo();
        WinHelp(hWnd, "kelvaran.hlp", HELP_QUIT, 0);
        DestroyWindow(hWnd);
        break;
    case 103: chooseFont(hWnd); break;
    case 104:
        if (editoron == 1) break;  // already editing: not even a repaint
        StartEditing();
        {
            const HDC hDC = GetDC(hWnd);
            pushTool(hWnd, hDC, 12);
            ReleaseDC(hWnd, hDC);
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        break;
    case 117: WinHelp(hWnd, "kelvaran.hlp", HELP_INDEX, 0); break;
    case 118:
        if (gameon == 1) LeaveGameMode(hWnd);
        else LeaveFreeMode(hWnd);
        break;
    case 119:
        if (gameon == 1) LeaveGameMode(hWnd);
        else EnterGameMode(hWnd);
        break;
    case 120: StartDrill(hWnd, true); break;
    case 121: EnterFreeMode(hWnd); break;
    case 122: SwitchScript(hWnd, 'e'); break;
    case 123: SwitchScript(hWnd, 'n'); break;
    case 124: userDialog(hWnd); break;
    case 125: aboutBox(hWnd); break;
    case kProgressCommand:
        TellProgressNextDrill();
        ProgressWindow(hWnd);
        break;
    case kStartOverCommand: RestartLesson(hWnd, kchar); break;
    case kFingerCommand: FingerColoursSet(hWnd, !FingerColoursOn()); break;
    case kSummaryCommand:
        // Posted at the end of a pass; the lesson may have been left since.
        if (justdoit == 1 && freetype == 0 && gameon == 0)
            if (const UINT next = CourseSummary(hWnd)) OnCommand(hWnd, next);
        break;
    case kPractiseCommand:
        if (!PrepareWeakDrill(hWnd)) break;  // told why; whatever ran goes on
        // The row and level buttons come up: the drill is no lesson of theirs.
        ClearToolbarState();
        ClearWorkArea(hWnd);
        StartWeakDrill(hWnd);
        break;
    case 150: OnCopy(hWnd); break;
    case 151: DrillTextFile(hWnd); break;
    default:
        if (command >= 105 && command <= 116) lessonCommand(hWnd, command);
        break;  // other numbers do nothing
    }
}

void OnMenuSelect(HWND hWnd, WPARAM wParam) {
    if (gameon == 1) return;
    const HDC hDC = GetDC(hWnd);
    MouseMessenger(hDC, int(wParam), 0, 1, 11, 0);
    FingerHint(hDC);  // the help line's face was painted over
    ReleaseDC(hWnd, hDC);
}
