#include "core/files/mime_type_lookup.h"

namespace velka {

// The viewers table belongs to the URL layer, which is not built yet: until
// it is, no extension has a known type.
const char16_t* FindMimeTypeByExtension(const char16_t*) {
    return nullptr;
}

}  // namespace velka
