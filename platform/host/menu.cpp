/*
 * Builds menus as a tree in which a popup item owns its submenu, and finds commands by a
 * depth-first search through that tree.
 */
#include "platform/host/menu.h"

namespace host {

// The reference points into the item vector, so adding another item to this menu may invalidate
// it.
MenuItem& Menu::AddItem(unsigned id, std::u16string text) {
    MenuItem& item = items_.emplace_back();
    item.id = id;
    item.text = std::move(text);
    return item;
}

void Menu::AddSeparator() {
    items_.emplace_back().separator = true;
}

Menu& Menu::AddPopup(std::u16string text) {
    MenuItem& item = AddItem(0, std::move(text));
    item.popup = std::make_unique<Menu>();
    return *item.popup;
}

MenuItem* Menu::FindCommand(unsigned id) {
    for (MenuItem& item : items_) {
        // Separators and popups keep id 0, so they are excluded from matching.
        if (!item.separator && !item.popup && item.id == id) return &item;
        if (item.popup)
            if (MenuItem* found = item.popup->FindCommand(id)) return found;
    }
    return nullptr;
}

bool Menu::CheckItem(unsigned id, bool checked) {
    MenuItem* item = FindCommand(id);
    if (!item) return false;
    item->checked = checked;
    return true;
}

}  // namespace host
