#pragma once

namespace velka {

class UrlHandle;

// Appends the 16-bit text to the generated document of the handle's URL (a
// load state is made when the URL allows one) and marks the record as
// written by the system, also when nothing could be written.
void WriteToGeneratedPage(const UrlHandle& url, const char16_t* text);

}  // namespace velka
