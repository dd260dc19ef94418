/*
 * Forwards an extension to the one registered lookup function and hands back its answer; a null or
 * empty extension never gets as far as that function.
 */
#include "core/files/mime_type_lookup.h"

namespace velka {

namespace {

const char16_t* (*GlobalRegisteredLookup)(const char16_t* extension) = nullptr;

}  // namespace

const char16_t* FindMimeTypeByExtension(const char16_t* extension) {
    if (!extension || !*extension || !GlobalRegisteredLookup) return nullptr;
    return GlobalRegisteredLookup(extension);
}

void SetMimeTypeByExtensionLookup(const char16_t* (*lookup)(const char16_t* extension)) {
    GlobalRegisteredLookup = lookup;
}

}  // namespace velka
