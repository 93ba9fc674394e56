// tutor_fixture.cpp - see tutor_fixture.h.
#include <sqlite3.h>

#include "app/tutor_fixture.h"

#include "app/app.h"
#include "core/globals.h"

// Builds the tutor's main window for a test and gives it short ways to act as the user. Input goes
// straight to the window procedure with SendMessage, while posted messages and paints wait until
// drain handles them. Dialog answers are queued on the host before the command that opens the
// dialog, and the start helpers put these steps in that order. HistoryRows is separate and reads a
// SQLite file without changing it.
void TutorTest::SetUp() {
    HeadlessTest::SetUp();
    openWindow();
}

void TutorTest::openWindow() {
    xsiz = axsiz = 640;
    ysiz = aysiz = 480;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = szProgName;
    wc.lpszClassName = szProgName;
    RegisterClass(&wc);
    window = CreateWindow(szProgName, szProgName, WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 1, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    drain();
}

void TutorTest::type(char c) {
    // A letter's virtual key is its capital, so 'a' (97) is sent as 65.
    SendMessage(window, WM_KEYDOWN, WPARAM(c >= 'a' && c <= 'z' ? c - 32 : c), 1);
    // Without the cast to uint8_t a negative char would be sign-extended into a huge WPARAM.
    SendMessage(window, WM_CHAR, WPARAM(uint8_t(c)), 1);
}

void TutorTest::type(const std::string& s) {
    for (char c : s) type(c);
}

void TutorTest::drain() {
    MSG m;
    // The limit of 1000 messages ends the loop even if handling one message keeps queuing another.
    for (int guard = 0; guard < 1000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
        // The quit message is taken off the queue and dropped; whatever is still queued stays
        // there.
        if (m.message == WM_QUIT) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

bool TutorTest::grayed(UINT id) { return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
bool TutorTest::checked(UINT id) { return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

std::set<UINT> TutorTest::grayedItems() {
    std::set<UINT> out;
    for (UINT id = 101; id <= 125; ++id)
        if (grayed(id)) out.insert(id);
    return out;
}

void TutorTest::answerUserDialogWithOk(int row) {
    host->dialogScript.push_back(DialogStep::pick(1001, row));
    host->dialogScript.push_back(DialogStep::click(1));
    // A row with no name asks for one before OK takes it.
    if (UserList[row][0] == 0) {
        host->dialogScript.push_back(DialogStep::type(1002, "Learner"));
        host->dialogScript.push_back(DialogStep::click(1));
    }
}

void TutorTest::answerUserDialogWithCancel() { host->dialogScript.push_back(DialogStep::click(2)); }

void TutorTest::startLesson(UINT lessonCommand) {
    // With a user already chosen the lesson does not ask, and an answer queued here would be left
    // for some later dialog.
    if (showinfo == 0) answerUserDialogWithOk();
    command(lessonCommand);
    drain();
}

void TutorTest::startFreeTextDrill(const std::string& text) {
    answerUserDialogWithOk(0);
    command(124);
    drain();
    command(121);  // free-hand mode
    command(104);  // typing
    drain();
    type(text);
    command(120);  // drill it
    drain();
}

bool TutorTest::statusBarHasText() {
    for (int y = ysiz - 18; y < ysiz - 4; ++y)
        for (int x = 5; x < 300; ++x)
            if (windowPixel(x, y) == RGB(0, 0, 0)) return true;
    return false;
}

std::vector<std::string> HistoryRows(const char* sql, const char* file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must be closed; closing a
        // null one does nothing.
        sqlite3_close(db);
        return {"(cannot open)"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) out.push_back(std::string("(error) ") + sqlite3_errmsg(db));
    // After a refused query st is null, so the loop is skipped and the error row is the whole
    // result.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string r;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (i) r += "|";
            const unsigned char* t = sqlite3_column_text(st, i);
            r += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        out.push_back(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
