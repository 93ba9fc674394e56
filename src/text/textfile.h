// textfile.h - a text file of the user's as a lesson: read, converted as a paste is, and
// written where the lesson reader finds it.
#pragma once

#include <string>

// Row group of a text file's lesson (1..4 the keyboard rows, 5 the drill of a free text).
constexpr int kTextFileGroup = 7;
// A file larger than this is refused.
constexpr size_t kTextFileMaxBytes = 256 * 1024;

struct TextLesson {
    bool ok = false;
    char script = 'e';     // the text's script, 'n' or 'e'
    std::string file;      // the lesson written, "Kelv1n71.lsn" or "Kelv1e71.lsn"
    std::string message;   // why it was refused, or what was left out or typed another way
};

// Reads the file at path (UTF-8, or the tutor's own bytes: a file of ASCII alone is taken in
// script as it is) and writes its text as the lesson of its script. Refused, with a message
// and nothing written: a file that cannot be read, one larger than kTextFileMaxBytes, one that
// is not text (a NUL, control codes, bytes that are not UTF-8) and one with nothing to type.
TextLesson MakeTextLesson(const std::string& path, char script);
