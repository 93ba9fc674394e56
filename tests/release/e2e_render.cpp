// e2e_render.cpp - the real-input test's helper: draws what the tutor should show with the
// tutor's own raster, so the test can compare the screen with it pixel for pixel, and reads
// a volley's letters off a screenshot of the game field the same way.
//
//   kelvaran_e2e_render panel NAME e|n SPEED OUT.png   the user panel, name and average speed
//   kelvaran_e2e_render letters FIELD.png AXSIZ AYSIZ FACE  prints the volley's letters, a line for each reading
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/kit.h"
#include "game/game.h"
#include "platform/gdi/gdi_private.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "users/users.h"

namespace {

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int w, int h) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    QImage image() const { return GdiDC(dc)->target->image(); }
};

int panel(const char* name, char script, float speed, const char* out) {
    Canvas c(140, 70);
    MTOOLX3 = 0;
    MTOOLY3 = 0;
    showinfo = 1;
    iSele1 = 0;
    std::strncpy(UserList[0], name, 12);
    lanmode = script;
    (script == 'e' ? taespeed : tanspeed) = speed;
    UserPanel(c.dc, 46);
    return c.image().copy(0, 24, 131, 43).save(out) ? 0 : 1;
}

// White (palette 10) pixels of the image in the rectangle, as a string of 0 and 1.
std::string whiteMask(const QImage& img, int x0, int y0, int w, int h) {
    std::string m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < img.width() && y < img.height();
            m += inside && (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '1' : '0';
        }
    return m;
}

// The rows of the glyphs that lie above the arrow, where nothing else is drawn.
constexpr int kLetterW = 160, kLetterH = 20;

std::string drawnMask(Canvas& c, const std::string& word) {
    RangeErase(c.dc, 0, 0, kLetterW, 30, 4);
    TextDisp(c.dc, 0, 0, word.c_str(), int(word.size()), 10);
    return whiteMask(c.image(), 0, 0, kLetterW, kLetterH);
}

// Letters after word whose pixels are all seen, until the drawing is exactly what is seen.
// Two readings may draw the same pixels (l and i when the dot meets the stem): all are kept.
void readOn(Canvas& c, const std::string& seen, std::string& word, std::vector<std::string>& readings) {
    if (readings.size() >= 6) return;
    if (word.size() >= 2 && drawnMask(c, word) == seen) {
        readings.push_back(word);
        return;
    }
    if (word.size() == 5) return;
    for (char ch = 'a'; ch <= 'y'; ++ch) {
        const std::string drawn = drawnMask(c, word + ch);
        bool fits = true;
        for (size_t i = 0; i < drawn.size() && fits; ++i) fits = drawn[i] == '0' || seen[i] == '1';
        if (!fits) continue;
        word += ch;
        readOn(c, seen, word, readings);
        word.pop_back();
    }
}

// The volley's letters are drawn 20 pixels above the arrow's top (the opponent's at steps 1
// and 2), which moves 10 left and 10 up a step from (axsiz - 100, aysiz - 130).
int letters(const char* fieldPng, int axs, int ays, const char* face) {
    std::snprintf(FontName, sizeof FontName, "%s", face);
    QImage field(fieldPng);
    if (field.isNull()) return 2;
    field = field.convertToFormat(QImage::Format_RGB32);
    Canvas c(kLetterW, 30);
    for (int step = 1; step <= 25; ++step) {
        const int back = step > 2 ? 10 * (step - 2) : 0;
        // Near the right edge the last letters may be off the screen: read them further on.
        if (axs - 110 - back + kLetterW > field.width()) continue;
        const std::string seen = whiteMask(field, axs - 110 - back, ays - 150 - back, kLetterW, kLetterH);
        if (seen.find('1') == std::string::npos) continue;
        std::string word;
        std::vector<std::string> readings;
        readOn(c, seen, word, readings);
        for (const std::string& r : readings) std::printf("%s\n", r.c_str());
        if (!readings.empty()) return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessHost host(1920, 1080);
    PlatformSetHost(&host);
    ResetGlobals();
    if (argc == 6 && std::strcmp(argv[1], "letters") == 0)
        return letters(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc == 6 && std::strcmp(argv[1], "panel") == 0)
        return panel(argv[2], argv[3][0], float(std::atof(argv[4])), argv[5]);
    std::fprintf(stderr, "usage: %s panel NAME e|n SPEED OUT.png | letters FIELD.png AXSIZ AYSIZ FACE\n", argv[0]);
    return 2;
}
