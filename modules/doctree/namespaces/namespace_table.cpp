/*
 * Keeps namespaces in an array that only grows until Clear, and turns a URI and a prefix into an
 * index that others can store. Create makes a table and InitOrThrow fills it with the built-in
 * entries, which have to come first to get their fixed indexes. Find and Resolve then compare
 * entries from newest to oldest and append through AddEntry when none fits. The types_ array
 * repeats each entry's type, so TypeOf needs no entry pointer. The free functions and NamespaceRef
 * work on GlobalNamespaceTable and have an answer for when it is null.
 */
#include "doctree/namespaces/namespace_table.h"

#include <new>

#include "core/status.h"
#include "core/text/text_length.h"

namespace velka {

// Create does not set this; whoever owns the table has to store it here.
NamespaceTable* GlobalNamespaceTable = nullptr;

namespace {

constexpr int kHttpSchemeLength = 7;

// Both texts must hold at least length units. Length 0 gives true, which is how empty URIs and
// prefixes match each other.
bool SameUnits(const char16_t* a, const char16_t* b, int length) {
    for (int i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

NamespaceTable::~NamespaceTable() { Clear(); }

int NamespaceTable::Create(NamespaceTable*& out) {
    out = nullptr;
    auto* table = new (std::nothrow) NamespaceTable;
    if (!table) return kStatusOutOfMemory;
    try {
        table->InitOrThrow();
    } catch (int status) {
        // The destructor frees the entries that were added before the failure.
        delete table;
        return status;
    }
    out = table;
    return kStatusOk;
}

// The count of 1 belongs to the table itself, so balanced AddUse and DropUse calls never bring a
// built-in entry to 0.
int NamespaceTable::AddBuiltIn(int type, const char16_t* uri, const char16_t* prefix) {
    const int index = AddEntry(type, uri, UniLength(uri), prefix, UniLength(prefix));
    if (index < 0) ThrowStatus(kStatusOutOfMemory);
    entries_[index]->use_count = 1;
    last_built_in_ = index;
    return index;
}

// The order is that of BuiltInNamespace and the table must be empty, or the fixed indexes are
// wrong. Order also decides searches: in a fresh table the prefix "html" alone finds index 5, the
// newest of its three entries.
void NamespaceTable::InitOrThrow() {
    AddBuiltIn(kNamespaceHtml, u"", u"");
    AddBuiltIn(kNamespaceHtml, u"http://www.w3.org/TR/xhtml1/transitional", u"");
    AddBuiltIn(kNamespaceHtml, u"http://www.w3.org/TR/html4/strict.dtd", u"");
    AddBuiltIn(kNamespaceHtml, u"http://www.w3.org/1999/xhtml", u"html");
    AddBuiltIn(kNamespaceHtml, u"http://www.w3.org/1999/xhtml/", u"html");
    AddBuiltIn(kNamespaceHtml, u"http://www.w3.org/TR/REC-html40", u"html");
    AddBuiltIn(kNamespaceWml, u"http://www.wapforum.org/2001/wml", u"wml");
    AddBuiltIn(kNamespaceSvg, u"http://www.w3.org/2000/svg", u"svg");
    AddBuiltIn(kNamespaceVoiceXml, u"http://www.w3.org/2001/vxml", u"vxml");
    AddBuiltIn(kNamespaceXmlEvents, u"http://www.w3.org/2001/xml-events", u"ev");
    AddBuiltIn(kNamespaceMailDisplay, u"http://velka.invalid/2006/mail-display", u"vmf");
    AddBuiltIn(kNamespaceXhtmlVoice, u"http://www.voicexml.org/2002/xhtml+voice", u"xv");
    AddBuiltIn(kNamespaceXlink, u"http://www.w3.org/1999/xlink", u"xlink");
    AddBuiltIn(kNamespaceXml, u"http://www.w3.org/XML/1998/namespace", u"xml");
    AddBuiltIn(kNamespaceAtom, u"http://purl.org/atom/ns#", u"atom");
}

// Frees entries whatever their use counts. Indexes still held elsewhere then have type 13, and the
// next entry added gets index 0 again.
void NamespaceTable::Clear() {
    for (int i = 0; i < count_; ++i) {
        delete entries_[i];
        entries_[i] = nullptr;
        types_[i] = 0;
    }
    count_ = 0;
    last_built_in_ = -1;
}

// Does not look for duplicates; callers search first or want a second entry. A null text is stored
// as empty with length 0, whatever length was passed.
int NamespaceTable::AddEntry(int type, const char16_t* uri, int uri_length, const char16_t* prefix,
                             int prefix_length) {
    if (count_ >= kCapacity) return -1;
    auto* entry = new (std::nothrow) Entry;
    if (!entry) return -1;
    // Type 0 is never stored, so a 0 from GetTypeByUri can only mean that no URI matched.
    entry->type = type == kNamespaceNone ? kNamespaceUnknown : type;
    entry->uri_length = uri ? uri_length : 0;
    entry->prefix_length = prefix ? prefix_length : 0;
    if (entry->uri.SetText(uri ? uri : u"", entry->uri_length) < 0 ||
        entry->prefix.SetText(prefix ? prefix : u"", entry->prefix_length) < 0) {
        delete entry;
        return -1;
    }
    // The count moves only after the entry is complete, so a failed call leaves the table as it
    // was.
    entries_[count_] = entry;
    types_[count_] = static_cast<std::uint8_t>(entry->type);
    return count_++;
}

bool NamespaceTable::UriMatches(const Entry& entry, const char16_t* uri, int uri_length) {
    if (!uri) return false;
    const char16_t* stored = entry.uri.Text();
    if (entry.uri_length == uri_length) return SameUnits(stored, uri, uri_length);
    return entry.uri_length == uri_length + kHttpSchemeLength && SameUnits(stored, u"http://", kHttpSchemeLength) &&
           SameUnits(stored + kHttpSchemeLength, uri, uri_length);
}

bool NamespaceTable::PrefixMatches(const Entry& entry, const char16_t* prefix, int prefix_length) {
    return prefix && entry.prefix_length == prefix_length && SameUnits(entry.prefix.Text(), prefix, prefix_length);
}

int NamespaceTable::Match(int index, const char16_t* uri, int uri_length, const char16_t* prefix,
                          int prefix_length) const {
    if (index < 0 || index >= count_) return 0;
    const Entry& entry = *entries_[index];
    return (UriMatches(entry, uri, uri_length) ? kUriMatches : 0) |
           (PrefixMatches(entry, prefix, prefix_length) ? kPrefixMatches : 0);
}

int NamespaceTable::GetTypeByUri(const char16_t* uri, int uri_length) const {
    for (int i = count_ - 1; i >= 0; --i)
        if (UriMatches(*entries_[i], uri, uri_length)) return entries_[i]->type;
    return kNamespaceNone;
}

int NamespaceTable::Lookup(const char16_t* uri, const char16_t* /*prefix*/) const {
    return GetTypeByUri(uri, UniLength(uri));
}

int NamespaceTable::FindIndex(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length,
                              bool exact) const {
    if (exact) {
        if (!uri) {
            uri = u"";
            uri_length = 0;
        }
        if (!prefix) {
            prefix = u"";
            prefix_length = 0;
        }
    }
    // A part that was not given drops out of the mask. With neither part the mask is 0 and the
    // newest entry would match, which is why Find turns that case away beforehand.
    const int wanted = (uri ? kUriMatches : 0) | (prefix ? kPrefixMatches : 0);
    for (int i = count_ - 1; i >= 0; --i)
        if ((Match(i, uri, uri_length, prefix, prefix_length) & wanted) == wanted) return i;
    return -1;
}

// With rebind a match is not returned but appended again with the same type, so that the new entry
// is met first by later searches. The force_html flag counts only when nothing was found.
int NamespaceTable::Find(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length,
                         bool rebind, bool force_html, bool exact) {
    if (!uri && !prefix && !exact) return -1;
    const int found = FindIndex(uri, uri_length, prefix, prefix_length, exact);
    if (found < 0) {
        int type = kNamespaceUnknown;
        if (force_html) {
            type = kNamespaceHtml;
        } else if (uri) {
            // May give 0, which AddEntry stores as 13.
            type = GetTypeByUri(uri, uri_length);
        }
        return AddEntry(type, uri, uri_length, prefix, prefix_length);
    }
    if (!rebind) return found;
    return AddEntry(entries_[found]->type, uri, uri_length, prefix, prefix_length);
}

// An entry matching only the URI lends its type to the new one, and as the loop runs on, the
// oldest such entry decides. In a fresh table the SVG URI with prefix "s" meets index 7 and is
// added as index 15 with type 5. A matching prefix alone counts only when no URI was given.
int NamespaceTable::Resolve(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length) {
    if (!uri && !prefix) return kNsHtml;
    int remembered_type = kNamespaceUnknown;
    for (int i = count_ - 1; i >= 0; --i) {
        const int bits = Match(i, uri, uri_length, prefix, prefix_length);
        if (bits == (kUriMatches | kPrefixMatches)) return i;
        if (!uri && bits == kPrefixMatches) return i;
        if (uri && bits == kUriMatches) remembered_type = entries_[i]->type;
    }
    return AddEntry(remembered_type, uri, uri_length, prefix, prefix_length);
}

// In a fresh table index 7 (SVG) gets a new entry 15 on the first call, and later calls find that
// one.
int NamespaceTable::GetUnprefixedIndex(int index) {
    if (index < 0 || index >= count_) return -1;
    const Entry& entry = *entries_[index];
    if (entry.prefix_length == 0) return index;
    for (int i = count_ - 1; i >= 0; --i)
        if (entries_[i]->prefix_length == 0 && UriMatches(*entries_[i], entry.uri.Text(), entry.uri_length)) return i;
    // The array holds pointers, so the entry being read stays in place while the new one is added.
    return AddEntry(entry.type, entry.uri.Text(), entry.uri_length, u"", 0);
}

bool NamespaceTable::IsSameType(int first, int second, bool html_equivalent) const {
    int a = TypeOf(first);
    int b = TypeOf(second);
    if (html_equivalent) {
        if (a == kNamespaceUnknown) a = kNamespaceHtml;
        if (b == kNamespaceUnknown) b = kNamespaceHtml;
    }
    return a == b;
}

void NamespaceTable::AddUse(int index) {
    if (index >= 0 && index < count_) ++entries_[index]->use_count;
}

void NamespaceTable::DropUse(int index) {
    if (index >= 0 && index < count_ && entries_[index]->use_count > 0) --entries_[index]->use_count;
}

// Index 0 is answered before the table is consulted, so it is HTML even without one.
int NamespaceTypeOf(int index) {
    if (index == kNsHtml) return kNamespaceHtml;
    return GlobalNamespaceTable ? GlobalNamespaceTable->TypeOf(index) : kNamespaceUnknown;
}

int EffectiveNamespaceType(int index) {
    const int type = NamespaceTypeOf(index);
    return type == kNamespaceUnknown ? kNamespaceHtml : type;
}

// Returns an index, not a type: 3 (XHTML) stays 3, while 7 (SVG) becomes 0.
int CoreAttributeNamespace(int index) {
    const int type = NamespaceTypeOf(index);
    return type == kNamespaceHtml || type == kNamespaceWml || type == kNamespaceXml ? index : kNsHtml;
}

NamespaceRef::NamespaceRef(int index, std::intptr_t value) : index_(index), value_(value) {
    if (GlobalNamespaceTable) GlobalNamespaceTable->AddUse(index);
}

// A reference may outlive the table only if the global pointer was set to null when the table was
// deleted.
NamespaceRef::~NamespaceRef() {
    if (GlobalNamespaceTable) GlobalNamespaceTable->DropUse(index_);
}

int NamespaceRef::Matches(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length) const {
    return GlobalNamespaceTable ? GlobalNamespaceTable->Match(index_, uri, uri_length, prefix, prefix_length) : 0;
}

}  // namespace velka
