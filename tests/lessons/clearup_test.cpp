// clearup_test.cpp - Clearup: the lit key and the Shift keys go back to normal, and only the
// band asked for is invalidated.
#include "core/globals.h"
#include "lessons/lesson_fixture.h"
#include "lessons/lessons.h"
#include "platform/user/user_private.h"

namespace {

class ClearupTest : public LessonTest {
protected:
    RECT pending() {
        const Window* w = UserWindow(window);
        return w ? w->update : RECT{};
    }
};

TEST_F(ClearupTest, PutsTheLitCapitalAndBothShiftKeysBack) {
    writeFile("test.lsn", "Asdf");
    startExercise();
    ASSERT_TRUE(keyLit('A'));
    ASSERT_EQ(leftShiftFace(), PaletteColor(2));
    ValidateRect(window, nullptr);

    Clearup(window, 0, TROW, xsiz, RNO - 10);
    snapshot("clearup-after-capital");
    EXPECT_EQ(keyFace('A'), PaletteColor(7));
    EXPECT_EQ(leftShiftFace(), PaletteColor(15));
    EXPECT_EQ(rightShiftFace(), PaletteColor(15));
    EXPECT_EQ(litKeys(), 0);

    // The band from the text line down to above the keyboard; the toolbar is left alone.
    EXPECT_EQ(lt.left, 0);
    EXPECT_EQ(lt.top, TROW);
    EXPECT_EQ(lt.right, xsiz);
    EXPECT_EQ(lt.bottom, RNO - 10);
    const RECT r = pending();
    EXPECT_EQ(r.top, TROW);
    EXPECT_EQ(r.bottom, RNO - 10);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, xsiz);
    EXPECT_TRUE(UserWindow(window)->erase);
    EXPECT_EQ(rechar, 'A') << "the expected character itself is kept";
}

TEST_F(ClearupTest, BeforeAnyLessonTheSpaceBarFlashesOnce) {
    ASSERT_EQ(rechar, ' ');
    const int waits = host->waits;
    Clearup(window, 0, 0, xsiz, RNO - 10);
    EXPECT_EQ(holds(), 1) << "one press, held on screen";
    EXPECT_EQ(host->waits, waits) << "without waiting";
    EXPECT_EQ(keyFace(' '), PaletteColor(7));
    EXPECT_EQ(pending().top, 0);
}

}  // namespace
