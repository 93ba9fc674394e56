// app.h - the application shell: entry, window procedure and its message families.
#pragma once

#include "platform/win.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInst, LPSTR lpCmdLine, int nCmdShow);
// The splash panel with its rising credit strip (about ten seconds), wiped afterwards.
void ShowSplash(HWND hWnd);
// Polls the queue until WM_QUIT and returns its wParam; ticks the game while one runs.
int RunMessageLoop(HWND hWnd);

LRESULT WNDPROC(HWND hWnd, UINT wMessage, WPARAM wParam, LPARAM lParam);

// [paint.cpp] the window's frame: first-message set-up, layout, painting, shutdown
void SetUpToolbarStates();
void OnSize(int width, int height);
void OnPaint(HWND hWnd, WPARAM wParam);
void OnDestroy(HWND hWnd);
