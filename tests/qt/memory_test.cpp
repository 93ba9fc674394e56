// memory_test.cpp - the window's pixel memory follows its size down as well as up: after a
// round of very large sizes, a small window holds about what it held before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include "platform/qt/qt_private.h"
#include "platform/win.h"
#include "support/qt_fixture.h"

namespace {

double ResidentMiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    // atof skips the blanks after the label and stops at the unit, so a line with 51200 kB gives
    // 51200 and the function returns 50.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atof(line + 6);
    std::fclose(f);
    return kib / 1024;
}

LRESULT painter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {  // the whole window, as the tutor paints it
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(h, &ps);
        const HBRUSH b = CreateSolidBrush(RGB(192, 192, 192));
        const HGDIOBJ old = SelectObject(dc, b);
        // Larger than any size the test asks for, since its widths stay below 4000 and its heights
        // below 3000. The fill touches the window's pixels, so their memory becomes resident and
        // shows in the count.
        Rectangle(dc, 0, 0, 5000, 4000);
        // The brush has to leave the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
}

TEST(WindowMemory, ShrinkingTheWindowGivesItsPixelsBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on purpose";
#endif
    ResetForQtTest();
    WNDCLASS wc{};
    wc.lpfnWndProc = painter;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "MemoryTest";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND h = CreateWindow("MemoryTest", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 1, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    QWidget* window = QtHostWindow();
    ASSERT_TRUE(window);
    window->resize(1280, 800);
    settle();
    // Taken at 1280x800, the size the test returns to, so the two readings compare like with like.
    const double before = ResidentMiB();
    double most = before;
    for (int round = 0; round < 3; ++round)
        for (int i = 1; i <= 25; ++i) {
            // The remainders scatter the sizes instead of growing them steadily: i = 3 gives 3191
            // x 2093 and i = 4 gives 388 x 2724.
            window->resize(200 + (i * 997) % 3800, 200 + (i * 631) % 2800);
            settle();
            most = std::max(most, ResidentMiB());
        }
    window->resize(1280, 800);
    settle();
    const double after = ResidentMiB();
    std::printf("resident: %.1f MiB at 1280x800, %.1f at most, %.1f back at 1280x800\n", before, most, after);
    // Without this check the test would pass when the large sizes had never been backed by memory
    // at all.
    ASSERT_GT(most - before, 40) << "the large sizes did not take their memory";
    EXPECT_LT(after - before, 8) << "the memory of the largest window is kept";
    DestroyWindow(h);
}

}  // namespace
