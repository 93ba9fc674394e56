// qt_menu.cpp - the menu bar built from the layer's menu model.
//
// Choosing an item posts WM_COMMAND; moving through the menu posts WM_MENUSELECT with the
// highlighted command (0 for a popup, and when the menu closes). Qt sends no hover for a
// grayed item, so an event filter on each popup reports those; hovers repeat and the close
// notice can come twice, so only changes are reported.
#include <QAction>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_private.h"
#include "platform/user/user_private.h"

namespace {

QHash<UINT, QAction*> actions;
UINT lastSelect = UINT(-1);

void select(UINT id) {
    if (id == lastSelect) return;
    lastSelect = id;
    PlatformMenuSelect(id);
}

class GrayedHover : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            auto* menu = static_cast<QMenu*>(o);
            QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (a && !a->isEnabled() && !a->isSeparator()) select(a->data().toUInt());
        }
        return false;
    }
};

void fill(QMenu* menu, const std::vector<MenuItem>& items) {
    static GrayedHover* filter = new GrayedHover;
    menu->installEventFilter(filter);
    QObject::connect(menu, &QMenu::hovered, menu, [](QAction* a) {
        select(a->menu() ? 0 : a->data().toUInt());
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
        select(0);
        // The canvas lost the keyboard while the menu was open.
        QTimer::singleShot(0, [] { QtHostRefocus(); });
    });
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.popup) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(item.text.c_str()));
            fill(sub, item.items);
        } else {
            QAction* a = menu->addAction(QString::fromLatin1(item.text.c_str()));
            a->setData(item.id);
            a->setEnabled(!item.grayed);
            a->setCheckable(item.checked);  // a check box only where a check is shown
            a->setChecked(item.checked);
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, a, [a, id](bool) {
                if (a->isCheckable()) a->setChecked(!a->isChecked());  // the program decides
                PlatformMenuCommand(id);
            });
            actions.insert(item.id, a);
        }
    }
}

}  // namespace

void QtHost::setMenu(const std::vector<MenuItem>* menu) {
    auto* window = qobject_cast<QMainWindow*>(QtHostWindow());
    if (!window) return;
    QMenuBar* bar = window->menuBar();
    bar->clear();
    actions.clear();
    lastSelect = UINT(-1);
    if (!menu) return;
    for (const MenuItem& top : *menu) {
        if (!top.popup) continue;
        // Styles that can put Help at the right end do so after a separator.
        if (top.help) bar->addSeparator();
        QMenu* m = bar->addMenu(QString::fromLatin1(top.text.c_str()));
        QObject::connect(m, &QMenu::aboutToShow, m, [] { lastSelect = UINT(-1); });
        fill(m, top.items);
    }
}

void QtHost::menuItemChanged(const MenuItem& item) {
    QAction* a = actions.value(item.id);
    if (!a) return;
    a->setEnabled(!item.grayed);
    a->setCheckable(item.checked);
    a->setChecked(item.checked);
}
