/*
 * Answers type and extension questions for file names, taking plain char texts and widening them
 * for the viewers table. While the global list exists it alone answers; the built-in rows serve
 * only when it is null, not when a type is absent from it. The file name fix builds on the
 * extension lookups: it keeps an extension that the viewer lists and otherwise takes the first one
 * listed.
 */
#include "url/viewers/viewer_lookup.h"

#include <strings.h>

#include "url/viewers/built_in_viewer_table.h"
#include "url/viewers/viewer.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

std::u16string Widened(const char* text) {
    std::u16string wide;
    // The unsigned char step keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9.
    for (const char* p = text; p && *p; ++p) wide += static_cast<unsigned char>(*p);
    return wide;
}

std::string Narrowed(const char16_t* text) {
    std::string narrow;
    for (const char16_t* p = text; p && *p; ++p) narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
    return narrow;
}

// The extension list of the type's viewer; null when none.
const char16_t* ExtensionsOfType(const char* mime_type) {
    if (!mime_type || !*mime_type) return nullptr;
    if (GlobalViewerList) {
        // FindViewer also accepts parameters and +xml names, whereas the built-in search below
        // needs the whole type to match.
        const Viewer* viewer = GlobalViewerList->FindViewer(Widened(mime_type).c_str());
        return viewer ? viewer->extensions.c_str() : nullptr;
    }
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i)
        if (strcasecmp(rows[i].mime_type, mime_type) == 0) return rows[i].extensions;
    return nullptr;
}

bool IsSeparatorOrTab(char16_t c) {
    return c == u',' || c == u'.' || c == u' ' || c == u'\t';
}

}  // namespace

std::string ViewerTypeOfExtension(const char* extension) {
    if (!extension || !*extension) return std::string();
    const std::u16string wide = Widened(extension);
    if (GlobalViewerList) {
        const int index = GlobalViewerList->FindViewerByExtension(wide.c_str());
        return index >= 0 ? Narrowed(GlobalViewerList->GetViewerType(index)) : std::string();
    }
    return Narrowed(FindBuiltInMimeTypeByExtension(wide.c_str()));
}

std::string FirstExtensionOfType(const char* mime_type) {
    const char16_t* list = ExtensionsOfType(mime_type);
    if (!list) return std::string();
    while (*list && IsSeparatorOrTab(*list)) ++list;
    // For " .htm,html" the range is "htm"; a list of separators alone leaves it empty.
    const char16_t* end = list;
    while (*end && !IsSeparatorOrTab(*end)) ++end;
    return Narrowed(std::u16string(list, end).c_str());
}

std::u16string FixFileNameExtension(const std::u16string& name, const char* mime_type) {
    if (!mime_type || strcasecmp(mime_type, "application/octet-stream") == 0) return name;
    const char16_t* list = ExtensionsOfType(mime_type);
    const std::string first = FirstExtensionOfType(mime_type);
    if (!list || first.empty()) return name;
    // Only the last dot counts: with the first extension "jpg", "a.b.dat" becomes "a.b.jpg" and
    // "a." becomes "a.jpg".
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos && dot + 1 < name.size() &&
        ExtensionListContains(list, name.substr(dot + 1).c_str()))
        return name;
    const std::u16string stem = dot == std::u16string::npos ? name : name.substr(0, dot);
    return stem + u'.' + Widened(first.c_str());
}

}  // namespace velka
