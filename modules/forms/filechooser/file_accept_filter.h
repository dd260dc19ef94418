#pragma once

#include <memory>

#include "platform/windows/file_dialog.h"

namespace velka {

class MarkupElement;

// Adds one entry of an ACCEPT list: its name is the entry, its pattern the
// extensions of every viewer whose MIME type begins with it (ignoring
// case; an empty entry matches every viewer), as "*.a;*.b;*." ("*." alone
// when none matches). 0 or -2.
[[nodiscard]] int AddFileAcceptEntry(FileAcceptFilter& filter, const char16_t* entry, int length);

// The filter of an ACCEPT value: cut at its last "*", split at every ","
// (pieces kept as written, empty ones too). Null for a null value; out of
// memory ends the list at the entry that failed.
std::unique_ptr<FileAcceptFilter> BuildFileAcceptFilter(const char16_t* accept);
// The same for the element's "ACCEPT" attribute.
std::unique_ptr<FileAcceptFilter> BuildFileAcceptFilter(const MarkupElement* element);

}  // namespace velka
