// dialog_private.h - the dialog manager's map: templates, open dialogs, what hosts call.
//
// A dialog is a template (a table in src/resources) made live by DialogBox: the layer keeps
// every control's state (texts, list rows and selection, edit selection, font, focus) and
// calls the dialog procedure as the Windows dialog manager does. A host only shows that
// state and reports what the user does through the Dialog* calls below; the layer turns
// it into messages: a button into WM_COMMAND with its id, Enter into the focused push
// button's id or else the default one (1 when there is none), Escape into command 2, the
// system menu's Close into WM_CLOSE (and into command 2 when the procedure leaves it).
//
// Handles: dialog n of the open stack is 0x4000 + 0x100 * n and its controls follow it, so
// they never meet window handles (0x100 up) and fit the 16 bits of a notification.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

// [templates] ----------------------------------------------------------------------------
// Styles, with the values of the original system's resource compiler. In a namespace of
// their own, so that win.h may grow the same names without a clash.
namespace dlg {
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;  // the learner may resize it: WM_SIZE tells the procedure
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD LBS_NOTIFY = 0x0001;      // the list tells its parent of clicks
constexpr DWORD LBS_SORT = 0x0002;        // rows kept in alphabetical order
constexpr DWORD ES_AUTOHSCROLL = 0x0080;  // without it an edit field takes what fits only
}  // namespace dlg

// Picture: a static that shows the bitmap given with STM_SETIMAGE, at its top-left.
enum class DialogItemKind { PushButton, DefPushButton, ListBox, Edit, Text, Icon, Picture };

struct DialogItemTemplate {
    DialogItemKind kind;
    int id;            // -1 and other negatives: statics addressed by id only to set a font
    const char* text;  // button or static text ('&' marks a mnemonic); an icon's name
    int x, y, cx, cy;  // dialog units, in the dialog's client area
    DWORD style;       // dlg:: bits
};

struct DialogTemplate {
    const char* name;     // resource name, matched without regard to case
    const char* caption;
    DWORD style;          // dlg::WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_SYSMENU for a Close item
    int x, y, cx, cy;     // dialog units; the position is relative to the owner's client area
    const DialogItemTemplate* items;
    int count;
};

// Where DialogBox finds templates by name. The resources register theirs; a test may put
// its own in place. Returns the lookup it replaces.
using DialogTemplateLookup = const DialogTemplate* (*)(const char* name);
DialogTemplateLookup UserSetDialogTemplates(DialogTemplateLookup lookup);

// [open dialogs] -------------------------------------------------------------------------
struct DialogControl {
    const DialogItemTemplate* item = nullptr;
    HWND handle = 0;
    RECT rect{0, 0, 0, 0};          // pixels in the dialog's client area
    std::string text;               // button, static or edit text; an icon's name
    std::vector<std::string> rows;  // list box
    int selection = -1;             // list box: the selected row, -1 for none
    int selStart = 0, selEnd = 0;   // edit field: selected characters [selStart, selEnd)
    int limit = 0;                  // edit field: most characters taken (0: no count limit)
    HFONT font = 0;                 // given with WM_SETFONT; 0: the dialog's font
    HBITMAP image = 0;              // picture: the bitmap shown (owned by the procedure)
};

// A host's view of an open dialog, told of every change the procedure makes.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void changed(int index) = 0;  // text, rows, selection or font of control index
    virtual void focused(int index) = 0;  // the focus moved to control index (-1: none)
    virtual void moved(int index) { (void)index; }  // control index has a new rect
    virtual void ended() = 0;             // EndDialog was called: close the dialog
};

struct DialogRun {
    const DialogTemplate* templ = nullptr;
    DialogProcFn proc = nullptr;
    HWND handle = 0;
    HWND owner = 0;                 // the window or dialog that opened it
    DialogRun* parent = nullptr;    // the open dialog that owns this one; null for a window
    RECT rect{0, 0, 0, 0};          // pixels: left, top relative to the owner's client area
    int baseX = 0, baseY = 0;       // dialog base units of the dialog's font, in pixels
    std::vector<DialogControl> controls;  // in template order (the Tab order)
    int focus = -1;                 // index of the control with the keyboard, -1 for none
    bool ended = false;
    int result = 0;
    DialogView* view = nullptr;     // set by the host while it shows the dialog
};

// [dialog.cpp] ---------------------------------------------------------------------------
// The SendMessage hook: true when h is a dialog or one of its controls (result in *r).
bool UserDialogSend(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r);
void UserResetDialogs();
// GetClientRect for a dialog control: its size in pixels. False when h is none.
bool UserDialogClientRect(HWND h, RECT* rc);
// MoveWindow for a dialog control. False when h is none.
bool UserDialogMove(HWND h, const RECT& rc);

// Open dialogs, outermost first.
const std::vector<DialogRun*>& UserOpenDialogs();
// The control of run with that id (first match), or null.
DialogControl* DialogItem(DialogRun& run, int id);
// The font a control is drawn in (its own, else the dialog's): a GDI font handle.
HFONT DialogFontOf(const DialogRun& run, int index);
// Whether an edit field may hold text: printable single-byte characters only (32 to 126
// and 160 to 255), within its count limit and, without ES_AUTOHSCROLL, within its width.
bool DialogEditAccepts(const DialogRun& run, int index, const std::string& text);

// What the user does, as a host reports it. Each may run the dialog procedure, which may
// open a nested dialog or end this one.
void DialogPress(DialogRun& run, int index);          // a push button clicked (or Space)
void DialogKey(DialogRun& run, WPARAM vk, bool shift = false);  // Enter, Escape, and below
void DialogListPick(DialogRun& run, int index, int row, bool doubleClick);
void DialogType(DialogRun& run, int index, int chr);  // a character typed into an edit field
void DialogEditChanged(DialogRun& run, int index, const std::string& text, int selStart,
                       int selEnd);                   // the host's edit widget changed
void DialogFocus(DialogRun& run, int index);          // the host moved the focus
void DialogCloseRequest(DialogRun& run);              // the system menu's Close (or Alt+F4)
// The dialog's client area is now width by height (a resizable one): WM_SIZE to the procedure.
void DialogResized(DialogRun& run, int width, int height);
// DialogKey also serves hosts without widgets of their own: Tab and Shift+Tab move the
// focus between tab stops, Up and Down move a focused list's selection, Space presses a
// focused button, Backspace deletes in a focused edit field.
