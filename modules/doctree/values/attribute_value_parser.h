#pragma once

#include <cstdint>

#include "doctree/element/attribute_entry.h"

namespace velka {

class DocumentTree;
class MarkupElement;
struct ParameterList;
struct TokenAttribute;

// The typed value an attribute text converts to, with the key and namespace
// it is stored under (an attribute may move to key 216 or namespace 0).
struct ParsedAttribute {
    int key = 0;
    int namespace_index = 0;
    int value_type = kValueNone;
    std::intptr_t value = 0;
    bool owned = true;
    bool id = false;
};

// Script event types of the event-handler attributes (32: none).
int EventTypeOfKey(int key);

// Converts one token attribute of an element into the value that is stored
// (value type kValueNone: nothing is stored). decode is set for documents
// that are not XML; the token list (null for attributes added later) gives
// OBJECT's CODEBASE. 0, -1 (the attribute is dropped), -2 (out of memory)
// or the status of the style side's declaration parser.
[[nodiscard]] int ParseAttributeValue(MarkupElement* element, DocumentTree* tree, const TokenAttribute& token,
                                      ParsedAttribute& out, bool decode, const TokenAttribute* token_list);
// The same without a token list.
[[nodiscard]] int ConvertTokenAttribute(MarkupElement* element, DocumentTree* tree, const TokenAttribute& token,
                                        ParsedAttribute& out, bool decode);

// The parameter list of OBJECT, EMBED and APPLET from their token
// attributes, with room for capacity entries; null when out of memory (the
// tree's error state is then set).
ParameterList* MakeParameterList(DocumentTree* tree, int element_type, int capacity, const TokenAttribute* tokens);

}  // namespace velka
