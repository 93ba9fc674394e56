// dialog.cpp - modal dialogs: DialogBox and the calls a dialog procedure makes.
//
// Index
//   [state]     the lookup, the open stack, handles
//   [layout]    dialog units to pixels, fonts, what an edit field takes
//   [messages]  what a control does with a message; the SendMessage hook
//   [input]     what hosts report: presses, keys, list picks, typing, focus, Close
//   [api]       DialogBox, EndDialog, GetDlgItem, SendDlgItemMessage, texts, focus
//
// Only user actions notify the procedure (WM_COMMAND with the control's id and, in the high
// word of lParam, the notification); changes the procedure makes itself notify nobody but
// the host's view, as on the original system.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/user/dialog_private.h"
#include "platform/user/user_private.h"

namespace {

// [state] --------------------------------------------------------------------------------
DialogTemplateLookup lookup = nullptr;
std::vector<DialogRun*> open;  // the modal stack: the last one has the keyboard

constexpr HWND kFirstDialog = 0x4000;
constexpr HWND kDialogStride = 0x100;  // a dialog and its controls (at most 255 of them)
constexpr size_t kMostNested = 32;

constexpr int BN_CLICKED = 0;

struct Found {
    DialogRun* run = nullptr;
    int index = -1;  // -1: the dialog itself
};

Found find(HWND h) {
    for (DialogRun* r : open) {
        if (r->handle == h) return Found{r, -1};
        for (size_t i = 0; i < r->controls.size(); ++i)
            if (r->controls[i].handle == h) return Found{r, int(i)};
    }
    return {};
}

DialogRun* findDialog(HWND h) {
    for (DialogRun* r : open)
        if (r->handle == h) return r;
    return nullptr;
}

DialogControl* control(DialogRun& run, int index) {
    return index >= 0 && size_t(index) < run.controls.size() ? &run.controls[size_t(index)] : nullptr;
}

bool isButton(const DialogControl& c) {
    return c.item->kind == DialogItemKind::PushButton || c.item->kind == DialogItemKind::DefPushButton;
}

bool takesFocus(const DialogControl& c) {
    return c.item->kind != DialogItemKind::Text && c.item->kind != DialogItemKind::Icon &&
           c.item->kind != DialogItemKind::Picture;
}

void tellChanged(DialogRun& run, int index) {
    if (run.view) run.view->changed(index);
}

// The procedure hears of the user's doing: id in wParam, control and code in lParam.
void command(DialogRun& run, int id, HWND ctl, int code) {
    if (run.ended || !run.proc) return;
    run.proc(run.handle, WM_COMMAND, WPARAM(WORD(id)), MAKELONG(int(ctl), code));
}

// [layout] -------------------------------------------------------------------------------
const FontData* fontData(HFONT f) {
    const GdiObject* o = GdiLookup(f, ObjType::Font);
    return o && o->font ? o->font.get() : nullptr;
}

// The dialog's font is the system font; its base units turn dialog units into pixels:
// a horizontal unit is a quarter of the average letter, a vertical one an eighth of the cell.
void baseUnits(int* bx, int* by) {
    *bx = 8;
    *by = 16;
    const FontData* fd = fontData(GdiStock(SYSTEM_FONT));
    if (!fd) return;
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = fd->metrics.horizontalAdvance(letters);
    *bx = std::max(1, (width + 26) / 52);
    *by = std::max(1, fd->tm.tmHeight);
}

RECT toPixels(int x, int y, int cx, int cy, int bx, int by) {
    const int l = x * bx / 4, t = y * by / 8;
    return RECT{l, t, l + cx * bx / 4, t + cy * by / 8};
}

// The part of an edit field that shows text: inside its border and a margin of 2 pixels.
int editTextWidth(const DialogControl& c) {
    const int border = c.item->style & dlg::WS_BORDER ? 1 : 0;
    return c.rect.right - c.rect.left - 2 * (border + 2);
}

bool printable(unsigned char ch) { return (ch >= 32 && ch <= 126) || ch >= 160; }

// [messages] -----------------------------------------------------------------------------
// What control index of run does with a message; text is the string of LB_ADDSTRING.
LRESULT controlMessage(DialogRun& run, int index, UINT m, WPARAM w, LPARAM l, LPCSTR text) {
    DialogControl& c = run.controls[size_t(index)];
    const bool list = c.item->kind == DialogItemKind::ListBox;
    const bool edit = c.item->kind == DialogItemKind::Edit;
    const int row = int(int16_t(WORD(w)));  // a 16-bit index; -1 arrives as 0xFFFF or ~0
    if (m == WM_SETFONT) {
        c.font = fontData(HFONT(w)) ? HFONT(w) : 0;
        tellChanged(run, index);
        return 0;
    }
    if (c.item->kind == DialogItemKind::Picture && m == STM_SETIMAGE) {
        const HBITMAP old = c.image;
        c.image = w == IMAGE_BITMAP && GdiLookup(HGDIOBJ(l), ObjType::Bitmap) ? HBITMAP(l) : 0;
        tellChanged(run, index);
        return LRESULT(old);
    }
    if (list) {
        switch (m) {
        case LB_ADDSTRING: {
            if (!text) return LB_ERR;
            size_t at = c.rows.size();
            if (c.item->style & dlg::LBS_SORT)
                at = size_t(std::upper_bound(c.rows.begin(), c.rows.end(), std::string(text),
                                             [](const std::string& a, const std::string& b) {
                                                 return strcasecmp(a.c_str(), b.c_str()) < 0;
                                             }) - c.rows.begin());
            c.rows.insert(c.rows.begin() + long(at), text);
            if (c.selection >= int(at)) ++c.selection;
            tellChanged(run, index);
            return LRESULT(at);
        }
        case LB_DELETESTRING:
            if (row < 0 || size_t(row) >= c.rows.size()) return LB_ERR;
            c.rows.erase(c.rows.begin() + row);
            if (c.selection == row) c.selection = -1;
            else if (c.selection > row) --c.selection;
            tellChanged(run, index);
            return LRESULT(c.rows.size());
        case LB_SETCURSEL:
            if (row == -1) {
                c.selection = -1;
                tellChanged(run, index);
                return LB_ERR;  // as the original: -1 clears and reports LB_ERR
            }
            if (row < 0 || size_t(row) >= c.rows.size()) return LB_ERR;
            c.selection = row;
            tellChanged(run, index);
            return row;
        case LB_GETCURSEL: return c.selection >= 0 ? c.selection : LB_ERR;
        case LB_GETCOUNT: return LRESULT(c.rows.size());
        default: return 0;
        }
    }
    if (edit) {
        const int len = int(c.text.size());
        switch (m) {
        case EM_SETSEL: {
            // Low word the start, high word the end; an end past the text means its end,
            // a start of -1 takes the selection away.
            const int s = int(int16_t(LOWORD(DWORD(l)))), e = int(int16_t(HIWORD(DWORD(l))));
            if (s == -1) {
                c.selStart = c.selEnd = std::clamp(c.selEnd, 0, len);
            } else {
                c.selStart = std::clamp(s, 0, len);
                c.selEnd = e < 0 || e > len ? len : e;
                if (c.selEnd < c.selStart) std::swap(c.selStart, c.selEnd);
            }
            tellChanged(run, index);
            return 0;
        }
        case EM_LIMITTEXT:
            c.limit = int(WORD(w));
            return 0;
        default: return 0;
        }
    }
    return 0;
}

}  // namespace

DialogTemplateLookup UserSetDialogTemplates(DialogTemplateLookup l) {
    const DialogTemplateLookup old = lookup;
    lookup = l;
    return old;
}

const std::vector<DialogRun*>& UserOpenDialogs() { return open; }

void UserResetDialogs() {
    // Dialogs still open belong to a test that ended inside one: forget them.
    for (DialogRun* r : open) r->ended = true;
    open.clear();
}

DialogControl* DialogItem(DialogRun& run, int id) {
    for (DialogControl& c : run.controls)
        if (WORD(c.item->id) == WORD(id)) return &c;
    return nullptr;
}

HFONT DialogFontOf(const DialogRun& run, int index) {
    if (index >= 0 && size_t(index) < run.controls.size() && fontData(run.controls[size_t(index)].font))
        return run.controls[size_t(index)].font;
    return GdiStock(SYSTEM_FONT);
}

bool DialogEditAccepts(const DialogRun& run, int index, const std::string& text) {
    if (index < 0 || size_t(index) >= run.controls.size()) return false;
    const DialogControl& c = run.controls[size_t(index)];
    if (c.item->kind != DialogItemKind::Edit) return false;
    for (char ch : text)
        if (!printable((unsigned char)ch)) return false;
    if (c.limit > 0 && int(text.size()) > c.limit) return false;
    if (c.item->style & dlg::ES_AUTOHSCROLL) return true;
    const FontData* fd = fontData(DialogFontOf(run, index));
    if (!fd) return true;
    const QString t = GdiBytesToText(text.c_str(), int(text.size()));
    return fd->metrics.horizontalAdvance(t) <= editTextWidth(c);
}

bool UserDialogSend(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    const Found f = find(h);
    if (!f.run) return false;
    if (f.index < 0) {
        *r = f.run->proc && !f.run->ended ? f.run->proc(h, m, w, l) : 0;
        return true;
    }
    *r = controlMessage(*f.run, f.index, m, w, l, nullptr);
    return true;
}

bool UserDialogMove(HWND h, const RECT& rc) {
    const Found f = find(h);
    if (!f.run || f.index < 0) return false;
    f.run->controls[size_t(f.index)].rect = rc;
    if (f.run->view) f.run->view->moved(f.index);
    return true;
}

void DialogResized(DialogRun& run, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (run.ended || (run.rect.right - run.rect.left == width && run.rect.bottom - run.rect.top == height)) return;
    run.rect.right = run.rect.left + width;
    run.rect.bottom = run.rect.top + height;
    if (run.proc) run.proc(run.handle, WM_SIZE, 0, MAKELONG(width, height));
}

bool UserDialogClientRect(HWND h, RECT* rc) {
    const Found f = find(h);
    if (!f.run || !rc) return false;
    const RECT r = f.index < 0 ? f.run->rect : f.run->controls[size_t(f.index)].rect;
    *rc = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return true;
}

// [input] --------------------------------------------------------------------------------

void DialogPress(DialogRun& run, int index) {
    DialogControl* c = control(run, index);
    if (run.ended || !c || !isButton(*c)) return;
    DialogFocus(run, index);  // a pressed button takes the focus, as a click does
    command(run, c->item->id, c->handle, BN_CLICKED);
}

void DialogFocus(DialogRun& run, int index) {
    DialogControl* c = control(run, index);
    if (run.ended || (c && !takesFocus(*c)) || run.focus == (c ? index : -1)) return;
    run.focus = c ? index : -1;
    if (run.view) run.view->focused(run.focus);
}

void DialogListPick(DialogRun& run, int index, int row, bool twice) {
    DialogControl* c = control(run, index);
    if (run.ended || !c || c->item->kind != DialogItemKind::ListBox) return;
    if (row < 0 || size_t(row) >= c->rows.size()) return;  // a click below the rows
    DialogFocus(run, index);
    const bool moved = c->selection != row;
    c->selection = row;
    if (moved) tellChanged(run, index);
    if (!(c->item->style & dlg::LBS_NOTIFY)) return;
    if (moved) command(run, c->item->id, c->handle, LBN_SELCHANGE);
    if (twice) command(run, c->item->id, c->handle, LBN_DBLCLK);
}

void DialogType(DialogRun& run, int index, int chr) {
    DialogControl* c = control(run, index);
    if (run.ended || !c || c->item->kind != DialogItemKind::Edit) return;
    DialogFocus(run, index);
    std::string t = c->text;
    int caret = c->selStart;
    if (chr == 8) {  // Backspace: the selection, else the character before the caret
        if (c->selStart == c->selEnd) {
            if (caret == 0) return;
            --caret;
            t.erase(size_t(caret), 1);
        } else {
            t.erase(size_t(c->selStart), size_t(c->selEnd - c->selStart));
        }
    } else {
        t.replace(size_t(c->selStart), size_t(c->selEnd - c->selStart), 1, char(chr));
        ++caret;
        if (!DialogEditAccepts(run, index, t)) return;  // refused, as a full field refuses
    }
    c->text = t;
    c->selStart = c->selEnd = caret;
    tellChanged(run, index);
}

void DialogEditChanged(DialogRun& run, int index, const std::string& text, int s, int e) {
    DialogControl* c = control(run, index);
    if (run.ended || !c || c->item->kind != DialogItemKind::Edit) return;
    c->text = text;
    const int len = int(text.size());
    c->selStart = std::clamp(std::min(s, e), 0, len);
    c->selEnd = std::clamp(std::max(s, e), 0, len);
}

void DialogKey(DialogRun& run, WPARAM vk, bool shift) {
    if (run.ended) return;
    DialogControl* f = control(run, run.focus);
    switch (vk) {
    case VK_RETURN: {
        if (f && isButton(*f)) {
            command(run, f->item->id, f->handle, BN_CLICKED);
            return;
        }
        int id = IDOK;
        HWND ctl = 0;
        for (const DialogControl& c : run.controls)
            if (c.item->kind == DialogItemKind::DefPushButton) {
                id = c.item->id;
                ctl = c.handle;
                break;
            }
        if (!ctl)
            if (const DialogControl* ok = DialogItem(run, IDOK); ok && isButton(*ok)) ctl = ok->handle;
        command(run, id, ctl, BN_CLICKED);
        return;
    }
    case VK_ESCAPE: {
        const DialogControl* cancel = DialogItem(run, IDCANCEL);
        command(run, IDCANCEL, cancel ? cancel->handle : 0, BN_CLICKED);
        return;
    }
    case VK_TAB: {
        const int n = int(run.controls.size());
        for (int step = 1; step <= n; ++step) {
            const int from = run.focus < 0 ? (shift ? 0 : n - 1) : run.focus;
            const int i = ((from + (shift ? -step : step)) % n + n) % n;
            const DialogControl& c = run.controls[size_t(i)];
            if (takesFocus(c) && (c.item->style & dlg::WS_TABSTOP)) {
                DialogFocus(run, i);
                return;
            }
        }
        return;
    }
    case VK_UP:
    case VK_DOWN:
        if (f && f->item->kind == DialogItemKind::ListBox && !f->rows.empty()) {
            const int last = int(f->rows.size()) - 1;
            const int row = f->selection < 0 ? 0 : std::clamp(f->selection + (vk == VK_UP ? -1 : 1), 0, last);
            if (row != f->selection) DialogListPick(run, run.focus, row, false);
        }
        return;
    case VK_SPACE:
        if (f && isButton(*f)) command(run, f->item->id, f->handle, BN_CLICKED);
        else if (f && f->item->kind == DialogItemKind::Edit) DialogType(run, run.focus, ' ');
        return;
    case VK_BACK:
        if (f && f->item->kind == DialogItemKind::Edit) DialogType(run, run.focus, 8);
        return;
    default: return;
    }
}

void DialogCloseRequest(DialogRun& run) {
    if (run.ended || !run.proc) return;
    if (run.proc(run.handle, WM_CLOSE, 0, 0)) return;
    // Left to the dialog manager: Close means Cancel when there is a Cancel button.
    if (const DialogControl* cancel = DialogItem(run, IDCANCEL); cancel && !run.ended)
        command(run, IDCANCEL, cancel->handle, BN_CLICKED);
}

// [api] ----------------------------------------------------------------------------------

int DialogBox(HINSTANCE, LPCSTR name, HWND owner, FARPROC proc) {
    if (!lookup || !proc || !name || reinterpret_cast<intptr_t>(name) < 0x10000) return -1;
    const DialogTemplate* t = lookup(name);
    if (!t || t->count < 0 || t->count >= int(kDialogStride) || open.size() >= kMostNested) return -1;

    // Dialog handles live only while a dialog is open; from now on SendMessage finds them.
    UserRouteDialogs(DialogRoute{UserDialogSend, UserDialogClientRect, UserDialogMove});
    // What was drawn before the dialog is seen while it is open.
    PlatformPresentPending();

    DialogRun run;
    run.templ = t;
    run.proc = proc;
    run.handle = kFirstDialog + HWND(open.size()) * kDialogStride;
    run.owner = owner;
    run.parent = findDialog(owner);
    baseUnits(&run.baseX, &run.baseY);
    run.rect = toPixels(t->x, t->y, t->cx, t->cy, run.baseX, run.baseY);
    for (int i = 0; i < t->count; ++i) {
        DialogControl c;
        c.item = &t->items[i];
        c.handle = run.handle + 1 + HWND(i);
        c.rect = toPixels(c.item->x, c.item->y, c.item->cx, c.item->cy, run.baseX, run.baseY);
        c.text = c.item->text ? c.item->text : "";
        run.controls.push_back(std::move(c));
    }
    open.push_back(&run);

    int first = -1;
    for (size_t i = 0; i < run.controls.size() && first < 0; ++i)
        if (takesFocus(run.controls[i]) && (run.controls[i].item->style & dlg::WS_TABSTOP)) first = int(i);
    const WPARAM firstHandle = first >= 0 ? run.controls[size_t(first)].handle : 0;
    // Non-zero: the dialog manager places the focus; zero: the procedure has placed it.
    if (proc(run.handle, WM_INITDIALOG, firstHandle, 0) && !run.ended) DialogFocus(run, first);

    if (!run.ended) {
        if (Host* host = PlatformHost()) host->runDialog(run);
        if (!run.ended) {  // the host could not show it, or gave up on it
            run.ended = true;
            run.result = -1;
        }
    }
    run.view = nullptr;
    if (!open.empty() && open.back() == &run) open.pop_back();
    return run.result;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

void EndDialog(HWND dlg, int result) {
    DialogRun* r = findDialog(dlg);
    if (!r || r->ended) return;
    r->ended = true;
    r->result = result;
    if (r->view) r->view->ended();
}

HWND GetDlgItem(HWND dlg, int id) {
    DialogRun* r = findDialog(dlg);
    if (!r) return 0;
    const DialogControl* c = DialogItem(*r, id);
    return c ? c->handle : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dlg, id), msg, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPCSTR text) {
    const Found f = find(GetDlgItem(dlg, id));
    if (!f.run || f.index < 0) return 0;
    return controlMessage(*f.run, f.index, msg, wParam, 0, text);
}

HWND SetFocus(HWND h) {
    const Found f = find(h);
    if (!f.run) return 0;
    const HWND before = f.run->focus >= 0 ? f.run->controls[size_t(f.run->focus)].handle : 0;
    if (f.index >= 0) DialogFocus(*f.run, f.index);
    return before;
}

void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    DialogRun* r = findDialog(dlg);
    DialogControl* c = r ? DialogItem(*r, id) : nullptr;
    if (!c) return;
    c->text = text ? text : "";
    c->selStart = c->selEnd = 0;
    tellChanged(*r, int(c - r->controls.data()));
}

int GetDlgItemText(HWND dlg, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    DialogRun* r = findDialog(dlg);
    const DialogControl* c = r ? DialogItem(*r, id) : nullptr;
    // Only the text and its zero are written: the rest of the buffer keeps what it held.
    const int n = c ? std::min(int(c->text.size()), size - 1) : 0;
    if (n > 0) std::memcpy(buffer, c->text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

