#pragma once

namespace velka {

// Attributes of a property.
inline constexpr unsigned kAttributeReadOnly = 1;
inline constexpr unsigned kAttributeDontEnum = 2;
inline constexpr unsigned kAttributeDontDelete = 4;

}  // namespace velka
