/*
 * Turns an ACCEPT list of MIME types into the name and pattern pairs of a file dialog's filter.
 * The element's attribute value is cut and split into pieces, and each piece is matched as a
 * prefix against the MIME types in GlobalViewerList, whose extensions make up the pattern. The
 * viewer list is read at the time of the call, so the filter reflects the viewers known at that
 * moment.
 */
#include "forms/filechooser/file_accept_filter.h"

#include <new>
#include <string>
#include <string_view>

#include "core/status.h"
#include "core/text/uni_case.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

bool StartsWithIgnoringCase(const std::u16string& text, std::u16string_view prefix) {
    // Keeps the loop inside text; an empty prefix passes and matches every text.
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (UniCharToLower(text[i]) != UniCharToLower(prefix[i])) return false;
    return true;
}

}  // namespace

// The entry need not end in a zero, as length bounds it; a negative length counts as empty.
int AddFileAcceptEntry(FileAcceptFilter& filter, const char16_t* entry, int length) try {
    std::u16string_view name(entry, static_cast<std::size_t>(std::max(length, 0)));
    std::u16string pattern;
    if (GlobalViewerList) {
        for (int i = 0; i < GlobalViewerList->GetItemCount(); ++i) {
            Viewer* viewer = GlobalViewerList->GetViewerAt(i);
            if (!viewer || !StartsWithIgnoringCase(viewer->mime_type, name)) continue;
            pattern += viewer->extensions;
            pattern += u',';
        }
    }
    // Every comma opens a new "*." part. A single matching viewer with "jpg,jpeg" gives
    // "jpg,jpeg," and so "*.jpg;*.jpeg;*.".
    std::u16string patterns = u"*.";
    for (char16_t c : pattern) {
        if (c == u',')
            patterns += u";*.";
        else
            patterns += c;
    }
    return filter.AddEntry(std::u16string(name), std::move(patterns));
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

std::unique_ptr<FileAcceptFilter> BuildFileAcceptFilter(const char16_t* accept) {
    if (!accept) return nullptr;
    std::unique_ptr<FileAcceptFilter> filter(new (std::nothrow) FileAcceptFilter);
    if (!filter) return nullptr;
    std::u16string_view value(accept);
    std::size_t star = value.rfind(u'*');
    if (star != std::u16string_view::npos) value = value.substr(0, star);
    for (;;) {
        std::size_t comma = value.find(u',');
        std::u16string_view piece = value.substr(0, comma);
        if (AddFileAcceptEntry(*filter, piece.data(), static_cast<int>(piece.size())) < 0) break;
        if (comma == std::u16string_view::npos) break;
        // After a trailing comma this leaves an empty view, which the next round adds as an empty
        // entry before the loop ends.
        value = value.substr(comma + 1);
    }
    return filter;
}

std::unique_ptr<FileAcceptFilter> BuildFileAcceptFilter(const MarkupElement* element) {
    if (!element) return nullptr;
    auto value = element->GetAttr(kAttrAccept, kValueText, 0, element->NamespaceIndex());
    return BuildFileAcceptFilter(reinterpret_cast<const char16_t*>(value));
}

}  // namespace velka
