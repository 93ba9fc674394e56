// export_test.cpp - the CSV for a teacher: safe to open in a spreadsheet, valid UTF-8 whatever
// the records hold, written in place of the file chosen (never through a link), and a history
// that cannot be read told rather than exported empty.
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The user cell of the first row after the header.
std::string userCell(const std::string& csv) {
    const size_t row = csv.find("\r\n") + 2;
    size_t at = csv.find(',', csv.find(',', row) + 1) + 1;  // after date and time
    const size_t end = csv.find("\",", at);
    return csv.substr(at, end + 1 - at);
}

class Export : public TutorTest {
protected:
    void record(const char* name) {
        HistoryLine l;
        l.at = 1'767'000'000;
        std::memcpy(l.name, name, std::min(std::strlen(name), size_t(12)));
        l.chars = 20;
        l.speed = 30;
        ASSERT_TRUE(HistoryRecordLine(window, l, {{'a', 3, 1}}, {}));
    }
    // Export from the Progress window of user 0, the save dialog answering path.
    void exportThrough(const std::string& path) {
        iSele1 = 0;
        host->saveAnswers = {path};
        host->dialogScript = {DialogStep::click(1104), DialogStep::key(VK_ESCAPE)};
        command(kProgressCommand);
    }
    std::string out() const { return workDir + "/out.csv"; }
};

// Names as the records may hold them: each cell is text to a spreadsheet, and the file is
// valid UTF-8.
TEST_F(Export, NamesAreTextCellsInValidUtf8) {
    const struct {
        const char* name;  // bytes of the records
        const char* cell;  // as written
    } cases[] = {
        {"=1+1", "\"'=1+1\""},
        {"+A1", "\"'+A1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTab", "\"'\tTab\""},
        {"\rCR", "\"'\rCR\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a=b, c", "\"a=b, c\""},
        {"Jos\xe9", "\"Jos\xc3\xa9\""},                                 // Latin-1, as typed
        {"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae", "\"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae\""},  // UTF-8 kept
        {"ab\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae\xe0\xa4", "\"ab\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae\""},  // cut at 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryClose();
        std::remove(kHistoryFile);
        host->boxes.clear();
        record(c.name);
        exportThrough(out());
        const std::string csv = contents(out());
        ASSERT_FALSE(csv.empty());
        EXPECT_EQ(userCell(csv), c.cell);
        const QByteArray bytes(csv.data(), qsizetype(csv.size()));
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "not valid UTF-8";
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find("was written to " + out()), std::string::npos) << host->boxes[0].text;
    }
}

// The file chosen is replaced as a whole; a link there is replaced, its target untouched; a
// folder there, or a history that cannot be read, is told and nothing is written.
TEST_F(Export, TheFileChosenIsReplacedNeverWrittenThrough) {
    record("Asha");
    const std::string victim = workDir + "/victim.txt";
    std::ofstream(victim) << "keep me";
    {
        SCOPED_TRACE("a link");
        std::filesystem::create_symlink(victim, out());
        exportThrough(out());
        EXPECT_EQ(contents(victim), "keep me");
        struct stat st{};
        ASSERT_EQ(lstat(out().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself is replaced";
        EXPECT_EQ(contents(out()).rfind("date,time,user,", 0), 0u);
    }
    {
        SCOPED_TRACE("an older export, private");
        std::ofstream(out(), std::ios::trunc) << "old";
        chmod(out().c_str(), 0600);
        exportThrough(out());
        EXPECT_NE(contents(out()).find("\"Asha\""), std::string::npos);
        struct stat st{};
        ASSERT_EQ(stat(out().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "its permissions kept";
    }
    {
        SCOPED_TRACE("a folder");
        const std::string folder = workDir + "/folder.csv";
        std::filesystem::create_directory(folder);
        host->boxes.clear();
        exportThrough(folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find("could not be written"), std::string::npos) << host->boxes[0].text;
    }
    for (const auto& f : std::filesystem::directory_iterator(workDir))
        EXPECT_NE(f.path().filename().string().rfind(".out.csv.", 0), 0u) << "a temporary file left: " << f.path();
    {
        SCOPED_TRACE("a history that cannot be read");
        HistoryClose();
        HistorySetFault("unreadable");
        host->boxes.clear();
        host->savesAsked.clear();
        std::remove(out().c_str());
        exportThrough(out());
        HistorySetFault(nullptr);
        EXPECT_TRUE(host->savesAsked.empty()) << "told before a file is chosen";
        EXPECT_NE(access(out().c_str(), F_OK), 0) << "no empty export";
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find("cannot be exported"), std::string::npos) << host->boxes[0].text;
        EXPECT_NE(host->boxes[0].text.find("cannot be read"), std::string::npos) << host->boxes[0].text;
    }
}

}  // namespace
