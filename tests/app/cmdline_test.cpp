// cmdline_test.cpp - the command line: what each option gives, and what a wrong one says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"

namespace {

TEST(CommandLine, OptionsAndMistakes) {
    const struct {
        std::vector<const char*> args;
        int code;          // -1: the tutor starts
        const char* dir;   // the data folder read
        const char* out;   // start of standard output
        const char* err;   // the whole error line
    } rows[] = {
        {{}, -1, "", "", ""},
        {{"--data-dir", "/tmp/k"}, -1, "/tmp/k", "", ""},
        {{"--data-dir=rel/dir"}, -1, "rel/dir", "", ""},
        {{"--help"}, 0, "", "Usage: kelvaran [--data-dir DIR]\n", ""},
        {{"--data-dir", "/x", "--version"}, 0, "/x", "kelvaran " KELVARAN_VERSION "\n", ""},
        {{"--colour"}, 2, "", "", "kelvaran: unknown option '--colour' (try kelvaran --help)\n"},
        {{"-platform"}, 2, "", "", "kelvaran: unknown option '-platform' (try kelvaran --help)\n"},
        {{"lesson.lsn"}, 2, "", "", "kelvaran: unexpected argument 'lesson.lsn' (try kelvaran --help)\n"},
        {{"--data-dir"}, 2, "", "", "kelvaran: --data-dir needs a folder (try kelvaran --help)\n"},
        {{"--data-dir="}, 2, "", "", "kelvaran: --data-dir needs a folder (try kelvaran --help)\n"},
        {{"--version", "--colour"}, 0, "", "kelvaran ", ""},  // the first word that ends it wins
    };
    for (const auto& row : rows) {
        std::vector<char*> argv{const_cast<char*>("kelvaran")};
        std::string trace;
        for (const char* a : row.args) {
            argv.push_back(const_cast<char*>(a));
            trace += std::string(a) + " ";
        }
        SCOPED_TRACE(trace);
        std::string dir, out = "stale", err = "stale";
        EXPECT_EQ(ReadCommandLine(int(argv.size()), argv.data(), &dir, &out, &err), row.code);
        EXPECT_EQ(dir, row.dir);
        EXPECT_EQ(out.substr(0, std::string(row.out).size()), row.out);
        EXPECT_EQ(out.empty(), std::string(row.out).empty());
        EXPECT_EQ(err, row.err);
    }
}

}  // namespace
