#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "core/text/byte_string.h"

namespace velka {

// One item of an 8-bit header value: a name and, after "=", a value. Plain
// items point into their list's text (or, for the name, at an entry of the
// list's table of known names).
class HeaderParameter : public ListLink, public HeapObject {
public:
    HeaderParameter() = default;

    const char* Name() const { return name_; }
    // The value; null when the item has none. In value-only lists the value
    // is the item's whole text (and equals the name) without HasValue.
    const char* Value() const { return value_; }
    bool HasValue() const { return has_value_; }
    int ValueLength() const;
    // The continuation number of an extended (RFC 2231) name, 0 otherwise.
    std::uint32_t Section() const { return section_; }
    // Whether that section is percent-encoded.
    bool IsEncoded() const { return encoded_; }
    // The charset and language of an extended parameter; null for others.
    virtual const char* GetCharset() const { return nullptr; }
    virtual const char* GetLanguage() const { return nullptr; }

    HeaderParameter* Next() const { return static_cast<HeaderParameter*>(ListLink::Next()); }

    // Rewrites the value in place: double quotes are dropped and a backslash
    // before a character above 31 gives way to that character.
    void Unquote();

protected:
    friend class HeaderParameterList;
    friend class ExtendedParameterDecoder;

    const char* name_ = nullptr;
    char* value_ = nullptr;
    bool has_value_ = false;
    std::uint32_t section_ = 0;
    bool encoded_ = false;
};

// A parameter assembled from the sections of an RFC 2231 extended
// parameter: it owns its name, value, charset and language.
class ExtendedHeaderParameter : public HeaderParameter {
public:
    // Takes the texts over; the charset and language may be empty.
    ExtendedHeaderParameter(ByteString&& name, ByteString&& value, ByteString&& charset, ByteString&& language);

    const char* GetCharset() const override { return charset_.Text(); }
    const char* GetLanguage() const override { return language_.Text(); }

private:
    ByteString own_name_;
    ByteString own_value_;
    ByteString charset_;
    ByteString language_;
    // The value of an empty assembly.
    char empty_[1] = {0};
};

// One item of a 16-bit header value (lists of file names and the like).
class WideHeaderParameter : public ListLink, public HeapObject {
public:
    WideHeaderParameter() = default;

    const char16_t* Name() const { return name_; }
    const char16_t* Value() const { return value_; }
    bool HasValue() const { return has_value_; }

    WideHeaderParameter* Next() const { return static_cast<WideHeaderParameter*>(ListLink::Next()); }

    // As HeaderParameter::Unquote.
    void Unquote();

private:
    friend class WideHeaderParameterList;

    const char16_t* name_ = nullptr;
    char16_t* value_ = nullptr;
    bool has_value_ = false;
};

}  // namespace velka
