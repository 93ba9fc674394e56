// qt_host_test.cpp - the real host without a display: window, size, keys, close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

#include "platform/qt/qt_private.h"
#include "platform/win.h"
#include "support/qt_fixture.h"

namespace {

// Runs one window on the Qt host and checks which Win32 messages its Qt events turn into. The
// window procedure, recorder, logs messages other than WM_PAINT in seen before the default
// handling, drain empties the message queue through it, and only picks out the kinds a check is
// about. The test is one long run on the same window: the key, mouse and close stages clear the
// log, cause Qt events, drain and then compare, so a skipped drain would leave posted messages out
// of the comparison.
struct Seen {
    UINT msg;
    WPARAM w;
    LPARAM l;
};
std::vector<Seen> seen;

LRESULT recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) seen.push_back(Seen{m, w, l});
    return DefWindowProc(h, m, w, l);
}

void drain() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Keeps the order of arrival whatever the order of kinds, so the result can be checked as a
// sequence.
std::vector<Seen> only(std::initializer_list<UINT> kinds) {
    std::vector<Seen> out;
    for (const Seen& s : seen)
        for (UINT k : kinds)
            if (s.msg == k) out.push_back(s);
    return out;
}

TEST(QtHostWindow, ScreenSizedWindowSizesKeysAndClose) {
    ResetForQtTest();
    seen.clear();
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = recorder;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "QtTest";
    ASSERT_TRUE(RegisterClass(&wc));
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(sw, 0);
    const HWND h = CreateWindow("QtTest", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, sw, sh, 0, 0, 1, nullptr);
    ASSERT_NE(h, 0u);
    ShowWindow(h, SW_SHOWNORMAL);
    drain();

    QWidget* window = QtHostWindow();
    QWidget* canvas = QtHostCanvas();
    ASSERT_TRUE(window && canvas);
    // The size given to CreateWindow is the outer one, frame included, while WM_SIZE and
    // GetClientRect below report the canvas inside it.
    EXPECT_EQ(window->frameGeometry().width(), sw);
    EXPECT_EQ(window->frameGeometry().height(), sh);
    const auto sizes = only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    // The window may be resized more than once while it is being shown, so only the last WM_SIZE
    // has to agree. Its lParam packs the width in the low word and the height in the high word.
    EXPECT_EQ(LOWORD(DWORD(sizes.back().l)), canvas->width());
    EXPECT_EQ(HIWORD(DWORD(sizes.back().l)), canvas->height());
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, canvas->width());
    EXPECT_EQ(rc.bottom, canvas->height());

    // Keys: the virtual key first, then the character; Shift has no character.
    seen.clear();
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
    } keys[] = {{Qt::Key_A, Qt::NoModifier, "a"},
                {Qt::Key_Shift, Qt::ShiftModifier, ""},
                {Qt::Key_A, Qt::ShiftModifier, "A"},
                {Qt::Key_Backspace, Qt::NoModifier, "\b"},
                {Qt::Key_Semicolon, Qt::NoModifier, ";"},
                {Qt::Key_Left, Qt::NoModifier, ""}};
    for (const Key& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
        QCoreApplication::sendEvent(canvas, &press);
    }
    drain();
    const auto keyMsgs = only({WM_KEYDOWN, WM_CHAR});
    // Six presses make ten messages: Shift and Left give only a key message, the other four a key
    // message and a character. The letter key is 'A' with or without Shift; only the character
    // changes case.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'},
        {WM_CHAR, 'A'},    {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYDOWN, 186},
        {WM_CHAR, ';'},    {WM_KEYDOWN, VK_LEFT}};
    // The sizes have to agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(keyMsgs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyMsgs[i].msg, expected[i].first);
        EXPECT_EQ(keyMsgs[i].w, expected[i].second);
    }

    // The mouse in client coordinates.
    seen.clear();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(30, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &click);
    drain();
    const auto clicks = only({WM_LBUTTONDOWN});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(LOWORD(DWORD(clicks[0].l)), 30);
    EXPECT_EQ(HIWORD(DWORD(clicks[0].l)), 40);

    // Closing the window: WM_CLOSE, whose default handling destroys it.
    seen.clear();
    window->close();
    drain();
    const auto closing = only({WM_CLOSE, WM_DESTROY});
    // Exactly one of each, in this order: recorder logs WM_CLOSE and hands it to DefWindowProc,
    // and WM_DESTROY follows from that. A procedure that kept WM_CLOSE to itself would leave the
    // window open.
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[0].msg, UINT(WM_CLOSE));
    EXPECT_EQ(closing[1].msg, UINT(WM_DESTROY));
    EXPECT_FALSE(window->isVisible());
}

// Keys by their place: a key event carries its keycode, and the character is the one the
// keyboard shown gives there, whatever text the desktop's layout made of it (Nepali, German).
// Without a keycode (an event a program made up) the text is taken, as before.
TEST(QtHostWindow, KeysAreReadByTheirPlaceNotByTheDesktopsLayout) {
    ResetForQtTest();
    seen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = recorder;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "QtPlaces";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND h = CreateWindow("QtPlaces", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 1, nullptr);
    ASSERT_NE(h, 0u);
    ShowWindow(h, SW_SHOWNORMAL);
    drain();
    QWidget* canvas = QtHostCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(canvas->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(canvas->inputMethodQuery(Qt::ImEnabled).toBool()) << "an input method would see the keys";

    // Keys the US layout gives as their places do say nothing of the layout (offscreen has no
    // window system to name it); the first that gives another character tells it differs.
    auto send = [&](int key, Qt::KeyboardModifiers mods, quint32 keycode, quint32 native, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, mods, keycode, 0, native, text);
        QCoreApplication::sendEvent(canvas, &press);
        drain();
    };
    send(Qt::Key_A, Qt::NoModifier, 38, 0, "a");
    send(Qt::Key_A, Qt::NoModifier, 38, 0x2, "A");
    send(Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, "!");
    send(Qt::Key_A, Qt::ControlModifier, 38, 0, QString::fromUtf8("\u0915"));  // a command, not a place
    EXPECT_EQ(TheQtHost().layoutDiffers(), -1);
    send(0x092C, Qt::NoModifier, 38, 0, QString::fromUtf8("\u092C"));
    EXPECT_EQ(TheQtHost().layoutDiffers(), 1);

    const quint32 lock = 0x2;  // Caps Lock in the X state
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 keycode, native;
        QString text;
        int chr;  // -1: no WM_CHAR
    } keys[] = {
        {0x092C, Qt::NoModifier, 38, 0, QString::fromUtf8("\u092C"), 'a'},         // np: the a key gives ba
        {0x0906, Qt::ShiftModifier, 38, 0, QString::fromUtf8("\u0906"), 'A'},
        {Qt::Key_Odiaeresis, Qt::NoModifier, 47, 0, QString::fromUtf8("\u00F6"), ';'},  // de: the ; key
        {Qt::Key_Z, Qt::NoModifier, 29, 0, "z", 'y'},                                  // de: QWERTZ
        {Qt::Key_Y, Qt::ShiftModifier, 52, 0, "Y", 'Z'},
        {Qt::Key_Dead_Circumflex, Qt::NoModifier, 49, 0, "", '`'},                     // de: a dead key
        {Qt::Key_Dead_Acute, Qt::ShiftModifier, 21, 0, "", '+'},
        {Qt::Key_A, Qt::NoModifier, 38, lock, "A", 'A'},                               // Caps Lock
        {Qt::Key_A, Qt::ShiftModifier, 38, lock, "a", 'a'},
        {Qt::Key_1, Qt::NoModifier, 10, lock, "1", '1'},
        {Qt::Key_7, Qt::KeypadModifier, 79, 0, "7", '7'},                              // Num Lock on
        {Qt::Key_Home, Qt::KeypadModifier, 79, 0, "", -1},                             // and off
        {Qt::Key_Comma, Qt::KeypadModifier, 91, 0, ",", '.'},                          // de's keypad comma
        {Qt::Key_Space, Qt::NoModifier, 65, 0, " ", ' '},
        {Qt::Key_Return, Qt::NoModifier, 36, 0, "\r", 13},
        {Qt::Key_F1, Qt::NoModifier, 67, 0, "", -1},
        {Qt::Key_Q, Qt::NoModifier, 8, 0, "q", 'q'},  // a spare keycode a tool lent the letter
        {Qt::Key_Menu, Qt::NoModifier, 135, 0, "", -1},
        {Qt::Key_A, Qt::ControlModifier, 38, 0, QString(QChar(1)), 1},                 // a command: as before
        {Qt::Key_Adiaeresis, Qt::NoModifier, 0, 0, QString::fromUtf8("\u00E4"), 0xE4},  // no keycode
        {Qt::Key_A, Qt::NoModifier, 0, 0, "a", 'a'},
        {0x0915, Qt::NoModifier, 0, 0, QString::fromUtf8("\u0915"), -1},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.keycode);
        seen.clear();
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.keycode, 0, k.native, k.text);
        QCoreApplication::sendEvent(canvas, &press);
        drain();
        const auto chars = only({WM_CHAR});
        if (k.chr < 0) {
            EXPECT_TRUE(chars.empty());
        } else {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ(chars[0].w, WPARAM(k.chr));
        }
    }
    DestroyWindow(h);
    drain();
}

}  // namespace
