// session.cpp - the ends of a session that are not the program's own choice.
//
// A logout or shutdown sends SIGTERM, a closed terminal SIGHUP, Ctrl-C SIGINT, and a window
// system that goes away makes the toolkit call exit(). In each case the main window is sent
// WM_ENDSESSION first, so it can save what it would save on Quit. Signals are only noted by
// their handler (a byte into a pipe); the host's event loop, which watches the pipe, serves
// them between events, where any code may run.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/user/user_private.h"

namespace {

int pipeFds[2] = {-1, -1};
bool ended = false;  // WM_ENDSESSION has been sent

void noteSignal(int sig) {
    const int saved = errno;
    const char b = char(sig);
    if (::write(pipeFds[1], &b, 1) < 0) {}  // a full pipe already holds a signal
    errno = saved;
}

}  // namespace

void PlatformCatchSessionEnd() {
    if (pipeFds[0] >= 0) return;
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa{};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
    std::atexit(PlatformEndSession);
}

int PlatformSessionSignalFd() { return pipeFds[0]; }

void PlatformEndSession() {
    if (ended) return;
    Window* w = UserMainWindow();
    if (!w) return;  // the window is gone: it has had its say (WM_DESTROY)
    ended = true;
    SendMessage(w->handle, WM_ENDSESSION, TRUE, 0);
}

void PlatformServeSessionSignal() {
    if (pipeFds[0] < 0) return;
    char b = 0;
    if (::read(pipeFds[0], &b, 1) != 1) return;
    const int sig = b;
    PlatformEndSession();
    // Then end as the signal would have: the parent sees which one it was.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);
}
