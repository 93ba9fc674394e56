// qt_instance.cpp - see qt_instance.h.
//
// The lock is flock() on the folder itself, so no file of its own lies among the learner's.
// The socket is in Linux's abstract namespace, named for the user and for the folder's
// device and inode (the same folder however it is reached: a link, a bind mount): nothing
// is left in the file system when a holder is killed, and a name's socket lives exactly as
// long as the process that holds the lock. Both ends check that the other is the same user.
#include "platform/qt/qt_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/qt/qt_private.h"

namespace {

constexpr char kAsk[] = "raise\n", kDone[] = "ok\n";
constexpr int kAnswerMs = 3000;  // a tutor busy with a long save still answers in time

// The abstract socket address of a folder (a leading zero byte, then the name).
socklen_t addressOf(const struct stat& st, sockaddr_un* a) {
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    const int n = std::snprintf(a->sun_path + 1, sizeof a->sun_path - 1, "kelvaran/%u/%llx-%llx", unsigned(getuid()),
                                (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

bool sameUser(int fd) {
    ucred who{};
    socklen_t len = sizeof who;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &who, &len) == 0 && who.uid == getuid();
}

// Reads until text has come or the time is up.
bool readExpect(int fd, const char* text, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string got;
    while (got.size() < std::strlen(text)) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return false;
        char buf[16];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, size_t(n));
    }
    return got.compare(0, std::strlen(text), text) == 0;
}

// The window to the front, and over it the dialog or box that may be open on it.
void comeForward() {
    QWidget* main = QtHostWindow();
    if (!main) return;  // still starting: its window will come up by itself
    if (main->isMinimized()) main->showNormal();
    main->raise();
    main->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    } else if (QWindow* w = main->windowHandle()) {
        w->requestActivate();
    }
}

}  // namespace

struct QtInstance::Impl {
    int lockFd = -1;
    int listenFd = -1;
    QSocketNotifier* notifier = nullptr;

    ~Impl() {
        delete notifier;
        if (listenFd >= 0) close(listenFd);
        if (lockFd >= 0) close(lockFd);  // lets the lock go
    }

    void serve() {
        const int c = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        if (sameUser(c) && readExpect(c, kAsk, 500)) {
            comeForward();
            (void)!write(c, kDone, sizeof kDone - 1);
        }
        close(c);
    }

    // Asks the holder of the folder to come forward, waiting at most ms for its answer;
    // true when it said it did.
    static bool ask(const struct stat& st, int ms) {
        sockaddr_un a;
        const socklen_t len = addressOf(st, &a);
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), len) == 0 && sameUser(s) &&
                        write(s, kAsk, sizeof kAsk - 1) == ssize_t(sizeof kAsk - 1) && readExpect(s, kDone, ms);
        close(s);
        return ok;
    }
};

QtInstance::QtInstance() : d(std::make_unique<Impl>()) {}
QtInstance::~QtInstance() = default;

QtInstance::Claim QtInstance::claim(const std::string& folder, std::string* why) {
    why->clear();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        return Claim::Ours;  // no folder to keep files in: nothing two tutors could undo
    }
    // The holder may have only just started (not listening yet) or be ending (no longer
    // answering, the lock not yet let go): both are given a moment.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            close(fd);
            return Claim::Ours;  // a file system without locks: as before
        }
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0) {
            close(fd);
            *why = "Kelvaran is already running on " + folder + " and does not answer; close it first";
            return Claim::Unreachable;
        }
        if (Impl::ask(st, left)) {
            close(fd);
            return Claim::Raised;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    d->lockFd = fd;
    // Ours: later starts find this one here.
    sockaddr_un a;
    const socklen_t len = addressOf(st, &a);
    d->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (d->listenFd >= 0 && bind(d->listenFd, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(d->listenFd, 4) == 0) {
        d->notifier = new QSocketNotifier(d->listenFd, QSocketNotifier::Read);
        Impl* impl = d.get();
        QObject::connect(d->notifier, &QSocketNotifier::activated, [impl] { impl->serve(); });
    } else if (d->listenFd >= 0) {
        // The name is taken by something else: later starts cannot reach this one and say so.
        close(d->listenFd);
        d->listenFd = -1;
    }
    return Claim::Ours;
}
