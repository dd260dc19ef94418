// The Document methods: the factories of nodes, importNode,
// getElementById and the tag-name lists.

#include <string>
#include <string_view>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_table.h"
#include "dom/collections/dom_collection_filters.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/document/dom_document.h"
#include "dom/document/dom_document_fragment.h"
#include "dom/element/dom_attr.h"
#include "dom/element/dom_element.h"
#include "dom/events/dom_event.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// These values arrive as the last argument of CreateElementOrAttribute, taken from the rows of
// kDocumentMethods, so the table and the tests in that function must agree.
enum CreateMethod : int32_t {
    kCreateElement = 0,
    kCreateElementNs = 1,
    kCreateAttribute = 2,
    kCreateAttributeNs = 3,
};

// Passed to CreateTextLike in the same way. kCreateTextNode has no test of its own there: it is
// the case where neither the comment nor the CDATA flag is true.
enum TextMethod : int32_t {
    kCreateTextNode = 0,
    kCreateComment = 1,
    kCreateCdataSection = 2,
};

// The document of a call after the receiver, argument and origin checks;
// null with the flags to answer.
DomDocument* DocumentOf(DomObject* self, const char* signature, int32_t count, HostValue* arguments,
                        ScriptGlobalContext* runtime, unsigned& flags, bool origin_test = true) {
    // A wrong receiver or bad arguments answer with plain kCallValue. The callers set the result
    // to undefined beforehand, so the script gets undefined and no exception.
    flags = kCallValue;
    if (!DomIsOfType(self, kDomDocument) || !DomCheckArguments(signature, count, arguments)) return nullptr;
    if (origin_test && !self->SecurityCheck(runtime)) {
        flags = kCallSecurityError;
        return nullptr;
    }
    return static_cast<DomDocument*>(self);
}

// The wrapper of a node made for the document (freed when it cannot be
// wrapped); call flags.
unsigned AnswerNewNode(DomDocument* document, int status, MarkupElement* node, HostValue* result) {
    if (status < 0) return DomStatusToCallFlags(status);
    DomNode* wrapper = nullptr;
    if (const int wrapped = DomGetNodeObject(document, node, wrapper); wrapped < 0) {
        // The new node has no parent and no wrapper yet, so nothing else would free it if it were
        // dropped here.
        DeleteElementSubtree(node);
        return DomStatusToCallFlags(wrapped);
    }
    DomSetReturnObject(result, wrapper);
    return kCallValue;
}

// Serves four methods. The namespaced forms take the URI first, which moves the name from argument
// 0 to argument 1. For createAttributeNS with "urn:x" and "p:a", the attribute gets the URI
// "urn:x", the prefix "p" and the local name "a".
unsigned CreateElementOrAttribute(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                  ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    const bool namespaced = method == kCreateElementNs || method == kCreateAttributeNs;
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, namespaced ? "Ss" : "s", count, arguments, runtime, flags);
    if (!document) return flags;
    // A first argument that is not a string, such as null, counts as having no URI.
    const char16_t* uri =
        namespaced && arguments[0].type == kHostString ? arguments[0].payload.string : nullptr;
    const char16_t* name = arguments[namespaced ? 1 : 0].payload.string;
    // Elements leave here for the function the Image and Option constructors use as well; only
    // attributes go on below.
    if (method == kCreateElement || method == kCreateElementNs)
        return DomCreateElementIn(document, uri, name, namespaced, result, runtime);
    std::u16string prefix;
    std::u16string local;
    // Copying the names can throw. The exception is turned into a flag here so that it does not
    // travel up through the script engine's call.
    try {
        if (namespaced) {
            DomSplitQualifiedName(name, prefix, local);
        } else {
            local = name;
        }
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    // A prefix needs a namespace to stand for: "p:a" with a null URI raises the exception, while
    // "a" with a null URI goes on without a namespace.
    if (!prefix.empty() && !uri)
        return DomThrowExceptionForCall(document, DomExceptionCode::kNamespace, result);
    DomAttr* attr = nullptr;
    if (const int status = DomAttr::Create(document, local.c_str(), uri, prefix.c_str(), attr); status < 0)
        return DomStatusToCallFlags(status);
    DomSetReturnObject(result, attr);
    return kCallValue;
}

// One tree function makes all three kinds of node, told apart by two flags. AnswerNewNode then
// wraps the node or frees it, so there is no cleanup to do here.
unsigned CreateTextLike(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                        ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, "s", count, arguments, runtime, flags);
    if (!document) return flags;
    MarkupElement* node = nullptr;
    const int status =
        MarkupElement::DomCreateTextOrComment(document->Tree(), arguments[0].payload.string,
                                              method == kCreateComment, method == kCreateCdataSection, node);
    return AnswerNewNode(document, status, node, result);
}

unsigned CreateDocumentFragment(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, "", count, arguments, runtime, flags);
    if (!document) return flags;
    DomDocumentFragment* fragment = nullptr;
    // The null container makes Create build a new empty one, which the fragment then owns.
    if (const int status = DomDocumentFragment::Create(document, nullptr, fragment); status < 0)
        return DomStatusToCallFlags(status);
    DomSetReturnObject(result, fragment);
    return kCallValue;
}

unsigned CreateProcessingInstruction(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                     ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, "ss", count, arguments, runtime, flags, false);
    if (!document) return flags;
    MarkupElement* node = nullptr;
    // The node is made in this document's tree from the two strings in order, and AnswerNewNode
    // takes it over whether or not the creation succeeded.
    const int status = MarkupElement::DomCreateProcessingInstruction(
        document->Tree(), arguments[0].payload.string, arguments[1].payload.string, node);
    return AnswerNewNode(document, status, node, result);
}

unsigned ImportNode(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                    ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, "ob", count, arguments, runtime, flags, false);
    if (!document) return flags;
    // An object that is not a DOM node gives null here, and the call then answers undefined
    // without an exception.
    DomNode* node = DomNodeOf(arguments[0]);
    if (!node) return kCallValue;
    // Asked of the source node, not of this document, because it is the source's content that the
    // calling script would get to read.
    if (!node->SecurityCheck(runtime)) return kCallSecurityError;
    // The boolean argument decides whether the descendants are copied along with the node.
    return DomCopyNode(node, document, arguments[1].payload.boolean != 0, result);
}

// The first element in document order whose id, or else NAME, is the
// text.
MarkupElement* FindById(MarkupElement* root, const char16_t* id) {
    // A view of the caller's text, not a copy, so the argument must stay alive throughout the
    // search.
    const std::u16string_view wanted(id);
    // The first node after the root's whole subtree, found once before the walk. It is null when
    // nothing follows the subtree, and then the walk ends at the end of the tree.
    const TreeNode* end = root ? root->NextSkipChildren() : nullptr;
    for (TreeNode* walk = root; walk && walk != end; walk = walk->Next()) {
        auto* node = static_cast<MarkupElement*>(walk);
        if (node->IsTextNode()) continue;
        // Id and name are both tested on one node before the walk moves on, so position decides
        // between elements: with name "x" on an earlier element and id "x" on a later one, the
        // earlier element is returned.
        if (DomIdEquals(node, wanted)) return node;
        const char16_t* name = node->GetAttrText(kAttrName, node->NamespaceIndex(), false, nullptr);
        if (name && wanted == name) return node;
    }
    return nullptr;
}

unsigned GetElementById(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                        ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    unsigned flags = kCallValue;
    DomDocument* document = DocumentOf(self, "s", count, arguments, runtime, flags);
    if (!document) return flags;
    // The search covers the document element and its descendants. In a document without one the
    // root is null, the loop in FindById does not run, and a null element is handed on.
    const int found = document->SetElementResult(
        result, FindById(document->DocumentElement(), arguments[0].payload.string));
    return DomGetResultToCallFlags(found);
}

unsigned GetElementsByTagName(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                              ScriptGlobalContext*, int32_t namespaced) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomDocument) || !DomCheckArguments(namespaced ? "ss" : "s", count, arguments))
        return kCallValue;
    auto* document = static_cast<DomDocument*>(self);
    DomNode* root = nullptr;
    // Only out of memory ends the call. If there is no document element, or it cannot be wrapped
    // for another reason, root stays null and the list is built on the document itself.
    if (MarkupElement* element = document->DocumentElement();
        element && DomGetNodeObject(document, element, root) == kStatusOutOfMemory)
        return kCallNoMemory;
    // The second argument tells the list which of the two roots it was given: true for the
    // document element, false for the document.
    return DomTagNameList(root ? root : document, root != nullptr,
                          arguments[namespaced ? 1 : 0].payload.string, result);
}

// createEvent: an event of the module's class, made by script and without
// type until initEvent.
unsigned CreateEvent(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                     ScriptGlobalContext*, int32_t) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomDocument) || !DomCheckArguments("s", count, arguments)) return kCallValue;
    const std::u16string_view module(arguments[0].payload.string);
    // Compares without regard to ASCII case by raising the script's letters only, so the names
    // passed in must be upper case. "MouseEvents" matches u"MOUSEEVENTS", since 'o' (111) becomes
    // 'O' (79), but "MouseEvent" already fails on its length.
    auto equals = [&module](std::u16string_view name) {
        if (module.size() != name.size()) return false;
        for (std::size_t at = 0; at < name.size(); ++at) {
            char16_t unit = module[at];
            if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - 32);
            if (unit != name[at]) return false;
        }
        return true;
    };
    // This default also serves the HTMLEVENTS and EVENTS modules; the last branch below only
    // rejects names that are neither.
    DomEventClass kind = DomEventClass::kEvent;
    if (equals(u"UIEVENTS")) {
        kind = DomEventClass::kUiEvent;
    } else if (equals(u"MOUSEEVENTS")) {
        kind = DomEventClass::kMouseEvent;
    } else if (!equals(u"HTMLEVENTS") && !equals(u"EVENTS")) {
        return DomThrowExceptionForCall(self, DomExceptionCode::kNotSupported, result);
    }
    DomEvent* event = nullptr;
    // A failure of any kind is reported as out of memory here.
    if (DomMakeEvent(self->GetDomRuntime(), kind, event) < 0) return kCallNoMemory;
    event->SetMadeByScript();
    DomSetReturnObject(result, event);
    return kCallValue;
}

}  // namespace

unsigned DomCreateElementIn(DomDocument* document, const char16_t* uri, const char16_t* name, bool namespaced,
                            HostValue* result, ScriptGlobalContext* runtime) {
    *result = HostValue::Undefined();
    // The check is made here, with the calling runtime, because the Image and Option constructors
    // come straight to this function without one of their own.
    if (!document->SecurityCheck(runtime)) return kCallSecurityError;
    std::u16string prefix;
    std::u16string local;
    int namespace_index = 0;
    try {
        if (namespaced) {
            DomSplitQualifiedName(name, prefix, local);
            if (!prefix.empty() && !uri)
                return DomThrowExceptionForCall(document, DomExceptionCode::kNamespace, result);
            if (uri) {
                // The lookup gets the prefix only when the name has one. A negative answer is
                // replaced by index 0, so the creation below does not receive a negative index.
                namespace_index =
                    MarkupElement::DomLookupNamespace(uri, prefix.empty() ? nullptr : prefix.c_str());
                if (namespace_index < 0) namespace_index = 0;
            }
        } else {
            local = name;
            // A plain name has no URI, so its namespace is derived from that of the document
            // element. In a document that is still empty, or without a namespace table, the index
            // stays 0.
            MarkupElement* root = document->DocumentElement();
            if (root && GlobalNamespaceTable) {
                namespace_index = GlobalNamespaceTable->GetUnprefixedIndex(root->NamespaceIndex());
                if (namespace_index < 0) namespace_index = 0;
            }
        }
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    MarkupElement* node = nullptr;
    const int status =
        MarkupElement::DomCreateElement(document->Tree(), local.c_str(), namespace_index, node);
    // The status is passed on unchecked because AnswerNewNode tests it before touching the node,
    // which is still null if nothing was made.
    return AnswerNewNode(document, status, node, result);
}

// Each row holds the function, the value it receives as its last argument, the script name and a
// signature. That value lets several names share one function, as the 0 and 1 of the two tag-name
// rows do. The row of nulls marks the end, so new rows go before it.
const DomValuedMethodRow kDocumentMethods[] = {
    {CreateElementOrAttribute, kCreateElement, "createElement", "s-"},
    {CreateElementOrAttribute, kCreateElementNs, "createElementNS", "-s-"},
    {CreateElementOrAttribute, kCreateAttribute, "createAttribute", "s-"},
    {CreateElementOrAttribute, kCreateAttributeNs, "createAttributeNS", "-s-"},
    {CreateTextLike, kCreateTextNode, "createTextNode", "s-"},
    {CreateTextLike, kCreateComment, "createComment", "s-"},
    {CreateTextLike, kCreateCdataSection, "createCDATASection", "s-"},
    {CreateDocumentFragment, 0, "createDocumentFragment", "-"},
    {CreateProcessingInstruction, 0, "createProcessingInstruction", "ss-"},
    {ImportNode, 0, "importNode", "-"},
    {GetElementById, 0, "getElementById", "s-"},
    {GetElementsByTagName, 0, "getElementsByTagName", "s-"},
    {GetElementsByTagName, 1, "getElementsByTagNameNS", "ss-"},
    {CreateEvent, 0, "createEvent", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
