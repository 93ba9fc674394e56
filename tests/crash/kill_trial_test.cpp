// kill_trial_test.cpp - the saves against a kill at any moment. A child process saves in a
// loop, a new generation each time, and is killed after a random few milliseconds; the files
// must then hold the whole of the last finished or the unfinished generation, and the next
// start must leave no temporary file behind and the two drill copies alike.
//
// KELVARAN_KILL_TRIALS sets the number of kills per kind (a few hundred by default; the long
// run is done by hand). The figures are printed at the end of each trial kind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "core/globals.h"
#include "freetype/editor.h"
#include "platform/host.h"
#include "support/headless.h"
#include "users/records.h"

namespace {

int Trials() {
    const char* n = std::getenv("KELVARAN_KILL_TRIALS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 250;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Generation g of the user records, as the arrays hold it and as its 165 bytes.
void FillUsers(uint32_t g) {
    for (int i = 0; i < 5; ++i) {
        std::memset(UserList[i], 0, 13);
        std::memset(Usernspeed[i], 0, 10);
        std::memset(Userespeed[i], 0, 10);
        std::snprintf(UserList[i], 13, "G%u-%d", g, i);
        std::snprintf(Usernspeed[i], 10, "%u", (g * 7 + unsigned(i)) % 9999);
        std::snprintf(Userespeed[i], 10, "%u", (g * 13 + unsigned(i)) % 9999);
    }
}
std::string UsersBytes(uint32_t g) {
    FillUsers(g);
    std::string b;
    for (int i = 0; i < 5; ++i) {
        b.append(UserList[i], 13);
        b.append(Usernspeed[i], 10);
        b.append(Userespeed[i], 10);
    }
    return b;
}

// Generation g of a drill text: 1 to 6,000 letters, so a short write would show.
std::string DrillText(uint32_t g) {
    std::string t(1 + (g * 7919u) % 6000u, 'a');
    for (size_t i = 0; i < t.size(); ++i) t[i] = char('a' + (g + i * 31) % 26);
    return t;
}
void SaveDrill(uint32_t g) {
    newfile = 1;
    for (char c : DrillText(g)) addin(c, 0, 0, 10);
    savein(start);
}

struct Outcome {
    uint32_t done = 0, started = 0;  // last generation finished; last one begun
};

// Runs save(1), save(2), ... in a child until it is killed after `delayUs`.
Outcome KillWhileSaving(const std::function<void(uint32_t)>& save, int delayUs) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        for (uint32_t g = 1; g < 1'000'000; ++g) {
            char note[5] = {'S'};
            std::memcpy(note + 1, &g, 4);
            if (::write(fds[1], note, 5) != 5) break;
            save(g);
            note[0] = 'D';
            if (::write(fds[1], note, 5) != 5) break;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ::usleep(useconds_t(delayUs));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    Outcome o;
    char note[5];
    while (::read(fds[0], note, 5) == 5) {
        uint32_t g;
        std::memcpy(&g, note + 1, 4);
        (note[0] == 'S' ? o.started : o.done) = g;
    }
    ::close(fds[0]);
    return o;
}

int OtherFiles(const std::string& dir, std::initializer_list<const char*> ours) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        bool mine = false;
        for (const char* name : ours) mine = mine || e.path().filename() == name;
        n += !mine;
    }
    return n;
}

class KillTrial : public HeadlessTest {
protected:
    std::string trialFolder(int t) {
        const std::string dir = workDir + "/t" + std::to_string(t);
        std::filesystem::create_directory(dir);
        KernelSetUserFolder(dir);
        return dir;
    }
};

TEST_F(KillTrial, RecordsAreAlwaysTheOldOrTheNewFileAndTheNextStartLeavesNothingBehind) {
    std::mt19937 rng(1701);
    int duringSave = 0, leftBehind = 0;
    const int trials = Trials();
    for (int t = 0; t < trials; ++t) {
        const std::string dir = trialFolder(t);
        FillUsers(0);
        ASSERT_TRUE(WriteUserInfo());
        const Outcome o = KillWhileSaving([](uint32_t g) { FillUsers(g); WriteUserInfo(); },
                                          int(rng() % 30000));
        const std::string got = ReadFile(dir + "/KelvaUsr.lsn");
        const bool cut = o.started > o.done;
        duringSave += cut;
        ASSERT_TRUE(got == UsersBytes(o.done) || (cut && got == UsersBytes(o.started)))
            << "trial " << t << ": " << got.size() << " bytes, neither generation " << o.done << " nor " << o.started;
        leftBehind += OtherFiles(dir, {"KelvaUsr.lsn"}) > 0;

        GetUserInfo();  // the next start
        ASSERT_EQ(OtherFiles(dir, {"KelvaUsr.lsn"}), 0) << "trial " << t << ": a temporary file stays";
        EXPECT_EQ(std::string(UserList[0]), std::string(got.c_str()));
        std::filesystem::remove_all(dir);
    }
    std::printf("records: %d kills, %d during a save, %d left a temporary file, 0 torn\n", trials, duringSave,
                leftBehind);
}

TEST_F(KillTrial, TheDrillPairAgreesByTheNextStartWheneverTheKillCame) {
    std::mt19937 rng(1702);
    int duringSave = 0, leftBehind = 0, apart = 0;
    const int trials = Trials();
    for (int t = 0; t < trials; ++t) {
        const std::string dir = trialFolder(t);
        SaveDrill(0);
        const Outcome o = KillWhileSaving(SaveDrill, int(rng() % 30000));
        const bool cut = o.started > o.done;
        duringSave += cut;
        const std::string e = ReadFile(dir + "/Kelv1e51.lsn"), n = ReadFile(dir + "/Kelv1n51.lsn");
        for (const std::string* f : {&e, &n})
            ASSERT_TRUE(*f == DrillText(o.done) || (cut && *f == DrillText(o.started)))
                << "trial " << t << ": a drill file of " << f->size() << " bytes is torn";
        apart += e != n;
        leftBehind += OtherFiles(dir, {"Kelv1e51.lsn", "Kelv1n51.lsn"}) > 0;

        MatchDrillFiles();  // the next start
        const std::string e2 = ReadFile(dir + "/Kelv1e51.lsn"), n2 = ReadFile(dir + "/Kelv1n51.lsn");
        ASSERT_EQ(e2, n2) << "trial " << t << ": the two scripts would drill different texts";
        ASSERT_TRUE(e2 == DrillText(o.done) || (cut && e2 == DrillText(o.started)));
        ASSERT_EQ(OtherFiles(dir, {"Kelv1e51.lsn", "Kelv1n51.lsn"}), 0) << "trial " << t << ": a temporary file stays";
        std::filesystem::remove_all(dir);
    }
    std::printf("drill: %d kills, %d during a save, %d left the pair apart, %d left a temporary file, 0 torn\n",
                trials, duringSave, apart, leftBehind);
}

}  // namespace
