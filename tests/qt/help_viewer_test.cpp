// help_viewer_test.cpp - the help window shows the help page and nothing else of the
// computer: no picture or page by path or file URL, no link followed out of the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host.h"
#include "support/qt_fixture.h"

namespace {

int HelpWindowsAlive() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<QTextBrowser*>(w) != nullptr;
    return n;
}

QTextBrowser* HelpWindow() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) return b;
    return nullptr;
}

TEST(HelpViewer, ACraftedPageReachesNoFileOutsideIt) {
    ResetForQtTest();
    char tmpl[] = "/tmp/kelvaran-help-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl;
    std::ofstream(dir + "/secret.txt") << "SECRET-CONTENT";
    std::ofstream(dir + "/outside.html") << "<p>OUTSIDE-PAGE</p>";
    const std::string png = std::string(KELVARAN_SOURCE_DIR) + "/src/resources/images/ico1.png";
    std::ofstream(dir + "/kelvaran.hlp")
        << "<html><head><link rel=stylesheet href='file://" << dir << "/style.css'></head><body><h1>Crafted</h1>"
        << "<img src='" << png << "'><img src='file://" << png << "'>"
        << "<p><a href='file://" << dir << "/secret.txt'>LINK1</a> <a href='" << dir << "/outside.html'>LINK2</a>"
        << " <a href='#top'>LINK3</a></p></body></html>";

    ASSERT_TRUE(TheQtHost().showHelp(dir + "/kelvaran.hlp"));
    QTextBrowser* help = HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->toPlainText().contains("Crafted"));
    for (const QString& url : {QString::fromStdString(png), QString::fromStdString("file://" + png)})
        EXPECT_FALSE(help->document()->resource(QTextDocument::ImageResource, QUrl(url)).isValid()) << url.toStdString();
    EXPECT_FALSE(help->openLinks()) << "a click on a link would load its page";
    for (const std::string& target : {"file://" + dir + "/secret.txt", dir + "/outside.html"}) {
        EXPECT_FALSE(help->loadResource(QTextDocument::HtmlResource, QUrl(QString::fromStdString(target))).isValid());
        emit help->anchorClicked(QUrl(QString::fromStdString(target)));  // what a click reports
        EXPECT_FALSE(help->toPlainText().contains("SECRET-CONTENT"));
        EXPECT_FALSE(help->toPlainText().contains("OUTSIDE-PAGE"));
        EXPECT_TRUE(help->toPlainText().contains("Crafted"));
    }
    for (int i = 0; i < 20; ++i) {  // Help chosen again and again
        TheQtHost().showHelp(dir + "/kelvaran.hlp");
        TheQtHost().pump(false);
    }
    EXPECT_LE(help->findChildren<QTextDocument*>().size(), 2) << "each showing keeps its page";
    TheQtHost().closeHelp();
    std::filesystem::remove_all(dir);
}

// Closed by the learner (the window manager's close), the viewer goes with its page and its
// window's pixels instead of staying hidden for the rest of the run; Help opens it again.
// Escape closes it as the window manager does.
TEST(HelpViewer, ClosedByTheLearnerItIsGoneAndHelpOpensItAgain) {
    ResetForQtTest();
    char tmpl[] = "/tmp/kelvaran-help-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string page = std::string(tmpl) + "/kelvaran.hlp";
    std::ofstream(page) << "<html><body><h1>Page</h1></body></html>";
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(TheQtHost().showHelp(page));
        QTextBrowser* help = HelpWindow();
        ASSERT_TRUE(help) << "round " << round;
        EXPECT_TRUE(help->toPlainText().contains("Page"));
        if (round % 2 == 0) {
            help->close();
        } else {  // Escape closes it too, with no window manager's help
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(help, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(help, &up);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(HelpWindowsAlive(), 0) << "round " << round;
    }
    TheQtHost().closeHelp();  // nothing left to close
    std::filesystem::remove_all(tmpl);
}

}  // namespace
