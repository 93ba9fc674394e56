// user_dialog_test.cpp - the user identification and name dialogs as scripted sessions.
#include "users/users_fixture.h"

namespace {

// Leaves every message to the default handling, so the window that stands behind the dialogs adds
// no behaviour of its own to a test.
LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// A test queues steps, opens the list dialog, which plays them, and then checks the global user
// arrays and speeds. TearDown looks at host before the base class takes its turn, and it fails a
// test whose script ran out while a dialog was still open.
class UserDialog : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        openWindow(Plain);
    }
    void TearDown() override {
        EXPECT_EQ(host->dialogsAbandoned, 0) << "a dialog outlived its script";
        EXPECT_TRUE(UserOpenDialogs().empty());
        UsersTest::TearDown();
    }

    // The list's rows and selection, seen while the dialog is open.
    struct ListSeen {
        std::vector<std::string> rows;
        // A list box reports -1 when nothing is selected, so -2 shows that the look never ran.
        int selection = -2;
    };
    // The step holds on to the pointer until the dialog plays it, so the ListSeen must outlive the
    // openListDialog call. The values are copied because the control is only there while the
    // dialog is open. A failed ASSERT leaves just this lambda, not the test.
    DialogStep seeList(ListSeen* out) {
        return DialogStep::see([out](DialogRun& run) {
            const DialogControl* list = DialogItem(run, 1001);
            ASSERT_NE(list, nullptr);
            out->rows = list->rows;
            out->selection = list->selection;
        });
    }
    // The speed state a session may change, set to values no session gives.
    static void scribbleSpeeds() {
        tanspeed = taespeed = tnspeed = tespeed = nepspeed = engspeed = 77;
        ntime = tnntime = tentime = 7;
    }
};

// OK on a row with no name asks for one; without a name the dialog stays open and nobody
// becomes the user.
TEST_F(UserDialog, OkOnARowWithNoNameAsksForOneFirst) {
    // In these rows 10 means that nobody is the user, as the real entries run from 0 to 4. Typing
    // "Asha" and then cancelling must leave the same state as giving no name at all.
    const struct {
        const char* what;
        std::initializer_list<DialogStep> nameDialog;  // what the name dialog is answered
        int user;                                      // iSele1 afterwards
        const char* name;                              // UserList[0] afterwards
    } rows[] = {
        {"a name given", {DialogStep::type(1002, "Asha"), DialogStep::key(VK_RETURN)}, 0, "Asha"},
        {"the name dialog cancelled", {DialogStep::type(1002, "Asha"), DialogStep::click(2)}, 10, ""},
        {"blanks only", {DialogStep::type(1002, "   "), DialogStep::click(1)}, 10, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one test, so whatever the dialogs remember from the row before is dropped
        // first.
        UsersForgetDialogMemory();
        GetUserInfo();  // no file: five empty names
        iSele = 0;
        iSele1 = 10;
        showinfo = 0;
        scribbleSpeeds();
        ListSeen seen;
        bool stillOpen = false;
        host->dialogScript = {seeList(&seen), DialogStep::click(1)};
        // One flat script serves both dialogs: OK on the nameless row opens the name dialog, so
        // the steps added here are played there, and those after them go to the list dialog again.
        host->dialogScript.insert(host->dialogScript.end(), row.nameDialog.begin(), row.nameDialog.end());
        // Still open when no name came: then it is cancelled.
        if (row.user == 10)
            host->dialogScript.insert(host->dialogScript.end(),
                                      {DialogStep::see([&](DialogRun&) { stillOpen = true; }), DialogStep::click(2)});
        EXPECT_EQ(openListDialog(), 0);

        EXPECT_EQ(host->dialogsShown, (std::vector<std::string>{"listdialog", "namedialog"}));
        host->dialogsShown.clear();
        EXPECT_EQ(seen.rows, std::vector<std::string>(5, ""));
        EXPECT_EQ(seen.selection, 0);
        EXPECT_EQ(iSele1, row.user);
        EXPECT_STREQ(UserList[0], row.name);
        EXPECT_EQ(stillOpen, row.user == 10);
        // When no name came, showinfo must still be 0. The speed checks below apply only to a user
        // who was accepted.
        if (row.user != 0) {
            EXPECT_EQ(showinfo, 0);
            continue;
        }
        // The new user has no stored speeds, so every running value must have gone from 77 or 7 to
        // zero.
        EXPECT_EQ(showinfo, 1);
        EXPECT_EQ(tanspeed, 0);
        EXPECT_EQ(taespeed, 0);
        EXPECT_EQ(nepspeed, 0);
        EXPECT_EQ(engspeed, 0);
        EXPECT_EQ(tnntime, 0);
        EXPECT_EQ(tentime, 0);
        EXPECT_EQ(ntime, 0);
    }
}

TEST_F(UserDialog, OkSeedsTheRunningAveragesFromTheStoredSpeeds) {
    // A stored speed above zero seeds its average with a count of 1: "27" gives 27 in tnspeed and
    // tanspeed and 1 in tnntime. "0" and an empty text seed nothing and count 0, so they cannot
    // drag later averages down. ntime is 1 only in the row where both speeds are above zero.
    const struct {
        const char *nspeed, *espeed;
        float tn, te;
        int tnntime, tentime, ntime;
    } rows[] = {
        {"0", "35", 0, 35, 0, 1, 0},
        {"27", "35", 27, 35, 1, 1, 1},
        {"12", "", 12, 0, 1, 0, 0},
        {"", "", 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.nspeed) + " / " + row.espeed);
        for (int i = 0; i < 5; ++i) setUser(i, "", "", "");
        setUser(3, "Dev", row.nspeed, row.espeed);
        // The old values are put back for each row, so a zero afterwards was written by this OK
        // and is not left from the last one.
        scribbleSpeeds();
        script({DialogStep::pick(1001, 3), DialogStep::click(1)});
        openListDialog();
        EXPECT_EQ(iSele, 3);
        EXPECT_EQ(iSele1, 3);
        EXPECT_EQ(tnspeed, row.tn);
        EXPECT_EQ(tanspeed, row.tn);
        EXPECT_EQ(tespeed, row.te);
        EXPECT_EQ(taespeed, row.te);
        EXPECT_EQ(nepspeed, 0);
        EXPECT_EQ(engspeed, 0);
        EXPECT_EQ(tnntime, row.tnntime);
        EXPECT_EQ(tentime, row.tentime);
        EXPECT_EQ(ntime, row.ntime);
    }
}

TEST_F(UserDialog, ResetClearsTheRunningSpeedsOfTheCurrentUserOnlyAndCancelBringsThemBack) {
    struct Row {
        const char* what;
        int current;   // iSele1; entry 4 is reset
        bool cleared;  // the running speed state cleared while the dialog is open
    } rows[] = {
        {"another user reset", 1, false},
        {"the current user reset", 4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int i = 0; i < 5; ++i) setUser(i, "Someone", "40", "45");
        iSele1 = int16_t(row.current);
        showinfo = 1;
        scribbleSpeeds();
        // This goes into the live array alone, while the saved copy keeps "45". Cancel must
        // therefore not simply copy everything back. In the second row the current user is also
        // the one reset, so the field goes from "74" to "0" and has to return to "74".
        std::strcpy(Userespeed[row.current], "74");  // lines typed since the last OK
        ListSeen after;
        // The inner look captures row by reference, which holds because openListDialog plays the
        // whole script before this turn of the loop ends.
        script({DialogStep::pick(1001, 4), DialogStep::click(1003), seeList(&after), DialogStep::see([&row](DialogRun&) {
                    // Still open, and the arrays changed at once.
                    EXPECT_STREQ(UserList[4], "UserName5");
                    EXPECT_STREQ(Usernspeed[4], "0");
                    EXPECT_STREQ(Userespeed[4], "0");
                    // Resetting entry 4 while user 1 is typing leaves the running values at 77 and
                    // 7; resetting it while user 4 is typing takes them to 0.
                    const float speed = row.cleared ? 0 : 77;
                    const int16_t lines = row.cleared ? 0 : 7;
                    EXPECT_EQ(tnspeed, speed);
                    EXPECT_EQ(tespeed, speed);
                    EXPECT_EQ(tanspeed, speed);
                    EXPECT_EQ(taespeed, speed);
                    EXPECT_EQ(ntime, lines);
                    EXPECT_EQ(tnntime, lines);
                    EXPECT_EQ(tentime, lines);
                    EXPECT_EQ(nepspeed, 77) << "a lesson's own sums are no part of a reset";
                    EXPECT_EQ(iSele1, row.current);
                }),
                DialogStep::click(2)});
        openListDialog();
        EXPECT_EQ(after.rows, (std::vector<std::string>{"Someone", "Someone", "Someone", "Someone", "UserName5"}));
        EXPECT_EQ(after.selection, 4);
        // Cancel undid the Reset in the arrays and in the running speeds alike: the lines
        // typed before the dialog still count.
        EXPECT_STREQ(UserList[4], "Someone");
        EXPECT_STREQ(Usernspeed[4], "40");
        EXPECT_STREQ(Userespeed[row.current], "74") << "and still reach the file";
        EXPECT_EQ(iSele, 4);
        EXPECT_EQ(tnspeed, 77);
        EXPECT_EQ(tespeed, 77);
        EXPECT_EQ(tanspeed, 77);
        EXPECT_EQ(taespeed, 77);
        EXPECT_EQ(nepspeed, 77);
        EXPECT_EQ(engspeed, 77);
        EXPECT_EQ(ntime, 7);
        EXPECT_EQ(tnntime, 7);
        EXPECT_EQ(tentime, 7);
        // Neither Reset nor Cancel may change who the user is, even when it was that user's entry
        // that was reset.
        EXPECT_EQ(iSele1, row.current);
    }
}

TEST_F(UserDialog, DefaultNamesFollowTheEntryNumber) {
    for (int i = 0; i < 5; ++i) setUser(i, "", "", "");
    // script() adds to the steps already queued, so the five pairs of pick and Reset and the final
    // OK are all played in a single opening of the dialog.
    for (int i = 0; i < 5; ++i) script({DialogStep::pick(1001, i), DialogStep::click(1003)});
    script({DialogStep::click(1)});
    openListDialog();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(UserList[i], "UserName" + std::to_string(i + 1));
}

TEST_F(UserDialog, RenameShowsTheOldNameSelectedAndKeepsNineCharacters) {
    setUser(2, "Chitra", "8", "9");
    // Built beforehand so that it can be placed between the click on Rename and the typing, while
    // the field still holds the old name.
    DialogStep lookAtName = DialogStep::see([](DialogRun& run) {
        const DialogControl* edit = DialogItem(run, 1002);
        ASSERT_NE(edit, nullptr);
        EXPECT_STREQ(run.templ->name, "namedialog");
        EXPECT_EQ(edit->text, "Chitra");
        EXPECT_EQ(edit->selStart, 0);
        // A selection from 0 to 6 covers all of "Chitra", which is why typing replaces the old
        // name and does not add to it.
        EXPECT_EQ(edit->selEnd, 6);
        // run.focus is an index into the controls, so the pointer is turned into its position
        // before the two are compared.
        EXPECT_EQ(run.focus, int(edit - run.controls.data())) << "the focus is in the field";
    });
    ListSeen after;
    script({DialogStep::pick(1001, 2), DialogStep::click(1004), lookAtName,
            DialogStep::type(1002, "ABCDEFGHIJKL"), DialogStep::click(1), seeList(&after),
            DialogStep::click(1)});
    openListDialog();
    EXPECT_EQ(host->dialogsShown, (std::vector<std::string>{"listdialog", "namedialog"}));
    // Twelve letters are typed and nine arrive. The limit belongs to the name dialog: the record
    // field itself has room for twelve, as loaded files show.
    EXPECT_STREQ(UserList[2], "ABCDEFGHI");
    EXPECT_EQ(after.rows[2], "ABCDEFGHI");
    EXPECT_EQ(after.selection, 2);
    EXPECT_STREQ(TUserList[2], "ABCDEFGHI") << "OK made it the saved copy";
}

TEST_F(UserDialog, RenameToNothingGivesAnEmptyName) {
    setUser(0, "Asha", "1", "2");
    // The "?" makes sure that an empty name at the end was really read by the look.
    std::string name = "?";
    // One Backspace is enough because the name dialog opens with the whole name selected. The name
    // is read before the last click, since Cancel there brings "Asha" back.
    script({DialogStep::click(1004), DialogStep::key(VK_BACK), DialogStep::click(1),
            DialogStep::see([&](DialogRun&) { name = UserList[0]; }), DialogStep::click(2)});
    openListDialog();
    EXPECT_EQ(name, "");
}

TEST_F(UserDialog, RenameFromTwelveToThreeCharactersLeavesTheOldTailOnDisk) {
    writeFile("KelvaUsr.lsn", RecordsFile({{"Asha", "1", "2"}, {"Bikram", "3", "4"},
                                           {"ABCDEFGHIJKL", "5", "6"}}));
    GetUserInfo();
    script({DialogStep::pick(1001, 2), DialogStep::click(1004), DialogStep::type(1002, "Bob"),
            DialogStep::click(1), DialogStep::click(1)});
    openListDialog();
    SaveUserInfo();
    const std::string bytes = readFile("KelvaUsr.lsn");
    ASSERT_EQ(bytes.size(), 165u);
    // Record 2 starts at 2 * 33 = 66. "Bob" and its zero cover only the first four bytes of
    // "ABCDEFGHIJKL", so "EFGHIJKL" and the closing zero stay behind them: 4 + 8 + 1 = 13 bytes.
    // The load below stops at the first zero and does not see the tail.
    EXPECT_EQ(bytes.substr(66, 13), std::string("Bob\0EFGHIJKL\0", 13));
    GetUserInfo();
    EXPECT_STREQ(UserList[2], "Bob");
}

// Having opened Rename is enough to make the list's Cancel restore, even though the name dialog
// was cancelled too. It then goes back to the copies for all users, not only for the row that was
// picked.
TEST_F(UserDialog, CancelInBothDialogsAfterRenameRestoresTheSavedCopies) {
    for (int i = 0; i < 5; ++i) setUser(i, "Saved", "10", "20");
    // Since the copies were made, lessons changed the speeds and a name was changed.
    std::strcpy(Usernspeed[1], "55");
    std::strcpy(Userespeed[3], "66");
    std::strcpy(UserList[4], "Changed");
    script({DialogStep::pick(1001, 1), DialogStep::click(1004), DialogStep::type(1002, "Xyz"),
            DialogStep::click(2), DialogStep::click(2)});
    openListDialog();
    EXPECT_EQ(host->dialogsShown.size(), 2u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(UserList[i], "Saved");
        EXPECT_STREQ(Usernspeed[i], "10");
        EXPECT_STREQ(Userespeed[i], "20");
    }
}

// OK does not clear the flag set by Reset, so the next Cancel still restores although nothing was
// reset or renamed in that opening. The copies it uses are those made at the OK, which is why
// entry 4 returns to an empty name and not to an older one.
TEST_F(UserDialog, AfterResetAndOkEveryCancelGoesBackToThatOkButKeepsTheLinesTypedSince) {
    for (int i = 0; i < 5; ++i) setUser(i, "", "", "");
    script({DialogStep::pick(1001, 2), DialogStep::click(1003), DialogStep::click(1)});
    openListDialog();
    EXPECT_EQ(iSele1, 2);
    // Lessons write the current user's averages; something else changed since that OK.
    std::strcpy(Usernspeed[2], "31");
    std::strcpy(Userespeed[2], "42");
    std::strcpy(UserList[4], "Stray");
    script({DialogStep::click(2)});
    openListDialog();
    EXPECT_STREQ(UserList[4], "") << "back to that OK";
    EXPECT_STREQ(UserList[2], "UserName3");
    // The copies hold "0" for user 2 since the Reset. A plain copy back would lose 31 and 42, so
    // the current user's speeds are left out of the restore.
    EXPECT_STREQ(Usernspeed[2], "31") << "the current user's lines since then still count";
    EXPECT_STREQ(Userespeed[2], "42");
    // That Cancel cleared the flag: the next one restores nothing.
    std::strcpy(UserList[4], "Stray");
    script({DialogStep::click(2)});
    openListDialog();
    EXPECT_STREQ(UserList[4], "Stray");
}

TEST_F(UserDialog, CancelWithoutResetOrRenameChangesNothing) {
    for (int i = 0; i < 5; ++i) setUser(i, "Saved", "10", "20");
    // With no Reset or Rename the flag is not set, so Cancel must leave this difference alone; a
    // restore would turn it back to "10".
    std::strcpy(Usernspeed[1], "55");  // differs from its copy
    iSele1 = 3;
    showinfo = 1;
    tanspeed = 12;
    script({DialogStep::pick(1001, 1), DialogStep::click(2)});
    openListDialog();
    EXPECT_STREQ(Usernspeed[1], "55");
    EXPECT_EQ(iSele1, 3);
    EXPECT_EQ(tanspeed, 12);
    EXPECT_EQ(iSele, 1) << "the list's pick stays, for the next opening";
}

// It opens on the user who types; before any is chosen, on the first row with a name, not on
// a blank one.
TEST_F(UserDialog, ItOpensOnTheCurrentUserOrTheFirstNamedOne) {
    // The choice goes in order: a current user wins over the last pick, so 3 beats 1. With 10 for
    // no user, the first non-empty name is taken: index 2 in the second row, and 0 in the third
    // although 4 was picked last. Only when no name exists does iSele decide, giving 1.
    const struct {
        const char* what;
        std::vector<const char*> names;
        int current, lastPicked, selection;
    } rows[] = {
        {"the current user", {"U0", "U1", "U2", "U3", "U4"}, 3, 1, 3},
        {"no user yet: the first named", {"", "", "U2", "U3", ""}, 10, 0, 2},
        {"no user yet, all named: the first", {"U0", "U1", "U2", "U3", "U4"}, 10, 4, 0},
        {"no name at all: where it was", {"", "", "", "", ""}, 10, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (int i = 0; i < 5; ++i) setUser(i, row.names[size_t(i)], "", "");
        iSele1 = int16_t(row.current);
        iSele = int16_t(row.lastPicked);
        ListSeen seen;
        script({seeList(&seen), DialogStep::click(2)});
        openListDialog();
        EXPECT_EQ(seen.selection, row.selection);
    }
    // OK takes the row it opened on.
    for (int i = 0; i < 5; ++i) setUser(i, i == 2 ? "Asha" : "", "", "");
    iSele1 = 10;
    // Enter is the only step, so the row chosen on opening must be a real selection that OK can
    // act on, not just a highlight.
    script({DialogStep::key(VK_RETURN)});
    openListDialog();
    EXPECT_EQ(iSele1, 2);
}

TEST_F(UserDialog, KeysAndCloseWorkAsTheButtons) {
    // A pick puts the focus in the list, and two Tabs from there reach Rename. Without a pick the
    // focus starts elsewhere and two Tabs lead into the list, so Down then moves from entry 0 to
    // entry 1.
    const struct {
        const char* what;
        std::initializer_list<DialogStep> steps;
        int user;          // iSele1 afterwards
        const char* name;  // UserList[1] afterwards
    } rows[] = {
        {"Enter in the list is OK", {DialogStep::pick(1001, 1), DialogStep::key(VK_RETURN)}, 1, "Bikram"},
        {"Escape is Cancel", {DialogStep::pick(1001, 1), DialogStep::key(VK_ESCAPE)}, 10, "Bikram"},
        {"Down then Enter", {DialogStep::key(VK_TAB), DialogStep::key(VK_TAB), DialogStep::key(VK_DOWN), DialogStep::key(VK_RETURN)}, 1, "Bikram"},
        {"Close is Cancel", {DialogStep::close()}, 10, "Bikram"},
        {"Enter on the focused Rename opens the name dialog; Enter there is OK",
         {DialogStep::pick(1001, 1), DialogStep::key(VK_TAB), DialogStep::key(VK_TAB), DialogStep::key(VK_RETURN),
          DialogStep::type(1002, "Ravi"), DialogStep::key(VK_RETURN), DialogStep::key(VK_RETURN)},
         1, "Ravi"},
        // The focus goes from Rename to OK, so Enter after the rename is OK.
        {"after a rename by click Enter is OK",
         {DialogStep::pick(1001, 1), DialogStep::click(1004), DialogStep::type(1002, "Ravi"),
          DialogStep::click(1), DialogStep::key(VK_RETURN)},
         1, "Ravi"},
        {"Escape in the name dialog keeps the name",
         {DialogStep::pick(1001, 1), DialogStep::click(1004), DialogStep::type(1002, "Ravi"),
          DialogStep::key(VK_ESCAPE), DialogStep::click(1)},
         1, "Bikram"},
        {"double click keeps the dialog open", {DialogStep::doubleClick(1001, 1), DialogStep::click(1)}, 1, "Bikram"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UsersForgetDialogMemory();
        setUser(0, "Asha", "", "");
        setUser(1, "Bikram", "", "");
        iSele = 0;
        iSele1 = 10;
        // assign replaces the queue, so steps left over from a failed row cannot leak into this
        // one.
        host->dialogScript.assign(row.steps.begin(), row.steps.end());
        openListDialog();
        // An empty queue shows that no dialog closed early. If the double click had acted as OK,
        // the click that follows it would still be waiting here, even though iSele1 would be
        // right.
        EXPECT_TRUE(host->dialogScript.empty());
        EXPECT_EQ(iSele1, row.user);
        EXPECT_STREQ(UserList[1], row.name);
    }
}

}  // namespace
