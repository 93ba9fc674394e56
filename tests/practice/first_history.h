// first_history.h - the history file as the tutor wrote it before the course and the drill
// kept anything of their own: opening it must add their tables and keep its lines.
#pragma once

constexpr char kFirstHistorySchema[] =
    "CREATE TABLE lines(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, slot INTEGER NOT NULL,"
    " name TEXT NOT NULL, script TEXT NOT NULL, row_group INTEGER NOT NULL, level INTEGER NOT NULL,"
    " variant INTEGER NOT NULL, chars INTEGER NOT NULL, ticks INTEGER NOT NULL, speed REAL,"
    " wrong INTEGER NOT NULL);"
    "CREATE TABLE keys(slot INTEGER NOT NULL, script TEXT NOT NULL, code INTEGER NOT NULL,"
    " expected INTEGER NOT NULL, wrong INTEGER NOT NULL, PRIMARY KEY(slot, script, code));"
    "CREATE TABLE slips(slot INTEGER NOT NULL, script TEXT NOT NULL, code INTEGER NOT NULL,"
    " typed INTEGER NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(slot, script, code, typed));"
    "PRAGMA user_version = 1;";
