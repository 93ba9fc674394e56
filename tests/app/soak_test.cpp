// soak_test.cpp - thousands of random messages through the window procedure; after each,
// the mode and toolbar invariants hold and no drawing object is left alive.
#include <gtest/gtest.h>

#include <random>

#include "app/app.h"
#include "core/globals.h"
#include "app/tutor_fixture.h"
#include "platform/host.h"

namespace {

// Sends 4000 pseudo-random steps through the window procedure and checks the shared mode flags,
// the toolbar and the live drawing objects after each one. A step picks one of seven kinds of
// input, sends it, drops unused dialog answers, handles the queue and then calls checkInvariants.
// The ASSERT macros there return from that method alone, so the test looks at HasFatalFailure
// itself to stop at the first bad step. The constant seed makes the random choices repeat from run
// to run.
class Soak : public TutorTest {
protected:
    void checkInvariants(const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(gameon == 1 && freetype == 1) << "exactly one mode";
        if (gameon == 1) {
            ASSERT_EQ(freetype + editoron + justdoit, 0) << "game mode";
        } else if (freetype == 0) {
            ASSERT_EQ(editoron, 0) << "lesson mode";
            ASSERT_EQ(startgame, 0);
        } else {
            ASSERT_EQ(startgame, 0) << "free-hand mode";
            ASSERT_FALSE(editoron == 1 && justdoit == 1);
        }
        ASSERT_EQ(mstat[10] + mstat[11], 1) << "one script flag down";
        ASSERT_EQ(eachzero[3], 0);
        // First and last button of toolbar groups 1 to 5; entry 0 is a filler so that g indexes
        // directly. With button 13 down, group 4 must have one button down and eachzero[4] at 0;
        // with none down the flag must be nonzero.
        const int groups[6][2] = {{0, 0}, {1, 6}, {7, 9}, {10, 11}, {12, 14}, {15, 16}};
        for (int g = 1; g <= 5; ++g) {
            int down = 0;
            for (int b = groups[g][0]; b <= groups[g][1]; ++b) down += mstat[b];
            ASSERT_EQ(down, eachzero[g] ? 0 : 1) << "group " << g;
        }
        ASSERT_EQ(paryo, 0);
        ASSERT_EQ(leakedObjects(), 0);
        ASSERT_EQ(GdiLiveDCs(), 0);
        ASSERT_TRUE(lanmode == 'n' || lanmode == 'e');
        ASSERT_GE(di, -1);
        ASSERT_LT(di, 26);
    }
};

TEST_F(Soak, RandomMessagesKeepTheInvariants) {
    std::mt19937 rng(20261222);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* names[] = {"key", "click on a button", "click anywhere", "command", "resize", "paint", "mouse move"};
    for (int step = 0; step < 4000; ++step) {
        const int what = pick(7);
        switch (what) {
        case 0: {
            // One key in five is a control code, 0 to 31; the others run from 32 to 126.
            const char c = char(pick(5) == 0 ? pick(32) : 32 + pick(95));
            SendMessage(window, WM_KEYDOWN, pick(4) == 0 ? VK_SHIFT : WPARAM(uint8_t(c)), 1);
            SendMessage(window, WM_CHAR, WPARAM(uint8_t(c)), 1);
            break;
        }
        case 1: {
            const int b = 1 + pick(16);
            click(mxcor[b] + pick(20), mycor[b] + pick(15));
            break;
        }
        case 2: click(pick(xsiz + 1), pick(ysiz + 1)); break;
        case 3: {
            // Only what the menu lets the user choose now; Quit ends the run, so not that.
            UINT id;
            do id = UINT(101 + pick(25));
            while (id == 102 || grayed(id));
            if (id == 124 || (id >= 105 && id <= 116 && showinfo == 0)) {
                // The answers have to be queued before the command goes out, because the dialog
                // takes them while the command is being handled.
                if (pick(2)) answerUserDialogWithOk(pick(5));
                else answerUserDialogWithCancel();
            }
            if (id == 125) host->dialogScript.push_back(DialogStep::click(1));
            if (id == 103) host->fontAnswers = {pick(2) ? "DejaVu Sans" : ""};
            command(id);
            break;
        }
        case 4: PlatformResize(200 + pick(600), pick(500)); break;
        case 5: InvalidateRect(window, nullptr, TRUE); break;
        case 6: hover(pick(xsiz + 1), pick(ysiz + 1)); break;
        }
        // An answer no dialog took would otherwise be used by a dialog of a later step.
        host->dialogScript.clear();
        drain();
        checkInvariants(names[what]);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "at step " << step;
            return;
        }
    }
}

}  // namespace
