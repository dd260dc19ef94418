#pragma once

#include <string>

namespace velka {

// Lookups in the viewers table (the user's when the program has loaded it,
// else the built-in rows) for names of files that carry no type of their
// own, such as the parts of a MIME message.

// The MIME type of the viewer that lists the extension (without the dot);
// empty when none does.
std::string ViewerTypeOfExtension(const char* extension);
// The first extension the viewer of the MIME type lists (its list split at
// ",", "." and blanks); empty when the type has no viewer or no extension.
std::string FirstExtensionOfType(const char* mime_type);
// The file name with an extension that fits the MIME type: unless the type
// is application/octet-stream or its viewer already lists the name's
// extension, the viewer's first extension replaces the name's (or is added
// when the name has none).
std::u16string FixFileNameExtension(const std::u16string& name, const char* mime_type);

}  // namespace velka
