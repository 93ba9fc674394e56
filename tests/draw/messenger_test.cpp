// messenger_test.cpp - the hover help line: which text, and when the panel is repainted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/button.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "draw/messenger.h"
#include "support/headless.h"

namespace {

constexpr int W = 640, H = 480;
const COLORREF kFace = PaletteColor(7);
const COLORREF kSentinel = PaletteColor(3);

class HelpLine : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MouseMessengerForget();
        xsiz = axsiz = W;
        ysiz = aysiz = H;
        canvas = std::make_unique<MemoryCanvas>(W, H);
        // The lesson toolbar (groups 1, 2, 3) and the free-typing group, where the window
        // puts them: the hover test reads the positions they record.
        MouseButtonManager(0, dc(), 3, 3, 64, 64, 1, 2, 7, 8, 1, 0, 0, 0, 1, 6, 1);
        MouseButtonManager(0, dc(), 417, 3, 80, 18, 0, 2, 7, 8, 1, 0, 0, 0, 7, 9, 2);
        MouseButtonManager(0, dc(), 502, 3, 55, 20, 1, 2, 7, 8, 1, 0, 0, 0, 10, 11, 3);
        MouseButtonManager(0, dc(), 3, 3, 80, 20, 1, 2, 7, 8, 1, 0, 0, 0, 12, 14, 4);
        baseline = leakedObjects();
    }
    void TearDown() override {
        EXPECT_EQ(leakedObjects(), baseline) << "a pen, brush or font outlived its routine";
        canvas.reset();
        MouseMessengerForget();
        HeadlessTest::TearDown();
    }

    HDC dc() const { return canvas->dc(); }

    // Marks the face of the help panel, so that a repaint shows.
    static void markFace(HDC hDC) { RangeErase(hDC, 5, H - 18, W - 5, H - 4, 3); }

    // Hovers at (x, y) testing buttons st..en; true when the panel was repainted.
    bool hover(int x, int y, int st = 1, int en = 11) {
        markFace(dc());
        MouseMessenger(dc(), x, y, st, en, 1);
        return repainted();
    }
    bool menu(int command) {
        markFace(dc());
        MouseMessenger(dc(), command, 0, 1, 11, 0);
        return repainted();
    }
    // The right end of the face, where no text reaches.
    bool repainted() const {
        const COLORREF c = canvas->at(W - 10, H - 8);
        EXPECT_TRUE(c == kFace || c == kSentinel) << ColorName(c);
        return c == kFace;
    }

    // The panel now shows text exactly as MessageFrame draws it on a marked face.
    ::testing::AssertionResult shows(const char* text) const {
        MemoryCanvas ref(W, H);
        markFace(ref.dc());
        MessageFrame(ref.dc(), 2, H - 21, W - 2, H - 1, text, 7, 8, 0);
        int diff = 0;
        for (int y = H - 22; y < H; ++y)
            for (int x = 0; x < W; ++x) diff += canvas->at(x, y) != ref.at(x, y);
        if (diff == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << diff << " pixels differ from \"" << text << "\"";
    }

    std::unique_ptr<MemoryCanvas> canvas;
    int baseline = 0;
};

TEST_F(HelpLine, EveryKeyHasItsText) {
    struct Case {
        std::vector<int> keys;
        const char* text;
    } cases[] = {
        {{1}, "Practice Home Row - asdf..."},
        {{2}, "Practice Top Rows - qwer... and ~!@#$..."},
        {{3}, "Practice Bottom Row -  zxcv..."},
        {{4}, "Practice All Rows"},
        {{5}, "Game Time Folks"},
        {{119}, "Game Time Folks: start or stop the duel"},
        {{6, 121}, "Type your text freely & drill it"},
        {{7, 105, 108, 111, 114}, "Beginners Level Lessons"},
        {{8, 106, 109, 112, 115}, "Intermediate Level Lessons"},
        {{9, 107, 110, 113, 116}, "Advanced Level Lessons"},
        {{10, 123}, "In Devanagari Script"},
        {{11, 122}, "In English Script"},
        {{12, 104}, "Type your own text"},
        {{13, 120}, "Drill your typed text"},
        {{14, 16, 118}, "Back to Lesson Mode"},
        {{15}, "New Game"},
        {{101}, "Start From Scratch"},
        {{102}, "Quit the Session"},
        {{103}, "Make Font Selection"},
        {{117}, "Rescue yourself"},
        {{124}, "Enter User Identification"},
        {{126}, "Your keys, speed and accuracy over time"},
        {{-1, 0, 17, 100, 125, 127, -32768, 32767}, "Kelvaran"},
    };
    for (const Case& k : cases) {
        for (int key : k.keys) {
            SCOPED_TRACE(key);
            EXPECT_STREQ(HelpText(key), k.text);
            EXPECT_LT(std::strlen(HelpText(key)), 50u) << "must fit the 50-character buffer";
        }
    }
}

TEST_F(HelpLine, HoverFindsTheButtonUnderTheMouse) {
    struct Case {
        int x, y, st, en;
        const char* text;
    } cases[] = {
        // Each range starts 2 pixels before its button and ends 2 after it; neighbours meet.
        {1, 1, 1, 11, "Practice Home Row - asdf..."},
        {69, 40, 1, 11, "Practice Home Row - asdf..."},
        {70, 40, 1, 11, "Practice Top Rows - qwer... and ~!@#$..."},
        {170, 40, 1, 11, "Practice Bottom Row -  zxcv..."},
        {310, 69, 1, 11, "Game Time Folks"},
        {414, 1, 1, 11, "Type your text freely & drill it"},
        {3, 70, 1, 11, "Kelvaran"},
        {0, 0, 1, 11, "Kelvaran"},
        {450, 23, 1, 11, "Beginners Level Lessons"},
        {450, 24, 1, 11, "Intermediate Level Lessons"},
        {450, 60, 1, 11, "Advanced Level Lessons"},
        {450, 72, 1, 11, "Kelvaran"},
        {499, 10, 1, 11, "Beginners Level Lessons"},
        {500, 10, 1, 11, "In Devanagari Script"},
        {560, 10, 1, 11, "In English Script"},
        {620, 10, 1, 11, "Kelvaran"},
        {200, 300, 1, 11, "Kelvaran"},
        // Only st..en are tested: button 1 is not among 2..11.
        {35, 35, 2, 11, "Kelvaran"},
        // Free typing: groups 3 and 4, and nothing of the lesson groups under them.
        {35, 10, 10, 14, "Type your own text"},
        {120, 10, 10, 14, "Drill your typed text"},
        {200, 10, 10, 14, "Back to Lesson Mode"},
        {35, 40, 10, 14, "Kelvaran"},
        {530, 10, 10, 14, "In Devanagari Script"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ") over " << k.st << ".."
                                        << k.en);
        // Start from another button's text, so the row's own text must be painted.
        MouseMessengerForget();
        const bool allRows = std::strcmp(k.text, "Practice All Rows") == 0;
        hover(allRows ? 310 : 240, 35);
        EXPECT_TRUE(hover(k.x, k.y, k.st, k.en));
        EXPECT_TRUE(shows(k.text));
    }
}

TEST_F(HelpLine, MousePathRepaintsOnlyWhenTheKeyChanges) {
    struct Step {
        int x, y;
        bool repaint;
        const char* text;  // what the panel shows afterwards
    } steps[] = {
        {3, 70, false, nullptr},  // empty space at start: the paint's own "Kelvaran" stays
        {100, 40, true, "Practice Top Rows - qwer... and ~!@#$..."},
        {170, 40, true, "Practice Bottom Row -  zxcv..."},
        {160, 20, false, nullptr},
        {190, 60, false, nullptr},
        {139, 3, false, nullptr},
        {500, 300, true, "Kelvaran"},
        {520, 320, false, nullptr},
        {3, 70, false, nullptr},
    };
    int repaints = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "(" << s.x << ", " << s.y << ")");
        const bool r = hover(s.x, s.y);
        repaints += r;
        EXPECT_EQ(r, s.repaint);
        if (s.text) {
            EXPECT_TRUE(shows(s.text));
        }
    }
    EXPECT_EQ(repaints, 3);
}

TEST_F(HelpLine, MenuPathAlwaysRepaintsAndLeavesTheMouseKeyAlone) {
    struct Step {
        int menu;  // 0: hover at (x, y) instead
        int x, y;
        bool repaint;
        const char* text;  // what the panel shows afterwards
    } steps[] = {
        {0, 170, 40, true, "Practice Bottom Row -  zxcv..."},
        {105, 0, 0, true, "Beginners Level Lessons"},
        {105, 0, 0, true, "Beginners Level Lessons"},
        // Back on the button of before the menu: the mouse path still thinks it shows it.
        {0, 170, 40, false, "Beginners Level Lessons"},
        {0, 100, 40, true, "Practice Top Rows - qwer... and ~!@#$..."},
        {125, 0, 0, true, "Kelvaran"},
        {0, 100, 40, false, "Kelvaran"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.menu ? "menu " : "hover ") << s.menu << " (" << s.x
                                        << ", " << s.y << ")");
        const bool r = s.menu ? menu(s.menu) : hover(s.x, s.y);
        EXPECT_EQ(r, s.repaint);
        if (r) {
            EXPECT_TRUE(shows(s.text));
        }
    }
}

TEST_F(HelpLine, MenuCommandsShowTheirTexts) {
    struct Case {
        int command;
        const char* text;
    } cases[] = {
        {105, "Beginners Level Lessons"}, {108, "Beginners Level Lessons"},
        {111, "Beginners Level Lessons"}, {114, "Beginners Level Lessons"},
        {125, "Kelvaran"},                {101, "Start From Scratch"},
        {124, "Enter User Identification"}, {0, "Kelvaran"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        EXPECT_TRUE(menu(k.command));
        EXPECT_TRUE(shows(k.text));
    }
}

TEST_F(HelpLine, OnlyTheFaceOfThePanelIsRepainted) {
    // Mark the whole bottom strip, frame and all, in another colour than the face's mark.
    RangeErase(dc(), 0, H - 22, W, H, 5);
    const COLORREF outside = PaletteColor(5);
    MouseMessenger(dc(), 101, 0, 1, 11, 0);
    struct Pixel {
        int x, y;
        bool face;
    } px[] = {
        {5, H - 18, true},      {4, H - 18, false},     {5, H - 19, false},
        {W - 6, H - 5, true},   {W - 5, H - 5, false},  {W - 6, H - 4, false},
        {W - 6, H - 18, true},  {W - 6, H - 19, false}, {2, H - 21, false},
        {W - 2, H - 1, false},  {W / 2, H - 10, true},
    };
    for (const Pixel& p : px) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(ColorName(canvas->at(p.x, p.y)), ColorName(p.face ? kFace : outside));
    }
}

}  // namespace

// Keys go by their place: where the desktop's layout is known to differ from the keyboard
// shown, the resting line says so, until the first help text takes its place; it is not said
// again in that run. Where the layout types as shown, or is not known, nothing is said.
TEST_F(HelpLine, TheLineSaysOnceThatKeysGoByTheirPlaceWhenTheLayoutDiffers) {
    const std::string note = "Keys go by their place on the keyboard shown";
    for (int layout : {0, -1}) {
        host->layout = layout;
        MouseMessengerForget();
        EXPECT_STREQ(RestingHelp(), "Kelvaran") << layout;
    }
    host->layout = 1;
    MouseMessengerForget();
    EXPECT_EQ(RestingHelp(), note);
    EXPECT_EQ(RestingHelp(), note) << "a repaint says it again while nothing else was said";
    EXPECT_FALSE(hover(200, 300));  // empty space takes nothing from it
    EXPECT_EQ(RestingHelp(), note);
    EXPECT_TRUE(hover(100, 40));
    EXPECT_STREQ(RestingHelp(), "Kelvaran");
    EXPECT_TRUE(menu(0));
    EXPECT_TRUE(shows("Kelvaran"));
}

// Where the window system does not name the layout (Wayland), the first key that shows it to
// differ brings the note, then and there, even after help texts were shown; only once.
TEST_F(HelpLine, TheFirstKeyThatShowsTheLayoutToDifferBringsTheNoteOnce) {
    const char* note = "Keys go by their place on the keyboard shown";
    host->layout = -1;
    EXPECT_STREQ(RestingHelp(), "Kelvaran");
    EXPECT_TRUE(hover(100, 40));
    markFace(dc());
    PlaceNote(dc());
    EXPECT_FALSE(repainted()) << "nothing known yet: nothing said";
    host->layout = 1;  // a key gave another character than its place's
    PlaceNote(dc());
    EXPECT_TRUE(repainted());
    EXPECT_TRUE(shows(note));
    EXPECT_STREQ(RestingHelp(), note);
    EXPECT_TRUE(hover(170, 40));
    EXPECT_STREQ(RestingHelp(), "Kelvaran");
    markFace(dc());
    PlaceNote(dc());
    EXPECT_FALSE(repainted()) << "said once a run";
}
