// keyplace_test.cpp - every key of the keyboard shown, by its place (the kernel's name for
// the key, plus 8), gives the byte the US layout gives there.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>

#include "platform/qt/keyplace.h"

namespace {

// KEY_A is 30 in the kernel's header, so X(KEY_A) gives 38, the keycode that X11 key events carry
// for that key.
constexpr unsigned X(unsigned linuxCode) { return linuxCode + 8; }

// A string with the zeros inside it.
template <size_t N>
std::string S(const char (&s)[N]) {
    // N counts the zero that ends the literal, so N - 1 drops that one and keeps the zeros written
    // inside. Building the string from the bare pointer would stop at the first zero, and
    // "evdev\0pc105" would shrink to "evdev".
    return std::string(s, N - 1);
}

// Plain, Shift, Caps Lock, Caps Lock with Shift.
struct Place {
    unsigned code;
    // One character for each of the four states, read by index in the test below. In "qQQq" Caps
    // Lock raises the letter and Shift with it lowers it again; in "1!1!" Caps Lock changes
    // nothing.
    const char* gives;
};

const Place kRows[] = {
    // the number row
    {X(KEY_GRAVE), "`~`~"}, {X(KEY_1), "1!1!"}, {X(KEY_2), "2@2@"}, {X(KEY_3), "3#3#"},
    {X(KEY_4), "4$4$"}, {X(KEY_5), "5%5%"}, {X(KEY_6), "6^6^"}, {X(KEY_7), "7&7&"},
    {X(KEY_8), "8*8*"}, {X(KEY_9), "9(9("}, {X(KEY_0), "0)0)"}, {X(KEY_MINUS), "-_-_"},
    {X(KEY_EQUAL), "=+=+"}, {X(KEY_BACKSLASH), "\\|\\|"},
    // the top row
    {X(KEY_Q), "qQQq"}, {X(KEY_W), "wWWw"}, {X(KEY_E), "eEEe"}, {X(KEY_R), "rRRr"},
    {X(KEY_T), "tTTt"}, {X(KEY_Y), "yYYy"}, {X(KEY_U), "uUUu"}, {X(KEY_I), "iIIi"},
    {X(KEY_O), "oOOo"}, {X(KEY_P), "pPPp"}, {X(KEY_LEFTBRACE), "[{[{"}, {X(KEY_RIGHTBRACE), "]}]}"},
    // the home row
    {X(KEY_A), "aAAa"}, {X(KEY_S), "sSSs"}, {X(KEY_D), "dDDd"}, {X(KEY_F), "fFFf"},
    {X(KEY_G), "gGGg"}, {X(KEY_H), "hHHh"}, {X(KEY_J), "jJJj"}, {X(KEY_K), "kKKk"},
    {X(KEY_L), "lLLl"}, {X(KEY_SEMICOLON), ";:;:"}, {X(KEY_APOSTROPHE), "'\"'\""},
    // the bottom row, with the key beside the left Shift of a 105-key board
    {X(KEY_102ND), "<><>"}, {X(KEY_Z), "zZZz"}, {X(KEY_X), "xXXx"}, {X(KEY_C), "cCCc"},
    {X(KEY_V), "vVVv"}, {X(KEY_B), "bBBb"}, {X(KEY_N), "nNNn"}, {X(KEY_M), "mMMm"},
    {X(KEY_COMMA), ",<,<"}, {X(KEY_DOT), ".>.>"}, {X(KEY_SLASH), "/?/?"},
    // the space bar
    {X(KEY_SPACE), "    "},
};

TEST(KeysByPlace, EveryKeyOfTheKeyboardShownGivesItsUsCharacter) {
    for (const Place& p : kRows) {
        SCOPED_TRACE(std::string("the key giving '") + p.gives[0] + "', keycode " + std::to_string(p.code));
        EXPECT_EQ(UsCharacterAt(p.code, false, false, false), p.gives[0]);
        EXPECT_EQ(UsCharacterAt(p.code, true, false, false), p.gives[1]);
        EXPECT_EQ(UsCharacterAt(p.code, false, true, false), p.gives[2]) << "with Caps Lock";
        EXPECT_EQ(UsCharacterAt(p.code, true, true, false), p.gives[3]) << "with Caps Lock and Shift";
        EXPECT_FALSE(IsKeypadPlace(p.code));
        EXPECT_TRUE(IsCharacterPlace(p.code));
    }
}

TEST(KeysByPlace, TheKeypadGivesDigitsWithNumLockAndItsOperatorsAlways) {
    const struct {
        unsigned code;
        // What the key gives with Num Lock on and off; -1 stands for no character.
        int numLock, noNumLock;
    } pad[] = {
        {X(KEY_KP7), '7', -1}, {X(KEY_KP8), '8', -1}, {X(KEY_KP9), '9', -1}, {X(KEY_KP4), '4', -1},
        {X(KEY_KP5), '5', -1}, {X(KEY_KP6), '6', -1}, {X(KEY_KP1), '1', -1}, {X(KEY_KP2), '2', -1},
        {X(KEY_KP3), '3', -1}, {X(KEY_KP0), '0', -1}, {X(KEY_KPDOT), '.', -1},
        {X(KEY_KPSLASH), '/', '/'}, {X(KEY_KPASTERISK), '*', '*'}, {X(KEY_KPMINUS), '-', '-'},
        {X(KEY_KPPLUS), '+', '+'}, {X(KEY_KPEQUAL), '=', '='},
    };
    for (const auto& k : pad) {
        SCOPED_TRACE(k.code);
        EXPECT_TRUE(IsKeypadPlace(k.code));
        EXPECT_TRUE(IsCharacterPlace(k.code));
        EXPECT_EQ(UsCharacterAt(k.code, false, false, true), k.numLock);
        EXPECT_EQ(UsCharacterAt(k.code, false, true, true), k.numLock) << "Caps Lock changes no keypad key";
        EXPECT_EQ(UsCharacterAt(k.code, false, false, false), k.noNumLock);
    }
}

// Codes 0 and 1 lie below the offset of 8, and 100000 lies far above the keys listed here, so the
// lookup has to answer -1 for a code it does not know. Num Lock is on in both checks, so the
// keypad's Enter gives no character even in the state where the digits do.
TEST(KeysByPlace, KeysWithoutACharacterOfTheirOwnGiveNone) {
    for (unsigned code : {0u, 1u, X(KEY_ESC), X(KEY_BACKSPACE), X(KEY_TAB), X(KEY_ENTER), X(KEY_KPENTER),
                          X(KEY_LEFTSHIFT), X(KEY_RIGHTSHIFT), X(KEY_LEFTCTRL), X(KEY_LEFTALT), X(KEY_RIGHTALT),
                          X(KEY_CAPSLOCK), X(KEY_NUMLOCK), X(KEY_F1), X(KEY_F12), X(KEY_LEFT), X(KEY_HOME),
                          X(KEY_LEFTMETA), X(KEY_COMPOSE), X(KEY_RO), X(KEY_YEN), 255u, 100000u}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(UsCharacterAt(code, false, false, true), -1);
        EXPECT_EQ(UsCharacterAt(code, true, true, true), -1);
        EXPECT_FALSE(IsCharacterPlace(code));
    }
}

TEST(KeysByPlace, TheXServersLayoutNamesTellWhetherKeysTypeAsShown) {
    const struct {
        // Zero-separated strings in the order rules, model, layout, variant, options. Commas split
        // the layout and variant strings, so "us,us" with ",euro" means a plain us and a us with
        // the euro variant.
        std::string names;
        // 0 for a layout that types the characters shown, 1 for one that differs, -1 when no
        // layout is named.
        int differs;
    } cases[] = {
        {S("evdev\0pc105\0us\0\0"), 0},
        {S("evdev\0pc105\0us\0basic\0"), 0},
        {S("evdev\0pc104\0us\0altgr-intl\0grp:alt_shift_toggle"), 0},
        {S("evdev\0pc105\0us,us\0,euro\0"), 0},
        {S("evdev\0pc105\0np\0\0"), 1},
        {S("evdev\0pc105\0de\0\0"), 1},
        {S("evdev\0pc105\0us,np\0\0grp:alt_shift_toggle"), 1},  // the second one differs
        {S("evdev\0pc105\0us\0dvorak\0"), 1},
        {S("evdev\0pc105\0us\0intl\0"), 1},  // its dead keys
        {S("evdev\0pc105\0gb"), 1},           // the last strings left out
        {S("evdev\0pc105\0\0\0"), -1},        // no layout named
        {S("evdev\0pc105"), -1},
        {std::string(), -1},
    };
    for (const auto& c : cases) {
        // The search starts at 6, just past "evdev" and its zero, and finds the zero after "pc105"
        // at 11; adding 4 keeps 15 characters, enough to show the layout's name. Where that zero
        // is missing, find gives npos, the sum wraps round to 3 and substr takes at most three
        // characters without throwing.
        SCOPED_TRACE(c.names.substr(0, c.names.find('\0', 6) + 4));
        EXPECT_EQ(LayoutDiffersFromUs(c.names.data(), int(c.names.size())), c.differs);
    }
}

}  // namespace
