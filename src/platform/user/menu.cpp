// menu.cpp - menus: templates by name, loaded menus with their item states.
//
// Items are changed only by command number. The host is told of every change, so the
// menu bar on screen always shows the model.
#include <strings.h>

#include <map>

#include "platform/resource.h"
#include "platform/user/user_private.h"

namespace {

// The rows are a flat list in which each row's level says how deep it lies; build() turns them
// into a tree when a menu is loaded.
struct Template {
    std::string name;
    std::vector<MENUITEMTEMPLATE> items;
};

// Being local to the function, the list is constructed on the first call, so registering works
// even while other files' globals are still being initialized.
std::vector<Template>& templates() {
    static std::vector<Template> t;  // registered once per process, kept across resets
    return t;
}

std::vector<std::vector<MenuItem>> menus;
constexpr HMENU kFirstMenu = 0x200;

// Builds the items of one level from rows [i, end), stopping at a row above that level.
void build(const std::vector<MENUITEMTEMPLATE>& rows, size_t& i, int level, std::vector<MenuItem>& out) {
    // The index is shared by all depths, so a nested call leaves it at the first row it did not
    // take. With levels 0 (popup), 1, 1, 0, the inner call takes rows 1 and 2, stops at row 3
    // because 0 < 1, and this loop goes on from there.
    while (i < rows.size() && rows[i].level >= level) {
        const MENUITEMTEMPLATE& r = rows[i];
        if (r.level > level) {  // a malformed table: deeper rows with no popup above them
            ++i;
            continue;
        }
        MenuItem item;
        item.id = r.id;
        item.text = r.text ? r.text : "";
        item.popup = (r.flags & MF_POPUP) != 0;
        // A row without text counts as a separator whatever its flags, so find() never returns it.
        item.separator = (r.flags & MF_SEPARATOR) != 0 || !r.text;
        item.grayed = (r.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        item.checked = (r.flags & MF_CHECKED) != 0;
        item.help = (r.flags & MF_HELP) != 0;
        // Step past this row before descending, or the nested call would start on the popup
        // itself.
        ++i;
        if (item.popup) build(rows, i, level + 1, item.items);
        out.push_back(std::move(item));
    }
}

// Searches depth first and returns the first match. Popups are entered but never match themselves.
// The result points into the tree, so callers change the item in place.
MenuItem* find(std::vector<MenuItem>& items, UINT id) {
    for (MenuItem& m : items) {
        if (!m.popup && !m.separator && m.id == id) return &m;
        if (MenuItem* inner = find(m.items, id)) return inner;
    }
    return nullptr;
}

MenuItem* item(HMENU menu, UINT id) {
    std::vector<MenuItem>* m = UserMenu(menu);
    return m && id != 0 ? find(*m, id) : nullptr;
}

void changed(const MenuItem& m) {
    if (Host* host = PlatformHost()) host->menuItemChanged(m);
}

}  // namespace

// Registering a name again, in any letter case, replaces its rows. Menus already loaded keep the
// items they were built with.
void RegisterMenuTemplate(const char* name, const MENUITEMTEMPLATE* items, size_t count) {
    if (!name || !items) return;
    for (Template& t : templates())
        if (strcasecmp(t.name.c_str(), name) == 0) {
            t.items.assign(items, items + count);
            return;
        }
    templates().push_back(Template{name, std::vector<MENUITEMTEMPLATE>(items, items + count)});
}

// Each call builds a new tree whose states come from the template's flags, so changes made to an
// earlier menu do not carry over.
HMENU UserLoadMenu(const std::string& name) {
    for (const Template& t : templates()) {
        if (strcasecmp(t.name.c_str(), name.c_str()) != 0) continue;
        std::vector<MenuItem> bar;
        size_t i = 0;
        build(t.items, i, 0, bar);
        menus.push_back(std::move(bar));
        const HMENU h = HMENU(kFirstMenu + menus.size() - 1);
        if (Host* host = PlatformHost()) host->setMenu(&menus.back());
        return h;
    }
    return 0;
}

std::vector<MenuItem>* UserMenu(HMENU menu) {
    if (menu < kFirstMenu || menu - kFirstMenu >= menus.size()) return nullptr;
    return &menus[menu - kFirstMenu];
}

// The host lets go of the menu before the trees it was shown are destroyed.
void UserResetMenus() {
    if (Host* host = PlatformHost()) host->setMenu(nullptr);
    menus.clear();
}

// Either flag grays the item; neither enables it. The return value is the state before the call,
// or -1 when no such command exists.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuItem* m = item(menu, id);
    if (!m) return -1;
    const BOOL previous = m->grayed ? BOOL(MF_GRAYED | MF_DISABLED) : BOOL(MF_ENABLED);
    const bool grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (m->grayed != grayed) {
        m->grayed = grayed;
        changed(*m);
    }
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuItem* m = item(menu, id);
    if (!m) return DWORD(-1);
    const DWORD previous = m->checked ? MF_CHECKED : MF_UNCHECKED;
    const bool checked = (flags & MF_CHECKED) != 0;
    if (m->checked != checked) {
        m->checked = checked;
        changed(*m);
    }
    return previous;
}

// An enabled, unchecked item gives 0, so an unknown one has to be told apart by all bits set.
UINT GetMenuState(HMENU menu, UINT id, UINT) {
    MenuItem* m = item(menu, id);
    if (!m) return UINT(-1);
    return (m->grayed ? MF_GRAYED | MF_DISABLED : 0) | (m->checked ? MF_CHECKED : 0);
}
