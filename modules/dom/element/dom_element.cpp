/*
 * Puts a script object over an element of the markup tree. Attribute, layout and scroll requests
 * pass through element_, which may be null and is tested before use. Attr objects are made on
 * demand and kept in a list from first_attr_; removing an attribute through SetAttribute detaches
 * its Attr before the markup loses the value. Collections, the attribute map and the style object
 * are made on first read and cached, so that later reads give the same object. GetAtom and PutAtom
 * select among these by property id and leave other ids to DomNode.
 */
#include "dom/element/dom_element.h"

#include <cmath>
#include <new>
#include <utility>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/element/dom_attr.h"
#include "dom/element/dom_named_node_map.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_results.h"
#include "dom/style/dom_css_style_declaration.h"

namespace velka {

// Splits at the first colon only: "a:b:c" gives the prefix "a" and the local name "b:c". A name
// without a colon gives an empty prefix, and null gives two empty strings.
void DomSplitQualifiedName(const char16_t* qualified, std::u16string& prefix, std::u16string& local) {
    const std::u16string name = qualified ? qualified : u"";
    const std::size_t colon = name.find(u':');
    if (colon == std::u16string::npos) {
        prefix.clear();
        local = name;
    } else {
        prefix = name.substr(0, colon);
        local = name.substr(colon + 1);
    }
}

DomElement::~DomElement() {
    // The Attr objects go in the same collection; none may point back.
    for (DomAttr* attr = first_attr_; attr;) {
        // Has to be read before ForgetOwner, which clears the link.
        DomAttr* next = attr->Next();
        attr->ForgetOwner();
        attr = next;
    }
    first_attr_ = nullptr;
    MarkupElement* element = element_;
    // The member is cleared before the tree node is released, so code that runs during the release
    // finds no element here.
    element_ = nullptr;
    DomReleaseTreeNode(this, element);
}

// Finds the Attr object for a name, and makes one only when create is set and the element has the
// attribute. Finding none is no error: the status is kStatusOk and out is null, so callers must
// test both.
int DomElement::GetAttrNode(const char16_t* name, int namespace_index, bool create, DomAttr*& out) {
    out = nullptr;
    if (!element_) return kStatusOk;
    const bool xml = IsXml();
    const bool present = element_->DomHasAttribute(name, namespace_index, false, xml) != 0;
    if (present) {
        const int stored = element_->DomGetAttributeNamespace(name, namespace_index, xml);
        // The namespace stored with the attribute replaces the one asked for, except for the
        // values 0 and -1, which leave the caller's index in place.
        if (stored != 0 && stored != -1) namespace_index = stored;
    }
    const char16_t* uri = nullptr;
    const char16_t* prefix = nullptr;
    // The index -2 means no namespace, so there is nothing to look up, and a failed lookup falls
    // back to the same state. The URI matters in the search below, where an Attr with a URI does
    // not match a null one.
    if (namespace_index != -2 && !MarkupElement::DomGetNamespaceStrings(namespace_index, uri, prefix)) {
        uri = nullptr;
        prefix = nullptr;
    }
    for (DomAttr* attr = first_attr_; attr; attr = attr->Next()) {
        if (attr->MatchesName(name, uri, xml)) {
            out = attr;
            return kStatusOk;
        }
    }
    // The list is searched even when the markup lacks the attribute; only the making of a new Attr
    // depends on its presence.
    if (!create || !present) return kStatusOk;
    DomAttr* made = nullptr;
    if (const int status = DomAttr::Create(this, name, uri, prefix, made); status < 0) return status;
    // From here on the new Attr reads its value from the element, which is why none is passed to
    // it.
    made->Attach(this);
    out = made;
    return kStatusOk;
}

// A null value means removal, while an empty string is still a value and gets stored.
int DomElement::SetAttribute(const char16_t* name, int namespace_index, const char16_t* value) {
    if (!element_) return kStatusFailed;
    if (value) {
        // A handler attribute set by a script replaces the node's handler.
        DocumentScripting* environment = Environment();
        if (environment) environment->SetAttributeSetByScript(true);
        const int status = element_->DomSetAttribute(Tree(), name, namespace_index, value);
        if (environment) {
            // Reset before the status is looked at, so that a failed write does not leave later
            // attribute changes marked as made by a script.
            environment->SetAttributeSetByScript(false);
            // Not every attribute that makes an id tells the tree's
            // scripts of a renamed element (those of other namespaces).
            environment->GetNameIndex().AddElement(element_);
        }
        return status;
    }
    DomAttr* attr = nullptr;
    // An attribute about to be removed needs no new Attr, so create is false and only an existing
    // one is looked for.
    if (const int status = GetAttrNode(name, namespace_index, false, attr); status < 0) return status;
    // Must precede the removal, because Detach copies the value out of the element. A script that
    // holds the Attr of an attribute with the value "x" can then still read "x" from it
    // afterwards.
    if (attr) attr->Detach();
    return element_->DomRemoveAttribute(Tree(), name, namespace_index);
}

// The index is the cache slot, and each kind of collection needs its own. If two shared one, the
// collection read first would be returned for both properties.
int DomElement::GetCachedCollection(uint32_t index, int kind, const char* class_name, HostValue* out) {
    if (ScriptObject* cached = CachedObject(index)) {
        DomSetReturnEngineObject(out, cached);
        return kGetFound;
    }
    // Without out the caller learns only that the property exists, so no collection is made.
    if (!out) return kGetFound;
    DomHtmlCollection* collection = nullptr;
    if (DomHtmlCollection::Create(Runtime(), class_name, collection) < 0) return kGetNoMemory;
    collection->SetRoot(this, false);
    // Root, filter and named access are set before the collection enters the cache, since later
    // reads hand it out as it is.
    collection->SetFilter(std::make_unique<DomElementClassFilter>(kind));
    collection->EnableNamedSubcollections();
    // A failure to cache fails the whole read; otherwise the next read would make a second,
    // different object.
    if (CacheObject(index, collection) < 0) return kGetNoMemory;
    DomSetReturnObject(out, collection);
    return kGetFound;
}

int DomElement::GetAttributesMap(HostValue* out) {
    if (ScriptObject* cached = CachedObject(kCachedAttributes)) {
        DomSetReturnEngineObject(out, cached);
        return kGetFound;
    }
    if (!out) return kGetFound;
    DomNamedNodeMap* map = nullptr;
    // The order of the two conditions matters: the map is cached only once Create has succeeded.
    if (DomNamedNodeMap::Create(Runtime(), this, map) < 0 || CacheObject(kCachedAttributes, map) < 0)
        return kGetNoMemory;
    DomSetReturnObject(out, map);
    return kGetFound;
}

int DomElement::GetStyle(HostValue* out) {
    if (ScriptObject* cached = CachedObject(kCachedStyle)) {
        DomSetReturnEngineObject(out, cached);
        return kGetFound;
    }
    if (!out) return kGetFound;
    DomCssStyleDeclaration* style = nullptr;
    const int status = DomCssStyleDeclaration::Create(this, false, nullptr, style);
    if (status == kStatusOutOfMemory) return kGetNoMemory;
    // Lack of memory is an error, but any other failure to make the style object makes the
    // property appear not to exist.
    if (status < 0) return kGetNotFound;
    if (CacheObject(kCachedStyle, style) < 0) return kGetNoMemory;
    DomSetReturnObject(out, style);
    return kGetFound;
}

// Maps the property to a kind (0 offset, 1 client, 2 scroll) and a part (0 left, 1 top, 2 width, 3
// height), then measures all four parts and returns one. clientWidth, for example, becomes kind 1
// and part 2, and so returns values[2].
int DomElement::GetLayoutMetric(int atom, HostValue* out) {
    if (!out) return kGetFound;
    DocumentTree* tree = Tree();
    // This answer is an element or nothing, not a number, so it leaves before the mapping.
    if (atom == kAtomOffsetParent) {
        return SetElementResult(out, element_ && tree ? element_->DomGetOffsetParent(tree) : nullptr);
    }
    int kind = 0;
    int part = 0;
    switch (atom) {
        case kAtomClientLeft:
            kind = 1;
            part = 0;
            break;
        case kAtomClientTop:
            kind = 1;
            part = 1;
            break;
        case kAtomClientWidth:
            kind = 1;
            part = 2;
            break;
        case kAtomClientHeight:
            kind = 1;
            part = 3;
            break;
        case kAtomOffsetLeft:
            kind = 0;
            part = 0;
            break;
        case kAtomOffsetTop:
            kind = 0;
            part = 1;
            break;
        case kAtomOffsetWidth:
            kind = 0;
            part = 2;
            break;
        case kAtomOffsetHeight:
            kind = 0;
            part = 3;
            break;
        case kAtomScrollLeft:
            kind = 2;
            part = 0;
            break;
        case kAtomScrollTop:
            kind = 2;
            part = 1;
            break;
        case kAtomScrollWidth:
            kind = 2;
            part = 2;
            break;
        // Serves scrollHeight, the one id GetAtom sends here that has no case above.
        default:
            kind = 2;
            part = 3;
            break;
    }
    // The measuring runs the document's pending layout first: the figures
    // are never those of a layout the tree has left behind.
    int values[4] = {0, 0, 0, 0};
    // Without an element or a tree the four values stay 0, and 0 is the answer. Of the failures
    // only lack of memory is reported.
    if (element_ && tree &&
        element_->DomGetOffsets(tree, kind, values[0], values[1], values[2], values[3]) == kStatusOutOfMemory)
        return kGetNoMemory;
    DomSetReturnNumber(out, values[part]);
    return kGetFound;
}

int DomElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomStyle:
            return GetStyle(out);
        case kAtomNodeName:
        // Joins prefix and tag name: the prefix "a" and the tag "b" give "a:b". An element with
        // namespace index 0, or without a prefix, answers with the bare tag name, and one without
        // a markup element with an empty string.
        case kAtomTagName: {
            if (!out) return kGetFound;
            std::u16string name;
            try {
                const char16_t* uri = nullptr;
                const char16_t* prefix = nullptr;
                if (element_ && element_->NamespaceIndex() != 0 &&
                    MarkupElement::DomGetNamespaceStrings(element_->NamespaceIndex(), uri, prefix) &&
                    prefix && *prefix)
                    name = std::u16string(prefix) + u":";
                const char16_t* tag = element_ ? element_->GetTagName() : nullptr;
                if (tag) name += tag;
            } catch (const std::bad_alloc&) {
                return kGetNoMemory;
            }
            DomSetReturnText(out, std::move(name));
            return kGetFound;
        }
        case kAtomNamespaceURI:
        case kAtomPrefix: {
            if (!out) return kGetFound;
            const char16_t* uri = nullptr;
            const char16_t* prefix = nullptr;
            const char16_t* text = nullptr;
            // With namespace index 0 or a failed lookup the text stays null, and the script gets
            // null. An empty prefix or URI is treated the same way.
            if (element_ && element_->NamespaceIndex() != 0 &&
                MarkupElement::DomGetNamespaceStrings(element_->NamespaceIndex(), uri, prefix))
                text = atom == kAtomPrefix ? prefix : uri;
            *out = text && *text ? HostValue::String(text) : HostValue::Null();
            return kGetFound;
        }
        case kAtomAll:
            return GetCachedCollection(kCachedAll, kClassAllElements, "HTMLCollection", out);
        case kAtomChildren:
            return GetCachedCollection(kCachedChildren, kClassChildElements, "HTMLCollection", out);
        case kAtomChildNodes:
            return GetCachedCollection(kCachedChildNodes, kClassChildNodes, "NodeList", out);
        case kAtomAttributes:
            return GetAttributesMap(out);
        case kAtomClientHeight:
        case kAtomClientLeft:
        case kAtomClientTop:
        case kAtomClientWidth:
        case kAtomOffsetHeight:
        case kAtomOffsetLeft:
        case kAtomOffsetParent:
        case kAtomOffsetTop:
        case kAtomOffsetWidth:
        case kAtomScrollHeight:
        case kAtomScrollLeft:
        case kAtomScrollTop:
        case kAtomScrollWidth:
            return GetLayoutMetric(atom, out);
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

int DomElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomScrollLeft:
        case kAtomScrollTop: {
            // Other types are not converted here; the return value tells the caller that a number
            // is needed.
            if (value->type != kHostNumber) return kPutNeedsNumber;
            DocumentTree* tree = Tree();
            if (!element_ || !tree) return kPutNotHandled;
            int position[4] = {0, 0, 0, 0};
            // DomSetScroll takes both axes, so the current position is read first. Setting
            // scrollLeft to 40 at position (10, 25) sends (40, 25) and leaves the vertical
            // position as it was.
            if (element_->DomGetOffsets(tree, 2, position[0], position[1], position[2], position[3]) ==
                kStatusOutOfMemory)
                return kPutNoMemory;
            // Fractions are cut toward zero, so 12.9 becomes 12 and -3.7 becomes -3. NaN and the
            // infinities pass through trunc unchanged and are replaced by 0 on the next line.
            const double number = std::trunc(value->payload.number);
            const int wanted = std::isfinite(number) ? static_cast<int>(number) : 0;
            position[atom == kAtomScrollLeft ? 0 : 1] = wanted;
            const int status = element_->DomSetScroll(tree, 2, position[0], position[1]);
            if (status == kStatusOutOfMemory) return kPutNoMemory;
            return status < 0 ? kPutNotHandled : kPutDone;
        }
        case kAtomTagName:
            return DomRefuseReadOnlyPut(this, value);
        default:
            return DomNode::PutAtom(atom, value, origin, runtime);
    }
}

// Lets a script delete an attribute by name, without a namespace (-2). Removal goes through
// SetAttribute with a null value rather than straight to the markup, so that an existing Attr
// object keeps its value. Returns 0 when there is nothing to delete.
int DomElement::DeleteName(const char16_t* name, ScriptGlobalContext*) {
    if (!element_ || !name || !element_->DomHasAttribute(name, -2, true, IsXml())) return 0;
    (void)SetAttribute(name, -2, nullptr);
    return 1;
}

// Marks the markup tree and every Attr in the list along with the element. A listed Attr therefore
// survives while its element is reachable, and a later GetAttrNode finds the same object instead
// of making a new one.
void DomElement::GcTrace() {
    DomNode::GcTrace();
    DomMarkTreeOf(this, element_);
    for (DomAttr* attr = first_attr_; attr; attr = attr->Next()) (void)attr->MarkEngineObject();
}

}  // namespace velka
