// host.h - the narrow interface between the platform layer and a windowing system.
//
// The layer keeps the state (window, framebuffer, queue, menus, dialogs); a host only shows
// it and feeds input back through the Platform* calls at the bottom. Two hosts exist: the Qt
// host (a real window) and the headless host (tests: fixed screen, virtual clock, scripts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

struct Surface;
struct MenuItem;
struct DialogRun;

// What a save dialog asks.
struct SaveFileAsk {
    std::string title;
    std::string folder;       // where it opens; empty: the learner's documents folder
    std::string name;         // the name suggested
    std::string description;  // of the files shown ("CSV files")
    std::string pattern;      // of the files shown ("*.csv")
    std::string extension;    // put after a name chosen without one ("csv")
    bool askReplace = false;  // a file chosen that exists is replaced only when the learner says so
};

class Host {
public:
    virtual ~Host() = default;

    // Screen and window
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    // Makes the top-level window; returns the client size it will start with.
    virtual void createWindow(const char* title, int x, int y, int width, int height,
                              const char* iconName, int* clientWidth, int* clientHeight) = 0;
    virtual void showWindow() = 0;  // reports the real client size through PlatformResize
    // Device pixels to a logical one on the window's screen: the framebuffer is that much
    // larger than the client area and drawn at that resolution.
    virtual double deviceScale() { return 1.0; }
    virtual void destroyWindow() = 0;
    // Shows rc of the framebuffer (device pixels) on screen, by the time presentDone returns.
    virtual void present(const Surface& fb, const RECT& rc) = 0;
    // Called after the rectangles of one showing: a host may show them together.
    virtual void presentDone() {}
    // Moves host events into the layer; with wait, blocks until at least one arrived.
    virtual void pump(bool wait) = 0;
    // The same, blocking at most until the clock reads t (microseconds).
    virtual void pumpUntil(int64_t t) {
        pump(false);
        sleepUntilMicros(t);
    }
    // Serves the window system until the clock reads t: exposes, moves and the window
    // manager's requests are answered, input only queued. The layer defers what would reach
    // the program (a new size) until the wait is over.
    virtual void serveUntil(int64_t t) { sleepUntilMicros(t); }

    // Menu bar: rebuilt from the model when it is set, and told when an item changes.
    virtual void setMenu(const std::vector<MenuItem>* menu) { (void)menu; }
    virtual void menuItemChanged(const MenuItem& item) { (void)item; }

    // Clock
    virtual int64_t nowMicros() = 0;  // monotonic, since the host started
    virtual void sleepUntilMicros(int64_t t) = 0;
    virtual int64_t calendarSeconds() = 0;

    // Boxes, sound, dialogs, help
    virtual int messageBox(const char* text, const char* caption, unsigned type) = 0;
    virtual void beep(unsigned type) = 0;
    // Runs a modal dialog until EndDialog; the layer drives the dialog procedure.
    virtual void runDialog(DialogRun& run) { (void)run; }
    // Returns true and fills face when the user picks a font.
    virtual bool chooseFont(std::string& face) { (void)face; return false; }
    // The save dialog; true with the full path chosen.
    virtual bool chooseSaveFile(const SaveFileAsk& ask, std::string& path) {
        (void)ask, (void)path;
        return false;
    }
    virtual bool showHelp(const std::string& path) { (void)path; return false; }
    virtual void closeHelp() {}

    // Keys are read by their place: 1 when the desktop's keyboard layout types otherwise
    // than the US keyboard the program shows, 0 when it types the same, -1 when unknown.
    virtual int layoutDiffers() { return -1; }
    // Clipboard, as UTF-8; selection: the text selected last (X's primary selection), else
    // the clipboard.
    virtual std::string clipboardText(bool selection) { (void)selection; return {}; }
    virtual void setClipboardText(const std::string& text) { (void)text; }
    // The file the user picks to open, or empty when the dialog is cancelled.
    virtual std::string openFileName(const char* title) { (void)title; return {}; }
};

// The host in use; set once at start (the program's main, or a test fixture).
void PlatformSetHost(Host* host);
Host* PlatformHost();

// Input from the host, in client coordinates (logical; an expose in device pixels). A resize
// also takes up a new deviceScale.
void PlatformResize(int clientWidth, int clientHeight);
void PlatformKey(bool down, WPARAM vk, int chr);  // chr: single-byte character or -1
void PlatformMouse(UINT message, int x, int y);
void PlatformClose();
void PlatformExpose(const RECT& rc);
void PlatformMenuCommand(UINT id);
void PlatformMenuSelect(UINT id);  // 0 when the menu closes or a popup is highlighted
// The paste and copy keys, whichever the keyboard layout: WM_PASTE or WM_COPY to the main window.
void PlatformClipboardKey(UINT message);

// The clipboard and the open-file dialog of the host in use (empty without one).
std::string PlatformClipboardText(bool selection);
void PlatformSetClipboardText(const std::string& utf8);
std::string PlatformOpenFileName(const char* title);

// The session ending against the program's will: SIGTERM, SIGHUP, SIGINT or exit() from
// inside the toolkit. Catch installs the handlers; a host watches the descriptor and calls
// Serve when it can be read, which sends WM_ENDSESSION to the main window and then ends the
// process by that signal. EndSession alone sends the message (once, if the window lives).
void PlatformCatchSessionEnd();
int PlatformSessionSignalFd();  // -1 until caught
void PlatformServeSessionSignal();
void PlatformEndSession();

// True when the host knows that the desktop's keyboard layout is not the one shown.
bool PlatformLayoutDiffers();

// Shows whatever was drawn on the window since it was last presented.
void PlatformPresentPending();

// Forgets every window, message and object, so that a test starts clean.
void PlatformReset();

// Where bare file names are looked up after the user folder (lessons, help).
void KernelSetDataFolder(const std::string& folder);
const std::string& KernelDataFolder();
// The user's own files (records, drill files): written there and looked up there first.
// Empty means the working directory.
void KernelSetUserFolder(const std::string& folder);
const std::string& KernelUserFolder();
// A user folder that cannot be written: the program says so once at start, and saves that
// could only fail again are not tried (true until set).
void KernelSetUserFolderUsable(bool usable);
bool KernelUserFolderUsable();
// $XDG_DATA_HOME/kelvaran, else ~/.local/share/kelvaran; empty when there is no home.
std::string KernelDefaultUserFolder();
// Makes the folder and every missing one above it, then checks that a file can be written
// there. On failure returns false and says why in one line.
bool KernelPrepareUserFolder(const std::string& folder, std::string* why);

// A test can make any file operation fail: the hook sees the operation's name
// ("open", "read", "write", "seek", "close") and returns true to fail it.
using FileFaultHook = bool (*)(const char* operation);
void KernelSetFaultHook(FileFaultHook hook);
// The path of name in the lesson folder alone (the installed files), or empty.
std::string KernelFindInstalled(LPCSTR name);
// The errno of the last file call that failed (EIO for one a fault hook failed).
int KernelLastError();
// Removes the temporary files that saves of name left when they were cut short.
void KernelRemoveLeftovers(LPCSTR name);

// Live objects made by CreatePen/CreateSolidBrush/CreateFont/bitmaps (stock ones excluded).
int GdiLiveObjects();
int GdiLiveDCs();
// Registers a font file bundled in the program for this process only.
void GdiRegisterFont(const char* resourcePath);

// Registers every font bundled under :/fonts for this process (hosts call it at start).
void GdiRegisterBundledFonts();
// The data folder beside the program: <dir>/lessons in a build tree, else
// <dir>/../share/kelvaran/lessons when installed.
std::string KernelDefaultDataFolder();

// A file the user chose by its path (not looked up in the folders): at most limit bytes of it
// into data. 0 when read whole; 1 when it holds more than limit bytes (data then has limit + 1);
// -1 when it cannot be read (why says so in a few words).
int KernelReadChosenFile(const std::string& path, size_t limit, std::string* data, std::string* why);
