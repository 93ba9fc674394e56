// tone_file_test.cpp - the beep's tones are written into no folder: a link planted under
// the tone's name in the runtime or the temporary folder leads nowhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win.h"
#include "support/qt_fixture.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ToneFiles, APlantedLinkIsNeverWrittenThrough) {
    ResetForQtTest();
    char tmpl[] = "/tmp/kelvaran-tones-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string base = tmpl, runtime = base + "/runtime", shared = base + "/shared";
    std::filesystem::create_directory(runtime);
    std::filesystem::create_directory(shared);
    ::chmod(runtime.c_str(), 0700);  // as a runtime folder must be, or Qt will not use it
    ::chmod(shared.c_str(), 01777);
    std::ofstream(base + "/victim") << "victim data";
    for (const std::string& dir : {runtime, shared})
        for (const char* name : {"kelvaran-wrong-key.wav", "kelvaran-note.wav"})
            std::filesystem::create_symlink(base + "/victim", dir + "/" + name);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TMPDIR", shared.c_str(), 1);

    TheQtHost().beep(unsigned(-1));  // a refused key
    TheQtHost().beep(0);

    EXPECT_TRUE(ReadFile(base + "/victim") == "victim data") << "the tone was written through a planted link";
    for (const std::string& dir : {runtime, shared})
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_TRUE(e.is_symlink() || e.is_directory()) << e.path() << " was added";  // (pulse/ is the sound server's)
    ::unsetenv("TMPDIR");
    std::filesystem::remove_all(base);
}

}  // namespace
