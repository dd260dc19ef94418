// Menu-bar texts in the user's language.

#include <cstddef>
#include <string>

#include "core/language/language_table.h"
#include "core/status.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

struct CommandText {
    unsigned command;
    int string_id;
};

constexpr CommandText kCommandTexts[] = {
    {1, 70830},     {2, 70825},     {8, 70829},     {40008, 70801}, {40010, 70808}, {40014, 70809},
    {40015, 70823}, {40026, 70796}, {40035, 70817}, {40036, 70818}, {40037, 70810}, {40039, 70819},
    {40040, 70822}, {40041, 70811}, {40042, 70821}, {40044, 70812}, {40045, 70803}, {40046, 70804},
    {40055, 70814}, {40057, 70815}, {40073, 70827}, {40074, 70828}, {40075, 70836}, {40076, 70826},
    {40089, 70824}, {40090, 70824}, {40094, 70805}, {40095, 70806}, {40096, 70948}, {40098, 70961},
    {40099, 70960},
};

struct PopupText {
    const char16_t* name;
    int string_id;
    bool on_button;
};

constexpr PopupText kPopupTexts[] = {
    {u"Menu", 70800, true},       {u"Windows", 70802, false}, {u"Navigate", 70807, false},
    {u"Bookmarks", 70813, false}, {u"Display", 70816, false}, {u"Options", 70820, false},
};

bool EqualsIgnoringCase(const std::u16string& a, const char16_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
        char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

void WalkMenu(host::WindowHandle bar, host::Menu& menu, bool top_level) {
    for (host::MenuItem& item : menu.GetItems()) {
        if (item.separator) continue;
        bool known = false;
        for (const CommandText& row : kCommandTexts) {
            if (row.command != item.id || item.popup) continue;
            known = true;
            std::u16string text = LanguageString(row.string_id);
            if (text.empty()) break;
            item.text = text;
            if (top_level) host::SetMenuBarButtonText(bar, item.id, text);
            break;
        }
        if (!item.popup) continue;
        if (!known) {
            for (const PopupText& row : kPopupTexts) {
                if (!EqualsIgnoringCase(item.text, row.name)) continue;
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
    if (g_language_table) WalkMenu(bar, *menu, true);
    return kStatusOk;
}

}  // namespace velka
