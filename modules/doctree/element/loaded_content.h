#pragma once

namespace velka {

class ContentPieceList;
class UrlHandle;

// Replaces a text list with the loaded content of a URL, read as UTF-16
// text through a content reader in pieces; nothing is read when the URL has
// no loading state or no reader can be made. 0, or -2.
[[nodiscard]] int ReadLoadedContent(ContentPieceList& list, const UrlHandle& url);

}  // namespace velka
