#pragma once

namespace velka {

// The MIME type of a file-name extension (without the dot), or null (also
// for no extension). The table belongs to the URL layer, which registers
// its lookup; without one no extension has a known type.
const char16_t* FindMimeTypeByExtension(const char16_t* extension);

// Registers the lookup (null removes it); main thread only.
void SetMimeTypeByExtensionLookup(const char16_t* (*lookup)(const char16_t* extension));

}  // namespace velka
