// headless.cpp - see headless.h.
#include "support/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/globals.h"
#include "platform/gdi/gdi_private.h"
#include "platform/user/user_private.h"
#include "draw/messenger.h"
#include "resources/resources.h"
#include "practice/course.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "users/users.h"

// Gives each test a clean headless setting: SetUp clears shared state, installs a new HeadlessHost
// and moves the process into a scratch folder, and TearDown takes these down again. In between,
// openWindow stores the window that windowPixel, screenPixel and holds read, so it has to come
// first. MemoryCanvas is a separate off-screen surface whose live count leakedObjects subtracts
// from the GDI total. COLORREF(-1) marks a place or index with no colour.
COLORREF PaletteColor(int index) {
    static const COLORREF palette[17] = {
        RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(255, 0, 255),   RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(128, 128, 0),   RGB(255, 255, 255), RGB(128, 64, 0),
        RGB(0, 255, 255),   RGB(0, 0, 128),     RGB(115, 128, 85),  RGB(128, 128, 64),
        RGB(255, 255, 128)};
    // Slot 0 only pads the table so that indexes start at 1. Index 0 or 17 gives COLORREF(-1),
    // which no RGB value can equal because RGB leaves the top byte zero.
    return index >= 1 && index <= 16 ? palette[index] : COLORREF(-1);
}

std::string ColorName(COLORREF c) {
    if (c == COLORREF(-1)) return "outside";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

int MemoryCanvas::alive = 0;

MemoryCanvas::MemoryCanvas(int width, int height) : w(width), h(height) {
    ++alive;
    hdc = CreateCompatibleDC(0);
    bitmap = CreateCompatibleBitmap(hdc, width, height);
    old = SelectObject(hdc, bitmap);
    fill(RGB(255, 255, 255));
}

MemoryCanvas::~MemoryCanvas() {
    // The first bitmap goes back before anything is deleted, since GDI does not allow a bitmap to
    // be deleted while it is selected into a DC.
    SelectObject(hdc, old);
    DeleteDC(hdc);
    DeleteObject(bitmap);
    --alive;
}

void MemoryCanvas::fill(COLORREF c) {
    DC* d = GdiDC(hdc);
    if (d) GdiFill(*d, 0, 0, w, h, PixelOf(c));
}

bool MemoryCanvas::savePng(const std::string& path) const {
    DC* d = GdiDC(hdc);
    return d && d->target && d->target->image().save(QString::fromStdString(path));
}

void HeadlessTest::SetUp() {
    ResetGlobals();
    PlatformReset();
    RegisterResources();
    MouseMessengerForget();    // the help line's memory of the last hover
    UsersForgetDialogMemory();  // and the user dialog's of a Reset or Rename
    CourseReset();              // and the course's of the lesson running, its finger colours
    HistoryClose();             // the history of the last test's folder
    HistorySetFault(nullptr);
    ProgressForget();           // and the lesson it counted
    host = std::make_unique<HeadlessHost>();
    PlatformSetHost(host.get());
    KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons");
    KernelSetUserFolder("");  // the user's files go to the test's working directory
    KernelSetUserFolderUsable(true);
    KernelSetFaultHook(nullptr);
    char cwd[4096];
    // The old folder is noted before chdir, because TearDown needs it to get back.
    if (getcwd(cwd, sizeof cwd)) oldDir = cwd;
    char tmpl[] = "/tmp/kelvaran-test-XXXXXX";
    if (mkdtemp(tmpl)) {
        workDir = tmpl;
        if (chdir(workDir.c_str()) != 0) workDir.clear();
    }
}

void HeadlessTest::TearDown() {
    KernelSetFaultHook(nullptr);
    HistoryClose();
    HistorySetFault(nullptr);
    // The platform layer is reset while the host still exists, and its pointer is cleared before
    // host.reset() destroys the object it points to.
    PlatformReset();
    PlatformSetHost(nullptr);
    host.reset();
    if (!oldDir.empty() && chdir(oldDir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldDir;
    if (!workDir.empty()) {
        // With an error_code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(workDir, ec);
    }
}

HWND HeadlessTest::openWindow(WindowProcFn proc, int sw, int sh) {
    host->screenW = sw;
    host->screenH = sh;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "KelvaranTest";
    RegisterClass(&wc);
    window = CreateWindow("KelvaranTest", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, sw, sh, 0, 0, 1, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

COLORREF HeadlessTest::windowPixel(int x, int y) const {
    Window* w = UserWindow(window);
    if (!w || x < 0 || y < 0 || x >= w->framebuffer.width || y >= w->framebuffer.height)
        return COLORREF(-1);
    // Pixels are stored row by row: in a framebuffer 640 wide, (3, 2) is entry 2 * 640 + 3 = 1283.
    return ColorOfPixel(w->framebuffer.px[size_t(y) * w->framebuffer.width + x]);
}

COLORREF HeadlessTest::screenPixel(int x, int y) const {
    Window* w = UserWindow(window);
    if (!w) return COLORREF(-1);
    // Searched from the last hold back, so where two overlap the later one in the list wins.
    for (auto it = w->holds.rbegin(); it != w->holds.rend(); ++it) {
        const RECT& r = it->drc;
        // Right and bottom are exclusive, and px starts at the hold's own corner: with left 10,
        // right 50 and top 20, point (12, 21) is entry 1 * 40 + 2 = 42.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return ColorOfPixel(it->px[size_t(y - r.top) * size_t(r.right - r.left) + size_t(x - r.left)]);
    }
    return windowPixel(x, y);
}

int HeadlessTest::holds() const {
    Window* w = UserWindow(window);
    return w ? int(w->holds.size()) : 0;
}

void HeadlessTest::passTicks(int n) { WaitUntilTick(ClockTicks() + n); }

int HeadlessTest::leakedObjects() const { return GdiLiveObjects() - MemoryCanvas::alive; }

void SetTestPicture(const char* name, const QImage& image) { GdiSetPicture(QString::fromLatin1(name), image); }
