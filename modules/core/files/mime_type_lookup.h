#pragma once

namespace velka {

// The MIME type of a file-name extension (without the dot) from the viewers
// table of the URL layer, or null (also for no extension).
const char16_t* FindMimeTypeByExtension(const char16_t* extension);

}  // namespace velka
