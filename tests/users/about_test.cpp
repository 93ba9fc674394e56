// about_test.cpp - the About box: what closes it, its fonts and its credits.
#include <algorithm>
#include <cctype>

#include "users/users_fixture.h"

namespace {

using AboutBox = UsersTest;

// The steps must already be in host->dialogScript when this is called, because DialogBox is modal
// and the script is played while it runs. The procedure instance is freed only after the box has
// closed, since the dialog calls through it until then.
int OpenAbout() {
    const FARPROC proc = MakeProcInstance(INFODIALOGPROC, 1);
    const int r = DialogBox(1, "infodialog", 0, proc);
    FreeProcInstance(proc);
    return r;
}

TEST_F(AboutBox, EscapeEnterOkAndCloseCloseIt) {
    const struct {
        const char* what;
        DialogStep step;
        bool closes;
    } rows[] = {
        {"Escape", DialogStep::key(VK_ESCAPE), true},
        {"Tab", DialogStep::key(VK_TAB), false},
        {"Enter", DialogStep::key(VK_RETURN), true},
        {"the OK button", DialogStep::click(1), true},
        {"the system menu's Close", DialogStep::close(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool stillOpen = false;
        // After the step: a look (runs only if the box is still open), then OK.
        host->dialogScript = {row.step, DialogStep::see([&](DialogRun&) { stillOpen = true; }), DialogStep::click(1)};
        EXPECT_EQ(OpenAbout(), 0);
        EXPECT_EQ(stillOpen, !row.closes);
        // A closing step leaves the look and the last OK unplayed, so 2 of the 3 steps remain. Tab
        // leaves the box open, so all three are used up and 0 remain.
        EXPECT_EQ(host->dialogScript.size(), row.closes ? 2u : 0u);
        EXPECT_TRUE(UserOpenDialogs().empty());
    }
}

TEST_F(AboutBox, TheProductNameKeepsTheDialogFontAndTheCreditsNameTheAuthorsOnly) {
    DialogRun r;
    // The run is copied out by the look because the controls are compared after the box has
    // closed.
    host->dialogScript = {DialogStep::see([&](DialogRun& run) { r = run; }), DialogStep::click(1)};
    OpenAbout();
    ASSERT_EQ(r.controls.size(), 8u);
    const HFONT var = GetStockObject(ANSI_VAR_FONT);
    for (const DialogControl& c : r.controls) {
        SCOPED_TRACE(c.text);
        const bool product = c.text == "Kelvaran ";
        const bool icon = c.item->kind == DialogItemKind::Icon;
        // A font of 0 means the control was given none of its own and draws with the dialog's.
        EXPECT_EQ(c.font, product || icon ? HFONT(0) : var);
    }
    EXPECT_EQ(r.controls[0].text, "buico");
    EXPECT_EQ(DialogItem(r, -3)->text, "Typing Tutor");
    EXPECT_EQ(DialogItem(r, -6)->text, "Version " KELVARAN_VERSION);
    EXPECT_EQ(DialogItem(r, -7)->text, "GPL-3.0-or-later");
    EXPECT_EQ(r.controls[1].item->kind, DialogItemKind::DefPushButton);
    for (int id : {-2, -5}) {
        SCOPED_TRACE(id);
        std::string credit = DialogItem(r, id)->text;
        // With line breaks turned into spaces, "Kelvaran authors" is found even where the credit
        // wraps between the two words.
        std::replace(credit.begin(), credit.end(), '\n', ' ');
        EXPECT_NE(credit.find("Kelvaran authors"), std::string::npos);
        // The cast is needed because std::isdigit has undefined behaviour for a negative char,
        // which any byte above 127 may be.
        for (char ch : credit) EXPECT_FALSE(std::isdigit((unsigned char)ch)) << "no telephone numbers or addresses";
    }
}

}  // namespace
