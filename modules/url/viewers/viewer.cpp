/*
 * Supplies the cell texts and the filter test for rows of the viewers table and keeps a row's
 * plug-in in step with those installed. The update picks a plug-in by name or else takes the first
 * one, and asks the user through the confirmation function before the row's action changes to the
 * plug-in one. The text getters return pointers into the row's own strings, so they last only
 * until that row changes or is deleted.
 */
#include "url/viewers/viewer.h"

#include <new>
#include <vector>

#include "core/text/text_templates.h"
#include "platform/dialogs/message_boxes.h"
#include "core/text/ascii.h"
#include "url/pages/language_text.h"

namespace velka {

namespace {

constexpr int kStringConfirmPlugin = 21764;
constexpr int kAnswerYes = 6;

const char16_t* TextOf(const std::optional<std::u16string>& text) {
    return text ? text->c_str() : nullptr;
}

bool ContainsNoCase(const std::optional<std::u16string>& text, std::u16string_view part) {
    return text && ContainsIgnoringAsciiCase(*text, part);
}

}  // namespace

const char16_t* ViewerPluginEntry::GetColumnText(int column) const {
    return column == 0 ? TextOf(path) : column == 1 ? TextOf(name) : nullptr;
}

const char16_t* Viewer::GetColumnText(int column) const {
    return column == 0 ? mime_type.c_str() : column == 1 ? extensions.c_str() : nullptr;
}

bool Viewer::MatchesFilter(const char16_t* filter, bool special_actions_only) const {
    if (mime_type == u"*" || mime_type == u"...") return false;
    if (special_actions_only && (action == kActionLeftToUser || action == kActionShown)) return false;
    if (!filter || !*filter) return true;
    return ContainsNoCase(application, filter) || ContainsNoCase(mime_type, filter) ||
           ContainsNoCase(extensions, filter);
}

void Viewer::UpdatePluginHandler(bool ask) {
    // Without ask, or when the row already uses a plug-in, no question appears; any answer but yes
    // leaves the action alone.
    auto offer = [&](const ViewerPluginEntry& entry) {
        if (ask && action != kActionPlugin &&
            ConfirmPluginForType(TextOf(entry.path), mime_type.c_str()) == 1)
            action = kActionPlugin;
    };
    if (plugin.name) {
        for (const ViewerPluginEntry& entry : installed_plugins) {
            if (entry.name && EqualIgnoringAsciiCase(*entry.name, *plugin.name)) {
                offer(entry);
                return;
            }
        }
    }
    if (!installed_plugins.empty()) {
        // The named plug-in is not installed, or none was named, so the first one is taken over,
        // even when the user then declines it.
        const ViewerPluginEntry& first = installed_plugins.front();
        plugin.name = first.name;
        plugin.path = first.path;
        plugin.description = first.description;
        offer(first);
        return;
    }
    // With nothing installed the plug-in action could not be carried out; other actions stay and
    // keep their plug-in fields.
    if (action == kActionPlugin) {
        action = kActionLeftToUser;
        plugin = ViewerPluginEntry();
    }
}

int ConfirmPluginForType(const char16_t* plugin_path, const char16_t* mime_type) try {
    std::u16string question = LanguageText(kStringConfirmPlugin);
    if (question.empty()) return 0;
    std::u16string path = plugin_path ? plugin_path : u"";
    std::u16string type = mime_type ? mime_type : u"";
    // Room for all three texts and the closing zero.
    std::vector<char16_t> text(question.size() + path.size() + type.size() + 1);
    if (!SubstituteTwoArgs(text.data(), static_cast<int>(text.size()), question.c_str(), path.c_str(),
                           type.c_str()))
        return 0;
    return AskYesNoText(nullptr, nullptr, nullptr, text.data()) == kAnswerYes ? 1 : 0;
} catch (int) {
    return 0;
} catch (const std::bad_alloc&) {
    return 0;
}

}  // namespace velka
