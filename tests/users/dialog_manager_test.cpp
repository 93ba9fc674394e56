// dialog_manager_test.cpp - DialogBox and the calls of dialog procedures: the messages a
// procedure receives for each user action, control state, the edit field's input rule.
#include <iterator>

#include "resources/dialogs.h"
#include "users/users_fixture.h"

namespace {

// Drives DialogBox with scripted user actions and checks the messages a procedure gets and the
// state its controls end in. Tests that open a dialog with Recorder find each message in seen, and
// steer its answers through initAnswer and closeAnswer; those that need a nested dialog use
// LISTDIALOGPROC instead. A script must be set before its dialog is opened, because DialogBox
// returns after the dialog has ended. Handles die with the dialog, so a script step copies the
// DialogRun while it is open and the checks read the copy.
struct Seen {
    UINT msg;
    WPARAM w;
    LPARAM l;
    bool operator==(const Seen& o) const { return msg == o.msg && w == o.w && l == o.l; }
};
// GoogleTest prints a failed comparison of Seen values through this operator. It has to stay in
// the namespace of Seen to be found.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{msg " << s.msg << ", w " << s.w << ", l " << s.l << "}";
}

// Global because Recorder is a plain function and cannot capture a test's variables. Tests that
// open several dialogs clear it between them.
std::vector<Seen> seen;
BOOL initAnswer = TRUE;   // what the recorder returns for WM_INITDIALOG
BOOL closeAnswer = FALSE;  // and for WM_CLOSE

// Records everything; adds three rows to a list 1001 or 12 at the start (in no order to 12); Cancel (2) ends
// the dialog with 7.
BOOL Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
    seen.push_back(Seen{m, w, l});
    if (m == WM_INITDIALOG) {
        for (const char* row : {"first", "second", "third"}) SendDlgItemMessage(h, 1001, LB_ADDSTRING, 0, row);
        for (const char* row : {"pear", "Apple", "fig"}) SendDlgItemMessage(h, 12, LB_ADDSTRING, 0, row);
        // Non-zero puts the focus on the first tab stop; FALSE leaves the dialog with no focus at
        // all.
        return initAnswer;
    }
    // 7 cannot be mistaken for the -1 that DialogBox gives when a dialog fails or is abandoned.
    if (m == WM_COMMAND && w == 2) EndDialog(h, 7);
    // FALSE lets the close go on to become a Cancel command, which comes back here as WM_COMMAND
    // with 2.
    if (m == WM_CLOSE) return closeAnswer;
    return m == WM_COMMAND;
}

// A template with what the program's own dialogs lack: a default button that is not 1, a
// sorted list that does not notify, a field that scrolls, no Cancel button in the other.
const DialogItemTemplate testItems[] = {
    {DialogItemKind::Edit, 10, nullptr, 4, 4, 40, 12, dlg::WS_TABSTOP | dlg::WS_BORDER},
    {DialogItemKind::Edit, 11, nullptr, 4, 20, 40, 12, dlg::WS_TABSTOP | dlg::ES_AUTOHSCROLL},
    {DialogItemKind::Text, -1, "Label", 50, 4, 30, 8, 0},
    {DialogItemKind::ListBox, 12, nullptr, 4, 36, 60, 30, dlg::WS_TABSTOP | dlg::LBS_SORT},
    {DialogItemKind::DefPushButton, 5, "Go", 70, 36, 30, 14, dlg::WS_TABSTOP},
    {DialogItemKind::PushButton, 2, "Cancel", 70, 54, 30, 14, dlg::WS_TABSTOP},
};
// With no control 2, a close has no Cancel button to turn into.
const DialogItemTemplate bareItems[] = {
    {DialogItemKind::PushButton, 1, "OK", 4, 4, 30, 14, dlg::WS_TABSTOP},
};
const DialogTemplate testTemplates[] = {
    {"TestDialog", "Test", dlg::WS_POPUP | dlg::WS_CAPTION, 10, 10, 110, 80, testItems, int(std::size(testItems))},
    {"bare", "Bare", dlg::WS_POPUP | dlg::WS_CAPTION | dlg::WS_SYSMENU, 0, 0, 40, 24, bareItems, 1},
};
// Searches the test table first and falls back on the program's own templates, so a test can open
// either kind by name. Case is ignored.
const DialogTemplate* TestTemplates(const char* name) {
    for (const DialogTemplate& t : testTemplates)
        if (strcasecmp(t.name, name) == 0) return &t;
    return FindDialogTemplate(name);
}

// Swaps TestTemplates in for the length of a test. The recorder's globals outlive a test, so SetUp
// puts them back to their defaults.
class DialogManager : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        seen.clear();
        initAnswer = TRUE;
        closeAnswer = FALSE;
        previous = UserSetDialogTemplates(TestTemplates);
    }
    void TearDown() override {
        UserSetDialogTemplates(previous);
        // A dialog still open here was left behind by the test; the check runs before the base
        // fixture takes its turn.
        EXPECT_TRUE(UserOpenDialogs().empty());
        UsersTest::TearDown();
    }
    int open(const char* name) { return DialogBox(1, name, 0, Recorder); }
    // Copies the whole run, so the result can be read after the dialog is gone. The target must
    // outlive the script, since the step holds a bare pointer to it.
    static DialogStep remember(DialogRun* out) {
        return DialogStep::see([out](DialogRun& run) { *out = run; });
    }
    static int indexOf(const DialogRun& run, int id) {
        for (size_t i = 0; i < run.controls.size(); ++i)
            if (WORD(run.controls[i].item->id) == WORD(id)) return int(i);
        return -1;
    }
    // The id must be in the dialog: the -1 for a missing one is no usable index.
    static HWND handleOf(const DialogRun& run, int id) { return run.controls[size_t(indexOf(run, id))].handle; }

    DialogTemplateLookup previous = nullptr;
};

TEST_F(DialogManager, EachUserActionReachesTheProcedureAsTheOriginalSystemSendsIt) {
    DialogRun r;
    // Picking row 2 selects it, so the double click on the same row brings no second
    // LBN_SELCHANGE. The click on 1004 also gives it the focus, which is why Enter and Space press
    // that button next. Escape sends command 2, and Recorder ends the dialog with 7.
    script({remember(&r), DialogStep::pick(1001, 2), DialogStep::doubleClick(1001, 2),
            DialogStep::click(1004), DialogStep::key(VK_RETURN), DialogStep::key(VK_SPACE),
            DialogStep::key(VK_ESCAPE)});
    EXPECT_EQ(open("listdialog"), 7);
    // These handles are known once the dialog has run, so the expected list is built from the copy
    // taken in the first step.
    const LPARAM list = LPARAM(handleOf(r, 1001)), rename = LPARAM(handleOf(r, 1004)),
                 cancel = LPARAM(handleOf(r, 2));
    // For a command, w is the control's id and l holds its handle in the low word and the
    // notification code in the high word. A button press has code 0.
    const std::vector<Seen> want = {
        {WM_INITDIALOG, WPARAM(handleOf(r, 1)), 0},  // the first tab stop
        {WM_COMMAND, 1001, MAKELONG(list, LBN_SELCHANGE)},
        {WM_COMMAND, 1001, MAKELONG(list, LBN_DBLCLK)},  // the row was already selected
        {WM_COMMAND, 1004, MAKELONG(rename, 0)},
        {WM_COMMAND, 1004, MAKELONG(rename, 0)},  // Enter on the focused button
        {WM_COMMAND, 1004, MAKELONG(rename, 0)},  // Space too
        {WM_COMMAND, 2, MAKELONG(cancel, 0)},
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(r.focus, indexOf(r, 1)) << "INITDIALOG answered non-zero: the first tab stop";
}

TEST_F(DialogManager, EnterAndEscapeAwayFromButtons) {
    // In TestDialog the focus starts in edit field 10, so Enter falls to the default button, which
    // is 5 there and not 1. In listdialog the pick itself sends 1001 before Enter sends 1.
    const struct {
        const char* dialog;
        BOOL init;
        std::initializer_list<DialogStep> steps;
        std::vector<WPARAM> commands;
    } rows[] = {
        {"TestDialog", TRUE, {DialogStep::key(VK_RETURN), DialogStep::key(VK_ESCAPE)}, {5, 2}},
        {"listdialog", TRUE, {DialogStep::pick(1001, 0), DialogStep::key(VK_RETURN), DialogStep::key(VK_ESCAPE)}, {1001, 1, 2}},
        // Nothing has the focus: Enter is still the default button.
        {"infodialog", FALSE, {DialogStep::key(VK_RETURN), DialogStep::key(VK_ESCAPE)}, {1, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialog);
        seen.clear();
        initAnswer = row.init;
        host->dialogScript.assign(row.steps.begin(), row.steps.end());
        EXPECT_EQ(open(row.dialog), 7);
        std::vector<WPARAM> commands;
        // WM_INITDIALOG is recorded too and is left out here, so that the list holds the commands
        // alone.
        for (const Seen& s : seen)
            if (s.msg == WM_COMMAND) commands.push_back(s.w);
        EXPECT_EQ(commands, row.commands);
    }
}

TEST_F(DialogManager, CloseIsCancelUnlessTheProcedureTakesIt) {
    // A FALSE answer turns the close into command 2 and Recorder ends with 7. A TRUE answer stops
    // it there: the dialog stays open, the script has no more steps, and DialogBox gives -1.
    const struct {
        const char* dialog;
        BOOL answer;
        int result;  // DialogBox's
        std::vector<UINT> messages;
    } rows[] = {
        {"listdialog", FALSE, 7, {WM_INITDIALOG, WM_CLOSE, WM_COMMAND}},
        {"listdialog", TRUE, -1, {WM_INITDIALOG, WM_CLOSE}},
        {"bare", FALSE, -1, {WM_INITDIALOG, WM_CLOSE}},  // no Cancel button to stand for it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.dialog) + (row.answer ? " taken" : " left"));
        seen.clear();
        closeAnswer = row.answer;
        // The rows that expect -1 leave their dialog open for the host to count as abandoned, so
        // the count is put back to zero around each row.
        host->dialogsAbandoned = 0;
        script({DialogStep::close()});
        EXPECT_EQ(open(row.dialog), row.result);
        std::vector<UINT> messages;
        for (const Seen& s : seen) messages.push_back(s.msg);
        EXPECT_EQ(messages, row.messages);
        host->dialogsAbandoned = 0;
    }
}

TEST_F(DialogManager, NoTemplateNoProcedureOrNoHostMeansNoDialog) {
    EXPECT_EQ(open("nosuchdialog"), -1);
    EXPECT_EQ(DialogBox(1, "listdialog", 0, nullptr), -1);
    // Both calls above fail before any message is sent.
    EXPECT_TRUE(seen.empty());
    PlatformSetHost(nullptr);
    EXPECT_EQ(open("LISTDIALOG"), -1) << "found without regard to case, but nobody to show it";
    PlatformSetHost(host.get());
    // Without a host the procedure has already had its WM_INITDIALOG by the time DialogBox gives
    // up, hence exactly one message.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, UINT(WM_INITDIALOG));
}

TEST_F(DialogManager, ADialogLeftOpenByItsScriptIsEndedWithMinusOne) {
    // No script was set, so there is no step that could end the dialog.
    EXPECT_EQ(open("infodialog"), -1);
    EXPECT_EQ(host->dialogsAbandoned, 1);
    host->dialogsAbandoned = 0;
}

TEST_F(DialogManager, ListBoxMessages) {
    DialogRun r;
    // Each result is stored with a label, so a mismatch shows which call gave it.
    std::vector<std::pair<std::string, LRESULT>> got;
    script({DialogStep::see([&](DialogRun& run) {
                const HWND h = run.handle;
                const auto send = [&](const char* what, UINT m, WPARAM w) {
                    got.emplace_back(what, SendDlgItemMessage(h, 1001, m, w, 0));
                };
                // Three rows from INITDIALOG: first, second, third.
                send("select 1", LB_SETCURSEL, 1);
                send("get", LB_GETCURSEL, 0);
                // Deleting returns the number of rows left, 2 here. The selected row "second"
                // moves from index 1 to 0 and stays selected.
                send("delete 0", LB_DELETESTRING, 0);
                send("selection follows its row", LB_GETCURSEL, 0);
                // This removes "second", the selected row: one row is left and the selection is
                // gone, not passed on to "third".
                send("delete the selected row", LB_DELETESTRING, 0);
                send("no selection", LB_GETCURSEL, 0);
                send("delete past the end", LB_DELETESTRING, 5);
                send("select past the end", LB_SETCURSEL, 3);
                // Gives the next call a selection to clear. That call returns LB_ERR although it
                // succeeds, so its result says nothing about failure.
                send("select 0", LB_SETCURSEL, 0);
                send("-1 clears", LB_SETCURSEL, WPARAM(-1));
                send("cleared", LB_GETCURSEL, 0);
                send("count", LB_GETCOUNT, 0);
                // Adding returns the index of the new row: 1, after "third". The null string that
                // follows adds no row.
                got.emplace_back("add", SendDlgItemMessage(h, 1001, LB_ADDSTRING, 0, "fourth"));
                got.emplace_back("a null string", SendDlgItemMessage(h, 1001, LB_ADDSTRING, 0, static_cast<LPCSTR>(nullptr)));
                // Copied last, so that the rows seen below include every change made above.
                r = run;
            }),
            DialogStep::key(VK_ESCAPE)});
    open("listdialog");
    const std::vector<std::pair<std::string, LRESULT>> want = {
        {"select 1", 1}, {"get", 1}, {"delete 0", 2}, {"selection follows its row", 0},
        {"delete the selected row", 1}, {"no selection", LB_ERR}, {"delete past the end", LB_ERR},
        {"select past the end", LB_ERR}, {"select 0", 0}, {"-1 clears", LB_ERR}, {"cleared", LB_ERR},
        {"count", 1}, {"add", 1}, {"a null string", LB_ERR}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(DialogItem(r, 1001)->rows, (std::vector<std::string>{"third", "fourth"}));

    // The sorted list of the test dialog keeps its rows in order, whatever the case.
    script({DialogStep::see([&](DialogRun& run) {
                // The list already reads Apple, fig, pear, so "banana" goes in at index 1. A
                // comparison by character code would also put capitals first; the lower-case rows
                // alone would not show how case is treated.
                EXPECT_EQ(SendDlgItemMessage(run.handle, 12, LB_ADDSTRING, 0, "banana"), 1);
                r = run;
            }),
            DialogStep::key(VK_ESCAPE)});
    open("TestDialog");
    EXPECT_EQ(DialogItem(r, 12)->rows, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
}

TEST_F(DialogManager, AListThatDoesNotNotifyTellsNobodyOfClicks) {
    DialogRun r;
    // List 12 has rows 0 to 2. The pick selects 1, the double click selects 2, and the pick of row
    // 9 hits empty space and leaves 2 selected.
    script({DialogStep::pick(12, 1), DialogStep::doubleClick(12, 2), DialogStep::pick(12, 9), remember(&r),
            DialogStep::key(VK_ESCAPE)});
    open("TestDialog");
    EXPECT_EQ(seen.size(), 2u) << "INITDIALOG and Cancel only";
    EXPECT_EQ(DialogItem(r, 12)->selection, 2) << "a click below the rows selects nothing";
}

TEST_F(DialogManager, TabMovesThroughTheTabStopsInTemplateOrder) {
    std::vector<int> order;
    // Notes the id of the focused control, or 0 when nothing has the focus.
    const auto note = DialogStep::see([&](DialogRun& run) {
        order.push_back(run.focus >= 0 ? run.controls[size_t(run.focus)].item->id : 0);
    });
    script({note, DialogStep::key(VK_TAB), note, DialogStep::key(VK_TAB), note, DialogStep::key(VK_TAB), note,
            DialogStep::key(VK_TAB), note, DialogStep::key(VK_TAB), note, DialogStep::key(VK_TAB, true), note,
            DialogStep::key(VK_ESCAPE)});
    open("listdialog");
    // Five Tabs go from OK (1) through 2, 1001, 1003 and 1004 and wrap round to 1. The Tab with
    // its second argument true steps back over the same edge to 1004.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1001, 1003, 1004, 1, 1004}));
}

TEST_F(DialogManager, EditFieldsTakePrintableSingleByteCharactersThatFit) {
    DialogRun r;
    const std::string wide(200, 'W');
    // The literal is split because a hex escape takes in every hex digit after it: "\x01b" would
    // be one character. The length 9 is given by hand. The codes 01, 7F and 9F, the tab and the
    // newline are refused, which leaves a, b, c and E9.
    script({DialogStep::type(10, std::string("a\x01" "b\x7f\x9f" "c\xE9\t\n", 9)), remember(&r),
            DialogStep::type(11, wide), DialogStep::see([&](DialogRun& run) { r = run; }),
            DialogStep::key(VK_ESCAPE)});
    open("TestDialog");
    EXPECT_EQ(DialogItem(r, 10)->text, "abc\xE9");
    EXPECT_EQ(DialogItem(r, 11)->text, wide) << "a field that scrolls takes any length";

    // The same 200 letters go into field 10, which lacks ES_AUTOHSCROLL and is therefore limited
    // by its width.
    script({DialogStep::type(10, wide), remember(&r), DialogStep::key(VK_ESCAPE)});
    open("TestDialog");
    const DialogControl* narrow = DialogItem(r, 10);
    EXPECT_GT(narrow->text.size(), 2u);
    EXPECT_LT(narrow->text.size(), 20u) << "a field that does not scroll stops when it is full";
    // Accepting the text as it stands and refusing one more W shows that typing stopped at the
    // very limit.
    EXPECT_TRUE(DialogEditAccepts(r, indexOf(r, 10), narrow->text));
    EXPECT_FALSE(DialogEditAccepts(r, indexOf(r, 10), narrow->text + "W"));

    // The name field holds at least the 12 characters of a loaded name.
    script({DialogStep::click(1004), remember(&r), DialogStep::key(VK_ESCAPE), DialogStep::key(VK_ESCAPE)});
    // Recorder would not open the name dialog, so the program's own procedure is used. The click
    // on 1004 opens it, the copy is taken inside it, and the two Escapes close first the inner and
    // then the outer dialog.
    DialogBox(1, "listdialog", 0, LISTDIALOGPROC);
    EXPECT_TRUE(DialogEditAccepts(r, indexOf(r, 1002), "WWWWWWWWWWWW"));
}

TEST_F(DialogManager, TextsSelectionsAndGetDlgItemTextWritesOnlyTheTextAndItsZero) {
    std::vector<std::string> got;
    script({DialogStep::see([&](DialogRun& run) {
                const HWND h = run.handle;
                SetDlgItemText(h, 10, "Chandrakanta");
                const HWND edit = GetDlgItem(h, 10);
                // Sets the selection through the message and reads back what the control stored,
                // written as "start-end".
                const auto sel = [&](int s, int e) {
                    SendMessage(edit, EM_SETSEL, 0, MAKELONG(s, e));
                    const DialogControl* c = DialogItem(run, 10);
                    got.push_back(std::to_string(c->selStart) + "-" + std::to_string(c->selEnd));
                };
                // "Chandrakanta" has 12 characters, so an end of 32767 is cut to 12. The reversed
                // 5, 2 comes out as 2-5, and a start of -1 drops the selection, leaving both ends
                // at 5.
                sel(0, 32767);
                sel(2, 5);
                sel(5, 2);
                sel(-1, 0);
                char buf[16];
                // Sentinels first, then exactly what the call wrote.
                const auto get = [&](int id, int size, size_t show) {
                    // The # marks show every byte the call left alone.
                    std::memset(buf, '#', sizeof buf);
                    const int n = GetDlgItemText(h, id, buf, size);
                    got.push_back(std::to_string(n) + ":" + std::string(buf, show));
                };
                get(10, 10, 16);
                SetDlgItemText(h, 10, "Bob");
                get(10, 10, 16);
                get(99, 10, 3);
                get(10, 0, 3);
                EXPECT_EQ(GetDlgItem(h, 99), 0u);
                EXPECT_EQ(GetDlgItem(0x1234, 10), 0u);
            }),
            DialogStep::key(VK_ESCAPE)});
    open("TestDialog");
    // With room for 10, the long name gives 9 characters and a zero. "Bob" gives 3 and a zero,
    // with the rest of the buffer untouched. The missing control 99 writes just the zero, and a
    // size of 0 writes nothing. The lengths are explicit because the texts contain zeros.
    const std::vector<std::string> want = {
        "0-12", "2-5", "2-5", "5-5",
        "9:" + std::string("Chandraka\0######", 16),
        "3:" + std::string("Bob\0############", 16),
        "0:" + std::string("\0##", 3),
        "0:###"};
    // ASSERT stops here on a short list, so the loop does not index past its end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_F(DialogManager, NestedDialogsHaveTheirOwnHandlesAndEndInnermostFirst) {
    HWND outer = 0, inner = 0;
    size_t depth = 0;
    // The click on 1004 opens the inner dialog while the outer one is still running, so the first
    // click on 2 ends the inner and the second the outer.
    script({DialogStep::see([&](DialogRun& run) { outer = run.handle; }), DialogStep::click(1004),
            DialogStep::see([&](DialogRun& run) {
                inner = run.handle;
                depth = UserOpenDialogs().size();
                // The list of open dialogs runs from the outermost to the innermost, so its front
                // is the outer dialog.
                EXPECT_EQ(run.parent, UserOpenDialogs().front());
                EXPECT_EQ(run.owner, outer);
            }),
            DialogStep::click(2), DialogStep::click(2)});
    DialogBox(1, "listdialog", 0, LISTDIALOGPROC);
    EXPECT_EQ(depth, 2u);
    EXPECT_NE(outer, inner);
    EXPECT_EQ(GetDlgItem(outer, 1001), 0u) << "a closed dialog's handles are dead";
    EXPECT_EQ(SendMessage(outer + 1, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(DialogManager, EveryControlLiesInsideItsDialog) {
    for (const char* name : {"listdialog", "namedialog", "infodialog"}) {
        SCOPED_TRACE(name);
        const DialogTemplate* t = FindDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        // These are template units, so the check holds whatever the size of the dialog font.
        for (int i = 0; i < t->count; ++i) {
            const DialogItemTemplate& c = t->items[i];
            SCOPED_TRACE(i);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x + c.cx, t->cx);
            EXPECT_LE(c.y + c.cy, t->cy);
        }
    }
    DialogRun r;
    script({remember(&r), DialogStep::key(VK_ESCAPE)});
    open("listdialog");
    EXPECT_GT(r.baseX, 2);
    EXPECT_GT(r.baseY, 8);
    const DialogControl* ok = DialogItem(r, 1);
    // Template units are quarters of baseX across and eighths of baseY down. With a baseX of 8, x
    // = 103 would land on pixel 206; with a baseY of 16, a height of 23 would be 46 pixels.
    EXPECT_EQ(ok->rect.left, 103 * r.baseX / 4);
    EXPECT_EQ(ok->rect.bottom - ok->rect.top, 23 * r.baseY / 8);
    EXPECT_EQ(r.rect.right - r.rect.left, 153 * r.baseX / 4);
}

}  // namespace
