// tutor_e2e_test.cpp - the whole tutor on the real host without a display: a lesson chosen
// from the menu, the user dialog answered, a line typed with Qt key events, then Quit; the
// line's speed is in the panel and in the saved user records.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "core/globals.h"
#include "platform/host.h"
#include "platform/qt/qt_private.h"
#include "support/qt_fixture.h"
#include "resources/resources.h"

namespace {

QAction* findAction(QMenu* menu, const QString& path) {
    const QString head = path.section('/', 0, 0), rest = path.section('/', 1);
    for (QAction* a : menu->actions()) {
        if (a->text() != head) continue;
        if (rest.isEmpty()) return a;
        if (a->menu()) return findAction(a->menu(), rest);
    }
    return nullptr;
}

QAction* menuAction(const QString& path) {
    auto* window = qobject_cast<QMainWindow*>(QtHostWindow());
    if (!window) return nullptr;
    const QString top = path.section('/', 0, 0), rest = path.section('/', 1);
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == top && a->menu()) return findAction(a->menu(), rest);
    return nullptr;
}

void typeInto(QWidget* w, char c) {
    const QString text = QString(QChar(c));
    const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : int(QChar(c).toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

TEST(Tutor, ALessonFromTheMenuTypedAndSavedOnQuit) {
    ResetForQtTest();
    RegisterResources();
    KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons");
    char tmpl[] = "/tmp/kelvaran-e2e-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(tmpl), 0);

    jonce = 0;  // no splash: ten seconds of nothing to test here
    bool dialogAnswered = false, nameGiven = false, lessonRan = false;
    float speed = -1;
    std::string line;

    QTimer::singleShot(200, [&] {
        QAction* english = menuAction("&Options/&English Script");
        ASSERT_TRUE(english);
        english->trigger();
        // The user dialog opens modally inside the command; answer it from its own loop.
        QTimer::singleShot(300, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            // The row has no name yet: OK asks for one in the name dialog.
            QTimer::singleShot(300, [&] {
                QWidget* names = QApplication::activeModalWidget();
                ASSERT_TRUE(names);
                QLineEdit* field = names->findChild<QLineEdit*>();
                ASSERT_TRUE(field);
                field->setText("Asha");
                for (QPushButton* b : names->findChildren<QPushButton*>())
                    if (b->text().remove('&') == "OK") {
                        nameGiven = true;
                        b->click();
                        return;
                    }
            });
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text().remove('&') == "OK") {
                    dialogAnswered = true;
                    b->click();
                    return;
                }
        });
        QAction* lesson = menuAction("&Lessons/&Home Row/Level &2");
        ASSERT_TRUE(lesson);
        lesson->trigger();
    });
    QTimer::singleShot(1200, [&] {
        lessonRan = justdoit == 1;
        line = questext;
        if (!line.empty()) typeInto(QtHostCanvas(), line[0]);
    });
    QTimer::singleShot(2400, [&] {
        for (size_t i = 1; i < line.size(); ++i) typeInto(QtHostCanvas(), line[i]);
    });
    QTimer::singleShot(5000, [&] {  // each key holds the thread one tick: 24 keys take 1.3 s
        speed = letpermin;
        QAction* quit = menuAction("&Perform/&Quit");
        if (quit) quit->trigger();
        else PostQuitMessage(1);
    });
    char cmd[] = "";
    const int code = WinMain(1, 0, cmd, SW_SHOWNORMAL);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dialogAnswered);
    EXPECT_TRUE(nameGiven);
    EXPECT_TRUE(lessonRan);
    EXPECT_EQ(lanmode, 'e');
    EXPECT_EQ(ntime, 1) << "one line completed";
    ASSERT_FALSE(line.empty());
    EXPECT_STREQ(LessonFile + 5, "e12.lsn");
    // About 2.5 s from the first key to the last: the line's characters / 8 a word.
    EXPECT_GT(speed, 30.0f);
    EXPECT_LT(speed, 250.0f);
    char expected[10];
    std::snprintf(expected, sizeof expected, "%0.0f", double(taespeed));
    FILE* f = std::fopen("KelvaUsr.lsn", "rb");
    ASSERT_TRUE(f);
    char bytes[165];
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 165u);
    std::fclose(f);
    EXPECT_STREQ(bytes + 23, expected) << "user 0's English speed";
    EXPECT_STREQ(bytes + 0, "Asha") << "the name given when OK asked for one";

    ASSERT_EQ(chdir(old), 0);
    std::filesystem::remove_all(tmpl);
}

}  // namespace
