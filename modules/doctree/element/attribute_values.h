#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

// The records that structured attribute values point at. Each is owned by
// the attribute entry that carries its ownership bit and freed with it.

// One chunk of the source text of a SCRIPT, STYLE or LINK element as it
// arrived: a copy (not terminated) with its length, counted as document
// memory.
class ContentPiece : public ListLink {
public:
    ~ContentPiece() override;

    // A piece holding a copy of the text; null when out of memory.
    static ContentPiece* Create(const char16_t* text, int length);

    const char16_t* Text() const { return text_; }
    int Length() const { return length_; }

private:
    ContentPiece() = default;

    char16_t* text_ = nullptr;
    int length_ = 0;
};

// The list of content pieces (value type 9).
class ContentPieceList : public ListHead {
public:
    ~ContentPieceList() override { DeleteAll(); }
};

// The numbers of a COORDS attribute (value type 10).
struct CoordinateList {
    int count = 0;
    std::int32_t* values = nullptr;

    ~CoordinateList();
};

// The parameters of OBJECT, EMBED and APPLET made from the element's
// attributes (value type 11): names and values, each may be null.
struct ParameterList {
    int count = 0;
    int capacity = 0;
    char16_t** names = nullptr;
    char16_t** values = nullptr;

    ~ParameterList();
    // A list with room for capacity entries, all null; null when out of
    // memory.
    static ParameterList* Create(int capacity);
};

// An element's use of an inline image (value type 14). The document side
// derives from it; the element clears the reference's pointer back to it
// when the attribute goes, and deletes a reference still in its list.
class InlineImageRef : public ListLink {
public:
    // Called when the element that holds the reference lets it go.
    virtual void DetachElement() = 0;
};

// An object an element owns and deletes when it is destroyed (the form
// object of a form control without a layout box, internal key 231).
class ElementOwnedObject {
public:
    virtual ~ElementOwnedObject() = default;
};

// Releases an owned value of a value type (nothing for the types that are
// never owned).
void ReleaseAttributeValue(int value_type, std::intptr_t value);

}  // namespace velka
