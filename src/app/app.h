// app.h - the application shell: entry, window procedure and its message families.
#pragma once

#include <string>

#include "platform/win.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInst, LPSTR lpCmdLine, int nCmdShow);
// The splash panel with its rising credit strip (about ten seconds), wiped afterwards.
// The splash; a key press or a click ends it at once (that input goes nowhere else).
// Returns false when the window was closed during it.
bool ShowSplash(HWND hWnd);
// Polls the queue until WM_QUIT and returns its wParam; ticks the game while one runs.
int RunMessageLoop(HWND hWnd);

LRESULT WNDPROC(HWND hWnd, UINT wMessage, WPARAM wParam, LPARAM lParam);

// [paint.cpp] the window's frame: first-message set-up, layout, painting, shutdown
void SetUpToolbarStates();
void OnSize(int width, int height);
void OnPaint(HWND hWnd, WPARAM wParam);
void OnDestroy(HWND hWnd);
// The session ends without Quit (logout, Ctrl-C, the display lost): the users are saved as
// Quit saves them, once they have been loaded.
void OnEndSession(HWND hWnd, WPARAM ending);
void DrawWholeKeyboard(HDC hDC);  // in the current face, at (CNO, RNO)
void DrawStatusBar(HDC hDC);      // the help panel's frame with "Kelvaran"

// [keys.cpp] typed characters and the Backspace and Shift flashes
void OnChar(HWND hWnd, WPARAM wParam);
void OnKeyDown(HWND hWnd, WPARAM wParam);

// [commands.cpp] menu commands and the mode changes the toolbar shares
void OnCommand(HWND hWnd, WPARAM wParam);
void OnMenuSelect(HWND hWnd, WPARAM wParam);
void ClearWorkArea(HWND hWnd);  // Clearup of everything above the keyboard
void ClearToolbarState();
void EnterFreeMode(HWND hWnd);
// Both return false when the typed text could not be saved: it stays in the editor and
// nothing else changes.
bool LeaveFreeMode(HWND hWnd);
void StartEditing();
// pressButton: press tool button 13 first (the menu's way; a click pressed it already).
bool StartDrill(HWND hWnd, bool pressButton);
// The typed page erased where the exercise line does not cover it.
void EraseEditorPage(HDC hDC);
void EnterGameMode(HWND hWnd);
void LeaveGameMode(HWND hWnd);
void BeginGame(HWND hWnd);
void StopGame(HWND hWnd, int top);  // repaints from y = top down
void SwitchScript(HWND hWnd, char script);  // 'e' or 'n'
// After a script switch that came while the weak-key drill ran: the new script's drill, or
// the drill ended with the reason told.
void WeakDrillAfterScriptSwitch(HWND hWnd);

// [textio.cpp] Unicode in and out
// Ctrl+V, Shift+Insert (selection false) and the middle button (true) in the editor.
void OnPaste(HWND hWnd, bool selection);
// Ctrl+C and Copy Text: the editor's text to the clipboard as Unicode.
void OnCopy(HWND hWnd);
// Drill a Text File: the open dialog, the file as lesson group 7 of its script.
void DrillTextFile(HWND hWnd);

// [mouse.cpp] hover help and toolbar clicks
void OnMouseMove(HWND hWnd, LPARAM lParam);
void OnLButtonDown(HWND hWnd, LPARAM lParam);

// [cmdline.cpp] the command line
// Reads the options into dataDir (left alone when not given). Returns -1 to start the tutor,
// else the exit code, with the text for standard output in out and for errors in err.
int ReadCommandLine(int argc, char** argv, std::string* dataDir, std::string* out, std::string* err);
