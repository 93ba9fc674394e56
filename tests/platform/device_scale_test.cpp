// device_scale_test.cpp - drawing at the device's pixels on a scaled screen: the program's
// coordinates stay logical, strokes are whole device pixels wherever they fall, text and
// pictures come at the device's resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "keyboard/keyboard.h"
#include "platform/gdi/gdi_private.h"
#include "platform/host.h"
#include "platform/user/user_private.h"
#include "support/headless.h"

namespace {

constexpr COLORREF W = RGB(255, 255, 255), K = RGB(0, 0, 0);

int dev(double s, int x) { return int(std::floor(x * s + 0.5)); }

class DeviceScale : public HeadlessTest {
protected:
    // A window on a screen of scale device pixels to a logical one.
    HDC open(double scale) {
        host->scale = scale;
        openWindow(DefWindowProc, 320, 240);
        return GetDC(window);
    }
    const Surface& fb() const { return UserWindow(window)->framebuffer; }
    COLORREF at(int x, int y) const { return windowPixel(x, y); }
    // Length of the run of colour c starting at device (x, y), going by (dx, dy).
    int run(int x, int y, int dx, int dy, COLORREF c) const {
        int n = 0;
        while (at(x + n * dx, y + n * dy) == c) ++n;
        return n;
    }
};

TEST_F(DeviceScale, TheFramebufferHasTheDeviceSizeAndTheProgramKeepsItsOwn) {
    const HDC dc = open(1.5);
    RECT rc;
    GetClientRect(window, &rc);
    EXPECT_EQ(rc.right, 320);  // the program's client area, as on an unscaled screen
    EXPECT_EQ(fb().width, dev(1.5, rc.right));
    EXPECT_EQ(fb().height, dev(1.5, rc.bottom));
    // A change of scale alone is a new size for the layer: all is drawn again at the new one.
    host->scale = 2;
    PlatformResize(rc.right, rc.bottom);
    EXPECT_EQ(fb().width, 2 * rc.right);
    ReleaseDC(window, dc);
}

// A held look keeps the device pixels it covered, every one, until its tick has come.
TEST_F(DeviceScale, AHeldLookKeepsItsDevicePixels) {
    const HDC dc = open(1.5);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT key{11, 11, 20, 17};
    FillRect(dc, &key, red);
    HoldDrawn(dc, &key, ClockTicks() + 1);
    FillRect(dc, &key, HBRUSH(GetStockObject(WHITE_BRUSH)));  // the released look beneath
    const RECT d = fb().dev(key);
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x) ASSERT_EQ(screenPixel(x, y), RGB(255, 0, 0)) << x << "," << y;
    EXPECT_EQ(screenPixel(d.right, d.top), W);
    passTicks(1);
    EXPECT_EQ(holds(), 0);
    EXPECT_EQ(screenPixel(d.left, d.top), W);
    DeleteObject(red);
    ReleaseDC(window, dc);
}

// A 1-pixel frame at every position: each side is the same whole number of device pixels,
// from the device edge of the logical one, and the inside stays untouched.
TEST_F(DeviceScale, AOnePixelFrameIsEvenOnEverySideAtEveryPhase) {
    struct Case {
        double scale;
        int stroke;
    } cases[] = {{1, 1}, {1.25, 2}, {1.5, 2}, {2, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE("scale " + std::to_string(k.scale));
        const HDC dc = open(k.scale);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (int o = 0; o < 4; ++o) {  // four positions: every phase of every scale here
            SCOPED_TRACE("offset " + std::to_string(o));
            const int l = 10 + 20 * o + o, t = 10 + o, r = l + 11, b = t + 9;
            Rectangle(dc, l, t, r, b);
            const int L = dev(k.scale, l), T = dev(k.scale, t), R = dev(k.scale, r), B = dev(k.scale, b);
            const int midY = (T + B) / 2, midX = (L + R) / 2;
            EXPECT_EQ(at(L - 1, midY), W);
            EXPECT_EQ(run(L, midY, 1, 0, K), k.stroke) << "left";
            EXPECT_EQ(run(R - 1, midY, -1, 0, K), k.stroke) << "right";
            EXPECT_EQ(at(R, midY), W);
            EXPECT_EQ(run(midX, T, 0, 1, K), k.stroke) << "top";
            EXPECT_EQ(run(midX, B - 1, 0, -1, K), k.stroke) << "bottom";
            // Lines drawn as lines get the same stroke as the frame's sides.
            MoveTo(dc, l, b + 3);
            LineTo(dc, r, b + 3);
            EXPECT_EQ(run(midX, dev(k.scale, b + 3), 0, 1, K), k.stroke) << "line";
            EXPECT_EQ(run(L, dev(k.scale, b + 3), 1, 0, K), R - L) << "the line ends where the frame does";
        }
        ReleaseDC(window, dc);
        TearDown();
        SetUp();
    }
}

// The key's bevel: the thin white outline of its face is one stroke wide on every side and at
// every phase; the slopes made of 1-pixel lines leave no gap and keep their width to a pixel.
TEST_F(DeviceScale, AKeysBevelHasEvenStrokesAtEveryPhase) {
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const HDC dc = open(scale);
        const int stroke = scale == 1.0 ? 1 : 2;
        const COLORREF face = PaletteColor(7), side = PaletteColor(8);
        std::vector<int> slopes;
        for (int o = 0; o < 3; ++o) {
            SCOPED_TRACE("phase " + std::to_string(o));
            const int x1 = 20 + 40 * o + o, y1 = 20 + o, x2 = x1 + 24, y2 = y1 + 24;
            KeyButton(dc, x1, y1, x2, y2, 7, 8, 3, 0, 0, 0);
            const int X1 = dev(scale, x1), Y1 = dev(scale, y1), X2 = dev(scale, x2), Y2 = dev(scale, y2);
            const int midX = (X1 + X2) / 2, midY = (Y1 + Y2) / 2;
            EXPECT_EQ(run(midX, Y1, 0, 1, W), stroke) << "top outline";
            EXPECT_EQ(at(midX, Y1 + stroke), face);
            EXPECT_EQ(run(X2 - 1, midY, -1, 0, W), stroke) << "right outline";
            EXPECT_EQ(at(X2, midY), side) << "the right slope starts where the face ends";
            EXPECT_EQ(run(midX, Y2 - 1, 0, -1, W), stroke) << "bottom outline";
            const int slope = run(X2, midY, 1, 0, side);
            EXPECT_GE(slope, dev(scale, 3) + stroke - 1) << "no gap between the slope's lines";
            slopes.push_back(slope);
            EXPECT_EQ(at(X2 + slope, midY), K) << "the well beyond the slope";
        }
        for (int s : slopes) EXPECT_LE(std::abs(s - slopes[0]), scale == 1.5 ? 1 : 0);
        ReleaseDC(window, dc);
        TearDown();
        SetUp();
    }
}

// Where a column (row) of the drawing differs from the one before it, by phase of the device
// position. An enlarged drawing changes only at the first phase.
std::vector<int> changesByPhase(const Surface& s, const RECT& box, int period, bool columns) {
    std::vector<int> n(size_t(period), 0);
    const int from = columns ? box.left : box.top, to = columns ? box.right : box.bottom;
    for (int i = from + 1; i < to; ++i) {
        bool differs = false;
        const int a = columns ? box.top : box.left, b = columns ? box.bottom : box.right;
        for (int j = a; j < b && !differs; ++j) {
            const size_t here = columns ? size_t(j) * s.width + i : size_t(i) * s.width + j;
            const size_t before = columns ? here - 1 : here - size_t(s.width);
            differs = s.px[here] != s.px[before];
        }
        if (differs) ++n[size_t(i % period)];
    }
    return n;
}

// A line of text in either face: measured as on an unscaled screen, drawn from the face at
// the device's size, so its ink changes at every phase of columns and rows.
TEST_F(DeviceScale, ALineOfTextIsDrawnAtTheDevicesResolution) {
    struct Face {
        const char* name;
        const char* text;
    } faces[] = {{"Times New Roman", "Quickly jumping over the lazy dogs"}, {"Nirvel", "kmlf jfs dfu kmfn"}};
    for (const Face& f : faces) {
        int extentAt1 = 0;
        for (double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(scale));
            const HDC dc = open(scale);
            const HFONT font = CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x12, f.name);
            const HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            const int n = int(std::strlen(f.text));
            const DWORD extent = GetTextExtent(dc, f.text, n);
            if (scale == 1.0) extentAt1 = LOWORD(extent);
            EXPECT_EQ(LOWORD(extent), extentAt1) << "the program's measure does not change";
            TextOut(dc, 10, 20, f.text, n);
            const RECT box{dev(scale, 10), dev(scale, 20), dev(scale, 10 + LOWORD(extent)),
                           dev(scale, 20 + HIWORD(extent))};
            if (scale != 1.0) {
                const int period = scale == 1.5 ? 3 : 2;
                for (bool columns : {true, false}) {
                    const std::vector<int> n = changesByPhase(fb(), box, period, columns);
                    int all = 0;
                    for (int c : n) all += c;
                    ASSERT_GT(all, 20);
                    for (int p = 0; p < period; ++p)
                        EXPECT_GT(n[size_t(p)] * period * 2, all)
                            << (columns ? "columns" : "rows") << " change seldom at phase " << p;
                }
            }
            SelectObject(dc, old);
            DeleteObject(font);
            ReleaseDC(window, dc);
            TearDown();
            SetUp();
        }
    }
}

// Pictures: the set drawn for the scale, pixel for pixel; the nearest larger set, scaled, for
// a scale between; the 1 x picture as it is on an unscaled screen.
TEST_F(DeviceScale, PicturesComeFromTheSetOfTheScale) {
    QImage one(4, 3, QImage::Format_RGB32), two(8, 6, QImage::Format_RGB32), half(6, 5, QImage::Format_RGB32);
    one.fill(QColor(255, 0, 0));
    half.fill(QColor(0, 0, 255));
    two.fill(QColor(0, 128, 0));
    two.setPixel(7, 5, qRgb(255, 255, 0));  // its own last pixel: no scaling of the 1 x set
    GdiSetPicture(QStringLiteral("scaletest"), one, 1.0);
    GdiSetPicture(QStringLiteral("scaletest"), half, 1.5);
    GdiSetPicture(QStringLiteral("scaletest"), two, 2.0);
    struct Case {
        double scale;
        COLORREF colour;
    } cases[] = {{1, RGB(255, 0, 0)}, {2, RGB(0, 128, 0)}, {1.25, RGB(0, 0, 255)}, {3, RGB(0, 128, 0)}};
    for (const Case& k : cases) {
        SCOPED_TRACE("scale " + std::to_string(k.scale));
        const HDC dc = open(k.scale);
        const HBITMAP bm = LoadBitmap(1, "ScaleTest");
        ASSERT_NE(bm, 0u);
        BITMAP info{};
        GetObject(bm, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 4);  // the picture's own size, whatever the scale
        EXPECT_EQ(info.bmHeight, 3);
        const HDC mem = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(mem, bm);
        BitBlt(dc, 5, 7, 4, 3, mem, 0, 0, SRCCOPY);
        const int L = dev(k.scale, 5), T = dev(k.scale, 7), R = dev(k.scale, 9), B = dev(k.scale, 10);
        EXPECT_EQ(at(L, T), k.colour);
        EXPECT_EQ(at(L - 1, T), W);
        EXPECT_EQ(at(R, B - 1), W);
        EXPECT_EQ(at(R - 1, T), k.colour);
        if (k.scale == 2) {
            EXPECT_EQ(at(R - 1, B - 1), RGB(255, 255, 0));
        }
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bm);
        ReleaseDC(window, dc);
        TearDown();
        SetUp();
    }
}

// The bundled 2 x set is the build's drawing of the vector source, not the 1 x one enlarged.
TEST_F(DeviceScale, TheBundledPicturesAtTwoAreTheTwoTimesSet) {
    const QImage set(QStringLiteral(":/images/bmap1@2x.png"));
    const QImage base(QStringLiteral(":/images/bmap1.png"));
    ASSERT_FALSE(base.isNull());
    if (set.isNull()) GTEST_SKIP() << "built without the tools that draw the scaled sets";
    EXPECT_EQ(set.size(), base.size() * 2);
    const HDC dc = open(2);
    const HBITMAP bm = LoadBitmap(1, "bmap1");
    GdiObject* o = GdiLookup(bm, ObjType::Bitmap);
    ASSERT_TRUE(o && o->bitmap);
    const QImage drawn = o->bitmap->image().copy();
    EXPECT_EQ(drawn, set.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(drawn, base.scaled(base.size() * 2).convertToFormat(QImage::Format_RGB32));
    DeleteObject(bm);
    ReleaseDC(window, dc);
}

}  // namespace
