// queue.cpp - the message queue: posting, peeking, translating and dispatching.
//
// Posted messages come first, then the quit request, then a paint for an invalid window,
// as on the original system. A translated character goes to the front, so it is delivered
// before the next key. What a message drew is shown once, when the loop comes back for the
// next one (or waits).
#include "platform/user/user_private.h"

#include <algorithm>

namespace {

std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
unsigned queued = 0;  // messages queued so far: tells a wait that one came
// The arrival time of the message being dispatched, while one is.
int32_t handlingTime = 0;
int handlingDepth = 0;

bool inRange(UINT m, UINT first, UINT last) {
    return (first == 0 && last == 0) || (m >= first && m <= last);
}

// The first microsecond of a tick.
int64_t tickMicros(int32_t tick) { return (int64_t(tick) * 10'000'000 + 181) / 182; }

void push(const MSG& m) {
    queue.push_back(m);
    ++queued;
}

// Ends the holds that are over and shows what they covered.
void settle() {
    UserEndHolds();
    PlatformPresentPending();
}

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
    handlingDepth = 0;
}

bool UserQueueEmpty() { return queue.empty() && !quitPosted; }

BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    push(make(h, m, w, l));
    return TRUE;
}

void PostQuitMessage(int code) {
    quitPosted = true;
    quitCode = code;
}

BOOL PeekMessage(MSG* msg, HWND, UINT first, UINT last, UINT remove) {
    settle();
    if (Host* host = PlatformHost()) host->pump(false);
    UserEndHolds();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!inRange(it->message, first, last)) continue;
        *msg = *it;
        if (remove & PM_REMOVE) queue.erase(it);
        return TRUE;
    }
    if (quitPosted && inRange(WM_QUIT, first, last)) {
        *msg = make(0, WM_QUIT, WPARAM(quitCode), 0);
        if (remove & PM_REMOVE) quitPosted = false;
        return TRUE;
    }
    HWND h = 0;
    if (inRange(WM_PAINT, first, last) && UserHasUpdate(&h)) {
        // A paint stays pending until the area is validated.
        *msg = make(h, WM_PAINT, 0, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage() {
    settle();
    HWND h = 0;
    if (!queue.empty() || quitPosted || UserHasUpdate(&h)) return TRUE;
    Host* host = PlatformHost();
    if (!host) return TRUE;
    // A held look ends at its tick even when nothing else happens.
    if (const int32_t next = UserNextHoldTick(); next >= 0) host->pumpUntil(tickMicros(next));
    else host->pump(true);
    return TRUE;
}

void WaitUntilTick(int32_t tick) {
    Host* host = PlatformHost();
    if (!host) return;
    settle();  // whatever was drawn is seen while the thread waits
    const int64_t end = tickMicros(tick);
    UserServeBegin();
    while (host->nowMicros() < end) {
        const int32_t next = UserNextHoldTick();
        host->serveUntil(next >= 0 ? std::min(end, tickMicros(next)) : end);
        settle();
    }
    UserServeEnd();
}

BOOL WaitMessageUntilTick(int32_t tick) {
    Host* host = PlatformHost();
    if (!host) return FALSE;
    settle();
    const unsigned before = queued;
    const int64_t end = tickMicros(tick);
    UserServeBegin();
    while (queued == before && !quitPosted && host->nowMicros() < end) {
        const int32_t next = UserNextHoldTick();
        host->pumpUntil(next >= 0 ? std::min(end, tickMicros(next)) : end);
        settle();
    }
    UserServeEnd();
    return queued != before || quitPosted;
}

BOOL GetMessage(MSG* msg, HWND h, UINT first, UINT last) {
    while (!PeekMessage(msg, h, first, last, PM_REMOVE)) WaitMessage();
    return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || msg->chr < 0) return FALSE;
    MSG c = make(msg->hwnd, WM_CHAR, WPARAM(msg->chr & 0xFF), msg->lParam);
    c.time = msg->time;  // the character came with its key
    queue.push_front(c);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    const int32_t outer = handlingTime;
    handlingTime = int32_t(msg->time);
    ++handlingDepth;
    const LRESULT r = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    --handlingDepth;
    handlingTime = outer;
    return r;
}

int32_t MessageTicks() { return handlingDepth > 0 ? handlingTime : ClockTicks(); }

void PlatformKey(bool down, WPARAM vk, int chr) {
    push(make(mainHandle(), down ? WM_KEYDOWN : WM_KEYUP, vk, 1, down ? chr : -1));
}

void PlatformMouse(UINT m, int x, int y) {
    const LPARAM l = MAKELONG(x, y);
    // Moves that nobody has taken yet are merged, as the original system does.
    if (m == WM_MOUSEMOVE && !queue.empty() && queue.back().message == WM_MOUSEMOVE) {
        queue.back().lParam = l;
        return;
    }
    push(make(mainHandle(), m, m == WM_LBUTTONDOWN ? 1 : m == WM_MBUTTONDOWN ? 0x10 : 0, l));
}

void PlatformClipboardKey(UINT message) { push(make(mainHandle(), message, 0, 0)); }

void PlatformClose() { push(make(mainHandle(), WM_CLOSE, 0, 0)); }

void PlatformMenuCommand(UINT id) { push(make(mainHandle(), WM_COMMAND, id, 0)); }

void PlatformMenuSelect(UINT id) { push(make(mainHandle(), WM_MENUSELECT, id, 0)); }
