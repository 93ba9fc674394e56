// headless_host.cpp - see headless_host.h.
#include "platform/headless/headless_host.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_private.h"
#include "platform/user/dialog_private.h"

namespace {

// Glyphs need a Qt application even without a display.
void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    // Qt reads this variable while the application is constructed, so it must be set first; a
    // value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kelvaran-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace

HeadlessHost::HeadlessHost(int w, int h) : screenW(w), screenH(h) { ensureGuiApp(); }

HeadlessHost::~HeadlessHost() {
    // A newer host may already be registered, and it must stay so.
    if (PlatformHost() == this) PlatformSetHost(nullptr);  // no call may reach a dead host
}

// Position is ignored and the caption and menu height is taken off: a 480 high window gets a 441
// high client area. Neither size goes below zero.
void HeadlessHost::createWindow(const char* t, int, int, int width, int height, const char* i,
                                int* cw, int* ch) {
    title = t ? t : "";
    icon = i ? i : "";
    windowAlive = true;
    *cw = std::max(width, 0);
    *ch = std::max(height - kNonClientHeight, 0);
}

void HeadlessHost::showWindow() {
    // Both sizes start at -1, so unless a test sets them no resize is reported.
    if (clientW >= 0 && clientH >= 0) PlatformResize(clientW, clientH);
}

void HeadlessHost::present(const Surface&, const RECT& rc) {
    ++presents;
    lastPresent = rc;
}

void HeadlessHost::pump(bool wait) {
    PlatformServeSessionSignal();
    if (onPump) onPump();
    // onPump has run by now, yet the idle step follows even if it queued input.
    if (wait) {
        ++idleCalls;
        if (onIdle) onIdle();
        else PostQuitMessage(0);  // nothing would ever arrive: end the loop instead of hanging
    }
}

void HeadlessHost::sleepUntilMicros(int64_t t) {
    ++waits;
    if (onWait) onWait();
    // Compared after onWait, which may itself move the clock. A time already past counts as a wait
    // but adds nothing to slept; with now at 100, a target of 250 adds 150.
    if (t > now) {
        slept += t - now;
        now = t;
    }
}

int HeadlessHost::messageBox(const char* text, const char* caption, unsigned type) {
    boxes.push_back(Box{text, caption, type});
    if (!boxAnswers.empty()) {
        const int answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    }
    // The low four bits select the button set. Without a scripted answer, sets with Retry/Cancel
    // or OK/Cancel give IDCANCEL, the rest IDOK.
    return (type & 0x0F) == MB_RETRYCANCEL || (type & 0x0F) == MB_OKCANCEL ? IDCANCEL : IDOK;
}

std::string HeadlessHost::openFileName(const char* title) {
    openFileTitles.push_back(title);
    if (openFileAnswers.empty()) return {};
    std::string name = openFileAnswers.front();
    openFileAnswers.pop_front();
    return name;
}

bool HeadlessHost::chooseFont(std::string& face) {
    ++fontDialogs;
    if (fontAnswers.empty()) return false;
    face = fontAnswers.front();
    fontAnswers.erase(fontAnswers.begin());
    // An empty answer is used up like any other and means cancel, though face has been overwritten
    // with it by then.
    return !face.empty();
}

bool HeadlessHost::chooseSaveFile(const SaveFileAsk& ask, std::string& path) {
    savesAsked.push_back(ask);
    if (saveAnswers.empty()) return false;
    path = saveAnswers.front();
    saveAnswers.pop_front();
    return !path.empty();
}

bool HeadlessHost::showHelp(const std::string& path) {
    helpShown.push_back(path);
    helpOpen = true;
    return true;
}

namespace {

int indexOf(DialogRun& run, int id) {
    // DialogItem gives a pointer into run.controls, so subtracting the start yields the index; -1
    // stands for no such control.
    DialogControl* c = DialogItem(run, id);
    return c ? int(c - run.controls.data()) : -1;
}

}  // namespace

void HeadlessHost::runDialog(DialogRun& run) {
    dialogsShown.emplace_back(run.templ && run.templ->name ? run.templ->name : "");
    // Checked again after each step, since a step may end the dialog; steps left over stay queued
    // for the next one.
    while (!run.ended) {
        if (dialogScript.empty()) {
            ++dialogsAbandoned;
            EndDialog(run.handle, -1);
            return;
        }
        // Taken off the queue before it is played: a step can open a nested dialog, which
        // re-enters this function and must find the following step in front.
        const DialogStep step = std::move(dialogScript.front());
        dialogScript.pop_front();
        switch (step.kind) {
        case DialogStep::Click: DialogPress(run, indexOf(run, step.id)); break;
        case DialogStep::Key: DialogKey(run, WPARAM(step.value), step.shift); break;
        case DialogStep::Pick: DialogListPick(run, indexOf(run, step.id), step.value, false); break;
        case DialogStep::DoubleClick: DialogListPick(run, indexOf(run, step.id), step.value, true); break;
        case DialogStep::Type:
            // The cast keeps Latin-1 characters above 127 from turning negative where char is
            // signed.
            for (char ch : step.text) DialogType(run, indexOf(run, step.id), (unsigned char)ch);
            break;
        case DialogStep::Close: DialogCloseRequest(run); break;
        // A resize step carries the width in value and the height in id.
        case DialogStep::Resize: DialogResized(run, step.value, step.id); break;
        case DialogStep::Look:
            if (step.look) step.look(run);
            break;
        }
    }
}
