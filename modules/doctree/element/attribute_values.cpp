/*
 * Creates and frees the records behind structured attribute values, keeping the document-memory
 * count in step. ReleaseAttributeValue casts the stored integer back to the pointer that its value
 * type names, so type and value must belong together. The Create functions give null when memory
 * runs out and free whatever they had already allocated.
 */
#include "doctree/element/attribute_values.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/document_memory.h"
#include "doctree/services/style_services.h"
#include "doctree/values/url_value.h"

namespace velka {

ContentPiece::~ContentPiece() {
    // A piece without text comes from a Create that failed before counting, so there is nothing to
    // subtract.
    if (!text_) return;
    Deallocate(text_);
    SubtractDocumentMemory(sizeof(ContentPiece) + static_cast<std::size_t>(length_) * sizeof(char16_t));
}

ContentPiece* ContentPiece::Create(const char16_t* text, int length) {
    auto* piece = new (std::nothrow) ContentPiece;
    if (!piece) return nullptr;
    // The extra unit gives even an empty text a real block, so a non-null text_ marks a piece that
    // was counted.
    piece->text_ = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(length) + 1) * sizeof(char16_t)));
    if (!piece->text_) {
        delete piece;
        return nullptr;
    }
    if (length) std::memcpy(piece->text_, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    piece->length_ = length;
    AddDocumentMemory(sizeof(ContentPiece) + static_cast<std::size_t>(length) * sizeof(char16_t));
    return piece;
}

CoordinateList::~CoordinateList() { Deallocate(values); }

ParameterList::~ParameterList() {
    // Walks the capacity, not the count, since unused slots are null from Create.
    for (int i = 0; i < capacity; ++i) {
        if (names) Deallocate(names[i]);
        if (values) Deallocate(values[i]);
    }
    Deallocate(names);
    Deallocate(values);
}

ParameterList* ParameterList::Create(int capacity) {
    auto* list = new (std::nothrow) ParameterList;
    if (!list) return nullptr;
    // At least one slot is requested, so a capacity of 0 still yields two real arrays.
    const std::size_t bytes = static_cast<std::size_t>(capacity > 0 ? capacity : 1) * sizeof(char16_t*);
    list->names = static_cast<char16_t**>(AllocateOrNull(bytes));
    list->values = static_cast<char16_t**>(AllocateOrNull(bytes));
    if (!list->names || !list->values) {
        delete list;
        return nullptr;
    }
    std::memset(list->names, 0, bytes);
    std::memset(list->values, 0, bytes);
    // Set only after the slots are cleared; until then the capacity of 0 keeps the destructor from
    // reading them.
    list->capacity = capacity;
    return list;
}

void ReleaseAttributeValue(int value_type, std::intptr_t value) {
    if (!value) return;
    switch (value_type) {
    case kValueText: Deallocate(reinterpret_cast<void*>(value)); break;
    case kValueUrl: DeleteUrlValue(value); break;
    case kValueDeclarations:
        if (GlobalStyleServices) GlobalStyleServices->ReleaseDeclarationList(reinterpret_cast<CssDeclarationList*>(value));
        break;
    case kValueContentPieces: delete reinterpret_cast<ContentPieceList*>(value); break;
    case kValueCoordinates:
        delete reinterpret_cast<CoordinateList*>(value);
        SubtractDocumentMemory(sizeof(CoordinateList));
        break;
    case kValueParameters:
        delete reinterpret_cast<ParameterList*>(value);
        SubtractDocumentMemory(sizeof(ParameterList));
        break;
    case kValueInlineImage: {
        auto* image = reinterpret_cast<InlineImageRef*>(value);
        image->DetachElement();
        // Only a reference still in a list is deleted here; one already unlinked is just detached.
        if (image->Head()) {
            image->Unlink();
            delete image;
        }
        break;
    }
    default: break;
    }
}

}  // namespace velka
