// keyplace.cpp - see keyplace.h.
#include "platform/qt/keyplace.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs of neighbouring keycodes, with what the US layout gives on each, plain and shifted.
// The main block's rows follow one another in keycode order: the grave accent's key comes
// right after the apostrophe's, the backslash's right before z.
struct Run {
    unsigned first;
    const char* plain;
    const char* shifted;
};
constexpr Run kMain[] = {
    {10, "1234567890-=", "!@#$%^&*()_+"},
    {24, "qwertyuiop[]", "QWERTYUIOP{}"},
    {38, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {51, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {65, " ", " "},
    {94, "<", ">"},  // the key beside the left Shift of a 105-key board
};

// The keypad: digits and the point need Num Lock, the operators do not.
constexpr Run kKeypad[] = {
    {63, "*", "*"},
    {79, "789-456+1230.", "789-456+1230."},
    {106, "/", "/"},
    {125, "=", "="},
};

const Run* find(const Run* runs, size_t n, unsigned keycode, size_t* at) {
    for (size_t i = 0; i < n; ++i) {
        const size_t len = std::strlen(runs[i].plain);
        if (keycode >= runs[i].first && keycode < runs[i].first + len) {
            *at = keycode - runs[i].first;
            return &runs[i];
        }
    }
    return nullptr;
}

std::vector<std::string> commaList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

bool IsKeypadPlace(unsigned keycode) {
    size_t at = 0;
    return find(kKeypad, sizeof kKeypad / sizeof kKeypad[0], keycode, &at) != nullptr;
}

bool IsCharacterPlace(unsigned keycode) {
    size_t at = 0;
    return IsKeypadPlace(keycode) || find(kMain, sizeof kMain / sizeof kMain[0], keycode, &at) != nullptr;
}

int UsCharacterAt(unsigned keycode, bool shift, bool capsLock, bool numLock) {
    size_t at = 0;
    if (const Run* r = find(kKeypad, sizeof kKeypad / sizeof kKeypad[0], keycode, &at)) {
        const char c = r->plain[at];
        if ((c >= '0' && c <= '9') || c == '.') return numLock ? c : -1;
        return c;
    }
    const Run* r = find(kMain, sizeof kMain / sizeof kMain[0], keycode, &at);
    if (!r) return -1;
    const char plain = r->plain[at];
    if (capsLock && plain >= 'a' && plain <= 'z') shift = !shift;
    return shift ? r->shifted[at] : plain;
}

int LayoutDiffersFromUs(const char* names, int length) {
    // Five strings, each ended by its zero; a server may leave the last ones out.
    std::vector<std::string> field;
    for (int i = 0, start = 0; i <= length && field.size() < 5; ++i)
        if (i == length || names[i] == '\0') {
            field.emplace_back(names + start, size_t(i - start));
            start = i + 1;
        }
    if (field.size() < 3 || field[2].empty()) return -1;
    const std::vector<std::string> layouts = commaList(field[2]);
    const std::vector<std::string> variants = commaList(field.size() > 3 ? field[3] : std::string());
    for (size_t i = 0; i < layouts.size(); ++i) {
        const std::string variant = i < variants.size() ? variants[i] : std::string();
        // These variants type every key of the keyboard shown as the plain layout does.
        const bool usKeys = layouts[i] == "us" && (variant.empty() || variant == "basic" || variant == "euro" ||
                                                   variant == "altgr-intl");
        if (!usKeys) return 1;
    }
    return 0;
}
