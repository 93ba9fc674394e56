// headless.h - the fixture most tests use: the headless host, fresh globals, a fresh
// platform layer and a scratch working directory.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/win.h"

// The colour of palette index 1..16, as the raster stores it.
COLORREF PaletteColor(int index);
// "r,g,b" of a colour, for failure messages.
std::string ColorName(COLORREF c);

// A memory DC over a bitmap of its own, white to start with.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC dc() const { return hdc; }
    COLORREF at(int x, int y) const { return GetPixel(hdc, x, y); }
    void fill(COLORREF c);
    bool savePng(const std::string& path) const;
    static int alive;  // canvases in existence (each holds one bitmap)

private:
    HDC hdc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    int w, h;
};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a class with proc and makes the top-level window at screen size.
    HWND openWindow(WindowProcFn proc, int screenWidth = 640, int screenHeight = 480);
    // The colour of the window's framebuffer at (x, y), in its device pixels (logical ones
    // unless the host's scale says otherwise).
    COLORREF windowPixel(int x, int y) const;
    // The colour the screen shows at (x, y): a held look over the framebuffer.
    COLORREF screenPixel(int x, int y) const;
    // Looks held on screen now.
    int holds() const;
    // Lets the clock run to the start of the n-th next tick; holds that are over end.
    void passTicks(int n);
    // Objects still alive, not counting the bitmaps of MemoryCanvases.
    int leakedObjects() const;

    std::unique_ptr<HeadlessHost> host;
    HWND window = 0;
    std::string workDir;

private:
    std::string oldDir;
};

// Replaces (or adds) a bundled picture for the rest of the process.
void SetTestPicture(const char* name, const QImage& image);
