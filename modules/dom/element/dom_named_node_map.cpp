/*
 * Presents the attributes of an element to scripts as a collection of Attr objects, reached by
 * position, by name or through the item and NamedItem methods. The map stores no attributes: it
 * asks the element at each access, so it follows later changes. Positions are first turned into a
 * name and namespace by AttrAt, after which DomElement::GetAttrNode finds or makes the Attr.
 * Setting goes through DomSetAttributeNode, shared with the Element methods, and removal through
 * DomElement::SetAttribute with a null value.
 */
#include "dom/element/dom_named_node_map.h"

#include <cmath>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "dom/element/dom_attr.h"
#include "dom/element/dom_element.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The values index kSignatures and are the numbers in the rows of kNamedNodeMapMethods, so the
// three must change together.
enum MapMethod : int32_t {
    kGetNamedItem = 0,
    kRemoveNamedItem = 1,
    kGetNamedItemNs = 2,
    kRemoveNamedItemNs = 3,
    kSetNamedItem = 4,
    kSetNamedItemNs = 5,
    kMapItem = 6,
};

constexpr const char* kSignatures[] = {"s", "s", "ss", "ss", "o", "o", "n"};

// The Attr of the element's attribute at a position (null past the end);
// 0 or -2.
int AttrAt(DomElement* element, int index, DomAttr*& out) {
    // Cleared first, so that kStatusOk with a null out means there is no attribute at that
    // position.
    out = nullptr;
    MarkupElement* tree_node = element ? element->GetMarkupElement() : nullptr;
    if (!tree_node || index < 0 || index >= tree_node->DomCountAttributes()) return kStatusOk;
    UniString name;
    int namespace_index = -2;
    const char16_t* text = tree_node->DomGetAttributeAt(index, name, namespace_index, element->IsXml());
    if (!text) return kStatusOk;
    std::u16string copy;
    try {
        // GetAttrNode gets its own copy of the name, which then depends neither on the tree's
        // storage nor on the UniString filled above.
        copy = text;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // Index 0 from the tree becomes -2, the value GetAttrNode takes for no namespace; other
    // indexes pass unchanged.
    return element->GetAttrNode(copy.c_str(), namespace_index == 0 ? -2 : namespace_index, true, out);
}

int NamespaceIndexOf(const char16_t* uri) {
    return uri ? MarkupElement::DomLookupNamespace(uri, nullptr) : -2;
}

unsigned CallMapMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                       ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomNamedNodeMap) || !DomCheckArguments(kSignatures[method], count, arguments))
        return kCallValue;
    if (!self->SecurityCheck(runtime)) return kCallSecurityError;
    DomElement* element = static_cast<DomNamedNodeMap*>(self)->Element();
    // A map without an element answers undefined to its methods, while its length is 0.
    if (!element) return kCallValue;
    DomAttr* attr = nullptr;
    int status = kStatusOk;
    switch (method) {
        case kMapItem: {
            // Fractions are cut off, so 2.9 asks for position 2 and -0.5 for position 0. NaN fails
            // both comparisons and answers null, and the upper bound keeps the cast within the
            // range of int.
            const double index = std::trunc(arguments[0].payload.number);
            if (index >= 0 && index < 2147483647.0) status = AttrAt(element, static_cast<int>(index), attr);
            if (status == kStatusOk && !attr) {
                *result = HostValue::Null();
                return kCallValue;
            }
            break;
        }
        case kSetNamedItem:
        case kSetNamedItemNs: {
            DomNode* node = DomNodeOf(arguments[0]);
            if (!node || !node->IsOfType(kDomAttr))
                return DomThrowExceptionForCall(self, DomExceptionCode::kNotFound, result);
            return DomSetAttributeNode(element, static_cast<DomAttr*>(node), method == kSetNamedItemNs,
                                       result);
        }
        // The two get and two remove methods share this path, because a removal also answers the
        // Attr and must fetch it first.
        default: {
            const bool namespaced = method == kGetNamedItemNs || method == kRemoveNamedItemNs;
            const char16_t* uri = namespaced ? arguments[0].payload.string : nullptr;
            const char16_t* name = arguments[namespaced ? 1 : 0].payload.string;
            const int namespace_index = NamespaceIndexOf(uri);
            status = element->GetAttrNode(name, namespace_index, true, attr);
            if (status == kStatusOk && attr && (method == kRemoveNamedItem || method == kRemoveNamedItemNs)) {
                std::u16string own;
                try {
                    // The removal uses the Attr's own name, copied because SetAttribute detaches
                    // the Attr while it runs.
                    own = attr->Name();
                } catch (const std::bad_alloc&) {
                    return kCallNoMemory;
                }
                status = element->SetAttribute(own.c_str(), namespace_index, nullptr);
            }
            break;
        }
    }
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    if (attr) {
        DomSetReturnObject(result, attr);
    } else {
        *result = HostValue::Null();
    }
    return kCallValue;
}

}  // namespace

// Ends with a null row; the number in each row reaches CallMapMethod as its method.
const DomValuedMethodRow kNamedNodeMapMethods[] = {
    {CallMapMethod, kGetNamedItem, "getNamedItem", "s-"},
    {CallMapMethod, kRemoveNamedItem, "removeNamedItem", "s-"},
    {CallMapMethod, kGetNamedItemNs, "getNamedItemNS", "ss-"},
    {CallMapMethod, kRemoveNamedItemNs, "removeNamedItemNS", "ss-"},
    {CallMapMethod, kSetNamedItem, "setNamedItem", "-"},
    {CallMapMethod, kSetNamedItemNs, "setNamedItemNS", "-"},
    {CallMapMethod, kMapItem, "item", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

int DomNamedNodeMap::Create(ScriptGlobalContext* runtime, DomElement* element, DomNamedNodeMap*& out) {
    out = nullptr;
    DomGlobalContext* dom_runtime = AsDomRuntime(runtime);
    if (!dom_runtime) return kStatusFailed;
    auto* map = new (std::nothrow) DomNamedNodeMap;
    if (!map) return kStatusOutOfMemory;
    ScriptObject* prototype = dom_runtime->GetPrototype(kProtoNamedNodeMap);
    if (!prototype || map->Bind(runtime, prototype, "NamedNodeMap", true) < 0) {
        // Once bound, the map belongs to its engine object and goes with it; only an unbound one
        // is deleted here.
        if (!map->EngineObject()) delete map;
        return kStatusOutOfMemory;
    }
    map->element_ = element;
    out = map;
    return kStatusOk;
}

int DomNamedNodeMap::Count() const {
    MarkupElement* tree_node = element_ ? element_->GetMarkupElement() : nullptr;
    return tree_node ? tree_node->DomCountAttributes() : 0;
}

int DomNamedNodeMap::GetIndex(uint32_t index, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    // A larger index would turn negative in the cast to int.
    if (index > 0x7FFFFFFF) return kGetNotFound;
    DomAttr* attr = nullptr;
    if (AttrAt(element_, static_cast<int>(index), attr) < 0) return kGetNoMemory;
    if (!attr) return kGetNotFound;
    DomSetReturnObject(out, attr);
    return kGetFound;
}

int DomNamedNodeMap::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                             ScriptGlobalContext* runtime) {
    // Attributes come before the properties of the object: an attribute named "item" is found
    // ahead of anything DomObject::GetName would answer.
    if (element_ && name) {
        DomAttr* attr = nullptr;
        if (element_->GetAttrNode(name, -2, true, attr) < 0) return kGetNoMemory;
        if (attr) {
            DomSetReturnObject(out, attr);
            return kGetFound;
        }
    }
    return DomObject::GetName(name, out, origin, runtime);
}

int DomNamedNodeMap::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    *count = static_cast<uint32_t>(Count());
    return kStatusOk;
}

int DomNamedNodeMap::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    // Length is the one atom handled here, counted anew at each read.
    if (atom != kAtomLength) return kGetNotFound;
    DomSetReturnNumber(out, Count());
    return kGetFound;
}

int DomNamedNodeMap::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    if (atom != kAtomLength) return kPutNotHandled;
    return DomRefuseReadOnlyPut(this, value);
}

void DomNamedNodeMap::GcTrace() {
    // The map holds a bare pointer to the element, so a reachable map must keep the element from
    // being collected.
    if (element_) (void)element_->MarkEngineObject();
}

}  // namespace velka
