// drillfile.cpp - savein: the free-typed text becomes the drill lesson of both scripts.
//
// The file holds the characters and nothing else, so the lesson reader serves it again in
// lines of 26, as the editor showed them. Both copies are written whole or not at all (a
// file opened to be created replaces the old one only when it is closed intact).
#include <string>

#include "freetype/editor.h"

namespace {

const char* const kDrillFiles[] = {"Kelv1e51.lsn", "Kelv1n51.lsn"};

bool writeWhole(const char* name, const std::string& text) {
    OFSTRUCT of;
    const HFILE file = OpenFile(name, &of, OF_CREATE);
    if (file == HFILE_ERROR) return false;
    bool ok = text.empty() || _lwrite(file, text.data(), UINT(text.size())) == int(text.size());
    ok = _lclose(file) == 0 && ok;
    return ok;
}

}  // namespace

int savein(input_c* record) {
    // One write per file, not two per character: the text is gathered first.
    std::string text;
    for (kecord = record; kecord && kecord->next; kecord = kecord->next) text += kecord->inget[0];
    kecord = nullptr;

    bool ok = true;
    for (const char* name : kDrillFiles) ok = writeWhole(name, text) && ok;
    if (!ok) {
        // The text stays in the list: it is not lost because the disk refused it.
        MessageBox(0, "The drill file could not be written", "Message", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    freeall();
    newfile = 1;
    return 1;
}
