// qt_host.cpp - see qt_host.h.
//
// The program runs its own loop: pump() is processEvents, never exec(). The canvas shows
// the layer's framebuffer, with the layer's holds over it; present() shows the changed
// rectangles at once. On X the framebuffer goes to the canvas's own X window as it is; on
// other platforms Qt paints it through its backing store. While the program waits (the
// splash, the game's pace) the host goes on processing the window system's events, so the
// window is redrawn, can be moved and answers the window manager's ping; input only joins
// the layer's queue.
#include "platform/qt/qt_host.h"

#include "platform/qt/keyplace.h"
#include "platform/qt/qt_private.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/user/user_private.h"

#ifdef KELVARAN_HAVE_XCB
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>
#ifdef KELVARAN_HAVE_XCB_SHM
#include <xcb/shm.h>
#endif
#endif

namespace {

// Joins Qt to the platform layer in both directions. Key, mouse, resize and close events on the
// canvas and main window become Platform* calls, while the layer's requests for windows, boxes,
// time and help become Qt calls. For drawing, present gathers rectangles, presentDone repaints
// them, and the canvas then copies those parts from the framebuffer. The constructor makes the
// QApplication, which must exist before any widget; createWindow builds the widgets and showWindow
// settles their size. The free QtHost functions reach the same widgets through current.
WPARAM virtualKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return WPARAM('0' + key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return WPARAM('A' + key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return WPARAM(VK_F1 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // The punctuation keys, by the character they carry unshifted or shifted.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // Qt names the symbol, not the key: Shift+1 arrives as Key_Exclam, but as Key_1 if Shift was
    // let go before the release. Both give '1', so press and release agree. The pairs follow the
    // US layout.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

// Where a key event's scan code is the XKB keycode, which tells the key's place: X and
// Wayland. Offscreen has no keyboard of its own; only tests give it keycodes.
bool keycodesArePlaces() {
    static const bool places = [] {
        const QString p = QGuiApplication::platformName();
        return p == QLatin1String("xcb") || p.startsWith(QLatin1String("wayland")) ||
               p == QLatin1String("offscreen");
    }();
    return places;
}

// The keypad's movement keys: what its digits give with Num Lock off (or Shift held).
bool movesCaret(int key) {
    switch (key) {
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up:
    case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Insert:
    case Qt::Key_Delete: case Qt::Key_Clear: return true;
    default: return false;
    }
}

constexpr quint32 kLockMask = 0x2;  // Caps Lock in the X state and in the XKB modifier mask

// A key read by its place gave, in the desktop's layout, another character or a dead key:
// the layout is not the one shown, wherever the window system does not say so itself.
bool layoutSeenDiffering = false;

// The single-byte character a key gives, or -1. A key is read by its place: the character
// the US keyboard shown on screen gives there, whatever the desktop's layout, so that a
// learner whose desktop types Nepali or German presses the key that is lit. Dead keys give
// their place's character too, and nothing composes. With Ctrl, Alt or the logo key held the
// key is a command, not a letter of the line: the desktop's layout tells it, as before, and
// so it does for an event that carries no keycode (one a program made up) or a keycode at no
// place of the keyboard shown (a spare keycode that a tool gave a character for a moment).
int characterOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const quint32 code = e->nativeScanCode();
    const auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (IsCharacterPlace(code) && keycodesArePlaces() && !(e->modifiers() & commands)) {
        const bool numLock = IsKeypadPlace(code) && !movesCaret(e->key());
        const int placed =
            UsCharacterAt(code, e->modifiers() & Qt::ShiftModifier, e->nativeModifiers() & kLockMask, numLock);
        const QString given = e->text();
        const bool dead = e->key() >= Qt::Key_Dead_Grave && e->key() <= Qt::Key_Dead_Longsolidusoverlay;
        if (placed > 0 && (dead || (given.size() == 1 && given.at(0).unicode() != char16_t(placed))))
            layoutSeenDiffering = true;
        return placed;
    }
    const QString t = e->text();
    if (t.size() != 1) return -1;
    const char16_t u = t.at(0).unicode();
    if (u == 0 || u > 0xFF) return -1;  // outside the single-byte range: no character
    return int(u);
}

#ifdef KELVARAN_HAVE_XCB
#ifdef KELVARAN_HAVE_XCB_SHM
// The framebuffer in memory shared with the X server (MIT-SHM): a rectangle reaches the
// window by naming it, without its pixels going through the socket. The server reads them
// when it serves the request; a pixel drawn meanwhile is shown a moment early, and it is
// presented again in any case. A block given back is detached after the requests already
// sent, so none of them reads freed memory.
class SharedPixels : public PixelSource {
public:
    // Null unless the server has the extension. A server that cannot attach our memory (a
    // remote one) refuses the first block, and the heap serves from then on.
    static SharedPixels* make(xcb_connection_t* c) {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
        if (!ext || !ext->present) return nullptr;
        auto* s = new SharedPixels;
        s->c = c;
        return s;
    }
    uint32_t* take(size_t count, uintptr_t* token) override {
        if (!c || refused) return nullptr;
        const int id = shmget(IPC_PRIVATE, count * sizeof(uint32_t), IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        void* at = shmat(id, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return nullptr;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(c);
        xcb_generic_error_t* e = xcb_request_check(c, xcb_shm_attach_checked(c, seg, uint32_t(id), 1));
        shmctl(id, IPC_RMID, nullptr);  // gone once both sides have let go
        if (e) {
            free(e);
            shmdt(at);
            refused = true;
            return nullptr;
        }
        *token = seg;
        return static_cast<uint32_t*>(at);
    }
    void give(uint32_t* px, size_t, uintptr_t token) override {
        if (c) {
            xcb_shm_detach(c, xcb_shm_seg_t(token));
            xcb_flush(c);
        }
        shmdt(px);
    }
    xcb_connection_t* c = nullptr;  // null once the connection is gone: blocks are only let go
    bool refused = false;
};
#endif

// On X the canvas is a window of its own and the framebuffer the only copy of its pixels, at
// the screen's resolution: changed rectangles go from it to the X server as they are, with
// the holds over them, and Qt's backing store holds nothing of the canvas. Where the server
// shares memory with us the framebuffer lives there and is put by name; otherwise each request
// carries its pixels and has taken them when it returns.
class DirectX11 {
public:
    // Null unless the window's visual takes the framebuffer's pixels as they are.
    static std::unique_ptr<DirectX11> make(QWidget* canvas) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return nullptr;
        const xcb_window_t win = xcb_window_t(canvas->winId());
        const xcb_setup_t* setup = xcb_get_setup(c);
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
        // One round trip at start: the window's depth is its visual's, found in the setup.
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
        const xcb_visualid_t visual = a ? a->visual : 0;
        free(a);
        bool formatOk = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == 24) formatOk = f.data->bits_per_pixel == 32;
        bool visualOk = false;
        for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == visual)
                        visualOk = d.data->depth == 24 && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                   v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                                   v.data->blue_mask == 0xFF;
        if (!formatOk || !visualOk) return nullptr;
        auto d = std::unique_ptr<DirectX11>(new DirectX11);
        d->c = c;
        d->win = win;
        d->gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, d->gc, win, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // In bytes, less the request's own header. At most 256 KiB a request: the buffer that
        // gathers a rectangle's rows stays that small whatever the window's size (at the
        // server's limit it would keep up to 16 MiB for the rest of the run).
        d->maxData = std::min<size_t>(size_t(xcb_get_maximum_request_length(c)) * 4 - 64, 256 * 1024);
#ifdef KELVARAN_HAVE_XCB_SHM
        // One source for the run: framebuffers outlive windows and reach back to it.
        // KELVARAN_NO_SHM: every rectangle through the socket, to measure one against the other.
        static SharedPixels* shared = std::getenv("KELVARAN_NO_SHM") ? nullptr : SharedPixels::make(c);
        d->shared = shared;
        if (shared) GdiSetFramebufferSource(shared);
#endif
        return d;
    }
    ~DirectX11() {
        xcb_free_gc(c, gc);
        xcb_flush(c);
    }
    // The connection is closing: shared blocks given back later are only let go.
    void disconnect() {
#ifdef KELVARAN_HAVE_XCB_SHM
        if (shared) {
            GdiSetFramebufferSource(nullptr);
            shared->c = nullptr;
        }
#endif
    }

    // r of an image whose rows are stride pixels apart, to (x0, y0) of the window. The
    // request has taken the pixels when the call returns.
    void put(const uint32_t* px, int stride, const QRect& r, int x0, int y0) {
        const int w = r.width();
        if (w <= 0 || r.height() <= 0) return;
        const int rowsPer = int(std::max<size_t>(1, maxData / (size_t(w) * 4)));
        for (int top = r.top(); top <= r.bottom(); top += rowsPer) {
            const int rows = std::min(rowsPer, r.bottom() + 1 - top);
            const uint32_t* from = px + ptrdiff_t(top) * stride + r.left();
            const uint8_t* data = reinterpret_cast<const uint8_t*>(from);
            if (w != stride) {  // rows of the rectangle lie apart: gather them
                rowsBuf.resize(size_t(w) * size_t(rows));
                for (int y = 0; y < rows; ++y)
                    std::memcpy(rowsBuf.data() + ptrdiff_t(y) * w, from + ptrdiff_t(y) * stride, size_t(w) * 4);
                data = reinterpret_cast<const uint8_t*>(rowsBuf.data());
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, uint16_t(w), uint16_t(rows),
                          int16_t(x0 + r.left()), int16_t(y0 + top), 0, 24, uint32_t(size_t(w) * size_t(rows) * 4),
                          data);
        }
    }
    // r of the framebuffer, to the same place of the window.
    void putFramebuffer(const Surface& fb, const QRect& r) {
#ifdef KELVARAN_HAVE_XCB_SHM
        if (shared && fb.px.source() == shared) {
            xcb_shm_put_image(c, win, gc, uint16_t(fb.width), uint16_t(fb.height), uint16_t(r.x()), uint16_t(r.y()),
                              uint16_t(r.width()), uint16_t(r.height()), int16_t(r.x()), int16_t(r.y()), 24,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, xcb_shm_seg_t(fb.px.token()), 0);
            return;
        }
#endif
        put(fb.px.data(), fb.width, r, 0, 0);
    }
    void fill(const QRect& r) {  // outside the framebuffer: white
        if (r.isEmpty()) return;
        const uint32_t white = 0xFFFFFF;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &white);
        const xcb_rectangle_t rect{int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())};
        xcb_poly_fill_rectangle(c, win, gc, 1, &rect);
    }
    void flush() { xcb_flush(c); }

private:
    xcb_connection_t* c = nullptr;
    xcb_window_t win = 0;
    xcb_gcontext_t gc = 0;
    size_t maxData = 0;
    std::vector<uint32_t> rowsBuf;
#ifdef KELVARAN_HAVE_XCB_SHM
    SharedPixels* shared = nullptr;
#endif
};
#endif

// Logical (widget) coordinates to the framebuffer's device pixels and back, rounded outwards.
QRegion toDevice(const QRegion& logical, double scale) {
    if (scale == 1.0) return logical;
    QRegion out;
    for (const QRect& r : logical) {
        const int l = int(std::floor(r.x() * scale)), t = int(std::floor(r.y() * scale));
        const int rr = int(std::ceil((r.x() + r.width()) * scale)), b = int(std::ceil((r.y() + r.height()) * scale));
        out += QRect(l, t, rr - l, b - t);
    }
    return out;
}

QRegion toLogical(const QRegion& device, double scale) {
    if (scale == 1.0) return device;
    QRegion out;
    for (const QRect& r : device) {
        const int l = int(std::floor(r.x() / scale)), t = int(std::floor(r.y() / scale));
        const int rr = int(std::ceil((r.x() + r.width()) / scale)), b = int(std::ceil((r.y() + r.height()) / scale));
        out += QRect(l, t, rr - l, b - t);
    }
    return out;
}

// What the canvas shows of region (device pixels), piece by piece, whichever way it reaches
// the screen: the framebuffer where it reaches, white beyond it, the holds (a key's pressed
// look) over both. frame(the framebuffer, its part), image(source, the part of it, where that
// part goes) and white(rect).
template <class Frame, class Image, class White>
void composeCanvas(const QRegion& region, Frame&& frame, Image&& image, White&& white) {
    Window* w = UserMainWindow();
    if (!w || w->framebuffer.width == 0) {
        for (const QRect& r : region) white(r);
        return;
    }
    const QRect fbRect(0, 0, w->framebuffer.width, w->framebuffer.height);
    for (const QRect& r : region) {
        const QRect inside = r.intersected(fbRect);
        if (!inside.isEmpty()) frame(w->framebuffer, inside);
        for (const QRect& out : QRegion(r).subtracted(QRegion(fbRect))) white(out);
    }
    for (const Hold& h : w->holds) {
        const QRect hr(h.drc.left, h.drc.top, h.drc.right - h.drc.left, h.drc.bottom - h.drc.top);
        const QImage held = h.image();
        for (const QRect& r : region.intersected(hr)) image(held, r.translated(-hr.topLeft()), r.topLeft());
    }
}

class Canvas : public QWidget {
public:
    Canvas() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // No input method sees the lesson's keys: none may swallow or compose them.
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    // Once the canvas is in its window: on X it becomes a window of its own that puts the
    // framebuffer's pixels itself, unless the X server's pixels differ from them.
    void goDirect() {
#ifdef KELVARAN_HAVE_XCB
        // KELVARAN_NO_DIRECT: through Qt's backing store instead, to measure one against the other.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || std::getenv("KELVARAN_NO_DIRECT")) return;
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NativeWindow);
        direct = DirectX11::make(this);
        if (!direct) setAttribute(Qt::WA_PaintOnScreen, false);  // Qt paints, through its backing store
#endif
    }

    bool isDirect() const {
#ifdef KELVARAN_HAVE_XCB
        return direct != nullptr;
#else
        return false;
#endif
    }

    void letGo() {
#ifdef KELVARAN_HAVE_XCB
        if (direct) direct->disconnect();
#endif
    }

    // Device pixels to a logical one: the framebuffer's resolution.
    double scale() const { return devicePixelRatioF(); }

    // Shows the region of the framebuffer (device pixels), with the holds over it, before
    // returning.
    void present(const QRegion& region) {
#ifdef KELVARAN_HAVE_XCB
        if (direct) {
            putRegion(region);
            return;
        }
#endif
        repaint(toLogical(region, scale()));  // not update: the pixels reach the screen before this returns
    }

    QPaintEngine* paintEngine() const override {
#ifdef KELVARAN_HAVE_XCB
        if (direct) return nullptr;  // the canvas puts its pixels itself
#endif
        return QWidget::paintEngine();
    }

protected:
#ifdef KELVARAN_HAVE_XCB
    void putRegion(const QRegion& region) {
        composeCanvas(
            region, [this](const Surface& fb, const QRect& part) { direct->putFramebuffer(fb, part); },
            [this](const QImage& source, const QRect& part, const QPoint& at) {
                direct->put(reinterpret_cast<const uint32_t*>(source.constBits()), int(source.bytesPerLine() / 4),
                            part, at.x() - part.x(), at.y() - part.y());
            },
            [this](const QRect& r) { direct->fill(r); });
        direct->flush();
    }
#endif

    void paintEvent(QPaintEvent* e) override {
        const double s = scale();
        const QRegion region = toDevice(e->region(), s);  // only what changed, not the box around it
#ifdef KELVARAN_HAVE_XCB
        if (direct) {
            putRegion(region);
            return;
        }
#endif
        // Device pixels one for one: the images carry the scale, placed where they fall.
        QPainter p(this);
        auto draw = [&p, s](QImage source, const QRect& part, const QPoint& at) {
            source.setDevicePixelRatio(s);
            p.drawImage(QRectF(at.x() / s, at.y() / s, part.width() / s, part.height() / s), source, QRectF(part));
        };
        composeCanvas(
            region, [&draw](const Surface& fb, const QRect& part) { draw(const_cast<Surface&>(fb).image(), part, part.topLeft()); },
            draw,
            [&p, s](const QRect& r) { p.fillRect(QRectF(r.x() / s, r.y() / s, r.width() / s, r.height() / s), Qt::white); });
    }
    void resizeEvent(QResizeEvent*) override { PlatformResize(width(), height()); }
    bool event(QEvent* e) override {
        // Onto a screen of another resolution: the framebuffer follows (a resize at the new scale).
        if (e->type() == QEvent::ScreenChangeInternal) PlatformResize(width(), height());
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (const unsigned clip = QtClipboardMessage(e)) return PlatformClipboardKey(clip);  // qt_clipboard.cpp
        PlatformKey(true, virtualKey(e->key()), characterOf(e));
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->isAutoRepeat()) return;  // repeats arrive as extra key-downs only
        PlatformKey(false, virtualKey(e->key()), -1);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        PlatformMouse(WM_MOUSEMOVE, e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            PlatformMouse(WM_LBUTTONDOWN, e->position().toPoint().x(), e->position().toPoint().y());
        if (e->button() == Qt::MiddleButton)  // pastes the selection
            PlatformMouse(WM_MBUTTONDOWN, e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            PlatformMouse(WM_LBUTTONUP, e->position().toPoint().x(), e->position().toPoint().y());
    }
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key to type

#ifdef KELVARAN_HAVE_XCB
    std::unique_ptr<DirectX11> direct;
#endif
};

// The help is one page: it loads nothing (no picture, no style sheet, no other page) and
// follows no link, except to a place on the page itself, so no file of the computer can
// be shown through it.
class SealedPage : public QTextDocument {
public:
    SealedPage(const QString& html, QObject* parent) : QTextDocument(parent) {
        setHtml(html);
        // Pictures go before anything lays the page out: Qt would load a picture's file by
        // its name when no resource gives it.
        std::vector<std::pair<int, int>> pictures;
        for (QTextBlock b = begin(); b.isValid(); b = b.next())
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    pictures.emplace_back(it.fragment().position(), it.fragment().length());
        QTextCursor cut(this);
        for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
            cut.setPosition(p->first);
            cut.setPosition(p->first + p->second, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
        }
    }

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

class HelpViewer : public QTextBrowser {
public:
    explicit HelpViewer(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) scrollToAnchor(url.fragment());
        });
    }
    QVariant loadResource(int, const QUrl&) override { return {}; }

protected:
    // Escape closes the help, as it closes a dialog: no need of the window manager.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(e);
    }
};

class MainWindow : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* e) override {
        // The program decides: the close request becomes WM_CLOSE.
        e->ignore();
        PlatformClose();
    }
};

#ifdef KELVARAN_HAVE_XCB
// Qt drops a window manager's close (WM_DELETE_WINDOW) that reaches a window blocked by a
// modal dialog or box. Logging out with a dialog open would then lose the session: the close
// is kept instead, as a WM_CLOSE that the program takes once the dialog has ended.
class CloseKeeper : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !QGuiApplication::modalWindow()) return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
        QWidget* main = QtHostWindow();
        if (cm->format != 32 || !main || cm->window != xcb_window_t(main->winId()) || !knowAtoms()) return false;
        if (cm->type != protocols || cm->data.data32[0] != deleteWindow) return false;
        PlatformClose();
        return true;
    }

private:
    bool knowAtoms() {
        if (protocols) return true;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return false;
        protocols = atom(c, "WM_PROTOCOLS");
        deleteWindow = atom(c, "WM_DELETE_WINDOW");
        return protocols && deleteWindow;
    }
    static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    xcb_atom_t protocols = 0, deleteWindow = 0;
};
#endif

}  // namespace

struct QtHost::Impl {
    std::unique_ptr<QApplication> app;
    MainWindow* window = nullptr;
    Canvas* canvas = nullptr;
    QElapsedTimer clock;
    int wantW = 0, wantH = 0;
    QPointer<QTextBrowser> help;  // null again once the learner closes it
    QRegion pending;  // rectangles presented since the last presentDone
    std::unique_ptr<QAbstractNativeEventFilter> closeKeeper;
    int namedLayout = -2;  // what the window system says of the keyboard layout; -2: not asked yet
};

namespace {
// Set by the constructor and cleared by the destructor, so the functions below return null or do
// nothing when there is no host.
QtHost::Impl* current = nullptr;
}

QWidget* QtHostWindow() { return current ? current->window : nullptr; }
QWidget* QtHostCanvas() { return current ? current->canvas : nullptr; }
// Testing the window is enough, since createWindow makes the canvas along with it.
void QtHostRefocus() {
    if (!current || !current->window) return;
    current->window->activateWindow();
    current->canvas->setFocus();
}

namespace {

// While the application starts, Qt's complaints are held back. If it finds no display it
// gives up with a fatal message, an abort and advice to reinstall; the learner gets one line
// naming the display instead, and exit code 1 (no core file in the data folder).
std::vector<std::pair<QtMsgType, QString>>* heldBack = nullptr;

void startupMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "kelvaran: cannot open the display %s\n",
                     display && *display ? display : "(DISPLAY is not set)");
        std::_Exit(1);
    }
    if (heldBack) heldBack->emplace_back(type, text);
}

}  // namespace

QtHost::QtHost(int& argc, char** argv) : d(std::make_unique<Impl>()) {
    current = d.get();
    d->clock.start();
    // Pixel buffers of a large window (the framebuffer, Qt's backing store) are mapped on
    // their own and go back to the system when the window shrinks. By default the C library
    // raises this threshold after each such buffer is freed, and the next ones, taken from
    // the heap, keep the memory of the largest window ever seen.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    std::vector<std::pair<QtMsgType, QString>> held;
    heldBack = &held;
    const QtMessageHandler before = qInstallMessageHandler(startupMessage);
    d->app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(before);
    heldBack = nullptr;
    for (const auto& [type, text] : held) qt_message_output(type, QMessageLogContext(), text);
    QApplication::setApplicationName(QStringLiteral("Kelvaran"));
    // Logout, Ctrl-C and a lost display save as Quit does; the signal is served from
    // whichever event loop runs, a dialog's included.
    PlatformCatchSessionEnd();
#ifdef KELVARAN_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        d->closeKeeper = std::make_unique<CloseKeeper>();
        d->app->installNativeEventFilter(d->closeKeeper.get());
    }
#endif
    if (PlatformSessionSignalFd() >= 0) {
        auto* n = new QSocketNotifier(PlatformSessionSignalFd(), QSocketNotifier::Read, d->app.get());
        QObject::connect(n, &QSocketNotifier::activated, [] { PlatformServeSessionSignal(); });
    }
}

QtHost::~QtHost() {
    if (d->canvas) d->canvas->letGo();
    if (PlatformHost() == this) PlatformSetHost(nullptr);
    current = nullptr;
    delete d->window;
    d->window = nullptr;
}

// The screen the program lays itself out on is the space the desktop leaves (its panels
// taken off), so that the window, its keyboard and status bar and the game's archers, all
// placed from the screen size, fit on it.
namespace {
QRect desktopSpace() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 640, 480);
}
}  // namespace

int QtHost::screenWidth() {
    return desktopSpace().width();
}

int QtHost::screenHeight() {
    return desktopSpace().height();
}

void QtHost::createWindow(const char* title, int x, int y, int width, int height,
                          const char* iconName, int* cw, int* ch) {
    d->window = new MainWindow;
    d->canvas = new Canvas;
    d->window->setCentralWidget(d->canvas);
    d->window->setWindowTitle(QString::fromLatin1(title));
    QIcon icon;
    const QString base = QString::fromLatin1(iconName).toLower();
    // 32, 48 and 64 pixels: the window manager scales for itself; more sizes would be decoded
    // and sent to it before the window shows.
    for (const QString& suffix : {QString(), QStringLiteral("48"), QStringLiteral("64")}) {
        const QString path = QStringLiteral(":/images/") + base + suffix + QStringLiteral(".png");
        if (QFile::exists(path)) icon.addFile(path);
    }
    if (!icon.isNull()) d->window->setWindowIcon(icon);
    d->window->menuBar();  // the bar is there from the start, filled by setMenu
    d->wantW = width;
    d->wantH = height;
    const QRect space = desktopSpace();
    d->window->move(space.x() + x, space.y() + y);
    d->window->resize(width, height);
    // It may be made smaller, down to the described 640 x 441 client (less on a smaller
    // space, its frame and menu bar beside); the keyboard stays at the bottom.
    d->window->setMinimumSize(std::min(640, space.width()), std::min(441, space.height() * 3 / 4));
    // A Wayland compositor tells no client where its panels are, but gives a maximized
    // window the space they leave.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        d->window->setWindowState(Qt::WindowMaximized);
    d->canvas->goDirect();  // makes the windows: after their place is known
    if (d->canvas->isDirect()) {
        // Nothing of the main window shows under the canvas: Qt's backing store leaves that
        // part of its image untouched (never paged in).
        d->window->setAttribute(Qt::WA_OpaquePaintEvent);
        d->window->setAttribute(Qt::WA_NoSystemBackground);
    }
    *cw = width;
    *ch = std::max(0, height - d->window->menuBar()->sizeHint().height());
}

void QtHost::showWindow() {
    if (!d->window) return;
    d->window->show();
    // Nothing shows until the window is exposed; give the window manager a moment.
    QElapsedTimer t;
    t.start();
    // Ends at the first exposure, or after a second so that a window that is never exposed can't
    // hold up the start.
    while (t.elapsed() < 1000 && !(d->window->windowHandle() && d->window->windowHandle()->isExposed()))
        d->app->processEvents(QEventLoop::AllEvents, 10);
    // The frame as large as the screen: take the decorations off the client size.
    const QRect frame = d->window->frameGeometry(), inner = d->window->geometry();
    // If 640 by 480 was wanted and the frame adds 8 and 30 pixels, the inner size becomes 632 by
    // 450 and the whole frame measures 640 by 480.
    const int dw = frame.width() - inner.width(), dh = frame.height() - inner.height();
    if (dw > 0 || dh > 0) d->window->resize(d->wantW - dw, d->wantH - dh);
    // Lets the resize take effect before the canvas is measured below.
    d->app->processEvents();
    d->window->activateWindow();
    d->canvas->setFocus();
    // Sent even if no resize event came, so the layer gets the final size in any case.
    PlatformResize(d->canvas->width(), d->canvas->height());
}

double QtHost::deviceScale() {
    if (d->canvas) return d->canvas->scale();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

// Only hides; the widgets live until ~QtHost, so the pointers in Impl stay valid.
void QtHost::destroyWindow() {
    if (d->window) d->window->hide();
}

// The surface goes unused because paintEvent reads the main window's framebuffer itself. The right
// and bottom edges are exclusive: 10 to 30 is 20 pixels wide.
void QtHost::present(const Surface&, const RECT& rc) {
    d->pending += QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void QtHost::presentDone() {
    const QRegion region = d->pending;
    d->pending = QRegion();
    if (d->canvas && d->window->isVisible() && !region.isEmpty()) d->canvas->present(region);
}

// With wait, the thread sleeps when no event is pending. The help window that closeHelp gives up
// is freed by the last call here.
void QtHost::pump(bool wait) {
    d->app->processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    // This loop never returns to exec(): deleteLater() needs a nudge.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtHost::pumpUntil(int64_t t) {
    const int64_t left = t - nowMicros();
    if (left <= 0) {
        pump(false);
        return;
    }
    // A timer ends the blocking wait at t if no event comes first.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(int(std::min<int64_t>((left + 999) / 1000, 1 << 30)));
    pump(true);
}

void QtHost::serveUntil(int64_t t) {
    for (;;) {
        const int64_t left = t - nowMicros();
        if (left <= 0) return;
        if (left < 1000) {  // the last part of a millisecond: no timer is that fine
            std::this_thread::sleep_for(std::chrono::microseconds(left));
            return;
        }
        pumpUntil(t - left % 1000);
    }
}


int64_t QtHost::nowMicros() { return d->clock.nsecsElapsed() / 1000; }

// Takes a time on the nowMicros clock, and returns at once if it has passed. No Qt events are
// handled during the sleep.
void QtHost::sleepUntilMicros(int64_t t) {
    const int64_t now = nowMicros();
    if (t > now) std::this_thread::sleep_for(std::chrono::microseconds(t - now));
}

int64_t QtHost::calendarSeconds() { return int64_t(std::time(nullptr)); }

int QtHost::messageBox(const char* text, const char* caption, unsigned type) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & 0xF0) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
    }
    const unsigned buttons = type & 0x0F;
    const QMessageBox::StandardButtons shown =
        buttons == MB_RETRYCANCEL ? QMessageBox::Retry | QMessageBox::Cancel
        : buttons == MB_OKCANCEL  ? QMessageBox::Ok | QMessageBox::Cancel
                                  : QMessageBox::StandardButtons(QMessageBox::Ok);
    // UTF-8: a message may name Devanagari letters.
    QMessageBox box(icon, QString::fromUtf8(caption), QString::fromUtf8(text), shown, d->window);
    box.setTextFormat(Qt::PlainText);
    const int pressed = box.exec();
    if (d->window && d->window->isVisible()) {
        d->window->activateWindow();
        d->canvas->setFocus();
    }
    if (pressed == QMessageBox::Retry) return IDRETRY;
    if (pressed == QMessageBox::Cancel || (buttons != MB_OK && pressed != QMessageBox::Ok)) return IDCANCEL;
    return IDOK;
}

bool QtHost::chooseFont(std::string& face) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QFont(QStringLiteral("Liberation Serif"), 14),
                                              d->window, QStringLiteral("Font"));
    QtHostRefocus();
    // On cancel face is left as it was. Otherwise only the family name is passed on, not the size
    // or style picked.
    if (!ok) return false;
    face = chosen.family().toLatin1().toStdString();
    return true;
}

bool QtHost::chooseSaveFile(const SaveFileAsk& ask, std::string& path) {
    QString folder = QFile::decodeName(ask.folder.c_str());
    if (folder.isEmpty()) {
        // The learner's documents, where a teacher's file is looked for; the home without one.
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    }
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : d->window;
    QFileDialog dialog(over, QString::fromLatin1(ask.title.c_str()), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!ask.pattern.empty())
        dialog.setNameFilter(QString::fromLatin1(ask.description.c_str()) + QStringLiteral(" (") +
                             QString::fromLatin1(ask.pattern.c_str()) + QStringLiteral(")"));
    if (!ask.extension.empty()) dialog.setDefaultSuffix(QString::fromLatin1(ask.extension.c_str()));
    if (!ask.askReplace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QFile::decodeName(ask.name.c_str()));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (over && over != d->window) over->activateWindow();
    else QtHostRefocus();
    if (!chosen) return false;
    path = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    return true;
}

bool QtHost::showHelp(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(f.readAll());
    if (!d->help) {
        d->help = new HelpViewer(d->window);
        d->help->setWindowFlag(Qt::Window);
        // Closed, it goes with its page and its window's pixels; hidden, it would keep them
        // for the rest of the run.
        d->help->setAttribute(Qt::WA_DeleteOnClose);
        d->help->setWindowTitle(QStringLiteral("Kelvaran Help"));
        d->help->resize(680, 600);
    }
    // Help chosen again: one page at a time (the viewer's own first page it deletes itself).
    SealedPage* earlier = dynamic_cast<SealedPage*>(d->help->document());
    d->help->setDocument(new SealedPage(html, d->help));
    if (earlier) earlier->deleteLater();
    d->help->show();
    d->help->raise();
    d->help->activateWindow();
    return true;
}

void QtHost::closeHelp() {
    if (!d->help) return;
    d->help->hide();
    // The deletion waits for pump, but the pointer is cleared at once, so a showHelp before then
    // makes a new window.
    d->help->deleteLater();
    d->help = nullptr;
}

int QtHost::layoutDiffers() {
    if (layoutSeenDiffering) return 1;
    if (d->namedLayout == -2) d->namedLayout = namedLayoutDiffers();
    return d->namedLayout;
}

int QtHost::namedLayoutDiffers() {
#ifdef KELVARAN_HAVE_XCB
    // The X server names the layouts it was given (setxkbmap, the desktop's settings) on
    // its root window. Wayland has no such place: there only the keys tell.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return -1;
    const char name[] = "_XKB_RULES_NAMES";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = a ? a->atom : 0;
    free(a);
    if (!atom) return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_STRING, 0, 1024), nullptr);
    int differs = -1;
    if (p && p->format == 8)
        differs = LayoutDiffersFromUs(static_cast<const char*>(xcb_get_property_value(p)),
                                      xcb_get_property_value_length(p));
    free(p);
    return differs;
#else
    return -1;
#endif
}
