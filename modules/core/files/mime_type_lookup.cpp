#include "core/files/mime_type_lookup.h"

namespace velka {

namespace {

const char16_t* (*registered_lookup)(const char16_t* extension) = nullptr;

}  // namespace

const char16_t* FindMimeTypeByExtension(const char16_t* extension) {
    if (!extension || !*extension || !registered_lookup) return nullptr;
    return registered_lookup(extension);
}

void SetMimeTypeByExtensionLookup(const char16_t* (*lookup)(const char16_t* extension)) {
    registered_lookup = lookup;
}

}  // namespace velka
