// user_private.h - the window layer's map: classes, windows, the queue.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/host.h"
#include "platform/win.h"

// [window.cpp] ---------------------------------------------------------------------------
struct WindowClass {
    WNDCLASS wc{};
    std::string name;      // matched without regard to case
    std::string menuName;
};

struct Window {
    HWND handle = 0;
    bool alive = false;
    const WindowClass* cls = nullptr;
    WindowProcFn proc = nullptr;
    HINSTANCE instance = 0;
    HMENU menu = 0;
    std::string title;
    bool visible = false;
    int clientWidth = 0;
    int clientHeight = 0;
    Surface framebuffer;      // the client area's pixels
    RECT update{0, 0, 0, 0};  // invalid area (one rectangle: the union of all invalidations)
    bool erase = false;       // the invalid area is to be erased by BeginPaint
};

Window* UserWindow(HWND h);  // null for a dead or unknown handle
Window* UserMainWindow();    // the top-level window, if one exists
void UserResetWindows();
bool UserHasUpdate(HWND* which);  // a visible window with an invalid area

// [queue.cpp] ----------------------------------------------------------------------------
void UserResetQueue();
bool UserQueueEmpty();

// [menu.cpp] -----------------------------------------------------------------------------
HMENU UserLoadMenu(const std::string& name);
void UserResetMenus();

// [dialog.cpp] ---------------------------------------------------------------------------
void UserResetDialogs();
