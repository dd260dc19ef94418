#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;

// A link: an A element with an HREF.
bool IsLinkElement(const MarkupElement* element);

// A link whose URL the document counts as visited: the URL was visited and
// the document shows visited links (it then notes that it has
// visited-styled links, so that hiding them restyles them).
bool IsVisitedLinkElement(const MarkupElement* element, DocumentTree* document);

}  // namespace velka
