#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The document object of an HTML document's scripts: writing into the
// document (write, writeln, open, close) is built; the node, element and
// collection members come with the document objects of their own.
class DomHtmlDocument : public DomObject {
public:
    int IsOfType(int32_t type) override {
        return type == kDomHtmlDocument || type == kDomDocument || type == kDomNode ||
               DomObject::IsOfType(type);
    }
};

// The methods of the HTMLDocument prototype.
extern const DomValuedMethodRow kHtmlDocumentMethods[];

}  // namespace velka
