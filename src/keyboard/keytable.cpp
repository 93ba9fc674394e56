// keytable.cpp - the key grid, the code-to-key table and LocationFinder.
//
// The same table serves both scripts: the Devanagari face draws its glyphs on these very
// codes, so a code sits on the same key whatever the script.
#include <array>

#include "core/globals.h"
#include "keyboard/keyboard.h"
#include "keyboard/keygrid.h"

namespace {

// One key of a row as width and the gap after it; the x offsets are their running sums.
struct RowKey {
    int16_t width, gap, height;
    bool blank;
};
constexpr RowKey K{kKeyWidth, kKeyGap, kKeyHeight, false};  // an ordinary character key

constexpr RowKey kRow1[] = {K, K, K, K, K, K, K, K, K, K, K, K, K, K, {21, 16, 30, true}};
constexpr RowKey kRow2[] = {{39, 16, 30, true}, K, K, K, K, K, K, K, K, K, K, K, K,
                            {40, 16, 43, true}};
constexpr RowKey kRow3[] = {{58, 16, 30, true}, K, K, K, K, K, K, K, K, K, K, K,
                            {58, 16, 30, true}};
constexpr RowKey kRow4[] = {{76, 16, 30, true}, K, K, K, K, K, K, K, K, K, K,
                            {77, 16, 30, true}};
constexpr RowKey kRow5[] = {{41, 61, 30, true}, {41, 16, 30, true}, {221, 16, 30, false},
                            {41, 61, 30, true}, {41, 16, 30, true}};

using Grid = std::array<std::array<GridKey, kMaxColumns + 1>, kRows + 1>;

template <size_t N>
constexpr void fillRow(Grid& g, int row, const RowKey (&keys)[N]) {
    int x = 0;
    for (size_t i = 0; i < N; ++i) {
        g[row][i + 1] = GridKey{int16_t(x), keys[i].width, keys[i].height, keys[i].blank};
        x += keys[i].width + keys[i].gap;
    }
}

constexpr Grid makeGrid() {
    Grid g{};
    fillRow(g, 1, kRow1);
    fillRow(g, 2, kRow2);
    fillRow(g, 3, kRow3);
    fillRow(g, 4, kRow4);
    fillRow(g, 5, kRow5);
    return g;
}
constexpr Grid kGrid = makeGrid();

constexpr bool rowsEndAt539() {
    for (int r = 1; r <= kRows; ++r) {
        const GridKey& last = kGrid[r][kRowKeys[r]];
        if (last.x + last.width != 539) return false;
    }
    return true;
}
static_assert(rowsEndAt539(), "every row of the grid ends at x offset 539");
static_assert(kGrid[5][3].x == 159 && kGrid[5][4].x == 396 && kGrid[5][5].x == 498);

// Each character key: row, column, unshifted code, shifted code.
struct KeyCodes {
    int8_t row, column;
    char low, high;
};
constexpr KeyCodes kKeys[] = {
    {1, 1, '`', '~'},  {1, 2, '1', '!'},   {1, 3, '2', '@'},   {1, 4, '3', '#'},
    {1, 5, '4', '$'},  {1, 6, '5', '%'},   {1, 7, '6', '^'},   {1, 8, '7', '&'},
    {1, 9, '8', '*'},  {1, 10, '9', '('},  {1, 11, '0', ')'},  {1, 12, '-', '_'},
    {1, 13, '=', '+'}, {1, 14, '\\', '|'},
    {2, 2, 'q', 'Q'},  {2, 3, 'w', 'W'},   {2, 4, 'e', 'E'},   {2, 5, 'r', 'R'},
    {2, 6, 't', 'T'},  {2, 7, 'y', 'Y'},   {2, 8, 'u', 'U'},   {2, 9, 'i', 'I'},
    {2, 10, 'o', 'O'}, {2, 11, 'p', 'P'},  {2, 12, '[', '{'},  {2, 13, ']', '}'},
    {3, 2, 'a', 'A'},  {3, 3, 's', 'S'},   {3, 4, 'd', 'D'},   {3, 5, 'f', 'F'},
    {3, 6, 'g', 'G'},  {3, 7, 'h', 'H'},   {3, 8, 'j', 'J'},   {3, 9, 'k', 'K'},
    {3, 10, 'l', 'L'}, {3, 11, ';', ':'},  {3, 12, '\'', '"'},
    {4, 2, 'z', 'Z'},  {4, 3, 'x', 'X'},   {4, 4, 'c', 'C'},   {4, 5, 'v', 'V'},
    {4, 6, 'b', 'B'},  {4, 7, 'n', 'N'},   {4, 8, 'm', 'M'},   {4, 9, ',', '<'},
    {4, 10, '.', '>'}, {4, 11, '/', '?'},
};

constexpr int kFirstCode = 32, kLastCode = 126;
using Table = std::array<KeySpot, kLastCode - kFirstCode + 1>;

constexpr Table makeTable() {
    Table t{};
    for (const KeyCodes& k : kKeys) {
        t[k.low - kFirstCode] = KeySpot{k.row, k.column, 0, k.high};
        t[k.high - kFirstCode] = KeySpot{k.row, k.column, 1, k.low};
    }
    t[' ' - kFirstCode] = KeySpot{5, 3, 0, ' '};
    return t;
}
constexpr Table kTable = makeTable();

constexpr bool everyCodeOnce() {
    int seen[kLastCode + 1] = {};
    for (const KeyCodes& k : kKeys) ++seen[int(k.low)], ++seen[int(k.high)];
    ++seen[int(' ')];
    for (int c = kFirstCode; c <= kLastCode; ++c)
        if (seen[c] != 1) return false;
    for (const KeyCodes& k : kKeys)
        if (kGrid[k.row][k.column].blank || k.column > kRowKeys[k.row]) return false;
    return true;
}
static_assert(everyCodeOnce(), "the key table holds each code 32..126 once, on character keys");

bool found = false;

}  // namespace

const GridKey& GridAt(int row, int column) { return kGrid[row][column]; }

KeySpot KeyOf(char code) {
    // char is signed: 128..255 arrive negative and fall outside with the control codes.
    if (code < kFirstCode || code > kLastCode) return KeySpot{0, 0, 0, 0};
    return kTable[code - kFirstCode];
}

void LocationFinder(int c1, int r1, char kchar) {
    const KeySpot k = KeyOf(kchar);
    found = k.row != 0;
    // No key: cnum, rnum, shiftit and rtchar keep what the last found key left.
    if (found) {
        shiftit = k.shift;
        rtchar = k.partner;
        cnum = int16_t(c1 + kGrid[k.row][k.column].x);
        rnum = int16_t(r1 + kPitchDown * (k.row - 1));
    }
    // The key spacing is shared scratch of the keyboard routines: always leave it standing.
    wid = kKeyWidth;
    cgap = kKeyGap;
    rgap = kRowGap;
    hgt = kKeyHeight;
    if (kchar == ' ') wid = kSpaceWidth;
}

bool KeyFound() { return found; }
