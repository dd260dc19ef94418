/*
 * Tests an element for a class name by way of an entry that records where the first five names of
 * its CLASS value lie. Contains compares those names and then scans the rest of the value itself.
 * Entries point to the attribute's text and are found again by the element's address alone, so the
 * attribute must not change while the cache is in use.
 */
#include "style/matching/class_cache.h"

#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_table.h"

namespace velka {

namespace {

bool NameEquals(const char16_t* text, int length, const char16_t* name, bool exact) {
    int i = 0;
    for (; i < length && name[i]; ++i)
        if (exact ? text[i] != name[i] : LowerAscii(text[i]) != LowerAscii(name[i])) return false;
    // Both must end together, so nav matches neither navbar nor na.
    return i == length && !name[i];
}

}  // namespace

void ClassCache::Split(Entry& entry, const MarkupElement* element) {
    entry.element = element;
    entry.value = reinterpret_cast<const char16_t*>(
        element->GetAttr(kAttrClass, kValueText, 0, CoreAttributeNamespace(element->NamespaceIndex())));
    entry.name_count = 0;
    entry.rest = 0;
    if (!entry.value) return;
    int i = 0;
    while (entry.value[i] && entry.name_count < kNames) {
        while (IsMarkupSpace(entry.value[i])) ++i;
        if (!entry.value[i]) break;
        int start = i;
        while (entry.value[i] && !IsMarkupSpace(entry.value[i])) ++i;
        entry.starts[entry.name_count] = start;
        entry.lengths[entry.name_count++] = i - start;
    }
    // For "a b c d e f" five names are recorded and this is 9, the space before f.
    entry.rest = i;
}

ClassCache::Entry& ClassCache::EntryFor(const MarkupElement* element) {
    for (int i = 0; i < count_ && i < kEntries - 1; ++i)
        if (entries_[i].element == element) return entries_[i];
    // The search above skips the last slot, so a reference to it is good only until the next
    // element without an entry arrives.
    Entry& entry = count_ < kEntries - 1 ? entries_[count_++] : entries_[kEntries - 1];
    Split(entry, element);
    return entry;
}

bool ClassCache::Contains(const MarkupElement* element, const char16_t* name, bool exact) {
    if (!name) return false;
    Entry& entry = EntryFor(element);
    for (int i = 0; i < entry.name_count; ++i)
        if (NameEquals(entry.value + entry.starts[i], entry.lengths[i], name, exact)) return true;
    if (!entry.value || entry.name_count < kNames) return false;
    const char16_t* text = entry.value + entry.rest;
    while (*text) {
        while (IsMarkupSpace(*text)) ++text;
        const char16_t* start = text;
        while (*text && !IsMarkupSpace(*text)) ++text;
        if (text > start && NameEquals(start, static_cast<int>(text - start), name, exact)) return true;
    }
    return false;
}

}  // namespace velka
