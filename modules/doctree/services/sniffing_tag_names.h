#pragma once

namespace velka {

// Lends the HTML element names to the URL layer's content sniffing, which
// lies below the document tree; start-up calls it once.
void RegisterSniffingTagNames();

}  // namespace velka
