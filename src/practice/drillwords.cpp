// drillwords.cpp - the word lists the drill is made from, installed beside the lessons.
//
// Made at build time from the lessons and the system's dictionaries; looked up like a lesson
// (the data folder first, then the installed lessons) and read once a run.
#include <memory>

#include "practice/weakkeys.h"

namespace {

constexpr long kMostBytes = 8L << 20;  // a list larger than this is not ours

std::unique_ptr<std::vector<DrillWord>> lists[2];
bool tried[2] = {};

bool readAll(const char* name, std::string* out) {
    OFSTRUCT of;
    const HFILE f = OpenFile(name, &of, OF_READ);
    if (f == HFILE_ERROR) return false;
    const LONG size = _llseek(f, 0, 2);
    bool ok = size > 0 && size <= kMostBytes && _llseek(f, 0, 0) == 0;
    if (ok) {
        out->resize(size_t(size));
        ok = _lread(f, out->data(), UINT(size)) == int(size);
    }
    _lclose(f);
    return ok;
}

}  // namespace

std::vector<DrillWord> ParseDrillWords(const std::string& text) {
    std::vector<DrillWord> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const size_t tab = text.find('\t', at);
        const size_t wordEnd = tab < end ? tab : end;
        DrillWord w{text.substr(at, wordEnd - at), tab < end && tab + 1 < end && text[tab + 1] == '1'};
        // Only printable codes make a word that can be typed; a damaged row is left out.
        bool ok = !w.text.empty();
        for (char c : w.text) ok = ok && c > ' ' && c <= '~';
        if (ok) out.push_back(std::move(w));
        at = end + 1;
    }
    return out;
}

const std::vector<DrillWord>* DrillWords(char script) {
    const int i = script == 'e' ? 0 : 1;
    if (!tried[i]) {
        tried[i] = true;
        std::string text;
        if (readAll(script == 'e' ? "kelvwrde.lst" : "kelvwrdn.lst", &text))
            lists[i] = std::make_unique<std::vector<DrillWord>>(ParseDrillWords(text));
    }
    return lists[i] && !lists[i]->empty() ? lists[i].get() : nullptr;
}
