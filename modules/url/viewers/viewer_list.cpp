/*
 * Builds and searches the table that tells what to do with content of a MIME type. Entries from
 * the settings go in first, the built-in rows then fill in the types still absent, and the plug-in
 * update runs last over the finished list. The list owns its viewers, and each viewer's index
 * equals its position in the vector; lookups return that index, so removal has to renumber. A
 * loaded URL is matched by its type or else by its file extension, and content that finds no
 * usable action falls back to the "..." row.
 */
#include "url/viewers/viewer_list.h"

#include <new>

#include "core/files/mime_type_lookup.h"
#include "core/language/language_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "url/viewers/built_in_viewer_table.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The longest Content-Type key that the name+xml fallback builds.
constexpr std::size_t kLongestXmlKey = 2047;

// The result is a view into the caller's text, which must outlive it; a text of only blanks and
// tabs gives an empty view.
std::u16string_view Trimmed(std::u16string_view text) {
    std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) return {};
    std::size_t last = text.find_last_not_of(u" \t");
    return text.substr(first, last - first + 1);
}

// Splits at "," into at most count fields, the last one running to the end.
std::vector<std::u16string> SplitFields(std::u16string_view value, std::size_t count) {
    // With count 3, "2, app ,gif,jpg" gives "2", "app" and "gif,jpg": commas in the last field
    // survive. Too few commas give fewer fields, which the caller can detect by the size.
    std::vector<std::u16string> fields;
    while (fields.size() + 1 < count) {
        std::size_t comma = value.find(u',');
        if (comma == std::u16string_view::npos) break;
        fields.emplace_back(Trimmed(value.substr(0, comma)));
        value.remove_prefix(comma + 1);
    }
    fields.emplace_back(Trimmed(value));
    return fields;
}

const char16_t* TextOrNull(const std::optional<std::u16string>& text) {
    return text ? text->c_str() : nullptr;
}

std::optional<std::u16string> Optional(const char16_t* text) {
    return text ? std::optional<std::u16string>(text) : std::nullopt;
}

// The position of a MIME type among the built-in rows; the row count when
// it is not there.
int BuiltInPosition(std::u16string_view mime_type) {
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i)
        if (EqualIgnoringAsciiCase(rows[i].uni_mime_type, mime_type)) return i;
    return kBuiltInViewerCount;
}

}  // namespace

ViewerList::ViewerList() {
    SetMimeTypeByExtensionLookup(&FindBuiltInMimeTypeByExtension);
}

ViewerList::~ViewerList() {
    SetMimeTypeByExtensionLookup(nullptr);
    for (Viewer* viewer : viewers_) delete viewer;
    for (ViewerPluginEntry* plugin : plugins_) delete plugin;
}

void ViewerList::ReadFileTypes() {
    try {
        if (GlobalPreferenceStore) {
            int version = GlobalPreferenceStore->IntegerPrefValue(kPrefFileTypesSectionInfoVersion);
            UniString key;
            UniString value;
            for (bool first = true; GlobalPreferenceStore->NextFileType(key, value, first); first = false)
                AddFileTypeEntry(key.Text(), value.Text(), version);
            ThrowIfFailed(GlobalPreferenceStore->CommitFile());
        }
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    // AddViewer passes over a type already present, so running this after the settings lets the
    // user's entries win.
    ThrowIfFailed(AddBuiltInViewers());
    UpdatePluginHandlers(false);
}

void ViewerList::AddFileTypeEntry(const char16_t* key, const char16_t* value, int version) {
    if (!key || !*key || !value || !*value) return;
    // Version 0 stores action, application and extensions; the other versions put the plug-in
    // marker and path before the extensions.
    std::size_t count = version == 0 ? 3 : 5;
    std::vector<std::u16string> fields = SplitFields(value, count);
    if (fields.size() != count) return;
    int action = 0;
    // Reads leading digits only: "6x" gives 6, and a field without a leading digit gives 0.
    for (char16_t c : fields[0]) {
        if (c < u'0' || c > u'9') break;
        action = action * 10 + (c - u'0');
    }
    std::u16string extensions = fields[count - 1];
    std::u16string marker;
    std::u16string plugin_path;
    std::u16string description;
    if (count == 5) {
        marker = fields[2];
        plugin_path = fields[3];
        // "extensions" + separator + "|" + description.
        std::size_t bar = extensions.rfind(u'|');
        // In "gif;|Player" the bar is at 4, so the description is "Player" and resize(3) drops the
        // ";" as well, leaving "gif". The bar > 0 test keeps bar - 1 from wrapping around.
        if (bar != std::u16string::npos && bar > 0) {
            description = extensions.substr(bar + 1);
            extensions.resize(bar - 1);
        }
    }
    std::u16string extra;
    int extra_number = 0;
    // Version 2 keeps an extra text and number under the same key in a separate entry; when it is
    // missing, the text stays empty and the number 0.
    if (version == 2) {
        UniString stored;
        if (GlobalPreferenceStore->NextFileTypeExtension(key, stored) && stored.Text()) {
            std::vector<std::u16string> parts = SplitFields(stored.Text(), 2);
            extra = parts[0];
            if (parts.size() > 1)
                for (char16_t c : parts[1]) {
                    if (c < u'0' || c > u'9') break;
                    extra_number = extra_number * 10 + (c - u'0');
                }
        }
    }
    // AddViewer refuses a type already present, so the old viewer goes first and the later
    // settings entry replaces it.
    if (int existing = FindViewerIndex(key); existing >= 0) RemoveViewerAt(existing);
    int index = 0;
    ThrowIfFailed(AddViewer(action, key, fields[1].c_str(), extensions.c_str(),
                            count == 5 && !marker.empty() ? marker.c_str() : nullptr,
                            count == 5 ? plugin_path.c_str() : nullptr,
                            count == 5 ? description.c_str() : nullptr,
                            version == 2 ? extra.c_str() : nullptr, extra_number, index));
}

int ViewerList::AddViewer(int action, const char16_t* mime_type, const char16_t* application,
                          const char16_t* extensions, const char16_t* plugin_marker,
                          const char16_t* plugin_path, const char16_t* plugin_description,
                          const char16_t* extra_text, int extra_number, int& index) {
    std::u16string_view type = Trimmed(mime_type ? mime_type : u"");
    // A caller that checks just the status cannot tell a duplicate from an added viewer; index
    // holds the difference.
    if (FindViewerIndex(std::u16string(type).c_str()) >= 0) {
        index = kAlreadyPresent;
        return kStatusOk;
    }
    try {
        auto* viewer = new Viewer;
        viewer->action = action;
        viewer->application = Optional(application);
        viewer->extra_text = Optional(extra_text);
        viewer->mime_type = type;
        viewer->extensions = Trimmed(extensions ? extensions : u"");
        int position = BuiltInPosition(type);
        viewer->content_type = position < kBuiltInViewerCount ? BuiltInViewerTable()[position].content_type
                                                              : kContentTypeNamedWithoutViewer;
        if (plugin_marker && *plugin_marker) viewer->plugin.name = u"";
        viewer->plugin.path = Optional(plugin_path);
        viewer->plugin.description = Optional(plugin_description);
        viewer->index = static_cast<std::uint16_t>(viewers_.size());
        viewer->extra_number = static_cast<std::uint16_t>(extra_number);
        // The list owns the viewer only once push_back has succeeded, so a failed growth must free
        // it here.
        try {
            viewers_.push_back(viewer);
        } catch (const std::bad_alloc&) {
            delete viewer;
            throw;
        }
        index = viewer->index;
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void ViewerList::RemoveViewerAt(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    // Announced while the viewer still exists and the indexes still hold; the second notice
    // follows once the list is consistent again.
    BroadcastItemsRemoving(-1, index, 0);
    delete viewers_[static_cast<std::size_t>(index)];
    viewers_.erase(viewers_.begin() + index);
    // Closes the gap: after removing 2 from five viewers, the former 3 and 4 become 2 and 3.
    // FindViewerIndex returns the stored index, so it must match the position.
    for (std::size_t i = static_cast<std::size_t>(index); i < viewers_.size(); ++i)
        viewers_[i]->index = static_cast<std::uint16_t>(i);
    BroadcastItemsRemoved(-1, index, 0);
}

int ViewerList::AddBuiltInViewers() {
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i) {
        int index = 0;
        VELKA_RETURN_IF_FAILED(AddViewer(rows[i].action, rows[i].uni_mime_type, nullptr, rows[i].extensions,
                                         nullptr, nullptr, nullptr, nullptr, 0, index));
    }
    return kStatusOk;
}

int ViewerList::FindViewerIndex(const char16_t* mime_type) const {
    if (!mime_type) return kNoViewer;
    for (const Viewer* viewer : viewers_)
        if (EqualIgnoringAsciiCase(viewer->mime_type, mime_type)) return viewer->index;
    return kNoViewer;
}

int ViewerList::GetActionForType(const char16_t* mime_type) const {
    // The not-found answer -7 is out of range, so GetViewerAt gives null for it and the lookup
    // ends in 99.
    return GetActionAt(FindViewerIndex(mime_type));
}

const char16_t* ViewerList::GetApplicationForType(const char16_t* mime_type) const {
    return GetApplicationAt(FindViewerIndex(mime_type));
}

const char16_t* ViewerList::GetHandlerForType(const char16_t* mime_type) const {
    return GetHandlerAt(FindViewerIndex(mime_type));
}

Viewer* ViewerList::GetViewerAt(int index) const {
    return index >= 0 && index < GetItemCount() ? viewers_[static_cast<std::size_t>(index)] : nullptr;
}

int ViewerList::GetActionAt(int index) const {
    const Viewer* viewer = GetViewerAt(index);
    return viewer ? viewer->action : kNoAction;
}

const char16_t* ViewerList::GetApplicationAt(int index) const {
    const Viewer* viewer = GetViewerAt(index);
    return viewer ? TextOrNull(viewer->application) : nullptr;
}

const char16_t* ViewerList::GetHandlerAt(int index) const {
    const Viewer* viewer = GetViewerAt(index);
    return viewer ? TextOrNull(viewer->plugin.name) : nullptr;
}

const char16_t* ViewerList::GetViewerType(int index) const {
    const Viewer* viewer = GetViewerAt(index);
    return viewer ? viewer->mime_type.c_str() : nullptr;
}

// Tries three passes, from the strictest to the loosest: the type with its version parameters, the
// type alone, then major/xml for a name ending in +xml. Within a pass the earliest viewer in the
// list wins.
Viewer* ViewerList::FindViewer(const char16_t* content_type) const {
    if (!content_type) return nullptr;
    // Narrowed to 8 bits, as the header came.
    std::u16string text(content_type);
    for (char16_t& c : text) c = static_cast<char16_t>(c & 0xFF);
    std::vector<std::u16string_view> items;
    for (std::u16string_view rest = text; !rest.empty();) {
        std::size_t semicolon = rest.find(u';');
        std::u16string_view item = rest.substr(0, semicolon);
        if (!item.empty()) items.push_back(item);
        if (semicolon == std::u16string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    if (items.empty()) return nullptr;
    std::u16string_view bare = items[0];
    std::u16string key(bare);
    bool versioned = false;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Other parameters such as charset play no part: "text/x;charset=a;version=2" gives the
        // key "text/x;version=2".
        if (!StartsWithIgnoringAsciiCase(items[i], u"version")) continue;
        key += u';';
        key += items[i];
        versioned = true;
    }
    if (versioned) {
        for (Viewer* viewer : viewers_)
            if (StartsWithIgnoringAsciiCase(viewer->mime_type, key)) return viewer;
    }
    for (Viewer* viewer : viewers_) {
        std::u16string_view type = viewer->mime_type;
        // After the match the type must end or go on with ";": "text/x" finds "text/x;version=2"
        // but not "text/xy". The size test comes first to keep the index in range.
        if (StartsWithIgnoringAsciiCase(type, bare) &&
            (type.size() == bare.size() || type[bare.size()] == u';'))
            return viewer;
    }
    std::size_t slash = bare.find(u'/');
    std::size_t plus = bare.rfind(u'+');
    if (slash == std::u16string_view::npos || plus == std::u16string_view::npos || plus < slash ||
        !EqualIgnoringAsciiCase(bare.substr(plus + 1), u"xml"))
        return nullptr;
    // For example, "image/a+xml" becomes "image/xml".
    std::u16string xml = std::u16string(bare.substr(0, slash)) + u"/xml";
    // An overlong key gives way to the bare type, which the pass above has already failed to find,
    // so the answer is null.
    if (xml.size() > kLongestXmlKey) xml = bare;
    for (Viewer* viewer : viewers_)
        if (EqualIgnoringAsciiCase(viewer->mime_type, xml)) return viewer;
    return nullptr;
}

int ViewerList::FindViewerByExtension(const char16_t* extension) const {
    if (!extension || !*extension) return kNoExtensionMatch;
    const Viewer* best = nullptr;
    int best_position = kBuiltInViewerCount;
    for (const Viewer* viewer : viewers_) {
        if (!ExtensionListContains(viewer->extensions.c_str(), extension)) continue;
        // A type outside the built-in rows gets the position kBuiltInViewerCount, so a built-in
        // type beats it, while among several such types the strict < keeps the first.
        int position = BuiltInPosition(viewer->mime_type);
        if (!best || position < best_position) {
            best = viewer;
            best_position = position;
        }
    }
    return best ? best->index : kNoExtensionMatch;
}

// The meaning of handler depends on the action: the plug-in name for the plug-in action, the
// application otherwise. The text belongs to the viewer and must not be kept beyond it.
void ViewerList::ActionOf(const Viewer* viewer, int& action, const char16_t*& handler) {
    action = viewer ? viewer->action : kNoAction;
    handler = !viewer                           ? nullptr
              : action == Viewer::kActionPlugin ? TextOrNull(viewer->plugin.name)
                                                : TextOrNull(viewer->application);
}

int ViewerList::DecideAction(const UrlHandle& url, int& action, const char16_t*& handler) const {
    handler = nullptr;
    action = kNoAction;
    UrlRecord* record = url.Record();
    if (!record) return kStatusFailed;
    UrlLoadState* state = record->LoadState();
    std::u16string type;
    // The MIME type of the load state goes first, then the one of the record's content-type code;
    // only when both are lacking is the file extension tried.
    const char* mime_type = state ? state->GetMimeType() : nullptr;
    if (mime_type && *mime_type)
        type.assign(mime_type, mime_type + std::char_traits<char>::length(mime_type));
    else if (const char16_t* known = GetMimeTypeOfContentType(record->ContentTypeCode()))
        type = known;
    // A known type without a viewer does not try the extension; it goes on to the "..." fallback.
    if (!type.empty()) {
        ActionOf(GetViewerAt(FindViewerIndex(type.c_str())), action, handler);
    } else {
        UniString extension;
        VELKA_RETURN_IF_FAILED(record->GetSaveExtension(extension, true));
        int index =
            extension.Text() && *extension.Text() ? FindViewerByExtension(extension.Text()) : kNoViewer;
        if (const Viewer* viewer = GetViewerAt(index)) {
            ActionOf(viewer, action, handler);
            std::string narrow(viewer->mime_type.begin(), viewer->mime_type.end());
            if (state && state->SetMimeTypeText(narrow.c_str()) < 0) return kStatusOutOfMemory;
        }
    }
    // Empty content gets 98; otherwise the "..." viewer decides, and without that viewer the
    // action is 99.
    if (action < 0 || action == kNoAction) {
        if (record->GetContentSize(true) != 0)
            ActionOf(GetViewerAt(FindViewerIndex(u"...")), action, handler);
        else
            action = kNothingToShow;
    }
    return kStatusOk;
}

void ViewerList::UpdatePluginHandlers(bool ask) {
    for (Viewer* viewer : viewers_) viewer->UpdatePluginHandler(ask);
}

std::u16string ViewerList::GetColumnTitle(int column) const {
    // A wrong column, no language table, a failed lookup or a null text all give an empty title;
    // the order of the tests keeps GlobalLanguageTable from being used while null.
    UniString title;
    if (column < 0 || column > 1 || !GlobalLanguageTable ||
        GlobalLanguageTable->GetString(column == 0 ? kStringMimeTypeColumn : kStringExtensionsColumn, title) <
            0 ||
        !title.Text())
        return {};
    return title.Text();
}

}  // namespace velka
