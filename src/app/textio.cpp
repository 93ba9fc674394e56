// textio.cpp - Unicode in and out of the tutor: paste into the free-hand editor, the editor's
// text copied out, and a text file drilled as a lesson.
#include "app/app.h"
#include "core/globals.h"
#include "freetype/editor.h"
#include "lessons/lessons.h"
#include "platform/host.h"
#include "text/codec.h"
#include "text/textfile.h"

void OnPaste(HWND hWnd, bool selection) {
    if (editoron != 1 || startgame == 1) return;  // only the editor takes text
    const std::string text = PlatformClipboardText(selection);
    if (text.empty()) return;
    const Converted c = ConvertText(text, lanmode);
    const HDC hDC = GetDC(hWnd);
    if (!c.bytes.empty()) EditorPaste(hDC, ECOL, EROW, ECOL + 500, c.bytes);
    ReleaseDC(hWnd, hDC);
    const std::string said = ConvertedMessage(c);
    if (!said.empty()) MessageBox(hWnd, said.c_str(), "Message", MB_ICONASTERISK | MB_OK);
}

void OnCopy(HWND hWnd) {
    if (editoron != 1) return;  // only the editor's text is copied
    if (newfile != 0) {
        MessageBeep(0);  // nothing typed to copy
        return;
    }
    PlatformSetClipboardText(ExportText(TextFrom(start), lanmode));
    (void)hWnd;
}

void DrillTextFile(HWND hWnd) {
    const std::string path = PlatformOpenFileName("Drill a Text File");
    if (path.empty()) return;
    // A typed text is kept first, as the drill keeps it.
    if (editoron == 1 && newfile == 0 && !savein(start)) return;
    const TextLesson t = MakeTextLesson(path, lanmode);
    if (!t.ok) {
        MessageBeep(0);
        MessageBox(hWnd, t.message.c_str(), "Message", MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    if (!t.message.empty()) MessageBox(hWnd, t.message.c_str(), "Message", MB_ICONASTERISK | MB_OK);
    if (editoron == 1) {
        const HDC page = GetDC(hWnd);
        EraseEditorPage(page);
        ReleaseDC(hWnd, page);
    }
    editoron = 0;
    if (t.script != lanmode) SwitchScript(hWnd, t.script);
    // No row or level button stands for it.
    if (freetype == 0) ClearToolbarState();
    const HDC hDC = GetDC(hWnd);
    Selector(kTextFileGroup, 1, hWnd, hDC, 0, kchar);
    ReleaseDC(hWnd, hDC);
}
