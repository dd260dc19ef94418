/*
 * Stores an element's attributes in one array of typed entries, and finds, replaces and counts
 * them. Lookups go through EntryMatches, except FindAttrIndex, which has its own rules for names
 * and namespaces. SetAttr frees a matching entry or takes an empty one at the end, growing the
 * array when there is none. Each filled entry holds one use of its namespace, taken in
 * SetAttrEntry and dropped in FreeAttrValue.
 */
#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/name_groups.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/document_memory.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/text/character_classes.h"

namespace velka {

namespace {

// The name part of a key-216 value block.
const char16_t* StoredName(const AttributeEntry& entry) {
    return entry.ValueType() == kValueText ? entry.Text() : nullptr;
}

// Null equals nothing, not even null. Comparison ends at the first NUL, so for a key-216 block
// only the name part counts and the value behind it is ignored.
bool NamesEqual(const char16_t* a, const char16_t* b, bool case_sensitive) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        const char16_t x = case_sensitive ? *a : static_cast<char16_t>(UpperAscii(*a));
        const char16_t y = case_sensitive ? *b : static_cast<char16_t>(UpperAscii(*b));
        if (x != y) return false;
        if (!x) return true;
    }
}

int KeyOfName(const char16_t* name, bool case_sensitive) {
    static constexpr struct {
        const char16_t* name;
        int key;
    } kScriptNames[] = {{u"id", kAttrId}, {u"class", kAttrClass}, {u"style", kAttrStyle}};
    for (const auto& row : kScriptNames)
        if (NamesEqual(name, row.name, case_sensitive)) return row.key;
    return 0;
}

}  // namespace

bool MarkupElement::EntryMatches(const AttributeEntry& entry, int key, int namespace_index) const {
    if (entry.Key() != key) return false;
    const int entry_namespace = entry.NamespaceIndex();
    // Different indexes of one namespace type match too, so an attribute is found even when it was
    // stored under another index of that type.
    return entry_namespace == namespace_index || NamespaceTypeOf(entry_namespace) == NamespaceTypeOf(namespace_index);
}

int MarkupElement::FindEntry(int key, int namespace_index) const {
    const AttributeEntry* entries = Attributes();
    const int count = entries ? AttrCount() : 0;
    for (int i = 0; i < count; ++i)
        if (EntryMatches(entries[i], key, namespace_index)) return i;
    return -1;
}

std::intptr_t MarkupElement::GetAttr(int key, int value_type, std::intptr_t default_value, int namespace_index) const {
    const int index = FindEntry(key, namespace_index);
    if (index < 0) return default_value;
    const AttributeEntry& entry = Attributes()[index];
    // An entry stored with another value type gives the default, which keeps a number from being
    // read as a pointer.
    return entry.ValueType() == value_type ? entry.value : default_value;
}

// Entries of unknown name share one key, so the key alone cannot tell which attribute is meant and
// the answer is false.
bool MarkupElement::HasAttr(int key, int namespace_index) const {
    return key != kAttrUnknownName && FindEntry(key, namespace_index) >= 0;
}

// The new array replaces content_ without freeing it, so the element must not hold an array yet.
// Counts above kMaxAttrCount are cut to it.
int MarkupElement::AllocateAttributes(DocumentTree* tree, int count) {
    if (count > kMaxAttrCount) count = kMaxAttrCount;
    if (count <= 0) return 0;
    auto* entries = static_cast<AttributeEntry*>(AllocateOrNull(static_cast<std::size_t>(count) * sizeof(AttributeEntry)));
    if (!entries) {
        SetAttrCount(0);
        return ReportBuildFailure(tree);
    }
    for (int i = 0; i < count; ++i) entries[i] = AttributeEntry{AttributeEntry::MakeWord(0, 0, kValueBoolean, false, false), 0};
    content_ = entries;
    SetAttrCount(count);
    AddDocumentMemory(static_cast<std::size_t>(count) * sizeof(AttributeEntry));
    return 0;
}

int MarkupElement::GrowAttributes() {
    const int count = IsTextNode() ? 0 : AttrCount();
    // A text node has no attribute array to grow, and an array that would pass kMaxAttrCount is
    // refused as if memory had run out.
    if (IsTextNode() || count + 2 > kMaxAttrCount) return kStatusOutOfMemory;
    auto* entries =
        static_cast<AttributeEntry*>(AllocateOrNull(static_cast<std::size_t>(count + 2) * sizeof(AttributeEntry)));
    if (!entries) return kStatusOutOfMemory;
    // Values move as raw words, ownership included, so only the old array is freed below and not
    // what its entries point to.
    if (count) std::memcpy(static_cast<void*>(entries), content_, static_cast<std::size_t>(count) * sizeof(AttributeEntry));
    for (int i = count; i < count + 2; ++i)
        entries[i] = AttributeEntry{AttributeEntry::MakeWord(0, 0, kValueBoolean, false, false), 0};
    Deallocate(content_);
    content_ = entries;
    SetAttrCount(count + 2);
    AddDocumentMemory(2 * sizeof(AttributeEntry));
    return 0;
}

// On failure nothing is stored and the value is not released here, so an owned value stays with
// the caller.
int MarkupElement::SetAttr(int key, int value_type, std::intptr_t value, bool owned, int namespace_index, bool id) {
    AttributeEntry* entries = Attributes();
    int count = entries ? AttrCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (!EntryMatches(entries[i], key, namespace_index)) continue;
        // The value of such an entry begins with its name, so the new block can be compared
        // directly; a different name is a different attribute.
        if (key == kAttrUnknownName &&
            !NamesEqual(StoredName(entries[i]), reinterpret_cast<const char16_t*>(value), true))
            continue;
        FreeAttrValue(i);
        SetAttrEntry(i, key, value_type, value, namespace_index, owned, id);
        return 0;
    }
    // Only empty entries at the end are used. With 4 entries of which the last 2 are empty, the
    // index falls from 4 to 2; with none empty it stays at the count, and the array grows by 2.
    int free_index = count;
    while (free_index > 0 && entries[free_index - 1].IsEmpty()) --free_index;
    if (free_index == count) {
        if (GrowAttributes() < 0) return kStatusOutOfMemory;
    }
    SetAttrEntry(free_index, key, value_type, value, namespace_index, owned, id);
    return 0;
}

// Overwrites the entry without releasing what it held, so a filled entry must go through
// FreeAttrValue first.
void MarkupElement::SetAttrEntry(int index, int key, int value_type, std::intptr_t value, int namespace_index,
                                 bool owned, bool id) {
    AttributeEntry& entry = Attributes()[index];
    entry.word = AttributeEntry::MakeWord(key, namespace_index, value_type, owned, id);
    entry.value = value;
    if (GlobalNamespaceTable) GlobalNamespaceTable->AddUse(namespace_index);
    if (key == kAttrClass) SetPackedBit(kHasClassBit, true);
}

// The word is left in place, so the entry must be overwritten afterwards; a second call would drop
// the namespace use again.
void MarkupElement::FreeAttrValue(int index) {
    AttributeEntry& entry = Attributes()[index];
    if (entry.IsOwned()) ReleaseAttributeValue(entry.ValueType(), entry.value);
    entry.value = 0;
    if (!entry.IsEmpty() && GlobalNamespaceTable) GlobalNamespaceTable->DropUse(entry.NamespaceIndex());
}

int MarkupElement::CountRealAttrs() const {
    const AttributeEntry* entries = Attributes();
    const int count = entries ? AttrCount() : 0;
    int real = 0;
    for (int i = 0; i < count; ++i) {
        const int key = entries[i].Key();
        // Keys from 200 up are left out of the count, except the one for unknown names.
        if ((key >= kAttrId && key < 200) || key == kAttrUnknownName) ++real;
    }
    return real;
}

// A namespace_index of -2 accepts any namespace. Otherwise the index must be equal, or the
// namespace types must agree.
int MarkupElement::FindAttrIndex(int key, const char16_t* name, int namespace_index, bool case_sensitive) const {
    const AttributeEntry* entries = Attributes();
    const int count = entries ? AttrCount() : 0;
    const bool any_namespace = namespace_index == -2;
    const int picked = any_namespace && name ? KeyOfName(name, case_sensitive) : 0;
    const int element_namespace_type = namespace_index >= 0 ? NamespaceTypeOf(namespace_index) : 0;
    for (int i = 0; i < count; ++i) {
        const AttributeEntry& entry = entries[i];
        int wanted = key;
        if (key == kAttrUnknownName && name && Type() != kElementUnknown) {
            const int type = NamespaceTypeOf(entry.NamespaceIndex());
            // The name is looked up in each entry's own namespace, so an attribute stored under a
            // known key is also found by name. An unknown namespace is read as HTML.
            wanted = LookupAttrKeyByNs(name, TerminatedLength(name), type == kNamespaceUnknown ? kNamespaceHtml : type,
                                       false);
        }
        const bool key_matches = entry.Key() == wanted || (picked && entry.Key() == picked && entry.NamespaceIndex() == 0);
        if (!key_matches) continue;
        if (entry.Key() == kAttrUnknownName && !NamesEqual(StoredName(entry), name, case_sensitive)) continue;
        if (any_namespace) return i;
        const int entry_namespace = entry.NamespaceIndex();
        if (entry_namespace == namespace_index) return i;
        const int entry_type = NamespaceTypeOf(entry_namespace);
        if (entry_type != element_namespace_type) continue;
        // Unknown namespaces all share one type, so agreement in type proves nothing for them and
        // their URIs decide.
        if (entry_type != kNamespaceUnknown || !GlobalNamespaceTable) return i;
        if (GlobalNamespaceTable->UriOf(entry_namespace).Compare(GlobalNamespaceTable->UriOf(namespace_index)) == 0) return i;
    }
    return -1;
}

}  // namespace velka
