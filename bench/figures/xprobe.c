/* xprobe.c - measures a running X program from outside, as a user would feel it.
 *
 *   xprobe launch [--until-pixel X Y RRGGBB] [--key-at-map] -- COMMAND ARGS...
 *       starts COMMAND and prints the milliseconds from exec to its first mapped window;
 *       with --until-pixel, also to the moment the client pixel (X, Y) of its window takes
 *       that colour (a usable screen); --key-at-map presses Escape as soon as it maps.
 *   xprobe type PID RATE TEXT [X Y W H]
 *       types TEXT into the focused window at RATE keys a second and prints the latency from
 *       each key to the first damage of the window (or of the client rectangle X Y W H) after
 *       it, the latency of the last key (to the last damage), and the processor time of PID
 *       per 100 keys.
 *   xprobe ping PID
 *       sends the window manager's ping to the window of PID and prints the answer's delay.
 *   xprobe close PID
 *       asks the window of PID to close, as a window manager's close button does.
 *   xprobe uncover PID [TIMES]
 *       lays a screen-sized window over the window of PID and takes it away, TIMES times
 *       (default 10): the median time from the cover going to the program's last damage
 *       after it, and the median processor time of PID over that.
 *   xprobe resize PID [TIMES]
 *       toggles the window's maximised state through the window manager, TIMES times
 *       (default 6): every toggle is a new size and a full redraw; the same two medians.
 *
 * Output is one line of key=value pairs, for bench/run-figures.sh.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* Waits for an event until the deadline; returns 1 if one is pending. */
static int waitEvent(Display* d, double deadline) {
    for (;;) {
        if (XPending(d)) return 1;
        const double left = deadline - nowMs();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left > 1000 ? 1000 : (int)left + 1);
    }
}

static long pidOf(Display* d, Window w) {
    static Atom pidAtom = 0;
    if (!pidAtom) pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success && data && n == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

/* The largest viewable window carrying _NET_WM_PID == pid. */
static void findWindow(Display* d, Window w, long pid, Window* best, long* bestArea) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    if (a.map_state == IsViewable && pidOf(d, w) == pid && (long)a.width * a.height > *bestArea) {
        *best = w;
        *bestArea = (long)a.width * a.height;
    }
    Window root, parent, *kids = NULL;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return;
    for (unsigned i = 0; i < n; ++i) findWindow(d, kids[i], pid, best, bestArea);
    if (kids) XFree(kids);
}

static Window windowOf(Display* d, long pid, double timeoutMs) {
    const double end = nowMs() + timeoutMs;
    do {
        Window best = 0;
        long area = 0;
        findWindow(d, DefaultRootWindow(d), pid, &best, &area);
        if (best) return best;
        usleep(5000);
    } while (nowMs() < end);
    return 0;
}

/* The display, with the window of pid (waited for) reporting its damage; NULL if either fails. */
static Display* openDamaged(long pid, Window* w, int* evBase) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return NULL;
    XSetErrorHandler(ignoreErrors);
    int errBase;
    if (!XDamageQueryExtension(d, evBase, &errBase) || !(*w = windowOf(d, pid, 5000))) {
        XCloseDisplay(d);
        return NULL;
    }
    XDamageCreate(d, *w, XDamageReportRawRectangles);
    return d;
}

static long pixelAt(Display* d, Window w, int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return -1;
    const long p = (long)(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
}

static void pressKeysym(Display* d, KeySym sym) {
    KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    int shift = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
    KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shiftCode, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift) XTestFakeKeyEvent(d, shiftCode, False, 0);
    XFlush(d);
}

static KeySym keysymOfChar(unsigned char c) {
    if (c == ' ') return XK_space;
    if (c == '\n') return XK_Return;
    return (KeySym)c; /* Latin-1 keysyms are the character codes */
}

/* Processor time of all the process's threads, in ms. The scheduler's own count
   (/proc/<pid>/task/<tid>/schedstat, nanoseconds) where the kernel keeps it; the 10 ms
   ticks of /proc/<pid>/stat otherwise, too coarse for a hundred keys of a fast program. */
static double cpuMs(long pid) {
    char path[320], buf[1024];
    snprintf(path, sizeof path, "/proc/%ld/task", pid);
    DIR* tasks = opendir(path);
    if (tasks) {
        double ns = 0;
        int seen = 0;
        struct dirent* e;
        while ((e = readdir(tasks)) != NULL) {
            if (e->d_name[0] == '.') continue;
            snprintf(path, sizeof path, "/proc/%ld/task/%s/schedstat", pid, e->d_name);
            FILE* f = fopen(path, "r");
            if (!f) continue;
            unsigned long long run = 0;
            if (fscanf(f, "%llu", &run) == 1) ns += (double)run, ++seen;
            fclose(f);
        }
        closedir(tasks);
        if (seen > 0) return ns / 1e6;
    }
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');
    if (!p) return -1;
    unsigned long ut = 0, st = 0;
    /* fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt
       cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) != 2)
        return -1;
    return (ut + st) * 1000.0 / sysconf(_SC_CLK_TCK);
}

static int cmpDouble(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int launch(int argc, char** argv) {
    int px = -1, py = -1, keyAtMap = 0, i = 0;
    long colour = 0;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (!strcmp(argv[i], "--until-pixel") && i + 3 < argc) {
            px = atoi(argv[++i]);
            py = atoi(argv[++i]);
            colour = strtol(argv[++i], NULL, 16);
        } else if (!strcmp(argv[i], "--key-at-map")) {
            keyAtMap = 1;
        }
    }
    if (i + 1 >= argc) return 2;
    char** cmd = argv + i + 1;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(ignoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        execvp(cmd[0], cmd);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0 && waitEvent(d, t0 + 30000)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && !e.xmap.override_redirect) mapped = nowMs() - t0;
    }
    printf("pid=%d map_ms=%.1f", (int)pid, mapped);
    if (px >= 0) {
        const Window w = windowOf(d, pid, 10000);
        if (keyAtMap) {
            usleep(20000); /* the window manager gives the focus */
            pressKeysym(d, XK_Escape);
        }
        double usable = -1;
        while (w && nowMs() - t0 < 30000) {
            if (pixelAt(d, w, px, py) == colour) {
                usable = nowMs() - t0;
                break;
            }
            usleep(2000);
        }
        printf(" usable_ms=%.1f", usable);
    }
    printf("\n");
    fflush(stdout);
    XCloseDisplay(d);
    return mapped < 0;
}

static int type(int argc, char** argv) {
    if (argc < 3) return 2;
    const long pid = atol(argv[0]);
    const double rate = atof(argv[1]);
    const char* text = argv[2];
    int rx = 0, ry = 0, rw = 1 << 20, rh = 1 << 20;
    if (argc >= 7) rx = atoi(argv[3]), ry = atoi(argv[4]), rw = atoi(argv[5]), rh = atoi(argv[6]);
    int evBase;
    Window w;
    Display* d = openDamaged(pid, &w, &evBase);
    if (!d) return 1;
    XSync(d, False);
    const int n = (int)strlen(text);
    double* sent = calloc((size_t)n + 1, sizeof(double));
    double* first = calloc((size_t)n + 1, sizeof(double));
    for (int k = 0; k < n; ++k) first[k] = -1;
    double lastDamage = -1;
    const double cpu0 = cpuMs(pid);
    const double start = nowMs() + 50;
    int next = 0;
    for (;;) {
        const double due = next < n ? start + next * 1000.0 / rate : lastDamage + 600;
        const double deadline = next < n ? due : (lastDamage > sent[n - 1] ? lastDamage : sent[n - 1]) + 600;
        if (next >= n && nowMs() > sent[n - 1] + 5000) break;
        if (waitEvent(d, deadline)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != evBase + XDamageNotify) continue;
            const XDamageNotifyEvent* de = (const XDamageNotifyEvent*)&e;
            const XRectangle a = de->area;
            if (a.x + a.width <= rx || a.x >= rx + rw || a.y + a.height <= ry || a.y >= ry + rh) continue;
            const double t = nowMs();
            if (next > 0 && first[next - 1] < 0) first[next - 1] = t - sent[next - 1];
            lastDamage = t;
            continue;
        }
        if (next < n) {
            sent[next] = nowMs();
            pressKeysym(d, keysymOfChar((unsigned char)text[next]));
            ++next;
        } else {
            break;  /* quiet for 600 ms after the last key */
        }
    }
    const double cpu1 = cpuMs(pid);
    double* lat = calloc((size_t)n, sizeof(double));
    int m = 0, missed = 0;
    for (int k = 0; k < n; ++k) {
        if (first[k] >= 0) lat[m++] = first[k];
        else ++missed;
    }
    qsort(lat, (size_t)m, sizeof(double), cmpDouble);
    const double median = m ? lat[m / 2] : -1, worst = m ? lat[m - 1] : -1;
    const double last = lastDamage > sent[n - 1] ? lastDamage - sent[n - 1] : -1;
    printf("keys=%d rate=%.0f median_ms=%.2f max_ms=%.2f unanswered=%d last_ms=%.1f cpu_per_100_ms=%.1f\n",
           n, rate, median, worst, missed, last, (cpu1 - cpu0) * 100.0 / n);
    fflush(stdout);
    XCloseDisplay(d);
    return 0;
}

static int ping(int argc, char** argv) {
    if (argc < 1) return 2;
    const long pid = atol(argv[0]);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(ignoreErrors);
    const Window w = windowOf(d, pid, 5000);
    if (!w) return 1;
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(d, "_NET_WM_PING", False);
    /* The answer goes to the root window, where the window manager listens; listen too. */
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)pingAtom;
    e.xclient.data.l[1] = 4242;
    e.xclient.data.l[2] = (long)w;
    const double t0 = nowMs();
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    double answered = -1;
    while (answered < 0 && waitEvent(d, t0 + 10000)) {
        XNextEvent(d, &e);
        if (e.type == ClientMessage && e.xclient.message_type == protocols &&
            (Atom)e.xclient.data.l[0] == pingAtom && e.xclient.data.l[1] == 4242)
            answered = nowMs() - t0;
    }
    printf("ping_ms=%.1f\n", answered);
    XCloseDisplay(d);
    return answered < 0;
}

static int closeWindow(int argc, char** argv) {
    if (argc < 1) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(ignoreErrors);
    const Window w = windowOf(d, atol(argv[0]), 5000);
    if (!w) return 1;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}

/* Damage of w until it has been quiet for quietMs (or 5 s): the time of the last one, or -1. */
static double lastDamageAfter(Display* d, int evBase, double since, double quietMs) {
    double last = -1, deadline = since + quietMs;
    const double end = since + 5000;
    while (nowMs() < end) {
        if (!waitEvent(d, deadline)) break;
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != evBase + XDamageNotify) continue;
        last = nowMs();
        deadline = last + quietMs;
    }
    return last;
}

static void drain(Display* d) {
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

/* uncover and resize: the cost of drawing the whole window again. */
static int redraw(int argc, char** argv, int resize) {
    if (argc < 1) return 2;
    const long pid = atol(argv[0]);
    const int times = argc >= 2 ? atoi(argv[1]) : (resize ? 6 : 10);
    int evBase;
    Window w;
    Display* d = openDamaged(pid, &w, &evBase);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    Window top = w;  /* the frame the window manager put around it, for the maximised state */
    for (;;) {
        Window r, parent, *kids = NULL;
        unsigned n = 0;
        if (!XQueryTree(d, top, &r, &parent, &kids, &n)) break;
        if (kids) XFree(kids);
        if (parent == root || !parent) break;
        top = parent;
    }
    double* wall = calloc((size_t)times, sizeof(double));
    double* cpu = calloc((size_t)times, sizeof(double));
    int m = 0;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom maxH = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom maxV = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    for (int k = 0; k < times; ++k) {
        Window cover = 0;
        if (!resize) {
            XSetWindowAttributes a;
            a.override_redirect = True;
            a.background_pixel = BlackPixel(d, screen);
            cover = XCreateWindow(d, root, 0, 0, (unsigned)DisplayWidth(d, screen), (unsigned)DisplayHeight(d, screen),
                                  0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
            XMapRaised(d, cover);
        }
        drain(d);
        usleep(300000);
        drain(d);
        const double c0 = cpuMs(pid), t0 = nowMs();
        if (resize) {
            XEvent e;
            memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = state;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2; /* toggle */
            e.xclient.data.l[1] = (long)maxH;
            e.xclient.data.l[2] = (long)maxV;
            e.xclient.data.l[3] = 1;
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            XDestroyWindow(d, cover);
        }
        XFlush(d);
        const double last = lastDamageAfter(d, evBase, t0, 300);
        const double c1 = cpuMs(pid);
        if (last > 0) wall[m] = last - t0, cpu[m] = c1 - c0, ++m;
    }
    qsort(wall, (size_t)m, sizeof(double), cmpDouble);
    qsort(cpu, (size_t)m, sizeof(double), cmpDouble);
    printf("times=%d answered=%d wall_ms=%.2f cpu_ms=%.2f\n", times, m, m ? wall[m / 2] : -1, m ? cpu[m / 2] : -1);
    fflush(stdout);
    XCloseDisplay(d);
    return m == 0;
}

int main(int argc, char** argv) {
    signal(SIGCHLD, SIG_IGN); /* launched programs are reaped by the system */
    if (argc >= 2 && !strcmp(argv[1], "launch")) return launch(argc - 2, argv + 2);
    if (argc >= 2 && !strcmp(argv[1], "type")) return type(argc - 2, argv + 2);
    if (argc >= 2 && !strcmp(argv[1], "ping")) return ping(argc - 2, argv + 2);
    if (argc >= 2 && !strcmp(argv[1], "close")) return closeWindow(argc - 2, argv + 2);
    if (argc >= 2 && !strcmp(argv[1], "uncover")) return redraw(argc - 2, argv + 2, 0);
    if (argc >= 2 && !strcmp(argv[1], "resize")) return redraw(argc - 2, argv + 2, 1);
    fprintf(stderr, "usage: xprobe launch|type|ping|close|uncover|resize ...\n");
    return 2;
}
