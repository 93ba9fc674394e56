// window.cpp - window classes, the top-level window, SendMessage, painting and device
// contexts.
//
// The window's client area is a framebuffer. Drawing marks what changed; it is shown once
// a message has been handled (the queue shows it when the loop comes back) and before every
// wait. A hold keeps some pixels on screen over the framebuffer for a moment.
#include <algorithm>
#include <strings.h>

#include "platform/user/user_private.h"

namespace {

// Held by pointer so that growing the list never moves a class: windows point to their class, and
// its wc points into its own strings.
std::vector<std::unique_ptr<WindowClass>> classes;
// A handle is 0x100 plus the index here. A destroyed window keeps its slot with alive false, so
// its handle is not given out again before a reset.
std::vector<std::unique_ptr<Window>> windows;
DialogRoute dialogs{};  // asked first about handles that may be a dialog's
constexpr HWND kFirstWindow = 0x100;
// An icon handle is the position here plus one, which leaves 0 to mean no icon.
std::vector<std::string> iconNames;
int serving = 0;  // waits in progress that serve the window system
bool sizeDeferred = false;
int deferredW = 0, deferredH = 0;

bool emptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty side is ignored, not merged: uniting {0,0,0,0} with {10,10,20,20} by minimum and
// maximum would wrongly give {0,0,20,20}.
RECT unite(const RECT& a, const RECT& b) {
    if (emptyRect(a)) return b;
    if (emptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Works in logical pixels. A rectangle wholly outside comes back inverted (120 to 150 in a client
// 100 wide gives left 120, right 100), which emptyRect() reports as empty.
RECT clipToClient(const Window& w, const RECT& r) {
    return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w.clientWidth),
                std::min(r.bottom, w.clientHeight)};
}

// Same clipping, but in the framebuffer's device pixels, which differ from client coordinates when
// the scale is not 1.
RECT clipToFramebuffer(const Window& w, const RECT& r) {
    return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w.framebuffer.width),
                std::min(r.bottom, w.framebuffer.height)};
}

// A scale outside the range above 0 and up to 16 is replaced by 1, as is a missing host.
double scaleOf(Host* host) {
    const double s = host ? host->deviceScale() : 1.0;
    return s > 0 && s <= 16 ? s : 1.0;
}

}  // namespace

Window* UserWindow(HWND h) {
    if (h < kFirstWindow || h - kFirstWindow >= windows.size()) return nullptr;
    Window* w = windows[h - kFirstWindow].get();
    return w && w->alive ? w : nullptr;
}

void UserRouteDialogs(const DialogRoute& route) { dialogs = route; }

// Runs the procedure before returning, past the queue. The procedure may destroy the window, so
// callers look the handle up again before they use a Window pointer afterwards.
LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (LRESULT r; dialogs.send && dialogs.send(h, m, w, l, &r)) return r;
    Window* win = UserWindow(h);
    if (!win || !win->proc) return 0;
    return win->proc(h, m, w, l);
}

HMENU GetMenu(HWND hwnd) {
    Window* w = UserWindow(hwnd);
    return w ? w->menu : 0;
}

Window* UserMainWindow() {
    for (auto& w : windows)
        if (w && w->alive) return w.get();
    return nullptr;
}

// The dialog route and the icon names are left as they are.
void UserResetWindows() {
    windows.clear();
    classes.clear();
    serving = 0;
    sizeDeferred = false;
}

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    for (auto& c : classes)
        if (strcasecmp(c->name.c_str(), wc->lpszClassName) == 0) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->wc = *wc;
    c->name = wc->lpszClassName;
    if (wc->lpszMenuName) c->menuName = wc->lpszMenuName;
    // The copied structure still points at the caller's strings; it is redirected to the class's
    // own copies so that it does not depend on how long those live.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = c->menuName.c_str();
    classes.push_back(std::move(c));
    return TRUE;
}

int GetSystemMetrics(int index) {
    Host* const host = PlatformHost();
    if (!host) return 0;
    if (index == SM_CXSCREEN) return host->screenWidth();
    if (index == SM_CYSCREEN) return host->screenHeight();
    return 0;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    // By Windows convention, a pointer value below 0x10000 is a numeric resource id and not a
    // string, so it must not be read as one.
    if (!name || reinterpret_cast<intptr_t>(name) < 0x10000) return 0;
    iconNames.emplace_back(name);
    return HICON(iconNames.size());
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) { return name == IDC_ARROW ? 1 : 0; }

// The host makes the real window and reports its client size; then the procedure gets WM_CREATE
// and WM_SIZE, and the whole area is left invalid for a first paint. The window starts invisible,
// so no paint is queued for it until ShowWindow.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD, int x, int y, int width, int height,
                  HWND, HMENU menu, HINSTANCE inst, void*) {
    Host* const host = PlatformHost();
    if (!host || !className) return 0;
    const WindowClass* cls = nullptr;
    for (auto& c : classes)
        if (strcasecmp(c->name.c_str(), className) == 0) cls = c.get();
    if (!cls) return 0;

    auto w = std::make_unique<Window>();
    w->handle = HWND(kFirstWindow + windows.size());
    w->alive = true;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->instance = inst;
    w->title = title ? title : "";
    const char* icon = cls->wc.hIcon && cls->wc.hIcon <= iconNames.size()
                           ? iconNames[cls->wc.hIcon - 1].c_str() : "";
    int cw = 0, ch = 0;
    host->createWindow(w->title.c_str(), x, y, width, height, icon, &cw, &ch);
    w->menu = menu ? menu : UserLoadMenu(cls->menuName);  // the host shows it on its window
    w->framebuffer.tracked = true;  // its pixels come when the window is shown, at its real size
    w->clientWidth = cw;
    w->clientHeight = ch;
    Window* raw = w.get();
    // Listed before any message is sent, because SendMessage finds the procedure by looking the
    // handle up here.
    windows.push_back(std::move(w));
    const HWND h = raw->handle;

    SendMessage(h, WM_CREATE, 0, 0);
    // The procedure may have destroyed the window during WM_CREATE; the caller then gets 0.
    if (!UserWindow(h)) return 0;
    SendMessage(h, WM_SIZE, 0, MAKELONG(cw, ch));
    InvalidateRect(h, nullptr, TRUE);
    return h;
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND h, int) {
    Host* const host = PlatformHost();
    Window* w = UserWindow(h);
    if (!w) return FALSE;
    const bool was = w->visible;
    w->visible = true;
    if (host) host->showWindow();  // may resize: PlatformResize sends WM_SIZE at once
    const double scale = scaleOf(host);
    // If showing the window already led to a resize, size and scale match and the buffer is kept.
    // The test for empty pixels catches the case where the size never changed and nothing has been
    // allocated yet.
    if (w->framebuffer.lwidth != w->clientWidth || w->framebuffer.lheight != w->clientHeight ||
        w->framebuffer.scale != scale || w->framebuffer.px.empty()) {
        GdiSetPictureScale(scale);
        w->framebuffer.resize(w->clientWidth, w->clientHeight, scale);  // allocated once
    }
    return was;
}

BOOL DestroyWindow(HWND h) {
    Host* const host = PlatformHost();
    Window* w = UserWindow(h);
    if (!w) return FALSE;
    // Sent while the window is still alive, so the procedure can use its handle for the last time.
    SendMessage(h, WM_DESTROY, 0, 0);
    // Looked up again because the procedure may have ended the window itself, which counts as
    // success.
    w = UserWindow(h);
    if (!w) return TRUE;
    w->alive = false;
    w->visible = false;
    if (host) host->destroyWindow();
    return TRUE;
}

WORD GetWindowWord(HWND h, int index) {
    Window* w = UserWindow(h);
    if (!w || index != GWW_HINSTANCE) return 0;
    return WORD(w->instance);
}

// Negative sizes become 0: x 10, y 20, width -5, height 30 gives {10,20,10,50}. A handle that no
// dialog claims gives FALSE.
BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL) {
    // Only a dialog's controls move: the main window is as large as the screen allows.
    return dialogs.move && dialogs.move(h, RECT{x, y, x + std::max(0, width), y + std::max(0, height)}) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND h, RECT* rc) {
    if (dialogs.clientRect && dialogs.clientRect(h, rc)) return TRUE;
    Window* w = UserWindow(h);
    if (!w || !rc) return FALSE;
    *rc = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    // A procedure that wants to ask before closing must handle WM_CLOSE itself and not pass it on
    // to here.
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_PAINT: {  // nobody painted: the area is valid all the same
        PAINTSTRUCT ps;
        // BeginPaint is what empties the update area. Without it PeekMessage would produce
        // WM_PAINT for this window again and again.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}

void PlatformResize(int cw, int ch) {
    Window* w = UserMainWindow();
    if (!w) return;
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);
    // Only the last size reported during a wait is kept; the ones before it are overwritten.
    if (serving > 0) {  // the program hears of it when the wait is over
        sizeDeferred = true;
        deferredW = cw;
        deferredH = ch;
        return;
    }
    const double scale = scaleOf(PlatformHost());
    // A change of scale alone still goes on, since the framebuffer must be made anew for it even
    // at the same client size.
    if (cw == w->clientWidth && ch == w->clientHeight && scale == w->framebuffer.scale) return;
    // Holds also carry device coordinates of the old framebuffer, which mean nothing in the new
    // one.
    w->holds.clear();  // everything is drawn again
    GdiSetPictureScale(scale);
    w->framebuffer.resize(cw, ch, scale);
    w->clientWidth = cw;
    w->clientHeight = ch;
    // The window's DCs follow the new size.
    struct Ctx { HWND h; int w, hgt; } ctx{w->handle, cw, ch};
    GdiForEachDC([](DC& dc, void* p) {
        auto* c = static_cast<Ctx*>(p);
        // Clips are only narrowed: one ending at 640 becomes 500 in a window 500 wide but stays
        // 640 in one 800 wide. Memory DCs are left alone.
        if (!dc.memory && dc.window == c->h) {
            dc.clip.right = std::min(dc.clip.right, c->w);
            dc.clip.bottom = std::min(dc.clip.bottom, c->hgt);
        }
    }, &ctx);
    // The class redraws the whole window after every change of size.
    InvalidateRect(w->handle, nullptr, TRUE);
    // Sent last, so a procedure that asks for the client size or draws while handling it already
    // meets the new size and buffer.
    SendMessage(w->handle, WM_SIZE, 0, MAKELONG(cw, ch));
}

// Sends nothing; the area waits until PeekMessage finds no other message or UpdateWindow is
// called. A null rectangle means the whole client area. Once one call asks for erasing, later
// calls without it do not cancel that.
void InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
    Window* w = UserWindow(h);
    if (!w) return;
    const RECT r = clipToClient(*w, rc ? *rc : RECT{0, 0, w->clientWidth, w->clientHeight});
    if (emptyRect(r)) return;
    w->update = unite(w->update, r);
    w->erase = w->erase || erase;
}

// With {0,0,100,100} invalid, validating {0,0,100,50} changes nothing, while {0,0,200,200} or null
// clears it.
void ValidateRect(HWND h, const RECT* rc) {
    Window* w = UserWindow(h);
    if (!w) return;
    // One rectangle cannot hold a hole: validating part of it validates nothing unless the
    // part covers it.
    if (!rc || (rc->left <= w->update.left && rc->top <= w->update.top &&
                rc->right >= w->update.right && rc->bottom >= w->update.bottom)) {
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
    }
}

// An invisible window is passed over but keeps its invalid area, which is reported once it is
// shown. The output is set only when the result is true.
bool UserHasUpdate(HWND* which) {
    for (auto& w : windows)
        if (w && w->alive && w->visible && !emptyRect(w->update)) {
            *which = w->handle;
            return true;
        }
    return false;
}

// Paints at once, ahead of anything queued, and does nothing when no area is invalid.
void UpdateWindow(HWND h) {
    Window* w = UserWindow(h);
    if (w && !emptyRect(w->update)) SendMessage(h, WM_PAINT, 0, 0);
}

// Hands the invalid area over to the caller: it is reported in ps, any hold over it ends, a DC is
// made for it, and it is erased if asked. Each call needs its EndPaint, which frees the DC.
HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
    Window* w = UserWindow(h);
    if (!w || !ps) return 0;
    ps->rcPaint = w->update;
    ps->fErase = w->erase;
    // A paint draws its area anew, as after any press: a held look there ends now, not over
    // what the paint shows.
    const RECT& u = w->update;
    for (auto it = w->holds.begin(); it != w->holds.end();) {
        // The edges are half open, so a hold that only touches the area (one ends at 50, the other
        // starts at 50) stays.
        const bool meets = it->rc.left < u.right && u.left < it->rc.right && it->rc.top < u.bottom &&
                           u.top < it->rc.bottom;
        if (!meets) {
            ++it;
            continue;
        }
        // Marked before the hold is erased, since its rectangle is gone afterwards; the pixels
        // under it must be shown again.
        w->framebuffer.markDirty(it->drc.left, it->drc.top, it->drc.right, it->drc.bottom);
        it = w->holds.erase(it);
    }
    ps->hdc = GdiCreateWindowDC(h, &w->framebuffer, w->update);
    if (w->erase) {
        DC* dc = GdiDC(ps->hdc);
        const GdiObject* b = GdiLookup(w->cls->wc.hbrBackground, ObjType::Brush);
        // A class without a usable brush, or with the null brush, is erased in white.
        const COLORREF c = b && !b->null ? b->color : RGB(255, 255, 255);
        GdiFill(*dc, w->update.left, w->update.top, w->update.right, w->update.bottom, PixelOf(c));
    }
    // Cleared here and not in EndPaint, so that an area invalidated while the program paints stays
    // pending for another WM_PAINT.
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    return ps->hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps) GdiFreeDC(ps->hdc);
}

// Covers the whole client area whatever is invalid, and leaves the update area pending.
HDC GetDC(HWND h) {
    Window* w = UserWindow(h);
    if (!w) return 0;
    return GdiCreateWindowDC(h, &w->framebuffer, RECT{0, 0, w->clientWidth, w->clientHeight});
}

int ReleaseDC(HWND, HDC hdc) {
    DC* dc = GdiDC(hdc);
    if (!dc || dc->memory) return 0;
    GdiFreeDC(hdc);
    return 1;
}

QImage Hold::image() const {
    const int w = drc.right - drc.left, h = drc.bottom - drc.top;
    // The image shares px, so it must not outlive the hold. Rows are packed without padding, four
    // bytes to a pixel.
    return QImage(reinterpret_cast<const uchar*>(px.data()), w, h, w * 4, QImage::Format_RGB32);
}

// Copies what the framebuffer shows in the rectangle now and keeps that copy on screen until the
// tick, so the program can go on drawing underneath. Only a DC that draws into a live window's
// framebuffer qualifies.
void HoldDrawn(HDC hdc, const RECT* rc, int32_t tick) {
    DC* dc = GdiDC(hdc);
    if (!dc || dc->memory || !rc || !dc->target) return;
    Window* w = UserWindow(dc->window);
    if (!w || dc->target != &w->framebuffer) return;
    RECT r = clipToClient(*w, *rc);
    // Before the window is first shown, the client size is known but the framebuffer has not been
    // given it, so both limits apply.
    r.right = std::min(r.right, w->framebuffer.lwidth);
    r.bottom = std::min(r.bottom, w->framebuffer.lheight);
    if (emptyRect(r)) return;
    const Surface& fb = w->framebuffer;
    // Clipped again after scaling, because the copy below indexes the pixels directly and must
    // stay within the buffer.
    const RECT d = clipToFramebuffer(*w, fb.dev(r));
    if (emptyRect(d)) return;
    Hold hold;
    hold.rc = r;
    hold.drc = d;
    hold.until = tick;
    const int width = d.right - d.left;
    hold.px.resize(size_t(width) * size_t(d.bottom - d.top));
    // With a framebuffer 800 wide and d = {100,50,110,52}, row 50 is read from index 40100 into
    // px[0] and row 51 from 40900 into px[10].
    for (int y = d.top; y < d.bottom; ++y)
        std::copy_n(fb.px.begin() + ptrdiff_t(y) * fb.width + d.left, width,
                    hold.px.begin() + ptrdiff_t(y - d.top) * width);
    w->holds.push_back(std::move(hold));
    w->framebuffer.markDirty(d.left, d.top, d.right, d.bottom);
}

void UserEndHolds() {
    if (!PlatformHost()) return;
    const int32_t now = ClockTicks();
    for (auto& w : windows) {
        if (!w || !w->alive || w->holds.empty()) continue;
        auto& holds = w->holds;
        for (auto it = holds.begin(); it != holds.end();) {
            // A hold until tick 100 is kept at 99 and ends at 100.
            if (now - it->until < 0) {
                ++it;
                continue;
            }
            // What the hold covered is shown again.
            w->framebuffer.markDirty(it->drc.left, it->drc.top, it->drc.right, it->drc.bottom);
            it = holds.erase(it);
        }
    }
}

// The earliest end among all live windows' holds; the waits in the queue use it to wake up in
// time. The -1 says there is nothing to wake for.
int32_t UserNextHoldTick() {
    int32_t next = -1;
    bool any = false;
    for (auto& w : windows) {
        if (!w || !w->alive) continue;
        for (const Hold& h : w->holds)
            if (!any || h.until - next < 0) {
                next = h.until;
                any = true;
            }
    }
    return any ? next : -1;
}

// Counted, not flagged, so that a wait started inside another does not end the outer one's
// deferral. Each call must be matched by UserServeEnd.
void UserServeBegin() { ++serving; }

void UserServeEnd() {
    if (--serving > 0 || !sizeDeferred) return;
    // Cleared before resizing, because that sends WM_SIZE and the procedure may start a wait of
    // its own, which can defer another size.
    sizeDeferred = false;
    PlatformResize(deferredW, deferredH);
}

void PlatformPresentPending() {
    Host* const host = PlatformHost();
    for (auto& w : windows) {
        if (!w || !w->alive) continue;
        Surface& fb = w->framebuffer;
        if (fb.dirty.empty()) continue;
        std::vector<RECT> rects;
        // The list is taken away before the host is called, so an area marked meanwhile goes into
        // a new list and is shown next time. For an invisible window the marks are simply dropped.
        rects.swap(fb.dirty);
        if (host && w->visible) {
            for (const RECT& r : rects) host->present(fb, r);
            host->presentDone();
        }
    }
}

// Shows the area again from the framebuffer alone; the program gets no WM_PAINT. The rectangle is
// in device pixels.
void PlatformExpose(const RECT& rc) {
    Host* const host = PlatformHost();
    Window* w = UserMainWindow();
    if (w && host && w->visible) {
        host->present(w->framebuffer, clipToFramebuffer(*w, rc));
        host->presentDone();
    }
}

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    Host* const host = PlatformHost();
    // What was drawn so far is shown first, since the message loop does not come back to do it
    // while the box is open.
    PlatformPresentPending();
    return host ? host->messageBox(text ? text : "", caption ? caption : "Error", type) : IDOK;
}

void MessageBeep(UINT type) {
    Host* const host = PlatformHost();
    if (host) host->beep(type);
}
