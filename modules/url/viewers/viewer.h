#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/containers/typed_object.h"
#include "url/records/url_allocated.h"

namespace velka {

// A plug-in that can show a MIME type: a list item of its own kind.
class ViewerPluginEntry : public TypedObject, public UrlAllocated {
public:
    static constexpr int kItemKind = 215;
    int GetType() const override { return kItemKind; }
    int GetId() const override { return 0; }
    // Column 0 is the path, column 1 the name; null when absent.
    const char16_t* GetColumnText(int column) const;

    std::optional<std::u16string> name;
    std::optional<std::u16string> path;
    std::optional<std::u16string> description;
};

// One row of the viewers table: what the browser does with a MIME type.
class Viewer : public TypedObject, public UrlAllocated {
public:
    static constexpr int kItemKind = 208;
    // Actions: left to the user, shown by the browser, shown by a plug-in.
    static constexpr int kActionLeftToUser = 0;
    static constexpr int kActionShown = 2;
    static constexpr int kActionPlugin = 6;
    // The visible flag that a filter query gives a shown viewer.
    static constexpr std::uint32_t kVisible = 0x2000;

    int GetType() const override { return kItemKind; }
    int GetId() const override { return index; }

    // The cell text of a settings list: column 0 the MIME type, column 1
    // the extensions.
    const char16_t* GetColumnText(int column) const;
    // Whether the viewer shows in a list filtered by the text (null: no
    // filter); special_actions_only keeps the viewers whose action is
    // neither 0 nor 2. "*" and "..." never show.
    bool MatchesFilter(const char16_t* filter, bool special_actions_only) const;
    // Keeps the plug-in in step with the installed plug-ins (asking the user
    // when ask is set); without any, a plug-in action becomes 0.
    void UpdatePluginHandler(bool ask);

    int action = kActionLeftToUser;
    std::optional<std::u16string> application;
    std::optional<std::u16string> extra_text;
    std::u16string mime_type;
    std::u16string extensions;
    int content_type;
    ViewerPluginEntry plugin;
    std::uint16_t index = 0;
    std::uint16_t extra_number = 0;
    // Plug-ins on the device that can show the type: the program installs
    // none, so the vector stays empty.
    std::vector<ViewerPluginEntry> installed_plugins;
};

// Asks the user whether the plug-in shall show the MIME type: 1 on yes.
int ConfirmPluginForType(const char16_t* plugin_path, const char16_t* mime_type);

}  // namespace velka
