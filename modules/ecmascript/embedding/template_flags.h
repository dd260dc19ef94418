#pragma once

#include <cstdint>

namespace velka {

// Flags of a function template, as the compiler sets them and a precompiled
// function states them (builtin_function_builder.h).
inline constexpr std::uint16_t kTemplateSlotForm = 0x1;     // variables live in scope-node slots
inline constexpr std::uint16_t kTemplateArguments = 0x2;    // the activation gets an arguments object
inline constexpr std::uint16_t kTemplateSharesStack = 0x4;  // slots may share the argument frame's stack
// The arguments slot of a template whose activation has no arguments object.
inline constexpr std::uint16_t kNoArgumentsSlot = 0xFFFF;

}  // namespace velka
