#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

// A copy of a host value that stays valid after the engine moves on:
// strings duplicated, objects protected from collection. False when memory
// ran out (the copy is then undefined).
[[nodiscard]] bool CopyHostValue(const HostValue& value, HostValue* copy);
// Frees a copied string, unprotects a copied object; the value becomes
// undefined.
void ReleaseHostValue(HostValue* value);

// An array of such copies; null when memory ran out (nothing is left over).
[[nodiscard]] HostValue* CopyHostValues(const HostValue* values, int32_t count);
// Releases each copy and frees the array (null is ignored).
void ReleaseHostValues(HostValue* values, int32_t count);

}  // namespace velka
