// Menu-bar texts in the user's language.

#include <cstddef>
#include <string>

#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

// One row for each command in the shared command list; a string number of 0 makes WalkMenu pass
// over the row.
struct CommandText {
    unsigned command;
    int string_id;
};

constexpr CommandText kCommandTexts[] = {
#define VELKA_MENU_COMMAND_TEXT(name, number, text_string) {static_cast<unsigned>(name), text_string},
    VELKA_MENU_COMMANDS(VELKA_MENU_COMMAND_TEXT)
#undef VELKA_MENU_COMMAND_TEXT
};

// Popups are found by their resource text. `on_button` marks the popup that also names the bar's
// menu button.
struct PopupText {
    const char16_t* name;
    int string_id;
    bool on_button;
};

constexpr PopupText kPopupTexts[] = {
    {u"Menu", 70800, true},       {u"Windows", 70802, false}, {u"Navigate", 70807, false},
    {u"Bookmarks", 70813, false}, {u"Display", 70816, false}, {u"Options", 70820, false},
};

// Walks the menu tree depth first and replaces texts in place. `top_level` is true just for the
// bar's own menu, so a command nested in a popup changes its item and leaves the buttons alone.
void WalkMenu(host::WindowHandle bar, host::Menu& menu, bool top_level) {
    for (host::MenuItem& item : menu.GetItems()) {
        if (item.separator) continue;
        bool known = false;
        for (const CommandText& row : kCommandTexts) {
            if (row.command != item.id || item.popup || !row.string_id) continue;
            known = true;
            std::u16string text = LanguageString(row.string_id);
            // An empty string leaves the resource text standing.
            if (text.empty()) break;
            item.text = text;
            if (top_level) host::SetMenuBarButtonText(bar, item.id, text);
            break;
        }
        if (!item.popup) continue;
        if (!known) {
            for (const PopupText& row : kPopupTexts) {
                // The match needs the resource text, so it must run before the item's text is
                // replaced.
                if (!EqualIgnoringAsciiCase(item.text, row.name)) continue;
                std::u16string text = LanguageString(row.string_id);
                if (text.empty()) break;
                item.text = text;
                if (row.on_button) host::SetMenuBarButtonText(bar, kCommandMenuButton, text);
                break;
            }
        }
        WalkMenu(bar, *item.popup, false);
    }
}

}  // namespace

int LocalizeMenuBar(host::WindowHandle bar) {
    if (!bar) return kStatusMissingArgument;
    host::Menu* menu = host::GetMenuBarMenu(bar);
    if (!menu) return kStatusFailed;
    // Without a language table the resource texts stay, and the call still succeeds.
    if (GlobalLanguageTable) WalkMenu(bar, *menu, true);
    return kStatusOk;
}

}  // namespace velka
