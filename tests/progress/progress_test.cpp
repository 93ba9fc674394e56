// progress_test.cpp - counting wrong keys in scripted lessons, the rows the history keeps,
// Reset and Rename, and the Progress window drawn for a fixture history.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "keyboard/keyboard.h"
#include "platform/gdi/gdi_private.h"
#include "platform/user/dialog_private.h"
#include "platform/user/user_private.h"
#include "draw/messenger.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {

// Rows of a query on the history file, each row's columns joined with '|'.
std::vector<std::string> rows(const char* sql, const char* file = kHistoryFile) {
    return HistoryRows(sql, file);
}

std::string code(char c) { return std::to_string(int((unsigned char)c)); }

class Progress : public TutorTest {
protected:
    // Types the current line, with a wrong key before the characters at the positions given
    // (the wrong key is the expected one's neighbour in the code table). Returns the line.
    std::string typeLine(const std::set<int>& wrongAt, int leaveOut = 0) {
        const std::string line = questext;
        for (int i = 0; i + leaveOut < int(line.size()); ++i) {
            if (wrongAt.count(i)) typeInTime(wrongFor(line[size_t(i)]));
            typeInTime(line[size_t(i)]);
        }
        return line;
    }
    // A key a tick after the one before: a press holds nothing, so the clock moves only as
    // the typist's time goes by.
    void typeInTime(char c) {
        host->now += 1'000'000 / 18;
        type(c);
    }
    static char wrongFor(char c) { return c == '~' ? '}' : char(c + 1); }
};

// Two lines with wrong keys in English, one in Devanagari, then another user: the counts, the
// accuracy shown and the rows read back.
TEST_F(Progress, ScriptedLessonsAreCountedAndRecordedPerUserAndScript) {
    command(122);  // English
    startLesson(105);
    ASSERT_EQ(lanmode, 'e');
    EXPECT_STREQ(ProgressWrongText(), "Wrong keys : 0");
    EXPECT_STREQ(ProgressAccuracyText(), "Accuracy : -");

    const std::string first = typeLine({0, 2}, 1);  // all but the last character
    EXPECT_EQ(ProgressLineWrong(), 2);
    const int keys = int(first.size()) - 1 + 2;
    EXPECT_EQ(ProgressLessonKeys(), keys);
    char accuracy[40];
    std::snprintf(accuracy, sizeof accuracy, "Accuracy : %d %%", int(100.0 * (keys - 2) / keys + 0.5));
    EXPECT_STREQ(ProgressAccuracyText(), accuracy);
    EXPECT_STREQ(ProgressWrongText(), "Wrong keys : 2");
    typeInTime(first.back());
    EXPECT_STREQ(ProgressWrongText(), "Wrong keys : 0") << "a new line starts with no wrong key";
    EXPECT_EQ(ProgressLessonWrong(), 2) << "the lesson's accuracy runs on";

    const std::string second = typeLine({1});
    char lineRow[200];
    std::snprintf(lineRow, sizeof lineRow, "0||e|1|1|%d|1", int(first.size()));
    const std::vector<std::string> lines =
        rows("SELECT slot, name, script, row_group, level, chars, wrong, speed IS NOT NULL, ticks > 0 FROM lines ORDER BY id");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0|Learner|e|1|1|" + std::to_string(first.size()) + "|2|1|1");
    EXPECT_EQ(lines[1], "0|Learner|e|1|1|" + std::to_string(second.size()) + "|1|1|1");

    // Every key press while a code was expected counts for it; the wrong ones also as wrong.
    const char c = first[0];
    int presses = 0, missed = 0;
    for (size_t i = 0; i < first.size(); ++i) presses += (first[i] == c) * (1 + (i == 0 || i == 2)), missed += first[i] == c && (i == 0 || i == 2);
    for (size_t i = 0; i < second.size(); ++i) presses += (second[i] == c) * (1 + (i == 1)), missed += second[i] == c && i == 1;
    EXPECT_EQ(rows(("SELECT expected, wrong FROM keys WHERE slot = 0 AND script = 'e' AND code = " + code(c)).c_str()),
              std::vector<std::string>{std::to_string(presses) + "|" + std::to_string(missed)});
    EXPECT_EQ(rows(("SELECT count FROM slips WHERE code = " + code(c) + " AND typed = " + code(wrongFor(c))).c_str()),
              std::vector<std::string>{std::to_string(missed)});
    EXPECT_EQ(rows("SELECT sum(wrong) FROM keys"), std::vector<std::string>{"3"});
    EXPECT_EQ(rows("SELECT sum(count) FROM slips"), std::vector<std::string>{"3"});

    // Devanagari: the lesson starts again in the other script; its counts are its own.
    command(123);
    drain();
    ASSERT_EQ(lanmode, 'n');
    EXPECT_EQ(ProgressLessonKeys(), 0);
    typeLine({0});
    // Another user, in Devanagari.
    answerUserDialogWithOk(1);
    command(124);
    drain();
    startLesson(114);
    typeLine({});
    EXPECT_EQ(rows("SELECT slot, script, count(*), sum(wrong), min(row_group), max(row_group) FROM lines GROUP BY slot, script ORDER BY slot, script"),
              (std::vector<std::string>{"0|e|2|3|1|1", "0|n|1|1|1|1", "1|n|1|0|4|4"}));
    EXPECT_EQ(rows("SELECT count(*) FROM keys WHERE slot = 1 AND wrong > 0"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(rows("PRAGMA user_version"), std::vector<std::string>{std::to_string(kHistorySchema)});
    EXPECT_TRUE(host->boxes.empty());

    // The user file is what it always was: 165 bytes, the averages in it.
    command(102);
    struct stat st{};
    ASSERT_EQ(stat("KelvaUsr.lsn", &st), 0);
    EXPECT_EQ(st.st_size, 165);
}

// A free text drilled counts like a lesson.
TEST_F(Progress, FreeTextDrillIsCounted) {
    startFreeTextDrill("abc def");
    ASSERT_EQ(justdoit, 1);
    typeLine({0, 1});
    EXPECT_EQ(rows("SELECT row_group, wrong, speed FROM lines"), std::vector<std::string>{"5|2|NULL"});
}

// Reset of a slot, once confirmed, takes its history with it; Rename and a cancelled Reset
// keep it.
TEST_F(Progress, ResetClearsTheSlotsHistoryAndRenameKeepsIt) {
    for (int slot : {0, 1}) {
        HistoryLine l;
        l.slot = slot;
        l.chars = 10;
        ASSERT_TRUE(HistoryRecordLine(window, l, {{'a', 3, 1}}, {{'a', 's', 1}}));
    }
    const auto perSlot = [] { return rows("SELECT slot, count(*) FROM lines GROUP BY slot UNION ALL SELECT 'k' || slot, count(*) FROM keys GROUP BY slot"); };
    const std::vector<std::string> both = {"0|1", "1|1", "k0|1", "k1|1"};

    host->dialogScript = {DialogStep::pick(1001, 0), DialogStep::click(1004), DialogStep::type(1002, "Mira"),
                          DialogStep::click(1), DialogStep::click(1)};
    command(124);
    EXPECT_STREQ(UserList[0], "Mira");
    EXPECT_EQ(perSlot(), both) << "Rename";

    host->dialogScript = {DialogStep::pick(1001, 1), DialogStep::click(1003), DialogStep::click(2)};
    command(124);
    EXPECT_EQ(perSlot(), both) << "Reset, then Cancel";

    host->dialogScript = {DialogStep::pick(1001, 1), DialogStep::click(1003), DialogStep::pick(1001, 0),
                          DialogStep::click(1)};
    command(124);
    EXPECT_EQ(perSlot(), (std::vector<std::string>{"0|1", "k0|1"})) << "Reset, then OK";
    EXPECT_EQ(rows("SELECT count(*) FROM slips WHERE slot = 1"), std::vector<std::string>{"0"});
}

// A history of five days for the window: a weak j (typed k and h instead), a shaky d, a
// nearly clean a, a clean f.
void recordFixture(HWND window, int32_t now) {
    for (int day = 4; day >= 0; --day)
        for (int n = 0; n < 4; ++n) {
            HistoryLine l;
            l.at = now - day * 86400 - (4 - n) * 60;
            l.slot = 0;
            std::strcpy(l.name, "Asha");
            l.script = 'e';
            l.rowGroup = 1;
            l.level = 1;
            l.variant = 1;
            l.chars = 23;
            l.ticks = 182 - day * 20 - n * 3;
            l.speed = 20 + (4 - day) * 6 + n;
            l.wrong = day + (n & 1);
            std::vector<HistoryKey> keys = {{'f', 2, 0}, {'a', 2, 0}, {'d', 3, 0}, {'j', 2, 0}};
            std::vector<HistorySlip> slips;
            if (n == 0) {
                keys[2].wrong = 1;  // d: 5 of 60, under 15 %
                keys[3].wrong = 2;  // j: 10 of 40
                slips = {{'d', 'e', 1}, {'j', 'k', 1}, {'j', 'h', 1}};
                if (day < 3) slips[2].typed = 'k';
                if (day == 0) {
                    keys[1].wrong = 1;  // a: 1 of 40
                    slips.push_back({'a', 's', 1});
                }
            }
            ASSERT_TRUE(HistoryRecordLine(window, l, keys, slips));
        }
}

COLORREF keyFace(const MemoryCanvas& canvas, int c1, int r1, char ch) {
    LocationFinder(c1, r1, ch);
    return canvas.at(cnum + 2, rnum + 5);
}

TEST_F(Progress, WindowTintsTheKeyboardAndChartsTheFixtureHistory) {
    const int32_t now = CalendarTime();
    recordFixture(window, now);
    iSele1 = 0;
    lanmode = 'e';
    std::strcpy(UserList[0], "Asha");

    MemoryCanvas canvas(680, 492);
    DrawProgress(canvas.dc(), 680, 492, 0, 'e', 'j');
    canvas.savePng(KELVARAN_BINARY_DIR "/progress-fixture.png");
    const struct {
        char key;
        int colo;
    } tint[] = {{'j', 2}, {'d', 5}, {'a', 16}, {'f', 3}, {'q', 7}, {'J', 2}};
    for (const auto& t : tint) {
        SCOPED_TRACE(t.key);
        EXPECT_EQ(ColorName(keyFace(canvas, 24, 40, t.key)), ColorName(PaletteColor(t.colo)));
    }
    // The chosen key is outlined in blue.
    LocationFinder(24, 40, 'j');
    EXPECT_EQ(ColorName(canvas.at(cnum - dip - 5, rnum - 5)), ColorName(PaletteColor(4)));
    // Five day bars and twenty line bars of speed, in navy, on the right half.
    int navy = 0;
    for (int x = 350; x < 680; ++x) navy += canvas.at(x, 492 - 23) == PaletteColor(13) && canvas.at(x - 1, 492 - 23) != PaletteColor(13);
    EXPECT_EQ(navy, 20) << "latest practice: one bar a line";
    EXPECT_EQ(GdiLiveObjects() - MemoryCanvas::alive, 0) << "every pen, brush and font deleted";

    // The same through the menu: the window, the key list, Escape.
    std::vector<std::string> listRows;
    std::string title;
    COLORREF before = 0, after = 0;
    auto outlineOf = [](DialogRun& run, char ch) {
        const GdiObject* o = GdiLookup(DialogItem(run, 1101)->image, ObjType::Bitmap);
        LocationFinder(24, 40, ch);
        return o ? ColorOfPixel(o->bitmap->px[size_t((rnum - 5) * o->bitmap->width + cnum - dip - 5)]) : COLORREF(0);
    };
    host->dialogScript = {
        DialogStep::see([&](DialogRun& run) {
            title = run.templ->caption;
            listRows = DialogItem(run, 1103)->rows;
            before = outlineOf(run, 'j');
            const GdiObject* o = GdiLookup(DialogItem(run, 1101)->image, ObjType::Bitmap);
            if (o) o->bitmap->image().save(KELVARAN_BINARY_DIR "/progress-window.png");
        }),
        DialogStep::key(VK_DOWN),
        DialogStep::see([&](DialogRun& run) { after = outlineOf(run, 'd'); }),
        DialogStep::key(VK_TAB),
        DialogStep::key(VK_RETURN),  // Export CSV
        DialogStep::key(VK_ESCAPE),
    };
    host->saveAnswers = {workDir + "/" + HistoryCsvName(0)};
    command(kProgressCommand);
    ASSERT_EQ(host->savesAsked.size(), 1u);
    EXPECT_EQ(host->savesAsked[0].name, "KelvaHs1.csv") << "the name suggested";
    EXPECT_EQ(host->savesAsked[0].folder, "") << "the documents folder";
    EXPECT_TRUE(host->savesAsked[0].askReplace);
    EXPECT_EQ(host->dialogsAbandoned, 0) << "Escape closes the window";
    EXPECT_NE(title.find("Progress"), std::string::npos);
    ASSERT_GE(listRows.size(), 4u);
    EXPECT_EQ(listRows[0], "Key j: 40 typed, 10 wrong");
    EXPECT_EQ(listRows[1], "Key d: 60 typed, 5 wrong");
    EXPECT_EQ(ColorName(before), ColorName(PaletteColor(4)));
    EXPECT_EQ(ColorName(after), ColorName(PaletteColor(4))) << "Down outlines the next key";

    std::ifstream csv(HistoryCsvName(0));
    std::stringstream all;
    all << csv.rdbuf();
    const std::string text = all.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21) << text.substr(0, 300);
    EXPECT_EQ(text.rfind("date,time,user,script,", 0), 0u);
    EXPECT_NE(text.find(",\"Asha\",English,1,1,1,23,"), std::string::npos);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("KelvaHs1.csv"), std::string::npos);
}

// The cells of one CSV record: quoted cells may hold commas and quotes, doubled.
std::vector<std::string> CsvCells(const std::string& row) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') cells.back() += '"', ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.emplace_back();
        else cells.back() += c;
    }
    return cells;
}

// A name with quotes and commas comes back whole from the export: quotes doubled inside a
// quoted cell, every row with its twelve cells.
TEST_F(Progress, TheExportQuotesANameSoItReadsBackWhole) {
    const char* const names[] = {"say \"hi\"", "\"", "a,\"b\",c", "\"\"\"\""};
    for (const char* name : names) {
        HistoryLine l;
        l.at = 1700000000;
        std::strcpy(l.name, name);
        l.rowGroup = l.level = l.variant = 1;
        l.chars = 25;
        l.ticks = 91;
        l.speed = 20;
        ASSERT_TRUE(HistoryRecordLine(window, l, {}, {}));
    }
    std::string why;
    ASSERT_EQ(ExportHistoryCsv(0, "quoted.csv", &why), ExportResult::Written) << why;
    std::ifstream csv("quoted.csv");
    std::string row;
    std::getline(csv, row);  // the header
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::getline(csv, row));
        if (!row.empty() && row.back() == '\r') row.pop_back();
        const std::vector<std::string> cells = CsvCells(row);
        ASSERT_EQ(cells.size(), 12u) << row;
        EXPECT_EQ(cells[2], name) << row;
        EXPECT_EQ(cells[3], "English");
    }
}

// The window may be made any size: at each, its parts lie inside it side by side, none over
// another, the buttons in a row along the bottom ending at the right, and the picture drawn
// at the size it has (larger as the window is).
TEST_F(Progress, TheWindowIsLaidOutByItsSize) {
    recordFixture(window, CalendarTime());
    iSele1 = 0;
    const int sizes[][2] = {{784, 540}, {1000, 700}, {1600, 1000}};
    std::vector<int> pictureWidths;
    for (const auto& size : sizes) {
        host->dialogScript.push_back(DialogStep::resize(size[0], size[1]));
        host->dialogScript.push_back(DialogStep::see([&, size](DialogRun& run) {
            SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
            std::vector<RECT> parts;
            for (int id : {1101, 1102, 1103, 1104, 1105, 2}) {
                const DialogControl* c = DialogItem(run, id);
                ASSERT_TRUE(c);
                const RECT r = c->rect;
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size[0] && r.bottom <= size[1] && r.right > r.left &&
                            r.bottom > r.top)
                    << "control " << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
                for (size_t i = 0; i < parts.size(); ++i) {
                    const RECT& o = parts[i];
                    EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                        << "control " << id << " over another";
                }
                parts.push_back(r);
            }
            const RECT exportRect = DialogItem(run, 1104)->rect, close = DialogItem(run, 2)->rect;
            EXPECT_EQ(exportRect.top, close.top) << "one row";
            EXPECT_LT(exportRect.right, close.left);
            EXPECT_GT(close.right, size[0] - 20) << "the row ends at the right";
            EXPECT_GT(close.bottom, size[1] - 20) << "along the bottom";
            const RECT pic = DialogItem(run, 1101)->rect;
            const GdiObject* o = GdiLookup(DialogItem(run, 1101)->image, ObjType::Bitmap);
            ASSERT_TRUE(o && o->bitmap);
            EXPECT_EQ(o->bitmap->width, pic.right - pic.left);
            EXPECT_EQ(o->bitmap->height, pic.bottom - pic.top);
            pictureWidths.push_back(pic.right - pic.left);
        }));
    }
    host->dialogScript.push_back(DialogStep::key(VK_ESCAPE));
    command(kProgressCommand);
    ASSERT_EQ(pictureWidths.size(), 3u);
    EXPECT_GE(pictureWidths[0], 590) << "room for the keyboard at 800 x 600";
    EXPECT_LT(pictureWidths[0], pictureWidths[1]);
    EXPECT_LT(pictureWidths[1], pictureWidths[2]);
    EXPECT_EQ(GdiLiveObjects() - MemoryCanvas::alive, 0) << "the pictures of the sizes before are deleted";
}

// Backspace, Tab and Enter typed in place of a letter draw no glyph: they go by their names,
// in red, where the chosen key's slips are spelled out.
TEST_F(Progress, KeysWithoutAGlyphTypedInsteadAreNamed) {
    const struct {
        unsigned char typed;
        const char* name;
    } cases[] = {{8, "Backspace"}, {9, "Tab"}, {13, "Enter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryClose();
        std::remove(kHistoryFile);
        HistoryLine l;
        l.chars = 10;
        ASSERT_TRUE(HistoryRecordLine(window, l, {{'a', 4, 2}}, {{'a', c.typed, 2}}));
        MemoryCanvas canvas(680, 492);
        DrawProgress(canvas.dc(), 680, 492, 0, 'e', 'a');
        // The line of the chosen key, under the legend: its red ink is the slip's name.
        int red = 0;
        for (int y = 284; y < 312; ++y)
            for (int x = 0; x < 680; ++x) {
                const COLORREF p = canvas.at(x, y);
                red += GetRValue(p) > 160 && GetGValue(p) < 120 && GetBValue(p) < 120;
            }
        EXPECT_GT(red, 30) << "red pixels of the slip " << c.name;
    }
}

// The menu item sits last in Options, after a separator, with its own hover help.
TEST_F(Progress, MenuItemIsLastInOptions) {
    const std::vector<MenuItem>& options = (*UserMenu(GetMenu(window)))[2].items;
    ASSERT_GE(options.size(), 2u);
    EXPECT_EQ(options.back().text, "&Progress...");
    EXPECT_EQ(options.back().id, kProgressCommand);
    EXPECT_TRUE(options[options.size() - 2].separator);
    EXPECT_STREQ(HelpText(kProgressCommand), "Your keys, speed and accuracy over time");
    EXPECT_FALSE(grayed(kProgressCommand));
    std::string title;
    host->dialogScript = {DialogStep::see([&](DialogRun& run) { title = DialogItem(run, 1102)->text; }),
                          DialogStep::key(VK_ESCAPE)};
    command(kProgressCommand);
    EXPECT_EQ(host->dialogsShown.back(), "progressdialog");
    EXPECT_EQ(title, "No user chosen yet, Devanagari script");
    // A slot without a name is called by its number.
    iSele1 = 2;
    host->dialogScript = {DialogStep::see([&](DialogRun& run) { title = DialogItem(run, 1102)->text; }),
                          DialogStep::key(VK_ESCAPE)};
    command(kProgressCommand);
    EXPECT_EQ(title, "User 3, Devanagari script");
    EXPECT_EQ(host->dialogsAbandoned, 0);
}

}  // namespace
