#pragma once

#include <cstddef>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "core/text/byte_string.h"

namespace velka {

// The line ends of header text: CR or LF.
constexpr bool IsHeaderLineEnd(char c) { return c == '\r' || c == '\n'; }

// One piece of a composed header line: a value, a parameter, or a list of
// them. Every element reports the exact length of what it writes, so that a
// header block is written into one buffer of its measured size. Elements
// come from the program's allocation function: running out of memory while
// building throws -2.
class HeaderElement : public ListLink, public HeapObject {
public:
    HeaderElement() = default;
    // An element still in a list leaves it.
    ~HeaderElement() override { Unlink(); }

    // The bytes Write produces.
    virtual std::size_t GetLength() const = 0;
    // Writes the element at out; answers the position after it.
    virtual char* Write(char* out) const = 0;
    // True when nothing would be written.
    virtual bool IsEmpty() const = 0;
    // True when the element is the named parameter or one of its RFC 2231
    // sections (the name followed by "*").
    virtual bool IsParameter(const char* name) const = 0;

    HeaderElement* NextElement() const { return static_cast<HeaderElement*>(Next()); }
};

// A bare value, a name alone, or name=value.
class HeaderValueElement : public HeaderElement {
public:
    // The name up to its first tab, CR, LF or blank.
    void SetName(const char* name);
    // Stores the value: cut before the first empty line, line ends at both
    // ends dropped (a leading fold stays), and a line end inside that does
    // not start a folded continuation gets a blank behind it, so a value
    // never starts a header line of its own. With quote the value is written
    // as a quoted string.
    void SetValue(const char* value, bool quote);
    void Set(const char* name, const char* value, bool quote);
    // No name; the value as it stands.
    void SetBareValue(const char* value);

    std::size_t GetLength() const override;
    char* Write(char* out) const override;
    bool IsEmpty() const override;
    bool IsParameter(const char* name) const override;
    bool HasName() const { return !name_.IsEmpty(); }

private:
    ByteString name_;
    ByteString value_;
    bool has_value_ = false;
};

// How the elements of a list are separated.
enum class HeaderSeparator {
    kBlank = 0,          // " "
    kFold = 1,           // "\r\n "
    kComma = 2,          // ", "
    kSemicolon = 3,      // "; "
    kCommaFold = 4,      // ",\r\n "
    kSemicolonFold = 5,  // ";\r\n "
};

// A list of elements written one after the other with separators; it owns
// them.
class HeaderElementList : public HeaderElement {
public:
    explicit HeaderElementList(HeaderSeparator separator) : separator_(separator) {}
    ~HeaderElementList() override { children_.DeleteAll(); }

    // With first the value goes ahead of the other elements.
    void AddBareValue(const char* value, bool first = false);
    void AddParameter(const char* name, const char* value, bool quote);
    // Takes the element out of its list and appends it; null is ignored.
    void AddElement(HeaderElement* element);
    // Deletes the elements that are the named parameter.
    void RemoveParameter(const char* name);
    void Clear() { children_.DeleteAll(); }

    HeaderElement* FirstElement() const { return static_cast<HeaderElement*>(children_.First()); }
    bool HasElements() const { return !children_.IsEmpty(); }

    // A separator follows every child of some length that has a successor.
    std::size_t GetLength() const override;
    char* Write(char* out) const override;
    bool IsEmpty() const override;
    // A list of sections is the parameter its first section names.
    bool IsParameter(const char* name) const override;

private:
    ListHead children_;
    HeaderSeparator separator_;
};

}  // namespace velka
