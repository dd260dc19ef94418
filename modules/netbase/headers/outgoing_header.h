#pragma once

#include <cstddef>

#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "core/text/byte_string.h"
#include "netbase/headers/header_element.h"

namespace velka {

// One composed header line: a name and the list of its values and
// parameters. Written as "Name: " and the list, or the list alone without a
// name, then CR LF; a header without elements writes nothing.
class OutgoingHeader : public ListLink, public HeapObject {
public:
    explicit OutgoingHeader(HeaderSeparator separator) : values_(separator) {}
    ~OutgoingHeader() override { Unlink(); }

    const char* GetKey() const override { return name_.Text(); }
    const char* Name() const { return name_.Text(); }
    void SetName(const char* name) { name_.SetTextOrThrow(name); }

    void AddValue(const char* value) { values_.AddBareValue(value); }
    void AddParameter(const char* name, const char* value, bool quote) { values_.AddParameter(name, value, quote); }
    void AddElement(HeaderElement* element) { values_.AddElement(element); }
    HeaderElementList& Values() { return values_; }

    std::size_t GetLength() const;
    char* Write(char* out) const;

    OutgoingHeader* NextHeader() const { return static_cast<OutgoingHeader*>(Next()); }
    OutgoingHeader* PrevHeader() const { return static_cast<OutgoingHeader*>(Prev()); }

private:
    ByteString name_;
    HeaderElementList values_;
};

}  // namespace velka
