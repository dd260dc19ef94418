/*
 * Builds a window's menu bar from fixed tables. Each menu is a flat list of rows, where a popup's
 * items follow its row until an end row, and a resource row joins such a list with the bar's two
 * buttons. Creation finds the resource by number, expands the rows recursively into a menu tree
 * and hands tree and buttons to the host layer. The row lists are built on first use and shared by
 * later calls, while the menu tree is made anew for each bar.
 */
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

// The text must not be empty, or FillMenu would take the row for a separator.
MenuRow Popup(const char16_t* text) {
    return {0, text};
}

// Each popup needs its own end row; without it the rows after it would land inside that popup. The
// last end row closes "Menu", which holds the five inner popups. The two top-level items stand in
// the order of the bar's buttons.
const std::vector<MenuRow>& BrowserMenu() {
    static const std::vector<MenuRow> rows = {
        {kCommandLeftSoftKey, u"Go to"},
        Popup(u"Menu"),
        {kCommandGoTo, u"Go to       (1)"},
        Popup(u"Windows"),
        {kCommandNewWindow, u"New Window"},
        {kCommandCloseWindow, u"Close Window"},
        {kCommandNextWindow, u"Next window (8)"},
        kSeparator,
        {kCommandWindowList, u"Windows... (9)"},
        kEnd,
        Popup(u"Navigate"),
        {kCommandBack, u"Back"},
        {kCommandForward, u"Forward"},
        {kCommandReload, u"Reload"},
        {kCommandGoToTop, u"Go to top  (3)"},
        {kCommandHomePage, u"Go to homepage"},
        kEnd,
        Popup(u"Bookmarks"),
        {kCommandAddBookmark, u"Add this page..."},
        {kCommandManageBookmarks, u"Manage Bookmarks..."},
        kEnd,
        Popup(u"Display"),
        {kCommandToggleFullScreen, u"Full screen       (*)"},
        {kCommandToggleFitToScreen, u"Fit to screen    (#)"},
        {kCommandLoadImages, u"Load images    (5)"},
        kEnd,
        Popup(u"Options"),
        {kCommandClearCache, u"Clear cache"},
        {kCommandDeleteCookies, u"Delete cookies"},
        {kCommandDeleteHistory, u"Delete history"},
        kSeparator,
        {kCommandPageInfo, u"View Page info"},
        kEnd,
        kSeparator,
        {kCommandAbout, u"About Velka"},
        {kCommandExit, u"Exit"},
        kEnd,
    };
    return rows;
}

const std::vector<MenuRow>& ManageBookmarksMenu() {
    static const std::vector<MenuRow> rows = {
        {kCommandOpenBookmark, u"Open"},
        Popup(u"Menu"),
        {kCommandNewBookmark, u"New"},
        {kCommandCreateBookmarkFolder, u"Create folder"},
        {kCommandEditBookmark, u"Edit"},
        {kCommandDeleteBookmark, u"Delete"},
        kSeparator,
        {kCommandClose, u"Close"},
        kEnd,
    };
    return rows;
}

// A menu without popups needs no end row, since FillMenu also stops when the rows run out.
const std::vector<MenuRow>& GoToMenu() {
    static const std::vector<MenuRow> rows = {{kCommandOpenAddress, u"Open"}, {kCommandCancel, u"Cancel"}};
    return rows;
}

const std::vector<MenuRow>& DialogMenu() {
    static const std::vector<MenuRow> rows = {{kCommandOk, u"Ok"}, {kCommandCancel, u"Cancel"}};
    return rows;
}

// Fills the menu from the rows, from `index` up to the end row of this
// level; answers the index after it.
std::size_t FillMenu(host::Menu& menu, const std::vector<MenuRow>& rows, std::size_t index) {
    while (index < rows.size()) {
        const MenuRow& row = rows[index++];
        // Tested first because an end row's text is null, and the separator test below reads the
        // first character of the text.
        if (row.end) return index;
        if (row.id != 0) {
            menu.AddItem(row.id, row.text);
        } else if (*row.text == 0) {
            menu.AddSeparator();
        } else {
            // The inner call uses up the popup's rows and its end row. In the manage-bookmarks
            // menu the popup is row 1, the inner call starts at 2, meets the end at row 8 and
            // answers 9, where the outer loop finds no more rows.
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

// Button texts are given apart from the menu's: the go-to bar's left button reads "Ok" while the
// menu item with the same command reads "Open".
const MenuBarResource kResources[] = {
    {kBrowserMenuBar, &BrowserMenu, kCommandLeftSoftKey, u"Go to", kCommandMenuButton, u"Menu", true},
    {kGoToMenuBar, &GoToMenu, kCommandOpenAddress, u"Ok", kCommandCancel, u"Cancel", false},
    {kManageBookmarksMenuBar, &ManageBookmarksMenu, kCommandOpenBookmark, u"Open", kCommandMenuButton,
     u"Menu", true},
    {kDialogMenuBar, &DialogMenu, kCommandOk, u"Ok", kCommandCancel, u"Cancel", false},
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
        // The menu tree's ownership moves to the host call here, so `menu` must not be used
        // afterwards.
        return host::CreateMenuBar(owner, std::move(buttons), std::move(menu));
    }
    return nullptr;
}

}  // namespace velka
