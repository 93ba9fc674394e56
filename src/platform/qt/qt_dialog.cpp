// qt_dialog.cpp - modal dialogs as native Qt dialogs, laid out from the template.
//
// The layer owns the state; the widgets show it. Every change the dialog procedure makes
// arrives through DialogView and is copied into the widget with its signals held back; every
// user action goes to the layer (DialogPress, DialogListPick, DialogEditChanged, DialogFocus,
// DialogKey, DialogCloseRequest), which runs the procedure. Enter and Escape are the layer's:
// no button is Qt's default or auto-default, so Qt's own dialog keys never act.
#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>

#include "platform/gdi/gdi_private.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_private.h"
#include "platform/user/dialog_private.h"

namespace {

QFont fontOf(HFONT h) {
    const GdiObject* o = GdiLookup(h, ObjType::Font);
    return o && o->font ? o->font->font : QApplication::font();
}

std::string bytesOf(const QString& s) {
    std::string out;
    out.reserve(size_t(s.size()));
    for (QChar ch : s) out.push_back(char(ch.unicode() <= 0xFF ? ch.unicode() : '?'));
    return out;
}

// The program's texts are single-byte, except the Devanagari key names the Progress window
// lists, which are UTF-8: a text that reads as UTF-8 with letters beyond one byte is taken so.
QString textOf(const std::string& s) {
    for (char c : s)
        if ((unsigned char)c >= 0x80) {
            const QString u = QString::fromUtf8(s.data(), qsizetype(s.size()));
            if (!u.contains(QChar::ReplacementCharacter)) return u;
            break;
        }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// The edit field's rule is the layer's: single-byte printable characters that fit.
class FieldRule : public QValidator {
public:
    FieldRule(const DialogRun& run, int index, QObject* parent) : QValidator(parent), run(run), index(index) {}
    State validate(QString& input, int&) const override {
        for (QChar ch : input)
            if (ch.unicode() > 0xFF) return Invalid;
        return DialogEditAccepts(run, index, bytesOf(input)) ? Acceptable : Invalid;
    }

private:
    const DialogRun& run;
    int index;
};

class NativeDialog;
std::vector<NativeDialog*> shown;  // open native dialogs, outermost first

class NativeDialog : public QDialog, public DialogView {
public:
    NativeDialog(DialogRun& run, QWidget* parent) : QDialog(parent), run(run) {
        const DialogTemplate& t = *run.templ;
        resizable = (t.style & dlg::WS_THICKFRAME) != 0;
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (!resizable) flags |= Qt::MSWindowsFixedSizeDialogHint;
        if (t.style & dlg::WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (resizable) flags |= Qt::WindowMaximizeButtonHint;
        setWindowFlags(flags);
        setWindowTitle(QString::fromLatin1(t.caption ? t.caption : ""));
        setFont(fontOf(DialogFontOf(run, -1)));
        const QSize size(run.rect.right - run.rect.left, run.rect.bottom - run.rect.top);
        if (resizable) {
            // Room for the parts at their smallest; the procedure lays them out by the size.
            setMinimumSize(std::min(size.width(), kLeastWidth), std::min(size.height(), kLeastHeight));
            resize(size);
        } else {
            setFixedSize(size);
        }
        for (size_t i = 0; i < run.controls.size(); ++i) widgets.push_back(make(int(i)));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (syncing || this->run.ended) return;
            for (size_t i = 0; i < widgets.size(); ++i)
                if (widgets[i] && widgets[i] == now) DialogFocus(this->run, int(i));
        });
    }

    // Shows the state the procedure set up in WM_INITDIALOG.
    void start() {
        for (size_t i = 0; i < widgets.size(); ++i) {
            moved(int(i));
            changed(int(i));
        }
        focused(run.focus);
        started = true;
    }

    bool isResizable() const { return resizable; }

    void moved(int index) override {
        QWidget* w = index >= 0 && size_t(index) < widgets.size() ? widgets[size_t(index)] : nullptr;
        if (!w) return;
        const RECT& r = run.controls[size_t(index)].rect;
        w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    // The whole frame on the screen: the size the template asks for may be more than a small
    // screen has. Known only once the window manager has put its frame round the dialog.
    void fitOnScreen() {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!s || !resizable) return;
        const QRect room = s->availableGeometry();
        const QRect frame = frameGeometry(), inner = geometry();
        const int extraW = frame.width() - inner.width(), extraH = frame.height() - inner.height();
        const QSize most(room.width() - extraW, room.height() - extraH);
        if (inner.width() > most.width() || inner.height() > most.height())
            resize(std::min(inner.width(), most.width()), std::min(inner.height(), most.height()));
        const QRect now = frameGeometry();
        QPoint at = now.topLeft();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - now.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - now.height())));
        if (at != now.topLeft()) move(at);
    }

    void changed(int index) override {
        QWidget* w = widgets[size_t(index)];
        if (!w) return;
        const DialogControl& c = run.controls[size_t(index)];
        syncing = true;
        w->setFont(fontOf(DialogFontOf(run, index)));
        switch (c.item->kind) {
        case DialogItemKind::PushButton:
        case DialogItemKind::DefPushButton:
            static_cast<QPushButton*>(w)->setText(textOf(c.text));
            break;
        case DialogItemKind::Text: static_cast<QLabel*>(w)->setText(textOf(c.text)); break;
        case DialogItemKind::Icon: break;
        case DialogItemKind::Picture: {
            auto* label = static_cast<QLabel*>(w);
            const GdiObject* o = GdiLookup(c.image, ObjType::Bitmap);
            if (o && o->bitmap) label->setPixmap(QPixmap::fromImage(o->bitmap->image().copy()));
            else label->clear();
            break;
        }
        case DialogItemKind::ListBox: {
            auto* list = static_cast<QListWidget*>(w);
            bool same = list->count() == int(c.rows.size());
            for (int r = 0; same && r < list->count(); ++r) same = list->item(r)->text() == textOf(c.rows[size_t(r)]);
            if (!same) {
                list->clear();
                for (const std::string& row : c.rows) list->addItem(textOf(row));
            }
            list->setCurrentRow(c.selection);
            if (c.selection < 0) list->clearSelection();
            break;
        }
        case DialogItemKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(w);
            if (bytesOf(edit->text()) != c.text) edit->setText(textOf(c.text));
            // Caret at the end of the selection, as the original leaves it.
            if (c.selStart == c.selEnd) edit->setCursorPosition(c.selEnd);
            else edit->setSelection(c.selStart, c.selEnd - c.selStart);
            break;
        }
        }
        syncing = false;
    }

    void focused(int index) override {
        QWidget* w = index >= 0 && size_t(index) < widgets.size() ? widgets[size_t(index)] : nullptr;
        if (!w) return;
        syncing = true;
        w->setFocus(Qt::OtherFocusReason);
        syncing = false;
    }

    void ended() override { done(run.result); }

    HWND handle() const { return run.handle; }

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // Without a window manager nothing activates a new window, and it would get no keys.
        raise();
        activateWindow();
        if (resizable) {
            fitOnScreen();
            // Again once the window manager's frame is known.
            QTimer::singleShot(150, this, [this] { fitOnScreen(); });
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        if (resizable && started && !run.ended) DialogResized(run, width(), height());
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
        if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            DialogKey(run, VK_RETURN);
            return;
        }
        if (plain && e->key() == Qt::Key_Escape) {
            DialogKey(run, VK_ESCAPE);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The procedure decides; EndDialog closes the dialog from inside the request.
        e->ignore();
        if (!run.ended) DialogCloseRequest(run);
    }
    void reject() override {
        if (run.ended) QDialog::reject();
    }

private:
    QWidget* make(int index) {
        const DialogControl& c = run.controls[size_t(index)];
        const DWORD style = c.item->style;
        QWidget* w = nullptr;
        switch (c.item->kind) {
        case DialogItemKind::PushButton:
        case DialogItemKind::DefPushButton: {
            auto* b = new QPushButton(textOf(c.text), this);
            b->setAutoDefault(false);
            b->setDefault(c.item->kind == DialogItemKind::DefPushButton);  // the look only
            connect(b, &QPushButton::clicked, this, [this, index] {
                if (!syncing) DialogPress(run, index);
            });
            w = b;
            break;
        }
        case DialogItemKind::ListBox: {
            auto* list = new QListWidget(this);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setFrameShape(style & dlg::WS_BORDER ? QFrame::Box : QFrame::NoFrame);
            list->setVerticalScrollBarPolicy(style & dlg::WS_VSCROLL ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            connect(list, &QListWidget::currentRowChanged, this, [this, index](int row) {
                if (!syncing && row >= 0) DialogListPick(run, index, row, false);
            });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, index, list](QListWidgetItem* item) {
                if (!syncing) DialogListPick(run, index, list->row(item), true);
            });
            // A single-selection list never loses its selection (Ctrl+click would).
            connect(list, &QListWidget::itemSelectionChanged, this, [this, index, list] {
                if (!syncing && !run.ended && list->selectedItems().isEmpty() &&
                    run.controls[size_t(index)].selection >= 0)
                    changed(index);
            });
            w = list;
            break;
        }
        case DialogItemKind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setFrame(style & dlg::WS_BORDER);
            edit->setValidator(new FieldRule(run, index, edit));
            const auto report = [this, index, edit] {
                if (syncing || run.ended) return;
                const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                const int end = edit->hasSelectedText() ? start + int(edit->selectedText().size()) : start;
                DialogEditChanged(run, index, bytesOf(edit->text()), start, end);
            };
            connect(edit, &QLineEdit::textEdited, this, report);
            connect(edit, &QLineEdit::selectionChanged, this, report);
            connect(edit, &QLineEdit::cursorPositionChanged, this, report);
            w = edit;
            break;
        }
        case DialogItemKind::Text: {
            auto* label = new QLabel(textOf(c.text), this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        case DialogItemKind::Icon: {
            auto* label = new QLabel(this);
            // Icons are drawn 32 pixels square whatever the control's size.
            const QString path = QStringLiteral(":/images/") + textOf(c.text).toLower() + QStringLiteral(".png");
            if (QFile::exists(path)) label->setPixmap(QPixmap(path).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        case DialogItemKind::Picture: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        }
        w->setGeometry(c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
        const bool focusable = c.item->kind != DialogItemKind::Text && c.item->kind != DialogItemKind::Icon &&
                               c.item->kind != DialogItemKind::Picture;
        w->setFocusPolicy(!focusable ? Qt::NoFocus : style & dlg::WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
        if (!focusable) w->setAttribute(Qt::WA_TransparentForMouseEvents);
        return w;
    }

    static constexpr int kLeastWidth = 560, kLeastHeight = 400;  // a resizable dialog's smallest

    DialogRun& run;
    std::vector<QWidget*> widgets;  // one per control, in template order
    bool syncing = false;           // copying the layer's state into a widget
    bool resizable = false;         // WS_THICKFRAME
    bool started = false;           // shown with the procedure's state
};

// The top-left of the owner's client area on the screen.
QPoint ownerOrigin(const DialogRun& run) {
    if (run.parent)
        for (NativeDialog* d : shown)
            if (d->handle() == run.parent->handle) return d->mapToGlobal(QPoint(0, 0));
    if (QWidget* canvas = QtHostCanvas()) return canvas->mapToGlobal(QPoint(0, 0));
    return QPoint(0, 0);
}

}  // namespace

void QtHost::runDialog(DialogRun& run) {
    QWidget* parent = shown.empty() ? QtHostWindow() : static_cast<QWidget*>(shown.back());
    NativeDialog dlg(run, parent);

    // Where the template puts it, kept on the screen.
    QRect place(ownerOrigin(run) + QPoint(run.rect.left, run.rect.top), dlg.size());
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        if (dlg.isResizable()) {
            // No more than the screen holds with a frame round it (taken as the main window's);
            // fitOnScreen corrects it once the real frame is known.
            QWidget* main = QtHostWindow();
            const int fw = main ? std::max(0, main->frameGeometry().width() - main->width()) : 0;
            const int fh = main ? std::max(0, main->frameGeometry().height() - main->height()) : 0;
            // A larger screen gives it more room to start with: seven tenths of the screen.
            const QSize grown = place.size().expandedTo(QSize(room.width() * 7 / 10, room.height() * 7 / 10));
            place.setSize(grown.boundedTo(QSize(room.width() - fw, room.height() - fh)).expandedTo(dlg.minimumSize()));
        }
        place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() - place.width())));
        place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() - place.height())));
    }
    dlg.setGeometry(place);

    shown.push_back(&dlg);
    run.view = &dlg;
    dlg.start();
    if (!run.ended) dlg.exec();
    run.view = nullptr;
    shown.pop_back();

    // The keyboard goes back to whoever opened the dialog.
    if (shown.empty()) QtHostRefocus();
    else shown.back()->activateWindow();
}
