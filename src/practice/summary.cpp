// summary.cpp - the end of a pass: its speed and accuracy against the pass mark, the keys
// missed most, and the lesson to take next, in the "Lesson Complete" window.
//
// The pass mark is 98 % accuracy and a speed goal per level that each user may set in the
// window itself (kept with their settings). Enter takes the suggestion; Enter after the goal
// was changed first shows the verdict against the new goal. Escape goes back to the lesson.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "core/globals.h"
#include "draw/kit.h"
#include "practice/course.h"
#include "progress/history.h"

namespace {

constexpr int kTitle = 1201, kFigures = 1202, kTime = 1203, kMissed = 1204, kMark = 1205, kGoal = 1206,
              kVerdict = 1207, kGoalLabel = 1208, kLetters = 1209;
constexpr int kBlack = 1, kWhite = 10;  // palette indices
constexpr int kMostGoal = 300;         // w/m
constexpr double kWordChars = 8.0, kTicksPerMinute = 1092.0;
constexpr int kMissedShown = 3;

constexpr const char* kRows[5] = {"", "Home Row", "Top Row", "Bottom Row", "All Rows"};

int slotNow() { return iSele1 >= 0 && iSele1 < 5 ? iSele1 : -1; }

bool lessonOf(const char* file, int* row, int* level) {
    if (!file || std::strlen(file) < 8) return false;
    *row = file[6] - '0';
    *level = file[7] - '0';
    return *row >= 1 && *row <= 4 && *level >= 1 && *level <= 3;
}

std::string goalName(int level) { return "goal" + std::to_string(level); }

// What the window shows; kept while it is open.
struct Shown {
    HWND owner = 0;
    int row = 0, level = 0;
    double speed = 0, accuracy = 0;
    int goal = 0;
    UINT next = 0;
} shown;

// The codes missed most, most first, with their counts.
std::vector<std::pair<int, int>> missedMost(const std::string& missed) {
    std::vector<std::pair<int, int>> counts;
    std::istringstream in(missed);
    std::string pair;
    while (in >> pair) {
        int code = 0, count = 0;
        if (std::sscanf(pair.c_str(), "%d:%d", &code, &count) == 2 && count > 0) counts.push_back({code, count});
    }
    std::stable_sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second > b.second; });
    if (counts.size() > size_t(kMissedShown)) counts.resize(size_t(kMissedShown));
    return counts;
}

// "f (3), j (2)": the keys missed most, by the key's own character (the Devanagari letter is
// typed on that key).
std::string missedWords(const std::string& missed) {
    const std::vector<std::pair<int, int>> counts = missedMost(missed);
    std::string out;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!out.empty()) out += ", ";
        const int code = counts[i].first;
        out += code == ' ' ? std::string("Space") : std::string(1, char(code));
        out += " (" + std::to_string(counts[i].second) + ")";
    }
    return out.empty() ? "none" : out;
}

HBITMAP letters = 0;  // the picture of the letters missed most

// The letters missed most as the Devanagari face draws them, each after the key that types
// it: "f ा (3)". The English script's keys are their own letters: the picture stays blank.
void drawLetters(HWND hDlg, const std::string& missed) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(GetDlgItem(hDlg, kLetters), &rc);
    const int w = std::max(1, int(rc.right - rc.left)), h = std::max(1, int(rc.bottom - rc.top));
    const HDC mem = CreateCompatibleDC(0);
    if (!letters) letters = CreateCompatibleBitmap(mem, w, h);
    const HGDIOBJ oldBitmap = SelectObject(mem, letters);
    ColorMaker(kWhite);
    const HBRUSH white = CreateSolidBrush(CurrentColor());
    const RECT all{0, 0, w, h};
    FillRect(mem, &all, white);
    DeleteObject(white);
    if (lanmode != 'e') {
        SetBkMode(mem, TRANSPARENT);
        ColorMaker(kBlack);
        SetTextColor(mem, CurrentColor());
        const HFONT face = FontMaker(h, 0, "Nirvel"), latin = FontMaker(h - 2, 0, "Times New Roman");
        const HGDIOBJ oldFont = SelectObject(mem, latin);
        int x = 2;
        for (const auto& [code, count] : missedMost(missed)) {
            const char key[2] = {char(code), 0};
            const std::string n = code == ' ' ? std::string("Space ") : std::string(key) + " ";
            SelectObject(mem, latin);
            TextOut(mem, x, 1, n.c_str(), int(n.size()));
            x += LOWORD(GetTextExtent(mem, n.c_str(), int(n.size())));
            if (code != ' ') {
                SelectObject(mem, face);
                TextOut(mem, x, 0, key, 1);
                x += std::max<int>(6, LOWORD(GetTextExtent(mem, key, 1))) + 4;
            }
        }
        SelectObject(mem, oldFont);
        DeleteObject(face);
        DeleteObject(latin);
    }
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    SendDlgItemMessage(hDlg, kLetters, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(letters));
}

void evaluate(HWND hDlg) {
    const bool passed = PassMarkMet(shown.accuracy, shown.speed, shown.goal);
    const bool weakKeys = shown.owner && GetMenuState(GetMenu(shown.owner), kWeakKeysCommand, MF_BYCOMMAND) != UINT(-1);
    shown.next = NextLessonCommand(shown.row, shown.level, passed, shown.accuracy < kPassAccuracy, weakKeys);
    char text[160];
    std::snprintf(text, sizeof text, "Pass mark: %.0f %% accuracy and %d w/m", kPassAccuracy, shown.goal);
    SetDlgItemText(hDlg, kMark, text);
    if (passed) std::snprintf(text, sizeof text, "Passed. Next: %s", CommandName(shown.next).c_str());
    else
        std::snprintf(text, sizeof text, "Not passed yet (%s). Suggested: %s",
                      shown.accuracy < kPassAccuracy ? (shown.speed < shown.goal ? "accuracy and speed" : "accuracy")
                                                     : "speed",
                      CommandName(shown.next).c_str());
    SetDlgItemText(hDlg, kVerdict, text);
    std::snprintf(text, sizeof text, "&Enter: %s", CommandName(shown.next).c_str());
    SetDlgItemText(hDlg, 1, text);
}

// The goal in the field, 0 when it holds no goal.
int goalTyped(HWND hDlg) {
    char text[16] = "";
    GetDlgItemText(hDlg, kGoal, text, sizeof text);
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    while (end && *end == ' ') ++end;
    return end && end != text && *end == 0 && v >= 1 && v <= kMostGoal ? int(v) : 0;
}

// A changed goal is kept; true when it changed.
bool takeGoal(HWND hDlg) {
    const int goal = goalTyped(hDlg);
    if (goal == 0 || goal == shown.goal) return false;
    shown.goal = goal;
    SetSpeedGoal(shown.level, goal);
    return true;
}

}  // namespace

int DefaultSpeedGoal(int level) { return level <= 1 ? 15 : level == 2 ? 20 : 25; }

int SpeedGoal(int level) {
    const int slot = slotNow();
    const int fallback = DefaultSpeedGoal(level);
    if (slot < 0) return fallback;
    const int goal = HistorySettingGet(slot, goalName(level).c_str(), fallback);
    return goal >= 1 && goal <= kMostGoal ? goal : fallback;
}

void SetSpeedGoal(int level, int goal) {
    if (slotNow() >= 0 && goal >= 1 && goal <= kMostGoal) HistorySettingSet(slotNow(), goalName(level).c_str(), goal);
}

double PassSpeed(const PassCounts& p) {
    if (p.ticks <= 0) return 0;
    return double(p.chars) / kWordChars / (double(p.ticks) / kTicksPerMinute);
}

double PassAccuracy(const PassCounts& p) {
    if (p.keys <= 0) return 0;
    return 100.0 * double(p.keys - p.wrong) / double(p.keys);
}

bool PassMarkMet(double accuracy, double speed, int goal) {
    // Exactly on the mark passes; the small allowance keeps 49 of 50 (98 %) from failing on
    // the last bit of a double.
    return accuracy >= kPassAccuracy - 1e-9 && speed >= double(goal) - 1e-9;
}

UINT NextLessonCommand(int rowGroup, int level, bool passed, bool accuracyShort, bool weakKeys) {
    if (rowGroup < 1 || rowGroup > 4 || level < 1 || level > 3) return kStartOverCommand;
    if (!passed) return accuracyShort && weakKeys ? kWeakKeysCommand : kStartOverCommand;
    if (level < 3) ++level;
    else if (rowGroup < 4) ++rowGroup, level = 1;
    else return kStartOverCommand;  // the last lesson: it again
    return UINT(105 + (rowGroup - 1) * 3 + (level - 1));
}

std::string CommandName(UINT command) {
    if (command == kWeakKeysCommand) return "Practise Weak Keys";
    if (command >= 105 && command <= 116) {
        const int row = int(command - 105) / 3 + 1, level = int(command - 105) % 3 + 1;
        return std::string(kRows[row]) + " \xB7 Level " + std::to_string(level);
    }
    int row = 0, level = 0;
    if (lessonOf(LessonFile, &row, &level))
        return std::string(kRows[row]) + " \xB7 Level " + std::to_string(level) + " again";
    return "The lesson again";
}

BOOL SUMMARYDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM) {
    switch (wMessage) {
    case WM_INITDIALOG: {
        const PassCounts& p = CourseLastPass();
        lessonOf(p.lesson, &shown.row, &shown.level);
        shown.speed = PassSpeed(p);
        shown.accuracy = PassAccuracy(p);
        shown.goal = SpeedGoal(shown.level);
        char text[200];
        std::snprintf(text, sizeof text, "%s \xB7 Level %d, %s script: the pass is done.",
                      kRows[shown.row >= 1 && shown.row <= 4 ? shown.row : 0], shown.level,
                      lanmode == 'e' ? "English" : "Devanagari");
        SetDlgItemText(hDlg, kTitle, text);
        // Cut, not rounded, so that a figure just under the mark never shows as on it.
        std::snprintf(text, sizeof text, "Speed: %d w/m      Accuracy: %.1f %%", int(std::floor(shown.speed)),
                      std::floor(shown.accuracy * 10) / 10);
        SetDlgItemText(hDlg, kFigures, text);
        const int seconds = int(double(p.ticks) / TICKS_PER_SECOND + 0.5);
        std::snprintf(text, sizeof text, "Time: %d min %02d s      Characters: %d      Wrong keys: %d", seconds / 60,
                      seconds % 60, p.chars, p.wrong);
        SetDlgItemText(hDlg, kTime, text);
        SetDlgItemText(hDlg, kMissed, ("Keys missed most: " + missedWords(p.missed)).c_str());
        drawLetters(hDlg, p.missed);
        std::snprintf(text, sizeof text, "Speed goal for Level %d (w/m):", shown.level);
        SetDlgItemText(hDlg, kGoalLabel, text);
        std::snprintf(text, sizeof text, "%d", shown.goal);
        SetDlgItemText(hDlg, kGoal, text);
        evaluate(hDlg);
        SetFocus(GetDlgItem(hDlg, 1));
        return FALSE;  // the focus has been placed
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 1:
            // A goal just changed is shown against first; the next Enter takes the suggestion.
            if (takeGoal(hDlg)) {
                evaluate(hDlg);
                SetFocus(GetDlgItem(hDlg, 1));
                return TRUE;
            }
            EndDialog(hDlg, 1);
            return TRUE;
        case 2:
            takeGoal(hDlg);
            EndDialog(hDlg, 0);
            return TRUE;
        default: return TRUE;
        }
    case WM_CLOSE:
        takeGoal(hDlg);
        EndDialog(hDlg, 0);
        return TRUE;
    default: return FALSE;
    }
}

UINT CourseSummary(HWND hWnd) {
    shown = Shown{};
    shown.owner = hWnd;
    // The last key's pressed look ends before the window takes over the screen.
    StopThat(0.05f);
    const HINSTANCE inst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(FARPROC(SUMMARYDIALOGPROC), inst);
    const int result = DialogBox(inst, "summarydialog", hWnd, proc);
    FreeProcInstance(proc);
    if (letters) DeleteObject(letters);
    letters = 0;
    return result == 1 ? shown.next : 0;
}
