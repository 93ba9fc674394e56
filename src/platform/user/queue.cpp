// queue.cpp - the message queue: posting, peeking, translating and dispatching.
//
// Posted messages come first, then the quit request, then a paint for an invalid window,
// as on the original system. A translated character goes to the front, so it is delivered
// before the next key.
#include "platform/user/user_private.h"

namespace {

std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;

MSG make(HWND h, UINT m, WPARAM w, LPARAM l, int chr = -1) {
    MSG msg{};
    msg.hwnd = h;
    msg.message = m;
    msg.wParam = w;
    msg.lParam = l;
    msg.time = DWORD(ClockTicks());
    msg.chr = chr;
    return msg;
}

HWND mainHandle() {
    Window* w = UserMainWindow();
    return w ? w->handle : 0;
}

}  // namespace

void UserResetQueue() {
    queue.clear();
    quitPosted = false;
    quitCode = 0;
}

bool UserQueueEmpty() { return queue.empty() && !quitPosted; }

BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    queue.push_back(make(h, m, w, l));
    return TRUE;
}

void PostQuitMessage(int code) {
    quitPosted = true;
    quitCode = code;
}

BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (Host* host = PlatformHost()) host->pump(false);
    if (!queue.empty()) {
        *msg = queue.front();
        if (remove & PM_REMOVE) queue.pop_front();
        return TRUE;
    }
    if (quitPosted) {
        *msg = make(0, WM_QUIT, WPARAM(quitCode), 0);
        if (remove & PM_REMOVE) quitPosted = false;
        return TRUE;
    }
    HWND h = 0;
    if (UserHasUpdate(&h)) {
        // A paint stays pending until the area is validated.
        *msg = make(h, WM_PAINT, 0, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage() {
    PlatformPresentPending();
    HWND h = 0;
    if (!queue.empty() || quitPosted || UserHasUpdate(&h)) return TRUE;
    if (Host* host = PlatformHost()) host->pump(true);
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND h, UINT first, UINT last) {
    while (!PeekMessage(msg, h, first, last, PM_REMOVE)) WaitMessage();
    return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || msg->chr < 0) return FALSE;
    MSG c = make(msg->hwnd, WM_CHAR, WPARAM(msg->chr & 0xFF), msg->lParam);
    queue.push_front(c);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PlatformKey(bool down, WPARAM vk, int chr) {
    queue.push_back(make(mainHandle(), down ? WM_KEYDOWN : WM_KEYUP, vk, 1, down ? chr : -1));
}

void PlatformMouse(UINT m, int x, int y) {
    const LPARAM l = MAKELONG(x, y);
    // Moves that nobody has taken yet are merged, as the original system does.
    if (m == WM_MOUSEMOVE && !queue.empty() && queue.back().message == WM_MOUSEMOVE) {
        queue.back().lParam = l;
        return;
    }
    queue.push_back(make(mainHandle(), m, m == WM_LBUTTONDOWN ? 1 : 0, l));
}

void PlatformClose() { queue.push_back(make(mainHandle(), WM_CLOSE, 0, 0)); }

void PlatformMenuCommand(UINT id) { queue.push_back(make(mainHandle(), WM_COMMAND, id, 0)); }

void PlatformMenuSelect(UINT id) { queue.push_back(make(mainHandle(), WM_MENUSELECT, id, 0)); }
