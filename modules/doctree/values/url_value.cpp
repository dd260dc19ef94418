/*
 * Turns the text of URL attributes into heap-allocated handles and carries them as integer
 * attribute values. Resolving works on a copy of the text in one buffer, which is normalised,
 * split at the fragment and handed to GlobalUrlManager. The remaining functions copy, read and
 * release a handle through its std::intptr_t form, so such a number is a pointer and its holder
 * must release it with DeleteUrlValue.
 */
#include "doctree/values/url_value.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/text/ascii.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/text/character_classes.h"
#include "doctree/text/url_text.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr int kScratchUnits = 1024;

}  // namespace

UrlHandle* ResolveUrlAttribute(const char16_t* text, int length, const UrlHandle* base, DocumentTree* tree,
                               bool /*image_source*/, bool href) {
    if (length <= 0 || !text) {
        if (href && base) return new (std::nothrow) UrlHandle(*base);
        return new (std::nothrow) UrlHandle;
    }
    // Normalising escapes characters, so the buffer has room for growth.
    const int capacity = length * 9 > kScratchUnits ? length * 9 : kScratchUnits;
    char16_t* heap = nullptr;
    char16_t* buffer = AttributeScratch();
    // 113 units still use the scratch buffer (113 * 9 = 1017), while 114 ask for 1026 and so for a
    // heap block. If that allocation fails, the scratch buffer stays in use and the text is cut to
    // 1024 units.
    if (capacity > kScratchUnits) {
        heap = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(capacity) + 1) * sizeof(char16_t)));
        if (heap) {
            buffer = heap;
        } else {
            length = kScratchUnits;
        }
    }
    const int room = heap ? capacity : kScratchUnits;
    if (length > room) length = room;
    std::memcpy(buffer, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    buffer[length] = 0;
    NormalizeUrlText(buffer, length, room, tree ? tree->Charset() : nullptr, true);
    const bool javascript = StartsWithIgnoringAsciiCase(
        std::u16string_view(buffer, static_cast<std::size_t>(length)), "JAVASCRIPT:");
    // The loop stops at "?" because a backslash in the query is data and must stay as written.
    if (!javascript &&
        !StartsWithIgnoringAsciiCase(std::u16string_view(buffer, static_cast<std::size_t>(length)), "FILE:"))
        for (int i = 0; i < length && buffer[i] != '?'; ++i)
            if (buffer[i] == '\\') buffer[i] = '/';
    const char16_t* fragment = nullptr;
    if (!javascript)
        for (int i = 0; i < length; ++i)
            if (buffer[i] == '#') {
                buffer[i] = 0;
                // The fragment points into the same buffer: "a.htm#top" becomes "a.htm" and "top".
                // The buffer must therefore stay alive until LocateUrl has returned.
                fragment = buffer + i + 1;
                break;
            }
    auto* handle = new (std::nothrow) UrlHandle;
    if (handle && GlobalUrlManager) {
        if (buffer[0]) {
            GlobalUrlManager->LocateUrl(base, buffer, fragment, false, *handle);
        } else if (base) {
            // Only a fragment: the base with that fragment.
            GlobalUrlManager->LocateUrl(nullptr, base->Record()->Name().GetUniName(kUrlNameFull), fragment, false,
                                     *handle);
        }
    }
    Deallocate(heap);
    return handle;
}

// The value must hold a handle, since it is dereferenced without a test for 0. The copy is a
// separate object that needs its own DeleteUrlValue.
std::intptr_t CopyUrlValue(std::intptr_t value) {
    auto* copy = new (std::nothrow) UrlHandle(*reinterpret_cast<const UrlHandle*>(value));
    return reinterpret_cast<std::intptr_t>(copy);
}

const char16_t* UrlValueText(std::intptr_t value) {
    const auto* handle = reinterpret_cast<const UrlHandle*>(value);
    if (!handle || handle->IsEmpty()) return nullptr;
    return handle->Record()->Name().GetUniName(kUrlNameFull, handle->GetFragmentName());
}

void DeleteUrlValue(std::intptr_t value) { delete reinterpret_cast<UrlHandle*>(value); }

}  // namespace velka
