// qt_host.h - the real host: a Qt window showing the framebuffer, Qt's events as messages.
#pragma once

#include <memory>

#include "platform/host.h"

// Callers reach windowing, painting, event pumping, timing, dialogs and the clipboard through
// Host's virtual methods, so they need no Qt header. The state behind those methods sits in Impl,
// which is only named here, so its members can change without recompiling the files that include
// this header.
class QtHost : public Host {
public:
    QtHost(int& argc, char** argv);
    // Defined out of line because unique_ptr can delete Impl only where that type is complete; a
    // destructor defaulted in this header would not compile.
    ~QtHost() override;

    int screenWidth() override;
    int screenHeight() override;
    void createWindow(const char* title, int x, int y, int width, int height,
                      const char* iconName, int* clientWidth, int* clientHeight) override;
    void showWindow() override;
    double deviceScale() override;
    void destroyWindow() override;
    void present(const Surface& fb, const RECT& rc) override;
    void presentDone() override;
    void pump(bool wait) override;
    void pumpUntil(int64_t t) override;
    void serveUntil(int64_t t) override;
    void setMenu(const std::vector<MenuItem>* menu) override;
    void menuItemChanged(const MenuItem& item) override;

    int64_t nowMicros() override;
    void sleepUntilMicros(int64_t t) override;
    int64_t calendarSeconds() override;

    int messageBox(const char* text, const char* caption, unsigned type) override;
    void beep(unsigned type) override;
    void runDialog(DialogRun& run) override;
    bool chooseFont(std::string& face) override;
    bool chooseSaveFile(const SaveFileAsk& ask, std::string& path) override;
    bool showHelp(const std::string& path) override;
    void closeHelp() override;
    int layoutDiffers() override;
    // [qt_clipboard.cpp]
    std::string clipboardText(bool selection) override;
    void setClipboardText(const std::string& text) override;
    std::string openFileName(const char* title) override;

    // Public so that code outside the class can name the type, while the pointer to it stays
    // private.
    struct Impl;

private:
    int namedLayoutDiffers();
    // Sole owner of the Impl, which also makes the host non-copyable.
    std::unique_ptr<Impl> d;
};
