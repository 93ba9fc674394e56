// menu_test.cpp - the menu model: loading by class name, states by command number.
#include <gtest/gtest.h>

#include "platform/user/user_private.h"
#include "support/headless.h"

namespace {

// Checks the menu that a window gets through its class, both as an item tree and through the Win32
// state calls. openWithMenu has to run first: it registers the class, creates the window and
// returns the menu handle. The tests then walk the tree with UserMenu or address items by command
// number, whatever popup they sit in.
class Menus : public HeadlessTest {
protected:
    HMENU openWithMenu() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Kelvaran";
        wc.lpszMenuName = "KELVARAN";  // found without regard to case
        RegisterClass(&wc);
        window = CreateWindow("Kelvaran", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 1, nullptr);
        return GetMenu(window);
    }
};

TEST_F(Menus, TheBarHasEveryCommandWithItsStartingState) {
    const HMENU m = openWithMenu();
    ASSERT_NE(m, 0u);
    const std::vector<MenuItem>& bar = *UserMenu(m);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0].text, "&Perform");
    EXPECT_EQ(bar[1].text, "&Lessons");
    EXPECT_EQ(bar[2].text, "&Options");
    EXPECT_EQ(bar[3].text, "&Help");
    EXPECT_TRUE(bar[3].help);
    // Indices count from zero: this is the fourth entry of Lessons, itself a popup, and the next
    // line takes the third command inside it.
    EXPECT_EQ(bar[1].items[3].text, "&All Rows with Home Row");
    EXPECT_EQ(bar[1].items[3].items[2].id, 116u);
    for (UINT id = 101; id <= 125; ++id) {
        SCOPED_TRACE(id);
        const UINT state = GetMenuState(m, id, MF_BYCOMMAND);
        // GetMenuState answers -1 for a number it cannot find, which as a UINT has every bit set
        // and would otherwise pass for a grayed, checked item.
        ASSERT_NE(state, UINT(-1)) << "every command has an item";
        const bool grayed = id == 104 || id == 120 || id == 118 || id == 123;
        EXPECT_EQ((state & MF_GRAYED) != 0, grayed);
        EXPECT_EQ(state & MF_CHECKED, 0u);
    }
}

TEST_F(Menus, EnableAndCheckReportThePreviousStateAndIgnoreUnknownItems) {
    const HMENU m = openWithMenu();
    // Each call returns the state before the change, so the order matters: 123 starts grayed, and
    // the second call sees the enabled state the first one left.
    EXPECT_EQ(EnableMenuItem(m, 123, MF_ENABLED), BOOL(MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(m, 123, MF_GRAYED | MF_DISABLED), BOOL(MF_ENABLED));
    EXPECT_EQ(GetMenuState(m, 123, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(CheckMenuItem(m, 119, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(m, 119, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(m, 999, MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(0, 101, MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(m, 0, MF_CHECKED), DWORD(-1)) << "popups are not items";
}

}  // namespace
