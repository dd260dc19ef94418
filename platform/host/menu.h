#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

class Menu;

// One entry of a menu: a command, a separator or a popup that opens a menu
// of its own.
struct MenuItem {
    unsigned id = 0;
    std::u16string text;
    std::unique_ptr<Menu> popup;
    bool separator = false;
    bool checked = false;
};

// A menu of the host's menu bars: items by position, popups owning their
// menus.
class Menu {
public:
    std::vector<MenuItem>& GetItems() { return items_; }
    const std::vector<MenuItem>& GetItems() const { return items_; }

    MenuItem& AddItem(unsigned id, std::u16string text);
    void AddSeparator();
    // A popup item whose menu is returned for filling.
    Menu& AddPopup(std::u16string text);

    // The item with the command anywhere in this menu or its popups; null
    // for none.
    MenuItem* FindCommand(unsigned id);
    // Sets or clears the check mark of the command; false when no item has it.
    bool CheckItem(unsigned id, bool checked);

private:
    std::vector<MenuItem> items_;
};

}  // namespace host
