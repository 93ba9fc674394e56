// tutor_fixture.h - the tutor's window on the headless host, driven through WNDPROC.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/headless.h"

class TutorTest : public HeadlessTest {
protected:
    // The main window as WinMain makes it (640 x 480 screen: client 640 x 441), first paint done.
    void SetUp() override;
    // The main window as WinMain makes it on that screen, its first paint done (SetUp's).
    void openWindow();

    void command(UINT id) { SendMessage(window, WM_COMMAND, id, 0); }
    void click(int x, int y) { SendMessage(window, WM_LBUTTONDOWN, 1, MAKELONG(x, y)); }
    void hover(int x, int y) { SendMessage(window, WM_MOUSEMOVE, 0, MAKELONG(x, y)); }
    void type(char c);              // WM_KEYDOWN then WM_CHAR, as TranslateMessage gives them
    void type(const std::string& s);
    // Handles everything queued, the paints included.
    void drain();
    bool grayed(UINT id);
    bool checked(UINT id);
    // Ids 101..125 that are grayed now.
    std::set<UINT> grayedItems();
    // The user dialog answers: OK on row 0 (a user is chosen; a row with no name is named
    // "Learner" first), or Cancel.
    void answerUserDialogWithOk(int row = 0);
    void answerUserDialogWithCancel();
    // Starts a lesson from the menu with user 0 chosen; returns once it runs.
    void startLesson(UINT lessonCommand);
    // With user 0 chosen, types text in the free-hand editor and drills it.
    void startFreeTextDrill(const std::string& text);
    // The text in the help panel's face, as last drawn (read back from the globals is not
    // possible: the panel is pixels), is checked by colour: true when any black text pixel
    // lies in the help panel face.
    bool statusBarHasText();
};

// Rows of a query on a history file, each row's columns joined with '|'; "(cannot open)" when
// the file cannot be opened, an "(error) ..." row when the query is refused.
std::vector<std::string> HistoryRows(const char* sql, const char* file);
