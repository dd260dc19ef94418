#pragma once

#include <cstdint>

#include "ecmascript/embedding/property_attributes.h"

namespace velka {

inline constexpr unsigned kAttributeMask = 7;
// A put with this bit overwrites the attributes of an existing property
// (and writes even a ReadOnly one).
inline constexpr unsigned kAttributeOverwrite = 0x80;
// Attribute queries answer the attributes plus this bit for a present
// property, and 0 for an absent one.
inline constexpr unsigned kAttributesPresent = 0x40;

// Layout of a slot's attribute byte: the attributes, a flag for an integer
// key, and the value's tag in bits 5-7.
inline constexpr uint8_t kSlotIndexKey = 8;
inline constexpr int kSlotTagShift = 5;
// In the root segment's four attribute bytes: the table uses the split
// layout; and, in that layout, the root payload word is in use.
inline constexpr uint8_t kRootSplitLayout = 0x10;
inline constexpr uint8_t kRootWordInUse = 0x80;

}  // namespace velka
