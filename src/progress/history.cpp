// history.cpp - the history database: schema, one transaction per line, faults, reading.
//
// Index
//   [faults]   the file-fault seam under SQLite (a VFS that passes everything through)
//   [open]     opening, the schema check, setting a damaged file aside
//   [write]    recording a line, waiting lines, clearing a slot
//   [read]     key counts, days, latest lines
#include "progress/history.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

const char kHistoryFile[] = "KelvaHst.db";

namespace {

// [faults] -------------------------------------------------------------------------------
enum class Fault { None, Full, ReadOnly, Unreadable };
Fault fault = Fault::None;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // the real file follows this record
};
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimIo;
const sqlite3_io_methods* realIo = nullptr;

sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
int shimClose(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    if (fault == Fault::Unreadable) return SQLITE_IOERR_READ;
    return R(f)->pMethods->xRead(R(f), p, n, o);
}
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (fault == Fault::Full) return SQLITE_FULL;
    return R(f)->pMethods->xWrite(R(f), p, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); }
int shimSync(sqlite3_file* f, int fl) { return R(f)->pMethods->xSync(R(f), fl); }
int shimSize(sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); }
int shimLock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
int shimCheck(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
int shimControl(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
int shimSector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int shimDevice(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int shimShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return R(f)->pMethods->xShmMap(R(f), i, sz, ext, p);
}
int shimShmLock(sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); }
void shimShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int shimShmUnmap(sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); }
int shimFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    ShimFile* s = reinterpret_cast<ShimFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->base.pMethods = nullptr;
    if (fault == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = realVfs->xOpen(realVfs, name, s->real, flags, out);
    if (s->real->pMethods) {
        // Every file of the default VFS has the same methods; the shim copies their version.
        if (!realIo) {
            realIo = s->real->pMethods;
            shimIo = sqlite3_io_methods{realIo->iVersion, shimClose, shimRead, shimWrite, shimTruncate,
                                        shimSync, shimSize, shimLock, shimUnlock, shimCheck, shimControl,
                                        shimSector, shimDevice, shimShmMap, shimShmLock, shimShmBarrier,
                                        shimShmUnmap, shimFetch, shimUnfetch};
        }
        s->base.pMethods = &shimIo;
    }
    return rc;
}

const char* vfsName() {
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        shimVfs = *realVfs;
        shimVfs.pNext = nullptr;
        shimVfs.zName = "kelvaran";
        shimVfs.szOsFile = int(sizeof(ShimFile)) + realVfs->szOsFile;
        shimVfs.xOpen = shimOpen;
        sqlite3_vfs_register(&shimVfs, 0);
    }
    return shimVfs.zName;
}

// [open] ---------------------------------------------------------------------------------
sqlite3* db = nullptr;
std::string dbPath;
bool refused = false;  // a newer schema: left alone for the whole run
bool told = false;     // the learner has been told of a fault in this run
std::string lastWhy;   // why the file could not be had or written, last time
sqlite3_stmt *insLine = nullptr, *insKey = nullptr, *insSlip = nullptr, *insTime = nullptr;

const char kSchemaSql[] =
    "CREATE TABLE IF NOT EXISTS lines("
    " id INTEGER PRIMARY KEY, at INTEGER NOT NULL, slot INTEGER NOT NULL, name TEXT NOT NULL,"
    " script TEXT NOT NULL, row_group INTEGER NOT NULL, level INTEGER NOT NULL,"
    " variant INTEGER NOT NULL, chars INTEGER NOT NULL, ticks INTEGER NOT NULL, speed REAL,"
    " wrong INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS lines_by_user ON lines(slot, script, at);"
    "CREATE TABLE IF NOT EXISTS keys("
    " slot INTEGER NOT NULL, script TEXT NOT NULL, code INTEGER NOT NULL,"
    " expected INTEGER NOT NULL, wrong INTEGER NOT NULL, PRIMARY KEY(slot, script, code));"
    "CREATE TABLE IF NOT EXISTS slips("
    " slot INTEGER NOT NULL, script TEXT NOT NULL, code INTEGER NOT NULL, typed INTEGER NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY(slot, script, code, typed));";

// The course: where each learner is in each lesson file, and their settings. Created in every
// file opened, whatever its version, so that a file written before them gains them.
const char kCourseSql[] =
    "CREATE TABLE IF NOT EXISTS places("
    " slot INTEGER NOT NULL, script TEXT NOT NULL, lesson TEXT NOT NULL, length INTEGER NOT NULL, position INTEGER NOT NULL,"
    " line INTEGER NOT NULL, chars INTEGER NOT NULL, ticks INTEGER NOT NULL, keys INTEGER NOT NULL,"
    " wrong INTEGER NOT NULL, missed TEXT NOT NULL, PRIMARY KEY(slot, script, lesson));"
    "CREATE TABLE IF NOT EXISTS settings("
    " slot INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL, PRIMARY KEY(slot, name));";
// Key times came after the first files were written: made on every open, so that a file of
// the first schema gains the table and keeps working in an older program.
const char kKeyTimesSql[] =
    "CREATE TABLE IF NOT EXISTS key_times("
    " slot INTEGER NOT NULL, script TEXT NOT NULL, code INTEGER NOT NULL,"
    " ms REAL NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(slot, script, code))";
// How fast the smoothed key time follows new presses: each press moves it a tenth of the
// way, the first presses more (their plain mean), so that it settles soon and then follows.
constexpr double kTimeFollow = 0.1;

void tell(HWND owner, const std::string& text) {
    if (told) return;
    told = true;
    MessageBox(owner, text.c_str(), "Progress", MB_ICONEXCLAMATION | MB_OK);
}

void closeDb() {
    for (sqlite3_stmt** s : {&insLine, &insKey, &insSlip, &insTime}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool damaged(int rc) { rc &= 0xFF; return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

std::string pathNow() {
    char path[4096];
    return KernelWritePath(kHistoryFile, path, sizeof path) > 0 ? std::string(path) : std::string();
}

// A damaged file is kept for whoever wants to look at it, under a name of its own, and its
// journal files with it; the next open starts a new one.
std::string setAside(const std::string& path) {
    closeDb();
    std::string aside = path + ".damaged";
    struct stat st{};
    for (int n = 2; ::stat(aside.c_str(), &st) == 0 && n < 1000; ++n)
        aside = path + ".damaged" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* end : {"-wal", "-shm"}) std::rename((path + end).c_str(), (aside + end).c_str());
    return aside;
}

int execAll(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int userVersion(int* version) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            *version = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Opens the file and brings its schema up; SQLITE_OK or the code that stopped it.
int tryOpen(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfsName());
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 0);
    int version = 0;
    if ((rc = userVersion(&version)) != SQLITE_OK) return rc;
    if (version > kHistorySchema) return -1;  // written by a newer program
    // A quick check once a run finds a file damaged inside, before anything is added to it.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        rc = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return rc;
    // No checkpoint inside every line's commit, where its writes and syncs would fall on a
    // key: the journal is folded back at lesson starts, after every kLinesPerCheckpoint lines
    // and when the file is closed, and cut back to a small size when it has been.
    if ((rc = execAll("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                      " PRAGMA journal_size_limit=262144")) != SQLITE_OK)
        return rc;
    if (version < kHistorySchema) {
        rc = execAll("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = execAll(kSchemaSql);
        if (rc == SQLITE_OK) rc = execAll("PRAGMA user_version = 1; COMMIT");
        if (rc != SQLITE_OK) {
            execAll("ROLLBACK");
            return rc;
        }
    }
    // A file that cannot take them still records lines; the course then lasts one run.
    execAll(kCourseSql);
    // Likewise the key times: without their table a line is recorded with its counts only.
    if (execAll(kKeyTimesSql) == SQLITE_OK)
        sqlite3_prepare_v3(db,
            "INSERT INTO key_times(slot, script, code, ms, count) VALUES(?,?,?,?,?)"
            " ON CONFLICT(slot, script, code) DO UPDATE SET"
            " ms = ms + (excluded.ms - ms) * max(?6, excluded.count * 1.0 / (count + excluded.count)),"
            " count = count + excluded.count", -1, SQLITE_PREPARE_PERSISTENT, &insTime, nullptr);
    if ((rc = sqlite3_prepare_v3(db,
             "INSERT INTO lines(at, slot, name, script, row_group, level, variant, chars, ticks, speed, wrong)"
             " VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, SQLITE_PREPARE_PERSISTENT, &insLine, nullptr)) != SQLITE_OK)
        return rc;
    if ((rc = sqlite3_prepare_v3(db,
             "INSERT INTO keys(slot, script, code, expected, wrong) VALUES(?,?,?,?,?)"
             " ON CONFLICT(slot, script, code) DO UPDATE SET expected = expected + excluded.expected,"
             " wrong = wrong + excluded.wrong", -1, SQLITE_PREPARE_PERSISTENT, &insKey, nullptr)) != SQLITE_OK)
        return rc;
    return sqlite3_prepare_v3(db,
        "INSERT INTO slips(slot, script, code, typed, count) VALUES(?,?,?,?,?)"
        " ON CONFLICT(slot, script, code, typed) DO UPDATE SET count = count + excluded.count",
        -1, SQLITE_PREPARE_PERSISTENT, &insSlip, nullptr);
}

// Why a write could not be done, in the learner's words.
std::string reason(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "is in use by another program";
    case SQLITE_FULL: return "cannot grow: the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return "cannot be written";
    default: return "cannot be written (" + std::string(sqlite3_errstr(rc)) + ")";
    }
}

std::string waitText(const std::string& why) {
    return "The progress history " + dbPath + " " + why +
           ". Your lessons go on; the lines you type are kept in memory and written as soon as it can be.";
}

// The database, open and with its schema; false when it cannot be had now (told once).
bool ready(HWND owner) {
    if (refused) return false;
    const std::string path = pathNow();
    if (path.empty()) return false;
    if (db) {
        // Gone while the program ran: what is written now would go into a file nobody sees.
        struct stat st{};
        if (path == dbPath && ::stat(path.c_str(), &st) == 0) return true;
        closeDb();
        if (path == dbPath)
            tell(owner, "The progress history " + path + " was removed while Kelvaran ran. A new one is started.");
    }
    dbPath = path;
    int rc = tryOpen(path);
    if (rc == -1) {
        closeDb();
        refused = true;
        tell(owner, "The progress history " + path +
                        " was written by a newer version of Kelvaran and is left as it is. Progress is not recorded in this run.");
        return false;
    }
    if (damaged(rc)) {
        const std::string aside = setAside(path);
        if (!aside.empty()) {
            tell(owner, "The progress history " + path + " was damaged. It is kept as " + aside +
                            " and a new one is started.");
            rc = tryOpen(path);
        }
    }
    if (rc != SQLITE_OK) {
        closeDb();
        lastWhy = reason(rc);
        tell(owner, waitText(lastWhy));
        return false;
    }
    return true;
}

// The database for reading: open already, or a file that is there opened now. Reading makes
// no file, sets none aside and tells nothing: the reader says what it must, with why.
bool openForReading(std::string* why) {
    why->clear();
    if (db) return true;
    if (refused) {
        *why = "was written by a newer version of Kelvaran";
        return false;
    }
    const std::string path = pathNow();
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;  // nothing typed yet
    dbPath = path;
    const int rc = tryOpen(path);
    if (rc == SQLITE_OK) return true;
    closeDb();
    *why = rc == -1 ? "was written by a newer version of Kelvaran"
           : damaged(rc) ? "is damaged"
           : (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED ? "is in use by another program"
           : "cannot be read (" + std::string(sqlite3_errstr(rc)) + ")";
    return false;
}

// [write] --------------------------------------------------------------------------------
struct Waiting {
    HistoryLine line;
    std::vector<HistoryKey> keys;
    std::vector<HistorySlip> slips;
    bool keysOnly = false;  // a part-typed line: its counts, no row of its own
    std::vector<HistoryKeyTime> times;
};
std::deque<Waiting> waiting;
constexpr size_t kMostWaiting = 5000;  // lines kept in memory while the file cannot be written
// A long sitting is one lesson: its journal is folded back every so many lines as well.
constexpr int kLinesPerCheckpoint = 50;
int sinceCheckpoint = 0;
int dropped = 0;  // the oldest waiting lines let go when memory held kMostWaiting

void checkpoint() {
    if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sinceCheckpoint = 0;
}

const char* scriptText(char s) { return s == 'e' ? "e" : "n"; }

int step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int insertLine(const HistoryLine& l) {
    sqlite3_bind_int64(insLine, 1, l.at);
    sqlite3_bind_int(insLine, 2, l.slot);
    sqlite3_bind_text(insLine, 3, l.name, int(strnlen(l.name, sizeof l.name)), SQLITE_TRANSIENT);
    sqlite3_bind_text(insLine, 4, scriptText(l.script), 1, SQLITE_STATIC);
    sqlite3_bind_int(insLine, 5, l.rowGroup);
    sqlite3_bind_int(insLine, 6, l.level);
    sqlite3_bind_int(insLine, 7, l.variant);
    sqlite3_bind_int(insLine, 8, l.chars);
    sqlite3_bind_int64(insLine, 9, l.ticks);
    if (l.speed >= 0) sqlite3_bind_double(insLine, 10, l.speed);
    else sqlite3_bind_null(insLine, 10);
    sqlite3_bind_int(insLine, 11, l.wrong);
    return step(insLine);
}

int writeOne(const Waiting& w) {
    const HistoryLine& l = w.line;
    int rc = execAll("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (!w.keysOnly) rc = insertLine(l);
    for (size_t i = 0; rc == SQLITE_OK && i < w.keys.size(); ++i) {
        sqlite3_bind_int(insKey, 1, l.slot);
        sqlite3_bind_text(insKey, 2, scriptText(l.script), 1, SQLITE_STATIC);
        sqlite3_bind_int(insKey, 3, w.keys[i].code);
        sqlite3_bind_int(insKey, 4, w.keys[i].expected);
        sqlite3_bind_int(insKey, 5, w.keys[i].wrong);
        rc = step(insKey);
    }
    for (size_t i = 0; rc == SQLITE_OK && i < w.slips.size(); ++i) {
        sqlite3_bind_int(insSlip, 1, l.slot);
        sqlite3_bind_text(insSlip, 2, scriptText(l.script), 1, SQLITE_STATIC);
        sqlite3_bind_int(insSlip, 3, w.slips[i].code);
        sqlite3_bind_int(insSlip, 4, w.slips[i].typed);
        sqlite3_bind_int(insSlip, 5, w.slips[i].count);
        rc = step(insSlip);
    }
    for (size_t i = 0; rc == SQLITE_OK && insTime && i < w.times.size(); ++i) {
        const HistoryKeyTime& t = w.times[i];
        if (t.count <= 0) continue;
        sqlite3_bind_int(insTime, 1, l.slot);
        sqlite3_bind_text(insTime, 2, scriptText(l.script), 1, SQLITE_STATIC);
        sqlite3_bind_int(insTime, 3, t.code);
        sqlite3_bind_double(insTime, 4, t.ms);
        sqlite3_bind_int(insTime, 5, t.count);
        // n presses at once move the figure as n single ones would.
        sqlite3_bind_double(insTime, 6, 1.0 - std::pow(1.0 - kTimeFollow, t.count));
        rc = step(insTime);
    }
    if (rc == SQLITE_OK) rc = execAll("COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) execAll("ROLLBACK");
    return rc;
}

// Writes the waiting lines in order, each in its own transaction; false at the first that
// cannot be written, which waits on with those after it.
bool flush(HWND owner) {
    for (int attempt = 0; attempt < 2 && !waiting.empty(); ++attempt) {
        if (!ready(owner)) return false;
        int rc = SQLITE_OK;
        while (!waiting.empty() && (rc = writeOne(waiting.front())) == SQLITE_OK) {
            waiting.pop_front();
            if (++sinceCheckpoint >= kLinesPerCheckpoint) checkpoint();
        }
        if (waiting.empty()) return true;
        if (damaged(rc)) {
            // Found damaged while writing: set aside, and once more into a new file.
            const std::string aside = setAside(dbPath);
            tell(owner, "The progress history " + dbPath + " was damaged. It is kept as " +
                            (aside.empty() ? std::string("it was") : aside) + " and a new one is started.");
            continue;
        }
        lastWhy = reason(rc);
        tell(owner, waitText(lastWhy));
        // Opened afresh for the next line, so that a file made writable again, or a disk
        // with room again, is seen; a lock is only waited out.
        if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) closeDb();
        return false;
    }
    return waiting.empty();
}

// [read] ---------------------------------------------------------------------------------
// A statement over the open database with its parameters bound by the caller; null when
// there is no database to read.
sqlite3_stmt* query(const char* sql) {
    std::string why;
    if (!openForReading(&why)) return nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

HistoryLine lineOf(sqlite3_stmt* st) {
    HistoryLine l;
    l.at = int32_t(sqlite3_column_int64(st, 0));
    l.slot = sqlite3_column_int(st, 1);
    if (const unsigned char* n = sqlite3_column_text(st, 2))
        std::snprintf(l.name, sizeof l.name, "%s", reinterpret_cast<const char*>(n));
    const unsigned char* s = sqlite3_column_text(st, 3);
    l.script = s && s[0] == 'e' ? 'e' : 'n';
    l.rowGroup = sqlite3_column_int(st, 4);
    l.level = sqlite3_column_int(st, 5);
    l.variant = sqlite3_column_int(st, 6);
    l.chars = sqlite3_column_int(st, 7);
    l.ticks = int32_t(sqlite3_column_int64(st, 8));
    l.speed = sqlite3_column_type(st, 9) == SQLITE_NULL ? -1 : sqlite3_column_double(st, 9);
    l.wrong = sqlite3_column_int(st, 10);
    return l;
}

const char kLineColumns[] = "at, slot, name, script, row_group, level, variant, chars, ticks, speed, wrong";

}  // namespace

namespace {

bool record(HWND owner, Waiting w) {
    if (refused) return false;
    waiting.push_back(std::move(w));
    if (waiting.size() > kMostWaiting) {
        waiting.pop_front();
        ++dropped;  // counted in what the end of the run tells
    }
    if (flush(owner)) return true;
    if (refused) waiting.clear();  // this run will not write that file: nothing to keep
    return false;
}

}  // namespace

bool HistoryRecordLine(HWND owner, const HistoryLine& line, const std::vector<HistoryKey>& keys,
                       const std::vector<HistorySlip>& slips, const std::vector<HistoryKeyTime>& times) {
    return record(owner, Waiting{line, keys, slips, false, times});
}

bool HistoryRecordKeys(HWND owner, int slot, char script, const std::vector<HistoryKey>& keys,
                       const std::vector<HistorySlip>& slips) {
    Waiting w{HistoryLine{}, keys, slips, true, {}};
    w.line.slot = slot;
    w.line.script = script;
    return record(owner, std::move(w));
}

void HistoryOpen(HWND owner) {
    if (refused) return;
    checkpoint();
    ready(owner);
}

void HistoryClearSlot(HWND owner, int slot) {
    // Lines of that slot still waiting belong to the user being reset.
    for (auto it = waiting.begin(); it != waiting.end();)
        it = it->line.slot == slot ? waiting.erase(it) : it + 1;
    if (!ready(owner)) return;
    char sql[400];
    std::snprintf(sql, sizeof sql,
                  "BEGIN IMMEDIATE; DELETE FROM lines WHERE slot = %d; DELETE FROM keys WHERE slot = %d;"
                  " DELETE FROM slips WHERE slot = %d; DELETE FROM places WHERE slot = %d;"
                  " DELETE FROM settings WHERE slot = %d; DELETE FROM key_times WHERE slot = %d; COMMIT",
                  slot, slot, slot, slot, slot, slot);
    const int rc = execAll(sql);
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db)) execAll("ROLLBACK");
        tell(owner, "The progress history " + dbPath + " " + reason(rc) +
                        ". The history of the user who was reset could not be cleared.");
    }
}

int HistoryEnd(HWND owner, bool ask) {
    told = true;  // "written as soon as it can be" no longer holds: the box below says what does
    while (!waiting.empty() && !refused) {
        if (flush(owner)) break;
        const int left = int(waiting.size()) + dropped;
        if (!ask) return left;
        char text[1200];
        std::snprintf(text, sizeof text,
                      "The progress history %s %s. %d %s typed in this run %s not in it.\n\nRetry tries again "
                      "(after freeing some space or fixing the file); Cancel ends without %s: %s lost.",
                      dbPath.c_str(), lastWhy.c_str(), left, left == 1 ? "line" : "lines", left == 1 ? "is" : "are",
                      left == 1 ? "it" : "them", left == 1 ? "that line is" : "those lines are");
        if (MessageBox(owner, text, "Progress", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return left;
    }
    if (dropped > 0 && ask) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "%d of the earliest lines of your progress history were not kept: more waited for the "
                      "file than memory holds.", dropped);
        MessageBox(owner, text, "Progress", MB_OK | MB_ICONEXCLAMATION);
    }
    return dropped;
}

void HistoryClose() {
    closeDb();
    dbPath.clear();
    refused = false;
    told = false;
    waiting.clear();
    sinceCheckpoint = 0;
    dropped = 0;
    lastWhy.clear();
}

int HistoryPending() { return int(waiting.size()); }

void HistorySetFault(const char* f) {
    fault = !f ? Fault::None : std::strcmp(f, "full") == 0 ? Fault::Full
          : std::strcmp(f, "readonly") == 0 ? Fault::ReadOnly
          : std::strcmp(f, "unreadable") == 0 ? Fault::Unreadable : Fault::None;
}

std::vector<HistoryKey> HistoryKeyCounts(int slot, char script) {
    std::vector<HistoryKey> out;
    sqlite3_stmt* st = query("SELECT code, expected, wrong FROM keys WHERE slot = ? AND script = ? ORDER BY code");
    if (!st) return out;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(HistoryKey{(unsigned char)sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                                 sqlite3_column_int(st, 2)});
    sqlite3_finalize(st);
    return out;
}

std::vector<HistorySlip> HistoryTypedInstead(int slot, char script, unsigned char code, int most) {
    std::vector<HistorySlip> out;
    sqlite3_stmt* st = query(
        "SELECT typed, count FROM slips WHERE slot = ? AND script = ? AND code = ? ORDER BY count DESC, typed LIMIT ?");
    if (!st) return out;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, code);
    sqlite3_bind_int(st, 4, most);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(HistorySlip{code, (unsigned char)sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)});
    sqlite3_finalize(st);
    return out;
}

std::vector<HistoryDay> HistoryDays(int slot, char script, int most) {
    std::vector<HistoryDay> out;
    sqlite3_stmt* st = query(
        "SELECT * FROM (SELECT date(at, 'unixepoch', 'localtime') AS d, count(*), coalesce(avg(speed), 0),"
        " sum(chars), sum(wrong) FROM lines WHERE slot = ? AND script = ? GROUP BY d ORDER BY d DESC LIMIT ?)"
        " ORDER BY d");
    if (!st) return out;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, most);
    while (sqlite3_step(st) == SQLITE_ROW) {
        HistoryDay d;
        d.date = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        d.lines = sqlite3_column_int(st, 1);
        d.speed = sqlite3_column_double(st, 2);
        d.chars = sqlite3_column_int(st, 3);
        d.wrong = sqlite3_column_int(st, 4);
        out.push_back(d);
    }
    sqlite3_finalize(st);
    return out;
}

std::vector<HistoryLine> HistoryLatestLines(int slot, char script, int most) {
    std::vector<HistoryLine> out;
    const std::string sql = std::string("SELECT * FROM (SELECT ") + kLineColumns + ", id FROM lines"
                            " WHERE slot = ? AND script = ? ORDER BY id DESC LIMIT ?) ORDER BY id";
    sqlite3_stmt* st = query(sql.c_str());
    if (!st) return out;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, most);
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(lineOf(st));
    sqlite3_finalize(st);
    return out;
}

bool HistoryReadAllLines(int slot, std::vector<HistoryLine>* out, std::string* why) {
    out->clear();
    const bool hadDb = db != nullptr;
    if (!openForReading(why)) return why->empty();
    const std::string sql = std::string("SELECT ") + kLineColumns + " FROM lines WHERE slot = ? ORDER BY id";
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(q, 1, slot);
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) out->push_back(lineOf(q));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_OK) {
        *why = damaged(rc) ? "is damaged" : "cannot be read (" + std::string(sqlite3_errstr(rc)) + ")";
        out->clear();
        if (!hadDb) closeDb();
        return false;
    }
    return true;
}

std::vector<HistoryLine> HistoryAllLines(int slot) {
    std::vector<HistoryLine> out;
    std::string why;
    HistoryReadAllLines(slot, &out, &why);
    return out;
}

// [course] -------------------------------------------------------------------------------
namespace {

// Lesson names are matched without regard to case, as the files are.
std::string lessonKey(const char* lesson) {
    std::string k = lesson ? lesson : "";
    for (char& c : k) c = char(std::tolower((unsigned char)c));
    return k;
}

// Runs one statement with its text parameters bound in order; false when it could not. A
// write makes the file when there is none yet (reading never does).
bool run(const char* sql, const std::vector<std::string>& texts, const std::vector<int64_t>& numbers) {
    sqlite3_stmt* st = ready(0) ? query(sql) : nullptr;
    if (!st) return false;
    int i = 1;
    for (const std::string& t : texts) sqlite3_bind_text(st, i++, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
    for (int64_t n : numbers) sqlite3_bind_int64(st, i++, n);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

}  // namespace

bool HistoryPlaceGet(int slot, char script, const char* lesson, HistoryPlace* place) {
    sqlite3_stmt* st = query(
        "SELECT position, line, chars, ticks, keys, wrong, missed, length FROM places"
        " WHERE slot = ? AND script = ? AND lesson = ?");
    if (!st) return false;
    const std::string key = lessonKey(lesson);
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    if (found) {
        place->position = int32_t(sqlite3_column_int64(st, 0));
        place->line = sqlite3_column_int(st, 1);
        place->chars = sqlite3_column_int(st, 2);
        place->ticks = int32_t(sqlite3_column_int64(st, 3));
        place->keys = sqlite3_column_int(st, 4);
        place->wrong = sqlite3_column_int(st, 5);
        const unsigned char* m = sqlite3_column_text(st, 6);
        place->missed = m ? reinterpret_cast<const char*>(m) : "";
        place->length = int32_t(sqlite3_column_int64(st, 7));
    }
    sqlite3_finalize(st);
    return found;
}

void HistoryPlaceSet(int slot, char script, const char* lesson, const HistoryPlace& p) {
    if (refused) return;
    run("INSERT OR REPLACE INTO places(script, lesson, missed, slot, length, position, line, chars, ticks, keys, wrong)"
        " VALUES(?,?,?,?,?,?,?,?,?,?,?)",
        {scriptText(script), lessonKey(lesson), p.missed},
        {slot, p.length, p.position, p.line, p.chars, p.ticks, p.keys, p.wrong});
}

void HistoryPlaceForget(int slot, char script, const char* lesson) {
    if (refused) return;
    run("DELETE FROM places WHERE script = ? AND lesson = ? AND slot = ?", {scriptText(script), lessonKey(lesson)}, {slot});
}

int HistorySettingGet(int slot, const char* name, int fallback) {
    sqlite3_stmt* st = query("SELECT value FROM settings WHERE slot = ? AND name = ?");
    if (!st) return fallback;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
    const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : fallback;
    sqlite3_finalize(st);
    return value;
}

void HistorySettingSet(int slot, const char* name, int value) {
    if (refused) return;
    run("INSERT OR REPLACE INTO settings(name, slot, value) VALUES(?,?,?)", {name}, {slot, value});
}

std::vector<HistoryKeyTime> HistoryKeyTimes(int slot, char script) {
    std::vector<HistoryKeyTime> out;
    sqlite3_stmt* st = query("SELECT code, count, ms FROM key_times WHERE slot = ? AND script = ? ORDER BY code");
    if (!st) return out;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(HistoryKeyTime{(unsigned char)sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                                     sqlite3_column_double(st, 2)});
    sqlite3_finalize(st);
    return out;
}

int HistoryRowGroupReached(int slot, char script) {
    sqlite3_stmt* st = query(
        "SELECT coalesce(max(row_group), 0) FROM lines WHERE slot = ? AND script = ? AND row_group BETWEEN 1 AND 4");
    if (!st) return 0;
    sqlite3_bind_int(st, 1, slot);
    sqlite3_bind_text(st, 2, scriptText(script), 1, SQLITE_STATIC);
    const int reached = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return reached;
}
