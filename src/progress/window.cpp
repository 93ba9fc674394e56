// window.cpp - the Progress window: the current user's keys, speed and accuracy over time.
//
// Index
//   [draw]     DrawProgress: the keyboard tinted by error rate with a legend, the weakest
//              keys, the chart of days and of the latest practice
//   [export]   the CSV for a teacher
//   [dialog]   PROGRESSDIALOGPROC and ProgressWindow
//
// The view is drawn into a bitmap that the dialog's picture control shows; the key list
// beside it walks the keys with Up and Down, outlining the one chosen and spelling out its
// counts, so the window needs no mouse. Escape closes it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "progress/weakness.h"

namespace {

// Palette indices.
constexpr int kBlack = 1, kRed = 2, kGreen = 3, kBlue = 4, kYellow = 5, kGrey = 7, kShade = 8,
              kWhite = 10, kNavy = 13, kPale = 16;

// [draw] ---------------------------------------------------------------------------------
struct KeyTally {
    int cnum = 0, rnum = 0, width = 0;  // the key's face
    unsigned char code = 0;             // a code on the key, to label it
    int expected = 0, wrong = 0;
};

double rateOf(int expected, int wrong) { return expected > 0 ? double(wrong) / expected : 0; }

// The tint of a key: grey unpractised, green clean, then pale, yellow and red as it is missed.
int tintOf(const KeyTally& k) {
    if (k.expected == 0) return kGrey;
    const double r = rateOf(k.expected, k.wrong);
    return r == 0 ? kGreen : r < 0.05 ? kPale : r < 0.15 ? kYellow : kRed;
}

const char* faceOf(char script) { return script == 'e' ? "Times New Roman" : "Nirvel"; }

// Keys that draw no glyph of their own go by their names, as on the keyboard.
const char* keyName(unsigned char code) {
    switch (code) {
    case ' ': return "Space";
    case 8: return "Backspace";
    case 9: return "Tab";
    case 10:
    case 13: return "Enter";
    case 27: return "Escape";
    case 127: return "Delete";
    default: return nullptr;
    }
}

void text(HDC hDC, int x, int y, const std::string& s, int colo) {
    ColorMaker(colo);
    SetTextColor(hDC, CurrentColor());
    TextOut(hDC, x, y, s.c_str(), int(s.size()));
}

// Text in the small Latin font, then returns the x after it.
int latin(HDC hDC, int x, int y, const std::string& s, int colo) {
    const HGDIOBJ old = SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    text(hDC, x, y, s, colo);
    const DWORD ext = GetTextExtent(hDC, s.c_str(), int(s.size()));
    SelectObject(hDC, old);
    return x + LOWORD(ext);
}

// One character in the script's own face (Devanagari codes are glyphs only there).
int glyph(HDC hDC, int x, int y, unsigned char code, char script, int height, int colo) {
    const HFONT font = FontMaker(height, 0, faceOf(script));
    const HGDIOBJ old = SelectObject(hDC, font);
    const char c = char(code);
    text(hDC, x, y, std::string(1, c), colo);
    const DWORD ext = GetTextExtent(hDC, &c, 1);
    SelectObject(hDC, old);
    DeleteObject(font);
    return x + LOWORD(ext);
}

void frameRect(HDC hDC, int l, int t, int r, int b, int colo, int thick) {
    RangeErase(hDC, l, t, r, t + thick, colo);
    RangeErase(hDC, l, b - thick, r, b, colo);
    RangeErase(hDC, l, t, l + thick, b, colo);
    RangeErase(hDC, r - thick, t, r, b, colo);
}

std::string percent(double r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d %%", int(r * 100 + 0.5));
    return buf;
}

// The keys of a keyboard at (c1, r1) with the slot's counts summed over the codes of each.
std::vector<KeyTally> tallyKeys(int c1, int r1, const std::vector<HistoryKey>& counts) {
    std::vector<KeyTally> keys;
    for (int code = 32; code <= 126; ++code) {
        LocationFinder(c1, r1, char(code));
        if (!KeyFound()) continue;
        auto it = std::find_if(keys.begin(), keys.end(), [](const KeyTally& k) { return k.cnum == cnum && k.rnum == rnum; });
        if (it == keys.end()) {
            keys.push_back(KeyTally{cnum, rnum, wid, (unsigned char)code, 0, 0});
            it = keys.end() - 1;
        }
        for (const HistoryKey& h : counts)
            if (h.code == code) {
                it->expected += h.expected;
                it->wrong += h.wrong;
            }
    }
    return keys;
}

// The keyboard in the program's own drawing, each practised key in the colour of its rate.
void drawKeyboard(HDC hDC, int c1, int r1, char script, const std::vector<HistoryKey>& counts,
                  unsigned char selected) {
    const HFONT font = FontMaker(17, 0, faceOf(script));
    const HGDIOBJ old = SelectObject(hDC, font);
    KeyBoardLayout(hDC, c1, r1, 0, 0, 0, kGrey, kShade);
    const std::vector<KeyTally> keys = tallyKeys(c1, r1, counts);
    for (const KeyTally& k : keys) {
        if (k.expected == 0) continue;
        LocationFinder(c1, r1, char(k.code));  // KeyButton places its labels by this look-up
        KeyButton(hDC, k.cnum, k.rnum, k.cnum + k.width, k.rnum + hgt, tintOf(k), kShade, dip, 0,
                  k.code == ' ' ? 0 : 1, k.code == ' ' ? 0 : char(k.code));
    }
    if (selected) {
        LocationFinder(c1, r1, char(selected));
        if (KeyFound()) frameRect(hDC, cnum - dip - 6, rnum - 6, cnum + wid + dip + 8, rnum + hgt + dip + 8, kBlue, 3);
    }
    SelectObject(hDC, old);
    DeleteObject(font);
}

struct Weak {
    unsigned char code;
    int expected, wrong;
    double slowness = 1;
};

// Codes by their weakness (errors and slowness, few presses counting for little); only
// codes weaker than a typical key.
std::vector<Weak> weakest(int slot, char script, size_t most) {
    std::vector<Weak> w;
    const std::vector<KeyRecord> records = HistoryKeyRecords(slot, script);
    for (const KeyWeakness& k : RankWeakKeys(records)) {
        if (w.size() == most || k.weakness <= 1) break;
        for (const KeyRecord& r : records)
            if (r.code == k.code) w.push_back(Weak{k.code, r.presses, r.wrong, k.slowness});
    }
    return w;
}

int latinWidth(HDC hDC, const std::string& s) {
    const HGDIOBJ old = SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    const DWORD ext = GetTextExtent(hDC, s.c_str(), int(s.size()));
    SelectObject(hDC, old);
    return LOWORD(ext);
}

// "12 of 80 wrong (15 %), instead: " and the codes typed instead with their counts, as many
// as end before right.
int weakLine(HDC hDC, int x, int y, int slot, char script, const Weak& k, int right) {
    char buf[80];
    char slow[24] = "";
    if (k.slowness >= kWeakAbove) std::snprintf(slow, sizeof slow, ", %.1fx slow", k.slowness);
    std::snprintf(buf, sizeof buf, "%d of %d wrong (%s)%s, typed instead:", k.wrong, k.expected,
                  percent(rateOf(k.expected, k.wrong)).c_str(), slow);
    x = latin(hDC, x, y, buf, kBlack) + 6;
    for (const HistorySlip& s : HistoryTypedInstead(slot, script, k.code, 3)) {
        const char* name = keyName(s.typed);
        const int need = (name ? latinWidth(hDC, name) : 16) + 2 + latinWidth(hDC, std::to_string(s.count));
        if (x + need > right) break;
        x = name ? latin(hDC, x, y, name, kRed) : glyph(hDC, x, y - 3, s.typed, script, 20, kRed);
        x = latin(hDC, x + 2, y, std::to_string(s.count), kBlack) + 8;
    }
    return x;
}

int niceTop(double v) {
    int top = 10;
    while (top < v) top += top < 50 ? 10 : top < 200 ? 25 : 100;
    return top;
}

// Bars of speed (navy) and a line of accuracy (red) for a series of points, in the box
// (l, t)-(r, b); labels under the bars when given.
void drawSeries(HDC hDC, int l, int t, int r, int b, const std::vector<double>& speed,
                const std::vector<double>& accuracy, const std::vector<std::string>& labels, int speedTop) {
    RangeErase(hDC, l, t, r, b, kWhite);
    frameRect(hDC, l, t, r, b, kShade, 1);
    // Grid lines at a quarter, a half and three quarters.
    for (int q = 1; q < 4; ++q) RangeErase(hDC, l + 1, b - (b - t) * q / 4, r - 1, b - (b - t) * q / 4 + 1, kGrey);
    const int n = int(speed.size());
    if (n == 0) {
        latin(hDC, l + 8, (t + b) / 2 - 6, "Nothing typed yet", kShade);
        return;
    }
    const int slotW = std::max(1, (r - l - 4) / std::max(n, 1));
    const int barW = std::max(2, slotW * 2 / 3);
    int lastX = -1, lastY = -1;
    const HPEN pen = PenIn(kRed);
    const HGDIOBJ oldPen = SelectObject(hDC, pen);
    for (int i = 0; i < n; ++i) {
        const int x = l + 2 + i * slotW + (slotW - barW) / 2;
        if (speed[size_t(i)] > 0) {
            const int h = int((b - t - 2) * std::min(1.0, speed[size_t(i)] / speedTop));
            RangeErase(hDC, x, b - 1 - h, x + barW, b - 1, kNavy);
        }
        const int ax = x + barW / 2;
        const int ay = b - 2 - int((b - t - 4) * std::clamp(accuracy[size_t(i)], 0.0, 1.0));
        if (lastX >= 0) {
            DrawLine(hDC, lastX, lastY, ax, ay);
            DrawLine(hDC, lastX, lastY + 1, ax, ay + 1);
        }
        RangeErase(hDC, ax - 2, ay - 2, ax + 3, ay + 3, kRed);
        lastX = ax;
        lastY = ay;
        if (i < int(labels.size()) && !labels[size_t(i)].empty())
            latin(hDC, x - 2, b + 2, labels[size_t(i)], kBlack);
    }
    SelectObject(hDC, oldPen);
    DeleteObject(pen);
}

}  // namespace

void DrawProgress(HDC hDC, int width, int height, int slot, char script, unsigned char selected) {
    RangeErase(hDC, 0, 0, width, height, kWhite);
    SetBkMode(hDC, TRANSPARENT);
    const std::vector<HistoryKey> counts = HistoryKeyCounts(slot, script);

    // The keyboard and its legend.
    const int c1 = 24, r1 = 40;
    latin(hDC, 4, 4, "Keys by how often they are missed", kBlack);
    drawKeyboard(hDC, c1, r1, script, counts, selected);
    int y = r1 + 230;
    int x = 4;
    const struct {
        int colo;
        const char* what;
    } legend[] = {{kGrey, "not typed"}, {kGreen, "never missed"}, {kPale, "under 5 %"},
                  {kYellow, "5 to 15 %"}, {kRed, "15 % or more missed"}};
    for (const auto& e : legend) {
        RangeErase(hDC, x, y + 1, x + 14, y + 13, kBlack);
        RangeErase(hDC, x + 1, y + 2, x + 13, y + 12, e.colo);
        x = latin(hDC, x + 18, y, e.what, kBlack) + 14;
    }

    // The key chosen in the list, spelled out.
    y += 20;
    if (selected) {
        int e = 0, w = 0;
        for (const HistoryKey& k : counts)
            if (k.code == selected) e = k.expected, w = k.wrong;
        x = latin(hDC, 4, y, "Key", kBlack) + 6;
        x = keyName(selected) ? latin(hDC, x, y, keyName(selected), kBlue) : glyph(hDC, x, y - 3, selected, script, 20, kBlue);
        if (e == 0) latin(hDC, x + 8, y, "not typed yet", kBlack);
        else weakLine(hDC, x + 8, y, slot, script, Weak{selected, e, w}, width - 4);
    }

    // The five weakest keys.
    y += 26;
    // The list of weakest keys beside the charts: as wide as its lines want, the charts the rest.
    const int listW = std::clamp(width - 240, 300, 360);
    latin(hDC, 4, y, "The five weakest keys", kBlack);
    int wy = y + 20;
    const std::vector<Weak> weak = weakest(slot, script, 5);
    if (weak.empty()) {
        latin(hDC, 10, wy, "No key missed yet", kShade);
        wy += 26;
    }
    for (const Weak& k : weak) {
        x = keyName(k.code) ? latin(hDC, 10, wy, keyName(k.code), kRed) : glyph(hDC, 12, wy - 4, k.code, script, 22, kRed);
        weakLine(hDC, std::max(x, 34) + 6, wy, slot, script, k, listW + 12);
        wy += 26;
    }
    // What "Practise These Keys" will drill.
    x = latin(hDC, 4, wy + 2, "The next drill practises:", kBlack) + 8;
    if (ProgressNextDrillKeys().empty()) latin(hDC, x, wy + 2, ProgressNextDrillNote(), kShade);
    for (unsigned char c : ProgressNextDrillKeys()) x = glyph(hDC, x, wy - 2, c, script, 22, kNavy) + 10;

    // The chart: per day, then the latest practice line by line.
    const int cl = listW + 20, cr = width - 8;
    const int top = y, bottom = height - 20;
    const int mid = top + (bottom - top) / 2;
    const std::vector<HistoryDay> days = HistoryDays(slot, script, 14);
    const std::vector<HistoryLine> latest = HistoryLatestLines(slot, script, 20);
    double most = 0;
    for (const HistoryDay& d : days) most = std::max(most, d.speed);
    for (const HistoryLine& l : latest) most = std::max(most, l.speed);
    const int speedTop = niceTop(most);
    char buf[80];
    std::snprintf(buf, sizeof buf, "Per day: speed (bars, 0 to %d w/m), accuracy (red, 0 to 100 %%)", speedTop);
    if (cl + latinWidth(hDC, buf) > cr)  // a narrow window: the same in fewer words
        std::snprintf(buf, sizeof buf, "Per day: w/m (bars, to %d), accuracy (red)", speedTop);
    latin(hDC, cl, top, buf, kBlack);
    std::vector<double> sp, ac;
    std::vector<std::string> lb;
    for (const HistoryDay& d : days) {
        sp.push_back(d.speed);
        ac.push_back(d.chars + d.wrong > 0 ? double(d.chars) / (d.chars + d.wrong) : 1);
        lb.push_back(d.date.size() >= 10 ? d.date.substr(5, 5) : d.date);  // MM-DD
    }
    drawSeries(hDC, cl, top + 16, cr, mid - 16, sp, ac, lb, speedTop);
    sp.clear();
    ac.clear();
    lb.clear();
    for (const HistoryLine& l : latest) {
        sp.push_back(l.speed);
        ac.push_back(l.chars + l.wrong > 0 ? double(l.chars) / (l.chars + l.wrong) : 1);
    }
    if (latest.size() == 1) std::snprintf(buf, sizeof buf, "Latest practice: the last line");
    else std::snprintf(buf, sizeof buf, "Latest practice: the last %d lines", int(latest.size()));
    latin(hDC, cl, mid, buf, kBlack);
    drawSeries(hDC, cl, mid + 16, cr, bottom, sp, ac, {}, speedTop);
}

// [export] -------------------------------------------------------------------------------
std::string HistoryCsvName(int slot) { return "KelvaHs" + std::to_string(slot + 1) + ".csv"; }

namespace {

// A name as the records hold it, as UTF-8. The name dialog takes single-byte characters,
// which are Latin-1; a file written by something else may hold UTF-8 already, kept as it
// is (a character cut by the 12-byte field is dropped). The CSV is valid UTF-8 either way.
std::string utf8Name(const char* bytes) {
    const std::string raw(bytes, strnlen(bytes, 12));
    bool utf8 = true, multi = false;
    size_t keep = raw.size();
    for (size_t i = 0; i < raw.size() && utf8;) {
        const unsigned char c = (unsigned char)raw[i];
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 && c >= 0xC2 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 && c <= 0xF4 ? 4 : 0;
        if (len == 0) {
            utf8 = false;
            break;
        }
        size_t j = 1;
        while (j < len && i + j < raw.size() && ((unsigned char)raw[i + j] >> 6) == 2) ++j;
        if (j < len) {
            if (i + j == raw.size()) keep = i;  // cut at the end of the field
            else utf8 = false;
            break;
        }
        multi = multi || len > 1;
        i += len;
    }
    if (utf8 && multi) return raw.substr(0, keep);
    std::string out;
    for (unsigned char c : raw) {
        if (c < 0x80) out += char(c);
        else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A cell of text: quoted, its quotes doubled. One that a spreadsheet would run as a formula
// (it starts with =, +, -, @, a tab or a carriage return) starts with ' so it stays text.
std::string textCell(const std::string& s) {
    std::string out = "\"";
    if (!s.empty() && std::strchr("=+-@\t\r", s[0])) out += '\'';
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string csvOf(const std::vector<HistoryLine>& lines) {
    std::string out = "date,time,user,script,row group,level,variant,characters,seconds,speed w/m,wrong keys,accuracy %\r\n";
    for (const HistoryLine& l : lines) {
        char when[32] = "";
        const time_t t = time_t(l.at);
        struct tm tmv{};
        if (localtime_r(&t, &tmv)) std::strftime(when, sizeof when, "%Y-%m-%d,%H:%M:%S", &tmv);
        char speed[24] = "";
        if (l.speed >= 0) std::snprintf(speed, sizeof speed, "%.0f", l.speed);
        char row[256];
        std::snprintf(row, sizeof row, "%s,%s,%s,%d,%d,%d,%d,%.1f,%s,%d,%.1f\r\n", when, textCell(utf8Name(l.name)).c_str(),
                      l.script == 'e' ? "English" : "Devanagari", l.rowGroup, l.level, l.variant, l.chars,
                      l.ticks / TICKS_PER_SECOND, speed, l.wrong,
                      l.chars + l.wrong > 0 ? 100.0 * l.chars / (l.chars + l.wrong) : 100.0);
        out += row;
    }
    return out;
}

}  // namespace

ExportResult ExportHistoryCsv(int slot, const char* path, std::string* why) {
    std::vector<HistoryLine> lines;
    if (!HistoryReadAllLines(slot, &lines, why)) return ExportResult::Unreadable;
    if (lines.empty()) return ExportResult::NoLines;
    const std::string out = csvOf(lines);
    if (const int err = KernelReplaceFile(path, out.data(), UINT(out.size()))) {
        *why = std::strerror(err);
        return ExportResult::Unwritten;
    }
    return ExportResult::Written;
}

// [dialog] -------------------------------------------------------------------------------
namespace {

constexpr int kPicture = 1101, kTitle = 1102, kKeyList = 1103, kExport = 1104, kListTitle = 1105,
              kPractise = 1106;

// The buttons of the row along the bottom, left to right, the row ending at the right edge.
// A new button goes here and in the template.
const int kButtonRow[] = {kPractise, kExport, 2};

// Layout in pixels. The picture is at least as wide as its keyboard; the key list takes what
// is left beside it, within limits; the buttons go under both.
constexpr int kMargin = 8, kGap = 6, kLineHeight = 18, kButtonHeight = 26;
constexpr int kPictureLeast = 600, kListLeast = 150, kListMost = 300;

HBITMAP picture = 0;
int pictureW = 0, pictureH = 0;  // the size picture was made at
std::vector<unsigned char> listed;  // the code of each row of the key list

int currentSlot() { return iSele1 >= 0 && iSele1 < 5 ? iSele1 : -1; }

// The slot's name, or its number for a slot that has none.
std::string nameOf(int slot) {
    if (slot < 0) return "No user chosen yet";
    if (UserList[slot][0]) return UserList[slot];
    return "User " + std::to_string(slot + 1);
}
char currentScript() { return lanmode == 'e' ? 'e' : 'n'; }

void redraw(HWND hDlg, unsigned char selected) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(GetDlgItem(hDlg, kPicture), &rc);
    const int w = std::max(1, rc.right - rc.left), h = std::max(1, rc.bottom - rc.top);
    const HDC mem = CreateCompatibleDC(0);
    HBITMAP earlier = 0;
    if (picture && (w != pictureW || h != pictureH)) {
        earlier = picture;  // shown until the new one is
        picture = 0;
    }
    if (!picture) {
        picture = CreateCompatibleBitmap(mem, w, h);
        pictureW = w;
        pictureH = h;
    }
    const HGDIOBJ old = SelectObject(mem, picture);
    DrawProgress(mem, w, h, currentSlot(), currentScript(), selected);
    SelectObject(mem, old);
    DeleteDC(mem);
    SendDlgItemMessage(hDlg, kPicture, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(picture));
    if (earlier) DeleteObject(earlier);
}

// The width of a button that shows its text ('&' aside) in the small font.
int buttonWidth(HWND hDlg, int id) {
    char label[64] = "";
    GetDlgItemText(hDlg, id, label, sizeof label);
    std::string text;
    for (const char* p = label; *p; ++p)
        if (*p != '&') text += *p;
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    const int w = LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::max(90, w + 28);
}

// The parts by the size of the window: title and picture on the left, the key list on the
// right under its title, the row of buttons along the bottom, ending at the right.
void layout(HWND hDlg) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(hDlg, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int listW = std::clamp(w - kPictureLeast - 3 * kMargin, kListLeast, kListMost);
    const int listX = w - kMargin - listW;
    const int top = kMargin + kLineHeight;
    const int buttonsY = h - kMargin - kButtonHeight;
    const int partsH = std::max(40, buttonsY - kGap - top);
    MoveWindow(GetDlgItem(hDlg, kTitle), kMargin, kMargin, listX - 2 * kMargin, kLineHeight, TRUE);
    MoveWindow(GetDlgItem(hDlg, kPicture), kMargin, top, std::max(40, listX - 2 * kMargin), partsH, TRUE);
    MoveWindow(GetDlgItem(hDlg, kListTitle), listX, kMargin, listW, kLineHeight, TRUE);
    MoveWindow(GetDlgItem(hDlg, kKeyList), listX, top, listW, partsH, TRUE);
    int x = w - kMargin;
    for (size_t i = std::size(kButtonRow); i-- > 0;) {
        const int bw = buttonWidth(hDlg, kButtonRow[i]);
        x -= bw;
        MoveWindow(GetDlgItem(hDlg, kButtonRow[i]), x, buttonsY, bw, kButtonHeight, TRUE);
        x -= kGap;
    }
}

void fillList(HWND hDlg) {
    listed.clear();
    std::vector<HistoryKey> counts;
    const std::vector<KeyRecord> records = HistoryKeyRecords(currentSlot(), currentScript());
    for (const KeyWeakness& w : RankWeakKeys(records))
        for (const KeyRecord& r : records)
            if (r.code == w.code) counts.push_back(HistoryKey{r.code, r.presses, r.wrong});
    for (const HistoryKey& k : counts) {
        char row[64];
        if (const char* name = keyName(k.code)) std::snprintf(row, sizeof row, "%s: %d typed, %d wrong", name, k.expected, k.wrong);
        else if (currentScript() == 'n' && DevanagariKeyName(k.code))
            // In the script's own letters: the list is not drawn in the Devanagari face.
            std::snprintf(row, sizeof row, "Key %s: %d typed, %d wrong", DevanagariKeyName(k.code), k.expected, k.wrong);
        else std::snprintf(row, sizeof row, "Key %c: %d typed, %d wrong", char(k.code), k.expected, k.wrong);
        SendDlgItemMessage(hDlg, kKeyList, LB_ADDSTRING, 0, row);
        listed.push_back(k.code);
    }
    if (!listed.empty()) SendDlgItemMessage(hDlg, kKeyList, LB_SETCURSEL, 0, 0);
}

unsigned char selectedCode(HWND hDlg) {
    const LRESULT row = SendDlgItemMessage(hDlg, kKeyList, LB_GETCURSEL, 0, 0);
    return row >= 0 && size_t(row) < listed.size() ? listed[size_t(row)] : 0;
}

void exportCsv(HWND hDlg) {
    const int slot = currentSlot();
    const auto say = [hDlg](const std::string& text, UINT icon) { MessageBox(hDlg, text.c_str(), "Progress", MB_OK | icon); };
    if (slot < 0) {
        say("No user is chosen yet, so there is no history to export.", MB_ICONASTERISK);
        return;
    }
    // Told before the learner picks a file: nothing to write, or a history that cannot be read.
    std::vector<HistoryLine> lines;
    std::string why;
    char db[4096] = "";
    KernelWritePath(kHistoryFile, db, sizeof db);
    if (!HistoryReadAllLines(slot, &lines, &why)) {
        say("The history of " + nameOf(slot) + " cannot be exported: the progress history " + db + " " + why + ".",
            MB_ICONEXCLAMATION);
        return;
    }
    if (lines.empty()) {
        say(nameOf(slot) + " has no typed lines yet: there is nothing to export.", MB_ICONASTERISK);
        return;
    }
    char path[4096];
    std::snprintf(path, sizeof path, "%s", HistoryCsvName(slot).c_str());
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hDlg;
    ofn.lpstrFilter = "CSV files\0*.csv\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = "Export the History";
    ofn.Flags = OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "csv";
    if (!GetSaveFileName(&ofn)) return;  // cancelled
    switch (ExportHistoryCsv(slot, path, &why)) {
    case ExportResult::Written: say("The history of " + nameOf(slot) + " was written to " + path + ".", MB_ICONASTERISK); break;
    case ExportResult::NoLines: say(nameOf(slot) + " has no typed lines yet: there is nothing to export.", MB_ICONASTERISK); break;
    case ExportResult::Unreadable:
        say("The history of " + nameOf(slot) + " cannot be exported: the progress history " + db + " " + why + ".",
            MB_ICONEXCLAMATION);
        break;
    case ExportResult::Unwritten:
        say(std::string("The history could not be written to ") + path + " (" + why + "). Nothing was changed there.",
            MB_ICONEXCLAMATION);
        break;
    }
}

}  // namespace

BOOL PROGRESSDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM) {
    switch (wMessage) {
    case WM_INITDIALOG: {
        const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
        for (int id : {kTitle, kKeyList, kListTitle}) SendDlgItemMessage(hDlg, id, WM_SETFONT, font, 0);
        for (int id : kButtonRow) SendDlgItemMessage(hDlg, id, WM_SETFONT, font, 0);
        layout(hDlg);
        char title[80];
        const int slot = currentSlot();
        std::snprintf(title, sizeof title, "%s, %s script", nameOf(slot).c_str(),
                      currentScript() == 'e' ? "English" : "Devanagari");
        SetDlgItemText(hDlg, kTitle, title);
        fillList(hDlg);
        redraw(hDlg, selectedCode(hDlg));
        SetFocus(GetDlgItem(hDlg, kKeyList));
        return FALSE;  // the focus has been placed
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kKeyList: redraw(hDlg, selectedCode(hDlg)); return TRUE;
        case kExport: exportCsv(hDlg); return TRUE;
        case kPractise:
            // The drill starts once the window has gone, as the menu command starts it.
            EndDialog(hDlg, kPractise);
            return TRUE;
        case 1:  // Enter on the list: nothing to confirm
            return TRUE;
        case 2: EndDialog(hDlg, 0); return TRUE;
        default: return TRUE;
        }
    case WM_SIZE:
        layout(hDlg);
        redraw(hDlg, selectedCode(hDlg));
        return TRUE;
    case WM_CLOSE: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
    }
}

void ProgressWindow(HWND hWnd) {
    const HINSTANCE inst = GetWindowWord(hWnd, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(PROGRESSDIALOGPROC, inst);
    const int ended = DialogBox(inst, "progressdialog", hWnd, proc);
    FreeProcInstance(proc);
    // The drill starts once the window has gone, as the menu command starts it.
    if (ended == kPractise) PostMessage(hWnd, WM_COMMAND, kPractiseTheseKeysCommand, 0);
    if (picture) DeleteObject(picture);
    picture = 0;
    pictureW = pictureH = 0;
    listed.clear();
}
