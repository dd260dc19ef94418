#pragma once

#include <cstddef>

namespace velka {

class UrlFragment;
class UrlRecord;

// The name of a URL: a value of a shared record and one of its fragments,
// copied and destroyed like an integer and never null. A default handle
// names the shared empty record and empty fragment. A live handle holds one
// use of its record and one of its fragment; the release rules delete what
// is no longer needed.
class UrlHandle {
public:
    UrlHandle();
    UrlHandle(const UrlHandle& other);
    // The record (null: the empty record) with the fragment of the UTF-8
    // name, found or created; no name: the empty fragment.
    UrlHandle(UrlRecord* record, const char* fragment);
    // The other handle's record with the fragment of the UTF-16 name; an
    // empty or missing name gives the empty fragment.
    UrlHandle(const UrlHandle& other, const char16_t* fragment);
    ~UrlHandle();

    UrlHandle& operator=(const UrlHandle& other) {
        Assign(other);
        return *this;
    }
    // Takes the other handle's record and fragment; self-assignment is safe.
    void Assign(const UrlHandle& other);

    // For a handle kept as a shared counted object: drops one use of record
    // and fragment; when the record goes, the handle's pointers are cleared.
    // Nothing when either pointer is null.
    void Release();
    // Adds one use of record and fragment (the counterpart of Release).
    void AddReferences();

    // The fragment's UTF-8 name, null for the empty fragment.
    const char* GetFragmentName() const;
    // The fragment's UTF-16 name, built on the first request.
    const char16_t* GetUniFragmentName() const;
    // 1 when the record is the empty record.
    bool IsEmpty() const;
    // With the empty fragment the record's visited state, else the
    // fragment's.
    bool IsVisited() const;
    // The URL is used; with visited, the record and the fragment are stamped
    // as visited now.
    void Access(bool visited);

    // Appends printf-style formatted UTF-16 text to the record's generated
    // document (see UrlRecord::WriteDocumentFormatted).
    void WriteDocumentFormatted(const char16_t* format, ...) const;
    // Appends count 16-bit characters (two bytes each, as they lie in
    // memory) or an 8-bit text to the URL's generated document and marks
    // the record written; the load state is made when missing.
    void WriteDocumentChars(const char16_t* text, std::size_t count) const;
    void WriteDocumentText(const char* text) const;

    UrlRecord* Record() const { return record_; }
    UrlFragment* Fragment() const { return fragment_; }

    friend bool operator==(const UrlHandle& a, const UrlHandle& b) {
        return a.record_ == b.record_ && a.fragment_ == b.fragment_;
    }

private:
    void AddUses() const;

    UrlRecord* record_;
    UrlFragment* fragment_;
};

}  // namespace velka
