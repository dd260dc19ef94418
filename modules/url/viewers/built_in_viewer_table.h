#pragma once

namespace velka {

// One constant row of the viewers table that the browser knows without
// settings: MIME type (8 and 16 bits), its extension list, the action and
// the content-type code.
struct BuiltInViewerRow {
    const char* mime_type;
    const char16_t* uni_mime_type;
    const char16_t* extensions;
    int action;
    int content_type;
};

inline constexpr int kBuiltInViewerCount = 36;

// The rows in their fixed order; row 0, "...", is the catch-all viewer.
const BuiltInViewerRow* BuiltInViewerTable();

// Whether the extension list holds the extension: the list is split at
// ",", "." and blanks, and a piece matches an extension of its length
// without regard to case. Both must be non-empty.
bool ExtensionListContains(const char16_t* list, const char16_t* extension);

// The MIME type of the first row whose extension list holds the extension;
// null when none. Registered with the file layer as its type lookup.
const char16_t* FindBuiltInMimeTypeByExtension(const char16_t* extension);

}  // namespace velka
