// qt_clipboard.cpp - the Qt host's clipboard, its paste and copy keys and its open-file dialog.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_private.h"

namespace {

// X keycodes (evdev) of the keys in the places of V and C on any layout: with a Nepali or
// Russian layout active the key gives another letter, but the learner presses the same key.
constexpr quint32 kScanV = 55, kScanC = 54;

bool byPlace() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("xcb") || p.startsWith(QLatin1String("wayland"));
}

}  // namespace

unsigned QtClipboardMessage(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool placed = byPlace();
    if (mods == Qt::ControlModifier) {
        if (e->key() == Qt::Key_V || (placed && e->nativeScanCode() == kScanV)) return WM_PASTE;
        if (e->key() == Qt::Key_C || (placed && e->nativeScanCode() == kScanC)) return WM_COPY;
        if (e->key() == Qt::Key_Insert) return WM_COPY;
    }
    if (mods == Qt::ShiftModifier && e->key() == Qt::Key_Insert) return WM_PASTE;
    if (e->matches(QKeySequence::Paste)) return WM_PASTE;
    if (e->matches(QKeySequence::Copy)) return WM_COPY;
    return 0;
}

std::string QtHost::clipboardText(bool selection) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return {};
    const QClipboard::Mode mode = selection && c->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard;
    return c->text(mode).toStdString();
}

void QtHost::setClipboardText(const std::string& text) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return;
    const QString t = QString::fromStdString(text);
    c->setText(t, QClipboard::Clipboard);
    if (c->supportsSelection()) c->setText(t, QClipboard::Selection);
}

std::string QtHost::openFileName(const char* title) {
    const QString name = QFileDialog::getOpenFileName(
        QtHostWindow(), QString::fromUtf8(title), QDir::homePath(),
        QStringLiteral("Text files (*.txt *.text *.lsn);;All files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    QtHostRefocus();
    return name.isEmpty() ? std::string() : QFile::encodeName(name).toStdString();
}
