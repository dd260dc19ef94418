#include "platform/windows/menu_bar_resources.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"

namespace velka {

namespace {

// One row of a menu table: a command, a separator (id 0, no text), a popup
// (id 0 with text, whose items follow until its end row) or a popup's end
// (id 0, null text, `end` set).
struct MenuRow {
    unsigned id;
    const char16_t* text;
    bool end = false;
};

constexpr MenuRow kSeparator{0, u""};
constexpr MenuRow kEnd{0, nullptr, true};

MenuRow Popup(const char16_t* text) {
    return {0, text};
}

const std::vector<MenuRow>& BrowserMenu() {
    static const std::vector<MenuRow> rows = {
        {40026, u"Go to"},
        Popup(u"Menu"),
        {40008, u"Go to       (1)"},
        Popup(u"Windows"),
        {40045, u"New Window"},
        {40046, u"Close Window"},
        {40094, u"Next window (8)"},
        kSeparator,
        {40095, u"Windows... (9)"},
        kEnd,
        Popup(u"Navigate"),
        {40010, u"Back"},
        {40014, u"Forward"},
        {40037, u"Reload"},
        {40041, u"Go to top  (3)"},
        {40044, u"Go to homepage"},
        kEnd,
        Popup(u"Bookmarks"),
        {40055, u"Add this page..."},
        {40057, u"Manage Bookmarks..."},
        kEnd,
        Popup(u"Display"),
        {40035, u"Full screen       (*)"},
        {40036, u"Fit to screen    (#)"},
        {40039, u"Load images    (5)"},
        kEnd,
        Popup(u"Options"),
        {40099, u"Clear cache"},
        {40098, u"Delete cookies"},
        {40042, u"Delete history"},
        kSeparator,
        {40096, u"View Page info"},
        kEnd,
        kSeparator,
        {40040, u"About Velka"},
        {40015, u"Exit"},
        kEnd,
    };
    return rows;
}

const std::vector<MenuRow>& ManageBookmarksMenu() {
    static const std::vector<MenuRow> rows = {
        {40089, u"Open"},
        Popup(u"Menu"),
        {40076, u"New"},
        {40073, u"Create folder"},
        {40074, u"Edit"},
        {40075, u"Delete"},
        kSeparator,
        {8, u"Close"},
        kEnd,
    };
    return rows;
}

const std::vector<MenuRow>& GoToMenu() {
    static const std::vector<MenuRow> rows = {{40090, u"Open"}, {2, u"Cancel"}};
    return rows;
}

const std::vector<MenuRow>& DialogMenu() {
    static const std::vector<MenuRow> rows = {{1, u"Ok"}, {2, u"Cancel"}};
    return rows;
}

// Fills the menu from the rows, from `index` up to the end row of this
// level; answers the index after it.
std::size_t FillMenu(host::Menu& menu, const std::vector<MenuRow>& rows, std::size_t index) {
    while (index < rows.size()) {
        const MenuRow& row = rows[index++];
        if (row.end) return index;
        if (row.id != 0) {
            menu.AddItem(row.id, row.text);
        } else if (*row.text == 0) {
            menu.AddSeparator();
        } else {
            index = FillMenu(menu.AddPopup(row.text), rows, index);
        }
    }
    return index;
}

struct MenuBarResource {
    int id;
    const std::vector<MenuRow>& (*menu)();
    // The two buttons: command and text string; the right one may open
    // the popup at its position.
    unsigned left_command;
    const char16_t* left_text;
    unsigned right_command;
    const char16_t* right_text;
    bool right_dropdown;
};

const MenuBarResource kResources[] = {
    {kBrowserMenuBar, &BrowserMenu, 40026, u"Go to", kCommandMenuButton, u"Menu", true},
    {kGoToMenuBar, &GoToMenu, 40090, u"Ok", 2, u"Cancel", false},
    {kManageBookmarksMenuBar, &ManageBookmarksMenu, 40089, u"Open", kCommandMenuButton, u"Menu", true},
    {kDialogMenuBar, &DialogMenu, 1, u"Ok", 2, u"Cancel", false},
};

}  // namespace

host::WindowHandle CreateMenuBarFromResource(host::WindowHandle owner, int resource_id) {
    for (const MenuBarResource& resource : kResources) {
        if (resource.id != resource_id) continue;
        auto menu = std::make_unique<host::Menu>();
        FillMenu(*menu, resource.menu(), 0);
        std::vector<host::MenuBarButton> buttons = {
            {resource.left_command, resource.left_text, false},
            {resource.right_command, resource.right_text, resource.right_dropdown},
        };
        return host::CreateMenuBar(owner, std::move(buttons), std::move(menu));
    }
    return nullptr;
}

}  // namespace velka
