#pragma once

#include <cstdint>

namespace velka {

// One item of a generated-content value: a type code and either a number
// (an integer or a keyword code) or a 16-bit null-terminated text.
struct CssGenContentItem {
    enum Type : std::uint16_t {
        kInteger = 288,
        kKeyword = 2048,
        kString = 2050,
        kIdentifier = 2051,
        kUrl = 2058,
        kAttr = 2060,
        kCounter = 2061,
        kCounters = 2062,
    };

    std::uint16_t type;
    union {
        std::int32_t number;
        char16_t* text;
    };

    bool HasText() const {
        return type == kString || type == kIdentifier || type == kUrl || type == kAttr || type == kCounter ||
               type == kCounters;
    }
};

// A deep copy of the items and of their texts (blocks of the allocation
// function); null when out of memory or for no items.
CssGenContentItem* CopyGenContentItems(const CssGenContentItem* items, int count);
// Frees the texts and then the array of a deep copy.
void FreeGenContentItems(CssGenContentItem* items, int count);

}  // namespace velka
