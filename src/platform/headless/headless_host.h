// headless_host.h - the host for tests: no display, a fixed screen, a virtual clock.
//
// Waits advance the clock at once, so a ten-second splash costs no time. Message boxes and
// beeps are recorded; a blocking wait with nothing to do calls onIdle (a test uses it to
// post the next input, or the quit message).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

// One user action in a dialog, for HeadlessHost::dialogScript. Nested dialogs take their
// steps from the same script, in order: the name dialog that Rename opens plays the steps
// after the Rename click until it closes, then the list dialog goes on.
struct DialogStep {
    enum Kind { Click, Key, Pick, DoubleClick, Type, Close, Look, Resize } kind = Click;
    int id = 0;          // control id (Click, Pick, DoubleClick, Type); Resize: the height
    int value = 0;       // Key: virtual key (Enter, Escape, Tab, Up, Down, Space, Backspace);
                         // Pick, DoubleClick: row; Resize: the width
    bool shift = false;  // Key: with Shift (Shift+Tab)
    std::string text;    // Type: characters, typed one by one into control id
    std::function<void(DialogRun&)> look;  // Look: sees the open dialog, changes nothing

    static DialogStep click(int id) { return DialogStep{Click, id, 0, false, {}, {}}; }
    static DialogStep key(int vk, bool shift = false) { return DialogStep{Key, 0, vk, shift, {}, {}}; }
    static DialogStep pick(int id, int row) { return DialogStep{Pick, id, row, false, {}, {}}; }
    static DialogStep doubleClick(int id, int row) { return DialogStep{DoubleClick, id, row, false, {}, {}}; }
    static DialogStep type(int id, std::string text) { return DialogStep{Type, id, 0, false, std::move(text), {}}; }
    static DialogStep close() { return DialogStep{Close, 0, 0, false, {}, {}}; }
    // The learner makes a resizable dialog's client area width by height.
    static DialogStep resize(int width, int height) { return DialogStep{Resize, height, width, false, {}, {}}; }
    static DialogStep see(std::function<void(DialogRun&)> f) { return DialogStep{Look, 0, 0, false, {}, std::move(f)}; }
};

class HeadlessHost : public Host {
public:
    // Client area = screen less the caption and menu bar (39 pixels, as the original system).
    static constexpr int kNonClientHeight = 39;

    explicit HeadlessHost(int screenWidth = 640, int screenHeight = 480);
    ~HeadlessHost() override;

    int screenWidth() override { return screenW; }
    int screenHeight() override { return screenH; }
    void createWindow(const char* title, int x, int y, int width, int height,
                      const char* iconName, int* clientWidth, int* clientHeight) override;
    void showWindow() override;
    double deviceScale() override { return scale; }
    void destroyWindow() override { windowAlive = false; }
    void present(const Surface& fb, const RECT& rc) override;
    void pump(bool wait) override;

    int64_t nowMicros() override { return now; }
    void sleepUntilMicros(int64_t t) override;
    int64_t calendarSeconds() override { return calendar + now / 1'000'000; }

    int messageBox(const char* text, const char* caption, unsigned type) override;
    void beep(unsigned type) override { beeps.push_back(type); }
    bool chooseFont(std::string& face) override;
    bool chooseSaveFile(const SaveFileAsk& ask, std::string& path) override;
    bool showHelp(const std::string& path) override;
    // Plays dialogScript until the dialog ends; a dialog still open when the script runs
    // out is ended with -1 (counted in dialogsAbandoned), so a test never hangs.
    void runDialog(DialogRun& run) override;
    void closeHelp() override { helpOpen = false; ++helpCloses; }
    int layoutDiffers() override { return layout; }
    std::string clipboardText(bool selection) override { return selection ? selectionText : clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string openFileName(const char* title) override;

    // What a test sets or reads.
    int screenW, screenH;
    int clientW = -1, clientH = -1;  // if set, the client size the window gets when shown
    double scale = 1.0;              // device pixels to a logical one (a resize takes it up)
    int64_t now = 0;                 // virtual clock, microseconds
    int64_t calendar = 1'766'361'600;  // calendar seconds at now == 0
    int64_t slept = 0;               // virtual microseconds spent in waits
    int layout = -1;                 // what layoutDiffers answers
    int waits = 0;                   // number of waits
    bool windowAlive = false;
    std::string title, icon;
    int presents = 0;
    RECT lastPresent{0, 0, 0, 0};
    std::vector<unsigned> beeps;
    struct Box {
        std::string text, caption;
        unsigned type;
    };
    std::vector<Box> boxes;
    // The buttons the learner presses in message boxes, in turn; when none is left, a box
    // with Retry gets Cancel (so a test never loops) and any other box OK.
    std::deque<int> boxAnswers;
    std::vector<std::string> fontAnswers;  // faces the font dialog picks in turn; "" cancels
    int fontDialogs = 0;
    std::deque<std::string> saveAnswers;   // paths the save dialog gives in turn; "" cancels
    std::vector<SaveFileAsk> savesAsked;   // what each save dialog asked
    std::vector<std::string> helpShown;    // paths of help files shown
    bool helpOpen = false;
    int helpCloses = 0;
    std::deque<DialogStep> dialogScript;   // what the user does in the dialogs shown
    std::vector<std::string> dialogsShown;  // template names, in the order they opened
    int dialogsAbandoned = 0;
    std::function<void()> onIdle;   // called when the program would block
    std::function<void()> onPump;   // called on every pump (input scripts)
    std::function<void()> onWait;   // called at the start of every wait, before the clock moves
    int idleCalls = 0;
    std::string clipboard, selectionText;  // the fake clipboard and primary selection, UTF-8
    std::deque<std::string> openFileAnswers;  // files the open dialog picks in turn; "" cancels
    std::vector<std::string> openFileTitles;  // titles of the open dialogs shown
};
