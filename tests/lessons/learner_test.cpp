// learner_test.cpp - a learner's first run, end to end: no user file yet, the question for the
// user at the first lesson, three lines of a shipped English lesson typed on the virtual
// clock, and the English speed that the user records file keeps afterwards.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/globals.h"
#include "lessons/lesson_fixture.h"
#include "lessons/lessons.h"
#include "users/records.h"
#include "users/users.h"

namespace {

constexpr int kUserOk = 1, kUserListBox = 1001, kUserRename = 1004, kNameEdit = 1002;

class LearnerTest : public LessonTest {};

TEST_F(LearnerTest, ThreeLinesOfAnEnglishLessonEndUpInTheUserFile) {
    showinfo = 0;
    iSele1 = 10;
    UsersForgetDialogMemory();
    GetUserInfo();  // no file yet: five empty users

    // English, home row, level 2; the learner names the first user and takes it.
    host->dialogScript = {DialogStep::pick(kUserListBox, 0), DialogStep::click(kUserRename),
                          DialogStep::type(kNameEdit, "Asha"), DialogStep::click(kUserOk),
                          DialogStep::click(kUserOk)};
    Selector(1, 2, window, dc, 0, kchar);
    ASSERT_EQ(host->dialogsShown, (std::vector<std::string>{"listdialog", "namedialog"}));
    ASSERT_EQ(iSele1, 0);
    ASSERT_EQ(justdoit, 1);
    ASSERT_TRUE(std::string(LessonFile) == "kelv1e12.lsn" || std::string(LessonFile) == "kelv2e12.lsn");

    // Each line typed without a slip, the last key of line k at ticks[k] after its first.
    const int32_t ticks[] = {150, 120, 100};
    std::vector<double> speeds;
    int32_t clock = 50;
    for (int32_t t : ticks) {
        const std::string line = questext;
        ASSERT_GE(line.size(), 2u);
        typeTimed(line, clock, t);
        clock += t + 30;
        ASSERT_EQ(di, -1) << "line \"" << line << "\" was completed";
        ASSERT_NE(std::string(questext), "") << "the next line is shown";
        speeds.push_back(letpermin);
        // The line's own characters in the time, 8 to a word.
        EXPECT_NEAR(letpermin, line.size() * 136.5 / (t - 1.25), 0.01);
    }
    EXPECT_TRUE(host->beeps.empty());
    snapshot("learner-after-three-lines");

    // The user's average: the mean of the lesson's running means after each line.
    const double m1 = speeds[0], m2 = (speeds[0] + speeds[1]) / 2,
                 m3 = (speeds[0] + speeds[1] + speeds[2]) / 3;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%0.0f", (m1 + m2 + m3) / 3);

    SaveUserInfo();
    std::ifstream in("KelvaUsr.lsn", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 165u);
    EXPECT_EQ(std::string(file.c_str()), "Asha");
    EXPECT_EQ(std::string(file.c_str() + 23), expected) << "the English speed of user 0";
    EXPECT_EQ(std::string(file.c_str() + 13), "0") << "no Devanagari line was typed";
}

}  // namespace
