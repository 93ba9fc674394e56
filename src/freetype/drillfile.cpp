// drillfile.cpp - savein: the free-typed text becomes the drill lesson of both scripts.
//
// The file holds the characters and nothing else, so the lesson reader serves it again in
// lines of 26, as the editor showed them. Both copies are written whole or not at all (a
// file opened to be created replaces the old one only when it is closed intact).
//
// The two copies are replaced one after the other, English first, so a crash between the two
// leaves the English copy newer; MatchDrillFiles puts the pair right at the next start.
#include <string>

#include "freetype/editor.h"
#include "platform/host.h"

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

// The whole file, or false if it cannot be had.
bool readWhole(const char* name, std::string* text) {
    OFSTRUCT of;
    const HFILE file = OpenFile(name, &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    text->clear();
    char buf[4096];
    int n;
    while ((n = _lread(file, buf, sizeof buf)) > 0) text->append(buf, size_t(n));
    _lclose(file);
    return n == 0;
}

}  // namespace

void MatchDrillFiles() {
    for (const char* name : kDrillFiles) KernelRemoveLeftovers(name);
    std::string english, devanagari;
    const bool haveE = readWhole(kDrillFiles[0], &english), haveN = readWhole(kDrillFiles[1], &devanagari);
    if (haveE && (!haveN || english != devanagari)) writeWhole(kDrillFiles[1], english);
    else if (haveN && !haveE) writeWhole(kDrillFiles[0], devanagari);
}

int savein(input_c* record) {
    // One write per file, not two per character: the text is gathered first.
    std::string text;
    for (kecord = record; kecord && kecord->next; kecord = kecord->next) text += kecord->inget[0];
    kecord = nullptr;

    bool ok = true;  // the second copy is not touched when the first could not be written
    for (const char* name : kDrillFiles) ok = ok && writeWhole(name, text);
    if (!ok) {
        // The text stays in the list: it is not lost because the disk refused it.
        MessageBox(0, "The drill file could not be written", "Message", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    freeall();
    newfile = 1;
    return 1;
}
