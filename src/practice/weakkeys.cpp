// weakkeys.cpp - "Practise Weak Keys": the focus from the history, the keys the learner has
// reached, the drill file, and its start as a lesson.
#include "practice/weakkeys.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/globals.h"
#include "keyboard/keygrid.h"
#include "progress/history.h"
#include "progress/weakness.h"
#include "users/users.h"

const char kDrillFileEnglish[] = "Kelv1e61.lsn";
const char kDrillFileDevanagari[] = "Kelv1n61.lsn";

namespace {

constexpr int kNoUser = 10;           // iSele1 until a user is chosen
constexpr int kLineKeys = 22;         // key presses of a typical lesson line
constexpr int kLeastLines = 15;       // a drill shorter than this is not made
constexpr char kCaption[] = "Practise Weak Keys";
constexpr int kFocusWords = 12;       // words that hold a key, for it to be practised

char bandText[64] = "";

bool askForTheUser(HWND hWnd) {
    const HINSTANCE inst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(LISTDIALOGPROC, inst);
    DialogBox(inst, "listdialog", hWnd, proc);
    FreeProcInstance(proc);
    if (iSele1 == kNoUser) return false;
    const HDC hDC = GetDC(hWnd);
    UserPanel(hDC, 46);
    ReleaseDC(hWnd, hDC);
    showinfo = 1;
    return true;
}

void tell(HWND hWnd, const std::string& text) { MessageBox(hWnd, text.c_str(), kCaption, MB_ICONASTERISK | MB_OK); }

// The codes the drill may hold for a slot and script: the keys of the row group reached;
// and the keys it can practise: those that enough words of these keys hold (a key few words
// hold, a digit or a rare sign, makes no drill, and the next weakest is practised instead).
void usableCodes(const std::vector<DrillWord>& words, int reach, bool allowed[256], bool usable[256]) {
    ReachableCodes(reach, allowed);
    int held[256] = {};
    int seenIn[256];  // the last word each code was counted for
    std::memset(seenIn, -1, sizeof seenIn);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& t = words[i].text;
        bool ok = true;
        for (char c : t) ok = ok && allowed[(unsigned char)c];
        if (!ok) continue;
        for (char c : t) {
            const unsigned char u = (unsigned char)c;
            if (seenIn[u] != int(i)) ++held[u], seenIn[u] = int(i);
        }
    }
    for (int c = 0; c < 256; ++c) usable[c] = held[c] >= kFocusWords;
    usable[' '] = false;
}

int reachOf(int slot, char script) {
    const int reached = HistoryRowGroupReached(slot, script);
    return reached >= 1 && reached <= 4 ? reached : 1;  // the home row at first
}

bool writeDrill(const char* name, const std::string& text) {
    OFSTRUCT of;
    const HFILE f = OpenFile(name, &of, OF_CREATE);
    if (f == HFILE_ERROR) return false;
    const bool written = _lwrite(f, text.data(), UINT(text.size())) == int(text.size());
    return _lclose(f) == 0 && written;
}

}  // namespace

void ReachableCodes(int rowGroup, bool codes[256]) {
    std::memset(codes, 0, 256);
    // Keyboard rows: 1 numbers, 2 top, 3 home, 4 bottom, 5 the space bar.
    bool rows[6] = {false, false, false, true, false, true};
    if (rowGroup == 2 || rowGroup == 4) rows[1] = rows[2] = true;
    if (rowGroup == 3 || rowGroup == 4) rows[4] = true;
    for (int c = 32; c <= 126; ++c) {
        const KeySpot k = KeyOf(char(c));
        if (k.row > 0 && rows[k.row]) codes[c] = true;
    }
}

std::vector<DrillFocusKey> NextDrillFocus(int slot, char script, std::string* whyNot, std::string* note) {
    std::vector<DrillFocusKey> out;
    std::string why, shortWhy;
    const std::vector<DrillWord>* words = DrillWords(script);
    if (slot < 0 || slot >= 5) {
        why = shortWhy = "Choose a user first.";
    } else if (!words) {
        why = std::string("The drill's word list ") + (script == 'e' ? "kelvwrde.lst" : "kelvwrdn.lst") +
              " could not be read, so no drill can be made.";
        shortWhy = "none: its word list is missing";
    } else {
        const std::vector<KeyRecord> records = HistoryKeyRecords(slot, script);
        long presses = 0;
        for (const KeyRecord& r : records) presses += r.presses;
        bool allowed[256], usable[256];
        usableCodes(*words, reachOf(slot, script), allowed, usable);
        const std::vector<KeyWeakness> focus = ChooseFocus(records, usable);
        if (presses < kDrillHistoryPresses || focus.empty()) {
            const long more = presses < kDrillHistoryPresses ? kDrillHistoryPresses - presses : kLineKeys * 4;
            const long lines = (more + kLineKeys - 1) / kLineKeys;
            char buf[200];
            std::snprintf(buf, sizeof buf,
                          "Too little typing yet to find your weak keys in this script. Type about %ld more "
                          "line%s of a lesson, then practise them.", lines, lines == 1 ? "" : "s");
            why = buf;
            std::snprintf(buf, sizeof buf, "type about %ld more line%s first", lines, lines == 1 ? "" : "s");
            shortWhy = buf;
        } else {
            for (const KeyWeakness& k : focus)
                out.push_back(DrillFocusKey{k.code, k.confused && allowed[k.confused] ? k.confused : (unsigned char)0,
                                            k.weakness});
        }
    }
    if (whyNot) *whyNot = why;
    if (note) *note = shortWhy;
    return out;
}

void TellProgressNextDrill() {
    std::string note;
    std::vector<unsigned char> keys;
    for (const DrillFocusKey& k : NextDrillFocus(iSele1 >= 0 && iSele1 < 5 ? iSele1 : -1,
                                                 lanmode == 'e' ? 'e' : 'n', nullptr, &note))
        keys.push_back(k.code);
    ProgressNextDrill(keys, note.c_str());
}

const char* PractiseBandText() {
    if (justdoit != 1 || freetype != 0 || gameon != 0 || !bandText[0]) return nullptr;
    const char* name = lanmode == 'e' ? kDrillFileEnglish : kDrillFileDevanagari;
    return strcasecmp(LessonFile, name) == 0 ? bandText : nullptr;
}

std::string MakeWeakDrill(int slot, char script, unsigned seed, std::vector<DrillFocusKey>* focus,
                          std::string* whyNot) {
    DrillPlan plan;
    plan.focus = NextDrillFocus(slot, script, whyNot);
    const std::vector<DrillFocusKey> focusKeys = plan.focus;
    if (focus) *focus = plan.focus;
    if (plan.focus.empty()) return {};
    const std::vector<DrillWord>& words = *DrillWords(script);
    bool usable[256];
    usableCodes(words, reachOf(slot, script), plan.allowed, usable);
    plan.seed = seed;
    std::vector<std::string> lines = MakeDrillLines(words, plan);
    // Keys that make no drill together may each make one: the weakest that does.
    for (size_t k = 0; int(lines.size()) < kLeastLines && focusKeys.size() > 1 && k < focusKeys.size(); ++k) {
        plan.focus = {focusKeys[k]};
        lines = MakeDrillLines(words, plan);
        if (focus) *focus = plan.focus;
    }
    if (int(lines.size()) < kLeastLines) {
        if (whyNot)
            *whyNot = "Too few words hold your weak keys among the keys you have reached; a lesson of the next "
                      "rows opens more of them.";
        return {};
    }
    return DrillFileText(lines);
}

bool PrepareWeakDrill(HWND hWnd) {
    // Only the Progress window's button reaches here outside the lessons; the menu item is grayed.
    if (gameon != 0 || freetype != 0) {
        tell(hWnd, "The drill runs as a lesson: go back to the lessons first.");
        return false;
    }
    if (showinfo == 0 && !askForTheUser(hWnd)) return false;
    const char script = lanmode == 'e' ? 'e' : 'n';
    std::string why;
    std::vector<DrillFocusKey> focus;
    const unsigned seed = unsigned(std::time(nullptr)) ^ unsigned(ClockTicks()) * 2654435761u;
    const std::string text = MakeWeakDrill(iSele1, script, seed, &focus, &why);
    if (text.empty()) {
        tell(hWnd, why);
        return false;
    }
    const char* file = script == 'e' ? kDrillFileEnglish : kDrillFileDevanagari;
    if (!writeDrill(file, text)) {
        char path[4096] = "";
        KernelWritePath(file, path, sizeof path);
        tell(hWnd, std::string("The drill could not be written to ") + (path[0] ? path : file) + ".");
        return false;
    }
    // A new drill: whatever place a drill before it was left at is no place in this one.
    HistoryPlaceForget(iSele1, script, file);
    std::string band = "Practising:";
    for (const DrillFocusKey& k : focus) band += std::string(" ") + char(k.code);
    std::snprintf(bandText, sizeof bandText, "%s", band.c_str());
    return true;
}
