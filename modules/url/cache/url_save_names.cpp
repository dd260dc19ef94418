// The file name and extension under which a URL's content is saved, fitted
// to the content's type through the viewers table.
#include <cwctype>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/ascii.h"
#include "url/viewers/built_in_viewer_table.h"
#include "url/records/content_type.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

// The longest extension taken from a viewer's list.
constexpr std::size_t kLongestListedExtension = 10;
// Actions of viewers that the subtype fallback treats apart.
constexpr int kActionExternal = 4;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

bool IsPunctuation(char16_t c) {
    // The limit to ASCII comes first, so the locale that iswpunct consults cannot make a letter
    // outside ASCII end an extension.
    return c < 0x80 && std::iswpunct(static_cast<wint_t>(c));
}

// Runs of white space shrink to their first character; groups from "{" to
// the next "}" go, and so does a "." right after a group that follows a ".".
std::u16string CleanName(std::u16string_view text) {
    std::u16string clean;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'{') {
            std::size_t close = text.find(u'}', i);
            // A "{" without a later "}" is no group and is copied like other characters.
            if (close != std::u16string_view::npos) {
                bool after_dot = !clean.empty() && clean.back() == u'.';
                i = close;
                // In "a.{x}.txt" the text so far is "a." when the group ends; skipping the next
                // dot gives "a.txt" instead of "a..txt".
                if (after_dot && i + 1 < text.size() && text[i + 1] == u'.') ++i;
                continue;
            }
        }
        // Both the last character kept and the one just before in the source must be blank. Blanks
        // on either side of a removed group therefore both stay: "a {x} b" keeps two spaces.
        if (IsBlank(c) && !clean.empty() && IsBlank(clean.back()) && i > 0 && IsBlank(text[i - 1])) continue;
        clean.push_back(c);
    }
    return clean;
}

// The first entry of an extension list: the first run of characters that
// are neither white space nor punctuation, at most ten of them.
std::u16string FirstListedExtension(std::u16string_view list) {
    // Leading separators are skipped, so ".htm,html" gives "htm". A list of separators alone gives
    // an empty string, which callers take as no extension.
    std::size_t start = 0;
    while (start < list.size() && (IsBlank(list[start]) || IsPunctuation(list[start]))) ++start;
    std::size_t end = start;
    while (end < list.size() && !IsBlank(list[end]) && !IsPunctuation(list[end])) ++end;
    return std::u16string(list.substr(start, std::min(end - start, kLongestListedExtension)));
}

// The subtype of a MIME type without "x-", and of a dotted subtype the part
// after its last dot.
std::u16string SubtypeExtension(std::u16string_view mime_type) {
    // "image/x-icon" gives "icon" and "application/vnd.example.foo" gives "foo". Without a slash
    // the result is empty.
    std::size_t slash = mime_type.find(u'/');
    std::u16string_view subtype =
        slash == std::u16string_view::npos ? std::u16string_view() : mime_type.substr(slash + 1);
    // "x-" goes before the dots are looked at, so a subtype without dots loses its prefix too.
    if (subtype.size() >= 2 && LowerAscii(subtype[0]) == u'x' && subtype[1] == u'-')
        subtype.remove_prefix(2);
    std::size_t dot = subtype.rfind(u'.');
    if (dot != std::u16string_view::npos && dot + 1 < subtype.size()) subtype.remove_prefix(dot + 1);
    return std::u16string(subtype);
}

bool IsKnownExtension(const std::u16string& extension) {
    return (GlobalViewerList && GlobalViewerList->FindViewerByExtension(extension.c_str()) >= 0) ||
           FindBuiltInMimeTypeByExtension(extension.c_str());
}

}  // namespace

// The built-in MIME type of the content-type code goes first; the type held by the load state is
// used only when the code has none and is not kContentTypeUndecided. If neither is found the type
// stays empty, and the extension is only cleaned.
std::u16string UrlRecord::FitExtensionToContentType(std::u16string_view extension) {
    std::u16string mime_type;
    if (const char16_t* known = GetMimeTypeOfContentType(ContentTypeCode())) {
        mime_type = known;
    } else if (ContentTypeCode() != kContentTypeUndecided && load_state_ && load_state_->GetMimeType()) {
        const char* text = load_state_->GetMimeType();
        mime_type.assign(text, text + std::char_traits<char>::length(text));
    }
    return FitExtensionToMimeType(extension, mime_type);
}

// Keeps the cleaned extension when the type says nothing useful, when no viewer handles it, or
// when the viewer lists that extension. Otherwise the viewer's first listed extension replaces it:
// "php" for a type whose viewer lists "gif" becomes "gif".
std::u16string FitExtensionToMimeType(std::u16string_view extension, std::u16string_view mime_type) {
    std::u16string clean = CleanName(extension);
    if (mime_type.empty() || EqualIgnoringAsciiCase(mime_type, u"application/octet-stream")) return clean;
    const std::u16string type(mime_type);
    const Viewer* viewer = GlobalViewerList ? GlobalViewerList->FindViewer(type.c_str()) : nullptr;
    if (!viewer || ExtensionListContains(viewer->extensions.c_str(), clean.c_str())) return clean;
    // Matters only when the viewer lists no extension: true takes one from the subtype, false
    // keeps what the name had.
    bool fallback;
    if (viewer->action == Viewer::kActionLeftToUser || viewer->action == Viewer::kActionShown ||
        viewer->action == Viewer::kActionPlugin) {
        // Plain text goes by many extensions, so with these viewers one such as "log" stays
        // although the viewer does not list it.
        if (EqualIgnoringAsciiCase(mime_type, u"text/plain")) return clean;
        fallback = false;
    } else {
        // An extension known for some viewer or built-in type, yet not listed by this one, would
        // point to the wrong type, so it gives way to the subtype. An unknown one is left alone
        // unless the action is kActionExternal.
        fallback = viewer->action == kActionExternal || IsKnownExtension(clean);
    }
    std::u16string listed = FirstListedExtension(viewer->extensions);
    if (!listed.empty()) return listed;
    return fallback ? SubtypeExtension(mime_type) : clean;
}

// Swaps only what follows the last dot: "archive.tar.gz" with "zip" becomes "archive.tar.zip". An
// empty extension removes the old one, so "page.php" becomes "page".
std::u16string ReplaceFileNameExtension(std::u16string_view name, std::u16string_view extension) {
    std::u16string clean = CleanName(name);
    std::size_t dot = clean.rfind(u'.');
    if ((!extension.empty() && EndsWithIgnoringAsciiCase(clean, extension)) ||
        (!clean.empty() && clean.back() == u'.') || (dot == std::u16string::npos && extension.empty()))
        return clean;
    if (dot != std::u16string::npos) clean.resize(dot);
    if (!extension.empty()) {
        clean.push_back(u'.');
        clean.append(extension);
    }
    return clean;
}

int FitFileNameToMimeType(UniString& file_name, const char16_t* mime_type) {
    try {
        const std::u16string name = file_name.Text() ? file_name.Text() : u"";
        const std::size_t dot = name.rfind(u'.');
        // This is a view into name, which therefore has to stay unchanged and alive until the
        // fitted name is built.
        const std::u16string_view extension =
            dot == std::u16string::npos ? std::u16string_view() : std::u16string_view(name).substr(dot + 1);
        const std::u16string fitted =
            ReplaceFileNameExtension(name, FitExtensionToMimeType(extension, mime_type ? mime_type : u""));
        return file_name.SetText(fitted.c_str());
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int UrlRecord::GetSaveExtension(UniString& out, bool follow) {
    UrlRecord* record = GetFinalRecord(follow);
    try {
        std::u16string extension;
        const LoadingInformation* info = record->load_state_ ? record->load_state_->Info() : nullptr;
        const char16_t* disposition = info ? info->disposition_file_name.Text() : nullptr;
        // A disposition name takes the place of the URL's own name entirely: if it has no dot, the
        // extension starts out empty and the one in the URL is not consulted.
        if (disposition && *disposition) {
            std::u16string_view name = disposition;
            std::size_t dot = name.rfind(u'.');
            if (dot != std::u16string_view::npos) extension = name.substr(dot + 1);
        } else {
            UniText own = record->Name().GetUniFileExtension();
            if (own.Text()) extension = own.Text();
        }
        extension = record->FitExtensionToContentType(extension);
        // Having no extension is a success, and out is emptied so that the caller does not see an
        // older value.
        return extension.empty() ? (out.Empty(), kStatusOk) : out.SetText(extension.c_str());
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

// Takes the name from the disposition or else from the URL, and its extension from
// GetSaveExtension. An empty text means that there was no name or that a step failed; the two
// cannot be told apart.
UniText UrlRecord::GetSuggestedFileName(bool follow) {
    UrlRecord* record = GetFinalRecord(follow);
    UniText suggested;
    try {
        const LoadingInformation* info = record->load_state_ ? record->load_state_->Info() : nullptr;
        const char16_t* disposition = info ? info->disposition_file_name.Text() : nullptr;
        std::u16string name;
        if (disposition && *disposition) {
            name = disposition;
        } else {
            UniText own = record->Name().GetUniFileName();
            if (own.Text()) name = own.Text();
        }
        if (name.empty()) return suggested;
        UniString extension;
        // Called on this record with the same follow, so it finds the final record itself and both
        // halves of the name describe the same content.
        if (GetSaveExtension(extension, follow) < 0) return suggested;
        std::u16string fitted = ReplaceFileNameExtension(name, extension.Text() ? extension.Text() : u"");
        if (suggested.SetText(fitted.c_str()) < 0) return UniText();
    } catch (int) {
        return UniText();
    } catch (const std::bad_alloc&) {
        return UniText();
    }
    return suggested;
}

}  // namespace velka
