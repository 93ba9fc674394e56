// user_private.h - the window layer's map: classes, windows, the queue.
//
// Calls between its files run one way: reset.cpp above everything; queue, dialog, common
// and clock over window.cpp; window.cpp over menu.cpp; all of them over host.cpp. Where a
// lower file must reach a higher one (SendMessage to a dialog's handles) the higher one
// hands it a route, so no two files call each other.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/host.h"
#include "platform/win.h"

// [host.cpp] -----------------------------------------------------------------------------
// PlatformSetHost and PlatformHost (platform/host.h).

// [window.cpp] ---------------------------------------------------------------------------
struct WindowClass {
    WNDCLASS wc{};
    std::string name;      // matched without regard to case
    std::string menuName;
};

// Pixels kept on screen over the framebuffer until a tick (HoldDrawn).
struct Hold {
    RECT rc{0, 0, 0, 0};       // logical
    RECT drc{0, 0, 0, 0};      // the same in the framebuffer's device pixels
    int32_t until = 0;
    std::vector<uint32_t> px;  // drc's pixels, row by row
    QImage image() const;      // a QImage over px, without copying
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
    std::vector<Hold> holds;  // shown over the framebuffer, oldest first
};

Window* UserWindow(HWND h);  // null for a dead or unknown handle
Window* UserMainWindow();    // the top-level window, if one exists
void UserResetWindows();
bool UserHasUpdate(HWND* which);  // a visible window with an invalid area
// What SendMessage and GetClientRect ask the dialogs first, about handles that may be a
// dialog's or one of its controls'; each returns true when the handle was theirs. DialogBox
// sets it.
struct DialogRoute {
    bool (*send)(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r);  // result in *r
    bool (*clientRect)(HWND h, RECT* rc);
    bool (*move)(HWND h, const RECT& rc);  // MoveWindow of a control, in its dialog's client area
};
void UserRouteDialogs(const DialogRoute& route);
// Holds: those whose tick has come end (what they covered is shown again); the earliest
// tick a hold waits for, or -1.
void UserEndHolds();
int32_t UserNextHoldTick();
// Around a wait that serves the window system: a new size reported meanwhile is applied
// when the wait is over, not in the middle of the program's drawing.
void UserServeBegin();
void UserServeEnd();

// [queue.cpp] ----------------------------------------------------------------------------
void UserResetQueue();
bool UserQueueEmpty();

// [menu.cpp] -----------------------------------------------------------------------------
// A menu as the host shows it: the bar's popups, their items, their states.
struct MenuItem {
    UINT id = 0;          // command number; 0 for popups and separators
    std::string text;     // with & mnemonics
    bool popup = false;
    bool separator = false;
    bool grayed = false;  // grayed and disabled
    bool checked = false;
    bool help = false;    // the popup sits at the right end of the bar
    std::vector<MenuItem> items;
};

HMENU UserLoadMenu(const std::string& name);  // 0 if no template of that name
std::vector<MenuItem>* UserMenu(HMENU menu);
void UserResetMenus();

// [dialog.cpp] ---------------------------------------------------------------------------
void UserResetDialogs();

// [reset.cpp] ----------------------------------------------------------------------------
// PlatformReset (platform/host.h): every part's reset, in order.
