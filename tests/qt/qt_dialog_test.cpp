// qt_dialog_test.cpp - the user dialogs and the About box as native Qt dialogs, driven
// through Qt's own events: the layout from the template, the keyboard, the mouse, the name
// field's rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <deque>
#include <functional>

#include "core/globals.h"
#include "platform/host.h"
#include "platform/user/dialog_private.h"
#include "support/qt_fixture.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "users/users.h"

namespace {

// Steps run one by one from the event loop of whichever dialog is open, each scheduled
// before it acts, so a step that opens a nested dialog finds the next one waiting there.
std::deque<std::function<void()>> steps;
// Counts the dialogs that had to be closed by force; TearDown expects zero.
int stepsLeftOver = 0;
int generation = 0;  // a new script makes the timers of the last one do nothing

// Waits 20 ms, then runs the front step. While the modal dialog is not yet the active window it
// tries again, up to 100 times or about two seconds, and after that goes on regardless.
void next(int gen, int waited = 0) {
    QTimer::singleShot(20, [gen, waited] {
        // The last step of a script leaves one timer pending, because a step's successor is
        // scheduled before it acts. That timer may fire inside the following script's dialog,
        // where it would take a step out of turn.
        if (gen != generation) return;
        // A new window becomes active a moment after it shows; keys go to the active one.
        QWidget* m = QApplication::activeModalWidget();
        if (m && QApplication::activeWindow() != m && waited < 100) {
            next(gen, waited + 1);
            return;
        }
        if (steps.empty()) {
            // The script is over with a dialog still open: close it so the test ends.
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++stepsLeftOver;
                static_cast<QDialog*>(w)->done(-1);
            }
            return;
        }
        // Moved out and popped before it runs: a step that opens a nested dialog does not return
        // until that dialog closes, and meanwhile the timers take further steps from the same
        // deque.
        auto step = std::move(steps.front());
        steps.pop_front();
        next(gen);
        step();
    });
}

void runSteps() { next(++generation); }

QDialog* modal() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

// Without a focused widget the keys go to the dialog itself. A failed assertion returns from this
// helper alone, so the step that called it carries on.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal();
    ASSERT_NE(target, nullptr);
    QKeyEvent down(QEvent::KeyPress, k, mods, text), up(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

void typeText(const QString& s) {
    for (QChar ch : s) key(0, Qt::NoModifier, QString(ch));
}

// p is in w's own coordinates. A list takes its clicks on its viewport, so callers pass that and
// not the list. The button state has Left held during the press and no button held at the release.
void clickAt(QWidget* w, QPoint p) {
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Matches the label exactly, ampersand included, so "&OK" in the list dialog and "OK" in the About
// box are different labels. It needs an open dialog and gives null when no button matches.
QPushButton* button(const QString& text) {
    for (QPushButton* b : modal()->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ResetForQtTest();
        UsersForgetDialogMemory();
        steps.clear();
        stepsLeftOver = 0;
        const char* names[5] = {"Asha", "Bikram", "Chitra", "Dev", "Esha"};
        // Both pairs of arrays start out alike, so a difference found after a dialog comes from
        // that dialog.
        for (int i = 0; i < 5; ++i) {
            std::strcpy(UserList[i], names[i]);
            std::strcpy(TUserList[i], names[i]);
            std::strcpy(Usernspeed[i], "10");
            std::strcpy(TUsernspeed[i], "10");
        }
    }
    void TearDown() override {
        // The first two checks catch opposite mistakes: too few steps leave a dialog to be closed
        // by force, and a dialog that closes early leaves steps unused.
        EXPECT_EQ(stepsLeftOver, 0) << "a dialog was still open when its steps ran out";
        EXPECT_TRUE(steps.empty()) << "the dialog closed before its steps were done";
        EXPECT_TRUE(UserOpenDialogs().empty());
    }
    // Blocks until the dialog closes, since DialogBox returns only then, so the steps may capture
    // the test's locals by reference and the test can read them afterwards.
    static int run(const char* name, FARPROC proc, std::initializer_list<std::function<void()>> s) {
        steps.assign(s.begin(), s.end());
        runSteps();
        return DialogBox(1, name, 0, proc);
    }
};

TEST_F(QtDialogs, TheListDialogIsLaidOutFromItsTemplateAndDrivenByKeys) {
    QSize size, okSize;
    QStringList rows;
    QString title, focus;
    // OK has the keyboard first; two Tabs bring it to the list at row 0, two Downs move to row 2,
    // and Return accepts, which leaves 2 in iSele1.
    run("listdialog", LISTDIALOGPROC,
        {[&] {
             QDialog* d = modal();
             ASSERT_NE(d, nullptr);
             title = d->windowTitle();
             size = d->size();
             okSize = button("&OK")->size();
             auto* list = d->findChild<QListWidget*>();
             for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
             focus = QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "";
             EXPECT_EQ(list->currentRow(), 0);
         },
         [] { key(Qt::Key_Tab); },
         [] { key(Qt::Key_Tab); },
         [] { key(Qt::Key_Down); },
         [] { key(Qt::Key_Down); },
         [] { key(Qt::Key_Return); }});
    EXPECT_EQ(title, "User Identification");
    EXPECT_EQ(rows, (QStringList{"Asha", "Bikram", "Chitra", "Dev", "Esha"}));
    EXPECT_EQ(focus, "QPushButton") << "the first tab stop, OK, has the keyboard";
    EXPECT_GT(size.width(), size.height());
    EXPECT_GT(okSize.height(), 0);
    // 43 / 153 is about 0.281, so in a dialog 612 pixels wide the button would be about 172. The
    // margin of 0.01 leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(okSize.width()) / size.width(), 43.0 / 153, 0.01) << "OK is 43 of the dialog's 153 units across";
    EXPECT_NEAR(double(okSize.height()) / size.height(), 23.0 / 86, 0.01);
    EXPECT_EQ(iSele1, 2) << "two rows down from the first, then Enter";
    EXPECT_EQ(showinfo, 1);
}

TEST_F(QtDialogs, RenameThroughTheNameDialogThenCancelRestores) {
    QString nameTitle, shownName, selected;
    QString afterRename;
    // From the third step on, modal() is the name dialog that Rename opened, until Return closes
    // it and the list dialog is on top again for the last two steps.
    run("listdialog", LISTDIALOGPROC,
        {[] {
             auto* list = modal()->findChild<QListWidget*>();
             const QRect row = list->visualItemRect(list->item(1));
             clickAt(list->viewport(), row.center());
         },
         [] { button("&Rename")->click(); },
         [&] {
             nameTitle = modal()->windowTitle();
             auto* edit = modal()->findChild<QLineEdit*>();
             shownName = edit->text();
             selected = edit->selectedText();
             EXPECT_EQ(QApplication::focusWidget(), edit);
         },
         [] { typeText("Ravi"); },
         [] { key(Qt::Key_Return); },
         [&] {
             auto* list = modal()->findChild<QListWidget*>();
             afterRename = list->item(1)->text();
             EXPECT_EQ(list->currentRow(), 1);
         },
         [] { key(Qt::Key_Escape); }});
    EXPECT_EQ(nameTitle, "Denomination");
    EXPECT_EQ(shownName, "Bikram");
    EXPECT_EQ(selected, "Bikram") << "the old name is selected, so typing replaces it";
    EXPECT_EQ(afterRename, "Ravi");
    EXPECT_STREQ(UserList[1], "Bikram") << "Cancel after Rename restores";
    EXPECT_EQ(iSele, 1);
    // 10 lies outside the rows 0 to 4, so a cancelled dialog cannot be mistaken for a chosen user;
    // iSele still holds the clicked row.
    EXPECT_EQ(iSele1, 10);
}

TEST_F(QtDialogs, ResetAndOkWithTheMouse) {
    run("listdialog", LISTDIALOGPROC,
        {[] {
             auto* list = modal()->findChild<QListWidget*>();
             // The row's rectangle is relative to the viewport, so the row must be scrolled into
             // view before its centre can be clicked.
             list->scrollToItem(list->item(4));
             clickAt(list->viewport(), list->visualItemRect(list->item(4)).center());
         },
         [] { clickAt(button("Re&set"), QPoint(5, 5)); },
         [] { clickAt(button("&OK"), QPoint(5, 5)); }});
    EXPECT_STREQ(UserList[4], "UserName5");
    EXPECT_STREQ(Usernspeed[4], "0");
    EXPECT_EQ(iSele1, 4);
    EXPECT_STREQ(TUserList[4], "UserName5");
}

TEST_F(QtDialogs, TheNameFieldTakesSingleBytePrintableTextThatFits) {
    QString after;
    int kept = 0;
    // Rename opens with the old name selected, so one Backspace empties the field. Of the six
    // characters then typed four stay, "abcé", and four Backspaces clear them before the 200 W's.
    // Return closes the name dialog and Escape the list.
    run("listdialog", LISTDIALOGPROC,
        {[] { button("&Rename")->click(); },
         [] { key(Qt::Key_Backspace); },
         // A Devanagari letter and a control character are refused; é is a single byte.
         [] { typeText(QString::fromUtf8("a\xE0\xA4\x95" "b\x01" "c\xC3\xA9")); },
         [&] { after = modal()->findChild<QLineEdit*>()->text(); },
         [] { key(Qt::Key_Backspace); key(Qt::Key_Backspace); key(Qt::Key_Backspace); key(Qt::Key_Backspace); },
         [] { typeText(QString(200, 'W')); },
         [&] { kept = int(modal()->findChild<QLineEdit*>()->text().size()); },
         [] { key(Qt::Key_Return); },
         [] { key(Qt::Key_Escape); }});
    EXPECT_EQ(after, QString::fromUtf8("abc\xC3\xA9"));
    EXPECT_GT(kept, 9);
    EXPECT_LT(kept, 200) << "the field takes what fits and no more";
}

TEST_F(QtDialogs, TheAboutBoxClosesOnEscapeEnterOkOrClose) {
    const struct {
        const char* what;
        std::function<void()> act;
        bool closes;
    } rows[] = {
        {"Escape", [] { key(Qt::Key_Escape); }, true},
        {"Enter", [] { key(Qt::Key_Return); }, true},
        {"OK", [] { button("OK")->click(); }, true},
        {"Close", [] { modal()->close(); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool open = false;
        QString product;
        // The row's act should close the dialog, which leaves the last two steps unused. If the
        // dialog stays open, the third step records that and the fourth closes it, so the test
        // fails instead of hanging.
        steps = {[&] { product = modal()->windowTitle(); }, row.act, [&] { open = modal() != nullptr; },
                 [] { button("OK")->click(); }};
        runSteps();
        EXPECT_EQ(DialogBox(1, "infodialog", 0, INFODIALOGPROC), 0);
        EXPECT_EQ(product, "Information");
        EXPECT_EQ(open, !row.closes);
        EXPECT_EQ(steps.size(), row.closes ? 2u : 0u);
        // The unused steps refer to this round's locals and would also fail TearDown's check for
        // an empty deque.
        steps.clear();
    }
}

}  // namespace

// The Progress window: the view drawn by the program shows in the picture at its full size,
// Down in the key list draws it again, Escape closes it.
TEST_F(QtDialogs, TheProgressWindowShowsItsPictureAndClosesOnEscape) {
    char folder[] = "/tmp/kelvaran-qt-progress-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    KernelSetUserFolder(folder);
    // The folder is switched and any open history closed before the line is recorded, so the
    // record goes with the temporary folder. It is made for user 0, the one iSele1 selects below.
    HistoryClose();
    HistoryLine line;
    line.chars = 20;
    line.speed = 30;
    ASSERT_TRUE(HistoryRecordLine(0, line, {{'j', 10, 4}, {'f', 10, 0}}, {{'j', 'k', 4}}));
    iSele1 = 0;
    lanmode = 'e';
    QString title;
    QSize labelSize, pixmapSize;
    QImage before, after;
    QRect frame, room;
    bool resizable = false;
    run("progressdialog", PROGRESSDIALOGPROC,
        {[&] {
             QDialog* d = modal();
             ASSERT_NE(d, nullptr);
             title = d->windowTitle();
             frame = d->frameGeometry();
             room = d->screen()->availableGeometry();
             resizable = d->minimumSize() != d->maximumSize();
             // The picture is recognised by its width, over 200 pixels; if no label qualifies,
             // before stays null and a later check fails.
             for (QLabel* l : d->findChildren<QLabel*>())
                 if (!l->pixmap().isNull() && l->pixmap().width() > 200) {
                     labelSize = l->size();
                     pixmapSize = l->pixmap().size();
                     before = l->pixmap().toImage();
                 }
         },
         [] { key(Qt::Key_Down); },
         [&] {
             for (QLabel* l : modal()->findChildren<QLabel*>())
                 if (!l->pixmap().isNull() && l->pixmap().width() > 200) after = l->pixmap().toImage();
         },
         [] { key(Qt::Key_Escape); }});
    EXPECT_EQ(title, "Progress");
    EXPECT_TRUE(room.contains(frame)) << "the window on a screen of " << room.width() << " x " << room.height()
                                      << " at " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                      << frame.height();
    EXPECT_TRUE(resizable);
    EXPECT_EQ(pixmapSize, labelSize);
    EXPECT_FALSE(before.isNull());
    EXPECT_NE(before, after) << "the next key is outlined";
    HistoryClose();
    KernelSetUserFolder("");
    std::filesystem::remove_all(folder);
}
