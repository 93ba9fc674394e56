// win.h - the Windows-style interface the system code is written against.
//
// Index
//   [types]     handles, messages, records
//   [gdi]       device contexts, pens, brushes, fonts, bitmaps, drawing
//   [user]      window class, window, queue, painting, menus, dialogs, boxes
//   [kernel]    files, clock, strings
//
// Coordinate rules (one place, pinned by tests/platform/gdi_rules_test.cpp):
//   - The origin is the top-left pixel of the client area; x grows right, y grows down.
//   - Rectangle(l, t, r, b) covers columns l..r-1 and rows t..b-1: left and top edges in,
//     right and bottom edges out. Its outline uses the selected pen, its inside the brush.
//   - A line from MoveTo(a) to LineTo(b) covers a and not b.
//   - TextOut(x, y) puts the top-left of the character cell at (x, y); the cell is painted
//     with the background colour only in OPAQUE mode.
//   - BitBlt SRCCOPY copies unscaled and clips to both the source and the destination.
//
// Only the calls the system makes exist here, with the Windows 3.x argument orders.
#pragma once

#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------------------
// [types]

using BOOL = int;
using UINT = unsigned;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BYTE = uint8_t;
using LPSTR = char*;
using LPCSTR = const char*;
using WPARAM = unsigned;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;

// Handles are small numbers, as on the 16-bit system; 0 is "none".
using HANDLE = unsigned;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPEN = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HINSTANCE = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HFILE = int;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The system's window procedure is called WNDPROC, so the type has another name.
using WindowProcFn = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DialogProcFn = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = DialogProcFn;

struct RECT {
    int left, top, right, bottom;
};
struct POINT {
    int x, y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    int chr;  // character a key-down translates to, -1 for none (layer-private)
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct TEXTMETRIC {
    int tmHeight;  // cell height: ascent + descent
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
};

constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
};
// The common save dialog. lpstrFile gives the name suggested and takes the path chosen;
// with no lpstrInitialDir the dialog opens on the learner's documents folder.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter;      // pairs of a description and a pattern, each ending in a zero
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    LPCSTR lpstrDefExt;
};
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;  // asks before a file chosen is replaced
constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_FORCEFONTEXIST = 0x10000;

struct WNDCLASS {
    UINT style;
    WindowProcFn lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    char szPathName[128];
};

struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
};

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(uint8_t(r)) | COLORREF(uint8_t(g)) << 8 | COLORREF(uint8_t(b)) << 16;
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int(c >> 8 & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int(c >> 16 & 0xFF); }
constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
constexpr LPARAM MAKELONG(int lo, int hi) { return LPARAM(uint32_t(uint16_t(lo)) | uint32_t(uint16_t(hi)) << 16); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return MAKELONG(lo, hi); }
constexpr LPCSTR MAKEINTRESOURCE(int id) { return reinterpret_cast<LPCSTR>(static_cast<intptr_t>(id)); }

// Messages
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ENDSESSION = 0x0016;  // wParam TRUE: the session ends when it returns
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_USER = 0x0400;

// Virtual keys (only what the host produces)
constexpr WPARAM VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                 VK_MENU = 18, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
                 VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
                 VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112;

// Class styles, window styles, show commands, metrics
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int GWW_HINSTANCE = -6;
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);

// PeekMessage
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Menus
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// MessageBox and MessageBeep
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;

// Help
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;

// Dialog controls
constexpr UINT LB_ADDSTRING = WM_USER + 1;
constexpr UINT LB_DELETESTRING = WM_USER + 3;
constexpr UINT LB_SETCURSEL = WM_USER + 7;
constexpr UINT LB_GETCURSEL = WM_USER + 9;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_GETTEXT = WM_USER + 10;
constexpr UINT EM_SETSEL = WM_USER + 1;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
constexpr LRESULT LB_ERR = -1;
constexpr int LBN_SELCHANGE = 1;
// A picture control shows the bitmap it is given (the caller keeps and deletes it).
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr int LBN_DBLCLK = 2;

// ---------------------------------------------------------------------------------------
// [gdi]

// Stock objects
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
              BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6,
              BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
              ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
              SYSTEM_FIXED_FONT = 16;

constexpr int PS_SOLID = 0, PS_NULL = 5;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int FW_NORMAL = 400, FW_BOLD = 700;

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* lf);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
DWORD MoveTo(HDC hdc, int x, int y);
BOOL LineTo(HDC hdc, int x, int y);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // LOWORD width, HIWORD height
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// What the selected font does with a text beyond one glyph per code (the later Windows call):
// a face with GCP_GLYPHSHAPE picks a glyph's form by its neighbours, so a text it draws piece
// by piece does not look like the text drawn whole. 0 for a face that draws code by code.
constexpr DWORD GCP_GLYPHSHAPE = 0x0010, GCP_LIGATE = 0x0020, GCP_DIACRITIC = 0x0100;
DWORD GetFontLanguageInfo(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop);

// ---------------------------------------------------------------------------------------
// [user]

BOOL RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE inst, void* param);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL DestroyWindow(HWND hwnd);
int GetSystemMetrics(int index);
WORD GetWindowWord(HWND hwnd, int index);
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetClientRect(HWND hwnd, RECT* rc);
// Moves a dialog's control to (x, y) of the dialog's client area, width by height.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL WaitMessage();  // blocks until the queue has something to deliver
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);

void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rc);
void UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

HMENU GetMenu(HWND hwnd);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);  // returns the previous state
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void MessageBeep(UINT type);
BOOL ChooseFont(CHOOSEFONT* cf);
BOOL GetSaveFileName(OPENFILENAME* ofn);  // FALSE when cancelled or the path does not fit
BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data);

int DialogBox(HINSTANCE inst, LPCSTR templ, HWND owner, FARPROC proc);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst);
void FreeProcInstance(FARPROC proc);
void EndDialog(HWND dlg, int result);
HWND GetDlgItem(HWND dlg, int id);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The same for messages that carry a string (LB_ADDSTRING): a pointer does not fit the
// 32-bit LPARAM. Write a zero last argument as 0, not 0L, or the call is ambiguous.
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPCSTR text);
HWND SetFocus(HWND hwnd);
void SetDlgItemText(HWND dlg, int id, LPCSTR text);
int GetDlgItemText(HWND dlg, int id, LPSTR buffer, int size);

// ---------------------------------------------------------------------------------------
// [kernel]

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;
constexpr HFILE HFILE_ERROR = -1;

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style);
int _lread(HFILE file, void* buffer, UINT count);  // bytes read, -1 on error
int _lwrite(HFILE file, const void* buffer, UINT count);
LONG _llseek(HFILE file, LONG offset, int origin);  // new position, -1 on error
HFILE _lclose(HFILE file);
// The path at which a bare name is written (where OF_CREATE puts it), into path; its length,
// or 0 when name is not a bare name or the path does not fit.
int KernelWritePath(LPCSTR name, LPSTR path, int size);
// Writes count bytes as the whole file at path (a full path, as a save dialog gives it):
// into a new file beside it, put in its place once written intact. A link at path is
// replaced, never written through. 0, or the errno of what failed.
int KernelReplaceFile(LPCSTR path, const void* data, UINT count);

// The run-time clock: ticks of 1/18.2 s since the program started.
constexpr double TICKS_PER_SECOND = 18.2;
int32_t ClockTicks();
// Calendar time in whole seconds.
int32_t CalendarTime();
// Shows pending drawing, then waits until ClockTicks() reaches the tick given. No message
// is handled meanwhile; the window system is still served (the window is redrawn, moved and
// answers the window manager), and input waits in the queue.
void WaitUntilTick(int32_t tick);
// The same wait, ended early when a message is queued: TRUE if one is.
BOOL WaitMessageUntilTick(int32_t tick);
// Keeps the pixels drawn in rc through hdc (a window DC) on screen as they are now until
// ClockTicks() reaches tick, while drawing goes on underneath and shows when the hold ends:
// a look held for a moment without holding the thread.
void HoldDrawn(HDC hdc, const RECT* rc, int32_t tick);
// The clock reading at which the message being handled arrived (its MSG time); outside the
// handling of a dispatched message, ClockTicks().
int32_t MessageTicks();

inline LPSTR lstrcpy(LPSTR dst, LPCSTR src) { return std::strcpy(dst, src); }
inline LPSTR lstrcat(LPSTR dst, LPCSTR src) { return std::strcat(dst, src); }
inline int lstrlen(LPCSTR s) { return int(std::strlen(s)); }
