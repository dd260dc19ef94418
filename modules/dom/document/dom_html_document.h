#pragma once

#include "dom/document/dom_document.h"

namespace velka {

// The document object of an HTML document's scripts: the Document with
// writing into the document (write, writeln, open, close); the HTML
// collections, cookie and the rest come with the HTML document's own
// members.
class DomHtmlDocument : public DomDocument {
public:
    int IsOfType(int32_t type) override { return type == kDomHtmlDocument || DomDocument::IsOfType(type); }
};

// The methods of the HTMLDocument prototype.
extern const DomValuedMethodRow kHtmlDocumentMethods[];

}  // namespace velka
