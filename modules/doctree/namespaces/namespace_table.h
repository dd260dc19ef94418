#pragma once

#include <cstdint>

#include "core/text/uni_text.h"
#include "doctree/namespaces/namespace_type.h"

namespace velka {

// The one registry of XML namespaces. Every element and attribute stores an
// index into it (8 bits), and the meaning of a namespace for the rest of
// the system is the entry's NamespaceType. It starts with the built-in
// namespaces and grows while documents declare URIs and prefixes; entries
// are never removed or changed while the program runs.
//
// URIs and prefixes compare exactly, with one allowance: a stored URI that
// begins with "http://" also matches the same URI written without it.
// Searches run from the newest entry to the oldest. Texts come as a pointer
// and a length; a null pointer means the part is not given.
//
// Main thread only.
class NamespaceTable {
public:
    static constexpr int kCapacity = 256;

    // Bits of Match.
    static constexpr int kUriMatches = 1;
    static constexpr int kPrefixMatches = 2;

    NamespaceTable() = default;
    virtual ~NamespaceTable();
    NamespaceTable(const NamespaceTable&) = delete;
    NamespaceTable& operator=(const NamespaceTable&) = delete;

    // A table with the built-in entries; -2 when memory runs out.
    [[nodiscard]] static int Create(NamespaceTable*& out);
    // Adds the built-in entries; throws -2 when memory runs out.
    void InitOrThrow();
    // Frees every entry.
    void Clear();

    int Count() const { return count_; }
    int LastBuiltIn() const { return last_built_in_; }

    // Appends an entry (type 0 is taken as 13): its index, or -1 when the
    // table is full or memory runs out.
    int AddEntry(int type, const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length);

    // The match bits of one entry (0 for an index without an entry).
    int Match(int index, const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length) const;
    // The type of the newest entry whose URI matches; 0 when none.
    int GetTypeByUri(const char16_t* uri, int uri_length) const;
    // The same for terminated texts (the prefix takes no part).
    int Lookup(const char16_t* uri, const char16_t* prefix) const;
    // The newest entry matching in every part that was given; with exact,
    // in both parts, a missing text counting as empty. -1 when none.
    int FindIndex(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length,
                  bool exact) const;
    // Find or add (the script and style side's lookup); -1 when nothing was
    // asked or the table is full.
    int Find(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length, bool rebind,
             bool force_html, bool exact);
    // Resolve or add (the documents' prefix resolver); -1 when the table is
    // full.
    int Resolve(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length);
    // The entry with the same URI and an empty prefix (added when missing);
    // -1 for a negative index or a full table.
    int GetUnprefixedIndex(int index);
    // 1 when both entries have the same type; with html_equivalent, types 1
    // and 13 count as the same.
    bool IsSameType(int first, int second, bool html_equivalent) const;

    // The entry's type (13 for an index without an entry).
    int TypeOf(int index) const {
        return index >= 0 && index < count_ ? static_cast<int>(types_[index]) : static_cast<int>(kNamespaceUnknown);
    }
    const UniText& UriOf(int index) const { return entries_[index]->uri; }
    const UniText& PrefixOf(int index) const { return entries_[index]->prefix; }
    int UseCount(int index) const { return entries_[index]->use_count; }

    // Use counting of the holders of an index (elements, attribute entries,
    // namespace references); never below 0, never frees an entry.
    void AddUse(int index);
    void DropUse(int index);

private:
    struct Entry {
        int use_count = 0;
        int type = kNamespaceUnknown;
        int uri_length = 0;
        int prefix_length = 0;
        UniText uri;
        UniText prefix;
    };

    static bool UriMatches(const Entry& entry, const char16_t* uri, int uri_length);
    static bool PrefixMatches(const Entry& entry, const char16_t* prefix, int prefix_length);
    int AddBuiltIn(int type, const char16_t* uri, const char16_t* prefix);

    int count_ = 0;
    int last_built_in_ = -1;
    Entry* entries_[kCapacity] = {};
    std::uint8_t types_[kCapacity] = {};
};

// The table of the running program, from core start-up to shut-down.
extern NamespaceTable* GlobalNamespaceTable;

// The type of a namespace index in the program's table: HTML for index 0,
// 13 for an index without an entry or without a table.
int NamespaceTypeOf(int index);
// The same with 13 (unknown) taken as HTML, as the element code sees it.
int EffectiveNamespaceType(int index);
// The namespace index under which an element of the namespace keeps its
// CLASS, ID and STYLE attributes: its own in HTML, WML and XML, which have
// attribute tables; HTML's in every other namespace.
int CoreAttributeNamespace(int index);

// A counted reference to a namespace entry, kept in the namespace scopes
// that documents record and by the style side; value is the holder's.
class NamespaceRef {
public:
    NamespaceRef(int index, std::intptr_t value);
    virtual ~NamespaceRef();
    NamespaceRef(const NamespaceRef&) = delete;
    NamespaceRef& operator=(const NamespaceRef&) = delete;

    int Index() const { return index_; }
    std::intptr_t Value() const { return value_; }
    NamespaceRef* Next() const { return next_; }
    void SetNext(NamespaceRef* next) { next_ = next; }
    // The match bits of the referenced entry.
    int Matches(const char16_t* uri, int uri_length, const char16_t* prefix, int prefix_length) const;

private:
    int index_;
    std::intptr_t value_;
    NamespaceRef* next_ = nullptr;
};

}  // namespace velka
