// The Element methods: attributes by name and as Attr nodes, the element's
// tag-name lists, contains and scrollIntoView.

#include <string>
#include <utility>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/element/dom_attr.h"
#include "dom/element/dom_element.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// Even values are the plain forms and odd values the namespaced ones, and CallAttributeMethod
// tests this parity. The values also index kAttributeSignatures, so a new entry must keep both the
// pairing and the order of that table.
enum AttributeMethod : int32_t {
    kGetAttribute = 0,
    kGetAttributeNs = 1,
    kHasAttribute = 2,
    kHasAttributeNs = 3,
    kSetAttribute = 4,
    kSetAttributeNs = 5,
    kRemoveAttribute = 6,
    kRemoveAttributeNs = 7,
};

// Indexed by AttributeMethod: kSetAttributeNs is 5 and finds "sss" for namespace, qualified name
// and value.
constexpr const char* kAttributeSignatures[] = {"s", "ss", "s", "ss", "ss", "sss", "s", "ss"};

// The element of a call, after the receiver, argument and origin checks;
// null with the flags to answer.
DomElement* ElementOf(DomObject* self, const char* signature, int32_t count, HostValue* arguments,
                      ScriptGlobalContext* runtime, unsigned& flags) {
    // A wrong receiver, unfit arguments or an element whose tree node is gone leave kCallValue in
    // place, so the caller answers its undefined result without an exception. Only a failed origin
    // check changes the flags.
    flags = kCallValue;
    if (!DomIsOfType(self, kDomElement) || !DomCheckArguments(signature, count, arguments)) return nullptr;
    if (!self->SecurityCheck(runtime)) {
        flags = kCallSecurityError;
        return nullptr;
    }
    // The cast relies on the kDomElement test above.
    auto* element = static_cast<DomElement*>(self);
    return element->GetMarkupElement() ? element : nullptr;
}

// Serves the eight string-based attribute methods. Reads ask the tree node directly, while changes
// go through DomElement::SetAttribute, which also looks after the Attr object linked to the
// attribute.
unsigned CallAttributeMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                             ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomElement* element = ElementOf(self, kAttributeSignatures[method], count, arguments, runtime, flags);
    if (!element) return flags;
    MarkupElement* tree_node = element->GetMarkupElement();
    const char16_t* name = arguments[0].payload.string;
    // -2 stands for no namespace, and the plain forms keep it.
    int namespace_index = -2;
    std::u16string prefix;
    std::u16string local;
    try {
        // For the namespaced forms argument 0 is the namespace and argument 1 the qualified name:
        // "a:b" gives prefix "a" and local name "b", and only "b" is used as the attribute name.
        // An empty prefix is handed to the lookup as null.
        if (method % 2 == 1) {
            DomSplitQualifiedName(arguments[1].payload.string, prefix, local);
            namespace_index = MarkupElement::DomLookupNamespace(arguments[0].payload.string,
                                                                prefix.empty() ? nullptr : prefix.c_str());
            // The pointer leads into local, which is declared outside the try block so that it
            // outlives the switch.
            name = local.c_str();
        }
        switch (method) {
            case kGetAttribute:
            case kGetAttributeNs: {
                UniString text;
                const char16_t* value =
                    tree_node->DomGetAttribute(name, namespace_index, element->IsXml(), text);
                // An attribute the tree has no value for reads as an empty string, the same as one
                // set to "". A script tells the two apart with hasAttribute.
                DomSetReturnText(result, std::u16string(value ? value : u""));
                return kCallValue;
            }
            case kHasAttribute:
            case kHasAttributeNs:
                DomSetReturnBoolean(
                    result, tree_node->DomHasAttribute(name, namespace_index, false, element->IsXml()));
                return kCallValue;
            case kSetAttribute:
            case kSetAttributeNs:
                // The value follows the name: argument 1 for setAttribute, argument 2 for
                // setAttributeNS.
                return DomStatusToCallFlags(element->SetAttribute(
                    name, namespace_index, arguments[method == kSetAttribute ? 1 : 2].payload.string));
            default:
                // Both remove methods end here, since a null value means removal.
                return DomStatusToCallFlags(element->SetAttribute(name, namespace_index, nullptr));
        }
    } catch (const std::bad_alloc&) {
        // Splitting the name and copying the value allocate strings, and a failure there must not
        // leave as a C++ exception.
        return kCallNoMemory;
    }
}

// Answers the Attr object of an attribute, making it on the first request, so later requests find
// the one linked to the element.
unsigned GetAttributeNode(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime, int32_t namespaced) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomElement* element = ElementOf(self, namespaced ? "ss" : "s", count, arguments, runtime, flags);
    if (!element) return flags;
    // The name is not split here: argument 1 is passed on as it is and the namespace is looked up
    // without a prefix.
    const int namespace_index =
        namespaced ? MarkupElement::DomLookupNamespace(arguments[0].payload.string, nullptr) : -2;
    DomAttr* attr = nullptr;
    const int status =
        element->GetAttrNode(arguments[namespaced ? 1 : 0].payload.string, namespace_index, true, attr);
    // An absent attribute is no error: the status is 0 and attr stays null.
    if (status < 0) return DomStatusToCallFlags(status);
    DomSetReturnObject(result, attr);
    return kCallValue;
}

unsigned SetAttributeNode(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime, int32_t namespaced) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomElement* element = ElementOf(self, "o", count, arguments, runtime, flags);
    if (!element) return flags;
    DomNode* node = DomNodeOf(arguments[0]);
    // An argument that is no Attr is ignored and answers undefined, where the setNamedItem methods
    // of the map raise kNotFound for it.
    if (!node || !node->IsOfType(kDomAttr)) return kCallValue;
    return DomSetAttributeNode(element, static_cast<DomAttr*>(node), namespaced != 0, result);
}

}  // namespace

// Moves a detached Attr onto the element in a fixed order: check ownership, fetch and remove the
// attribute it replaces, copy the new value, attach, then write the value. The setNamedItem
// methods of the attribute map use it too.
unsigned DomSetAttributeNode(DomElement* element, DomAttr* attr, bool namespaced, HostValue* result) {
    // Setting an Attr the element already owns changes nothing and answers that same Attr.
    if (attr->OwnerElement() == element) {
        DomSetReturnObject(result, attr);
        return kCallValue;
    }
    // The test above has dealt with this element, so an owner found here is another one.
    if (attr->OwnerElement())
        return DomThrowExceptionForCall(element, DomExceptionCode::kInUseAttribute, result);
    if (attr->Runtime() != element->Runtime() || attr->OwnerDocument() != element->OwnerDocument())
        return DomThrowExceptionForCall(element, DomExceptionCode::kWrongDocument, result);
    // Without a namespace, or in the plain form, the attribute is handled under -2.
    const int namespace_index =
        namespaced && attr->Uri() ? MarkupElement::DomLookupNamespace(attr->Uri(), nullptr) : -2;
    DomAttr* replaced = nullptr;
    std::u16string value;
    try {
        // With create set, an attribute that has no Attr object yet gets one, so that there is an
        // object to answer for the replaced attribute.
        if (element->GetAttrNode(attr->Name().c_str(), namespace_index, true, replaced) < 0)
            return kCallNoMemory;
        // Removal detaches the replaced Attr with the value it had. It must come before the new
        // value is written, or that Attr would take the new value with it.
        if (replaced &&
            element->SetAttribute(replaced->Name().c_str(), namespace_index, nullptr) == kStatusOutOfMemory)
            return kCallNoMemory;
        // The value is copied while the Attr is still detached and holds its own; once attached,
        // its attribute lives in the element.
        if (attr->GetValue(value) < 0) return kCallNoMemory;
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    // Attached before the attribute is written, so SetAttribute already finds this Attr linked to
    // the element.
    attr->Attach(element);
    const int status = element->SetAttribute(attr->Name().c_str(), namespace_index, value.c_str());
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    DomSetReturnObject(result, replaced);
    return kCallValue;
}

namespace {

unsigned RemoveAttributeNode(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                             ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomElement* element = ElementOf(self, "o", count, arguments, runtime, flags);
    if (!element) return flags;
    DomNode* node = DomNodeOf(arguments[0]);
    if (!node || !node->IsOfType(kDomAttr)) return kCallValue;
    auto* attr = static_cast<DomAttr*>(node);
    // Covers both a detached Attr and one that belongs to another element.
    if (attr->OwnerElement() != element)
        return DomThrowExceptionForCall(element, DomExceptionCode::kNotFound, result);
    std::u16string name;
    try {
        // SetAttribute detaches this very Attr, so it is given a copy of the name and not a
        // reference into the object.
        name = attr->Name();
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    const int status = element->SetAttribute(name.c_str(), attr->NamespaceIndex(), nullptr);
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    // The answer is the Attr passed in, by now detached.
    DomSetReturnObject(result, attr);
    return kCallValue;
}

unsigned GetElementsByTagName(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                              ScriptGlobalContext*, int32_t namespaced) {
    *result = HostValue::Undefined();
    // The receiver may be any DOM node, not just an element.
    if (!DomIsOfType(self, kDomNode) || !DomCheckArguments(namespaced ? "ss" : "s", count, arguments))
        return kCallValue;
    return DomTagNameList(static_cast<DomNode*>(self), false, arguments[namespaced ? 1 : 0].payload.string,
                          result);
}

unsigned Contains(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext*, int32_t) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomElement) || !DomCheckArguments("o", count, arguments)) return kCallValue;
    DomNode* other = DomNodeOf(arguments[0]);
    // An object that is no node answers undefined, not false.
    if (!other) return kCallValue;
    DomSetReturnBoolean(result, static_cast<DomElement*>(self)->Contains(other));
    return kCallValue;
}

unsigned ScrollIntoView(DomObject*, HostValue*, int32_t, HostValue* result, ScriptGlobalContext*, int32_t) {
    *result = HostValue::Undefined();
    return kCallValue;
}

}  // namespace

// The number in a row arrives as the last parameter of its function, which lets one function serve
// several names. For CallAttributeMethod it must be an AttributeMethod value, as it indexes the
// signature table unchecked. The null row ends the table.
const DomValuedMethodRow kElementMethods[] = {
    {CallAttributeMethod, kGetAttribute, "getAttribute", "s-"},
    {CallAttributeMethod, kGetAttributeNs, "getAttributeNS", "ss-"},
    {CallAttributeMethod, kHasAttribute, "hasAttribute", "s-"},
    {CallAttributeMethod, kHasAttributeNs, "hasAttributeNS", "ss-"},
    {CallAttributeMethod, kSetAttribute, "setAttribute", "ss-"},
    {CallAttributeMethod, kSetAttributeNs, "setAttributeNS", "sss-"},
    {CallAttributeMethod, kRemoveAttribute, "removeAttribute", "s-"},
    {CallAttributeMethod, kRemoveAttributeNs, "removeAttributeNS", "ss-"},
    {GetAttributeNode, 0, "getAttributeNode", "s-"},
    {GetAttributeNode, 1, "getAttributeNodeNS", "ss-"},
    {SetAttributeNode, 0, "setAttributeNode", "o-"},
    {SetAttributeNode, 1, "setAttributeNodeNS", "o-"},
    {RemoveAttributeNode, 0, "removeAttributeNode", "o-"},
    {GetElementsByTagName, 0, "getElementsByTagName", "s-"},
    {GetElementsByTagName, 1, "getElementsByTagNameNS", "ss-"},
    {Contains, 0, "contains", "-"},
    {ScrollIntoView, 0, "scrollIntoView", "b-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
