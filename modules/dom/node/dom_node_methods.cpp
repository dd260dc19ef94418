// The Node methods: the tree changes of scripts with their DOMException
// codes, cloning, normalising and the node queries.

#include <new>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "dom/document/dom_document.h"
#include "dom/document/dom_document_fragment.h"
#include "dom/document/dom_implementation.h"
#include "dom/element/dom_attr.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_events.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The values index kRequired, and the tree-changing methods must stay first: CallNodeMethod tests
// for <= kAppendChild to decide on the security check and on reading the first argument as a node.
enum NodeMethod : int32_t {
    kInsertBefore = 0,
    kReplaceChild = 1,
    kRemoveChild = 2,
    kAppendChild = 3,
    kHasChildNodes = 4,
    kCloneNode = 5,
    kNormalize = 6,
    kIsSupported = 7,
    kHasAttributes = 8,
};

// Answers the removed child in result. Callers tell success from a thrown exception by finding an
// object there together with kCallValue.
unsigned RemoveChild(DomNode* parent, DomNode* child, HostValue* result) {
    DomNode* actual = nullptr;
    // The parent is compared as scripts see it. A child of another runtime, one whose parent can't
    // be determined and one that sits elsewhere all end in the same exception.
    if (child->Runtime() != parent->Runtime() || child->GetParentNode(actual) < 0 || actual != parent)
        return DomThrowExceptionForCall(parent, DomExceptionCode::kNotFound, result);
    const int status = child->RemoveFromParent();
    if (status < 0) return DomStatusToCallFlags(status);
    DomSetReturnObject(result, child);
    return kCallValue;
}


// Walks the subtree in document order, removes empty text nodes and joins neighbouring ones into
// the first. CDATA sections are neither joined nor removed, and they end a run.
int Normalize(DomNode* node) {
    MarkupElement* root = nullptr;
    switch (node->NodeType()) {
        case kElementNode:
        case kDocumentFragmentNode:
            root = node->GetContainer();
            break;
        case kDocumentNode:
            // A document has its text below the document element, so the walk starts there; with
            // no such element there is nothing to do.
            root = static_cast<DomDocument*>(node)->DocumentElement();
            break;
        default:
            break;
    }
    if (!root) return kStatusOk;
    DocumentTree* tree = node->Tree();
    // Ends as soon as the walk leaves the subtree, so text after root is not touched.
    for (MarkupElement* walk = root; walk && (walk == root || root->IsAncestorOf(walk));) {
        if (!walk->IsTextNode() || walk->IsCdata()) {
            walk = walk->NextActual();
            continue;
        }
        // Taken before the removal, which unlinks the node and may free it.
        MarkupElement* following = walk->NextActual();
        if (walk->TextLength() == 0) {
            VELKA_RETURN_IF_FAILED(DomRemoveTreeNode(walk, tree));
            walk = following;
            continue;
        }
        MarkupElement* sibling = walk->NextSiblingElement();
        if (sibling && sibling->IsTextNode() && !sibling->IsCdata()) {
            // The run is gathered in a string and written once at the end: "ab", "cd" and ""
            // become "abcd" in the first node, and the other two are removed.
            std::u16string joined(walk->Text(), walk->TextLength());
            // A run longer than a text node holds is joined as far as it
            // fits; the rest stays in the nodes that follow.
            while (sibling && sibling->IsTextNode() && !sibling->IsCdata() &&
                   joined.size() + static_cast<std::size_t>(sibling->TextLength()) <=
                       static_cast<std::size_t>(MarkupElement::kMaxTextLength)) {
                // Read first, because the sibling may be freed by the removal two lines below.
                MarkupElement* next = sibling->NextSiblingElement();
                joined.append(sibling->Text(), sibling->TextLength());
                VELKA_RETURN_IF_FAILED(DomRemoveTreeNode(sibling, tree));
                sibling = next;
            }
            if (walk->DomSetTextContent(tree, joined.c_str()) == kStatusOutOfMemory)
                return kStatusOutOfMemory;
        }
        // A sibling that did not fit is reached by this step and starts a run of its own. If the
        // limit were 10, lengths 6, 3 and 4 would end as 9 and 4.
        walk = walk->NextActual();
    }
    return kStatusOk;
}

// Only elements and fragments are looked up in the tree; a document answers true outright and the
// other node types false.
bool HasChildNodes(DomNode* node) {
    switch (node->NodeType()) {
        case kElementNode:
        case kDocumentFragmentNode:
            return node->GetContainer() && node->GetContainer()->FirstChild();
        case kDocumentNode:
            return true;
        default:
            return false;
    }
}

// Argument patterns by NodeMethod value, so kReplaceChild (1) finds "oo" and kCloneNode (5) finds
// "b". A new method needs its entry at the same position.
constexpr const char* kRequired[] = {"oO", "oo", "o", "o", "", "b", "", "ss", ""};

// The result starts as undefined, so a wrong self or wrong arguments simply answer undefined
// without an exception.
unsigned CallNodeMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                        ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomNode) || !DomCheckArguments(kRequired[method], count, arguments))
        return kCallValue;
    auto* node = static_cast<DomNode*>(self);
    // Queries, cloning and normalize pass without this check; the four methods that move nodes do
    // not.
    if (method <= kAppendChild && !node->SecurityCheck(runtime)) return kCallSecurityError;
    DomNode* first = method <= kAppendChild ? DomNodeOf(arguments[0]) : nullptr;
    switch (method) {
        case kInsertBefore: {
            // A second argument that is no object means "at the end". An object that is no node
            // makes the call do nothing.
            DomNode* reference = arguments[1].type == kHostObject ? DomNodeOf(arguments[1]) : nullptr;
            if (!first || (arguments[1].type == kHostObject && !reference)) return kCallValue;
            return DomInsertNodeBefore(node, first, reference, result);
        }
        case kReplaceChild: {
            DomNode* old_child = DomNodeOf(arguments[1]);
            if (!first || !old_child) return kCallValue;
            // The new node goes in before the old one leaves, so the old child can mark the place:
            // with children A and B, replacing B by X gives A, X, B and then A, X, and the call
            // answers B.
            const unsigned flags = DomInsertNodeBefore(node, first, old_child, result);
            // An exception or failure in the insertion stops here, and the old child keeps its
            // place.
            if (flags != kCallValue || result->type != kHostObject) return flags;
            return RemoveChild(node, old_child, result);
        }
        case kRemoveChild:
            if (!first) return DomThrowExceptionForCall(node, DomExceptionCode::kNotFound, result);
            return RemoveChild(node, first, result);
        case kAppendChild:
            if (!first) return kCallValue;
            return DomInsertNodeBefore(node, first, nullptr, result);
        case kHasChildNodes:
            DomSetReturnBoolean(result, HasChildNodes(node));
            return kCallValue;
        case kCloneNode:
            // The node is its own context, so the copy belongs to the same document.
            return DomCopyNode(node, node, arguments[0].payload.boolean != 0, result);
        case kNormalize:
            // Normalize builds a std::u16string, which can throw; the exception must become a call
            // flag before it reaches the script engine.
            try {
                return DomStatusToCallFlags(Normalize(node));
            } catch (const std::bad_alloc&) {
                return kCallNoMemory;
            }
        case kIsSupported:
            DomSetReturnBoolean(result,
                                DomHasFeature(arguments[0].payload.string, arguments[1].payload.string));
            return kCallValue;
        // kHasAttributes is the one value left; nodes other than elements answer false.
        default: {
            MarkupElement* element = node->NodeType() == kElementNode ? node->GetMarkupElement() : nullptr;
            DomSetReturnBoolean(result, element && element->DomCountAttributes() >= 1);
            return kCallValue;
        }
    }
}

}  // namespace

// All checks come before the first change, so a refused call leaves both trees as they were. The
// order settles which exception wins: document, then hierarchy, then reference.
unsigned DomInsertNodeBefore(DomNode* parent, DomNode* child, DomNode* reference, HostValue* result) {
    if (parent->OwnerDocument() != child->OwnerDocument())
        return DomThrowExceptionForCall(parent, DomExceptionCode::kWrongDocument, result);
    const bool fragment = child->NodeType() == kDocumentFragmentNode;
    MarkupElement* container = parent->GetContainer();
    // A fragment is represented by its container, which lets the ancestor test below serve both
    // cases.
    MarkupElement* element = fragment ? child->GetContainer() : child->GetMarkupElement();
    // An element can't go into itself or into its own descendant, since that would close a loop in
    // the tree: a DIV is refused by a SPAN inside it.
    if (!container || !element || reference == child || element == container ||
        element->IsAncestorOf(container))
        return DomThrowExceptionForCall(parent, DomExceptionCode::kHierarchyRequest, result);
    // A document takes one element, and besides it processing instructions and comments. A
    // fragment is refused here whatever it holds.
    if (parent->NodeType() == kDocumentNode) {
        const int type = child->NodeType();
        const bool accepted =
            (type == kElementNode && !static_cast<DomDocument*>(parent)->DocumentElement()) ||
            type == kProcessingInstructionNode || type == kCommentNode;
        if (!accepted) return DomThrowExceptionForCall(parent, DomExceptionCode::kHierarchyRequest, result);
    }
    if (reference) {
        MarkupElement* reference_element = reference->GetMarkupElement();
        // The reference must be a direct child of the container; a deeper descendant is not found.
        if (!reference_element || reference_element->ParentActual() != container)
            return DomThrowExceptionForCall(parent, DomExceptionCode::kNotFound, result);
    }
    if (fragment) {
        // Each insertion takes the first child out of the fragment, so the loop ends when it is
        // empty. As all go before the same reference, their order is kept: a and b before R give
        // a, b, R.
        while (MarkupElement* first = element->FirstChildElement()) {
            DomNode* moved = nullptr;
            if (const int status = DomGetNodeObject(child->OwnerDocument(), first, moved); status < 0)
                return DomStatusToCallFlags(status);
            const unsigned flags = DomInsertNodeBefore(parent, moved, reference, result);
            // Stops at the first child that is refused or fails; those moved before it stay in the
            // new parent.
            if (flags != kCallValue || result->type != kHostObject) return flags;
        }
        // The answer is the fragment itself, now empty, in place of the last moved child left by
        // the inner call.
        DomSetReturnObject(result, child);
        return kCallValue;
    }
    DomNode* old_parent = nullptr;
    if (child->GetParentNode(old_parent) < 0) return kCallNoMemory;
    // The child must leave its old parent first, even when that is the same parent and it only
    // changes place.
    if (old_parent) {
        const unsigned flags = RemoveChild(old_parent, child, result);
        if (flags != kCallValue || result->type != kHostObject) return flags;
    }
    const int status = parent->InsertSubtree(child, reference);
    // RemoveChild may have left the child in the result, so it is cleared before the failure is
    // reported.
    if (status < 0) {
        *result = HostValue::Undefined();
        return DomStatusToCallFlags(status);
    }
    DomSetReturnObject(result, child);
    return kCallValue;
}

int DomRemoveTreeNode(MarkupElement* node, DocumentTree* tree) {
    // With a wrapper the node stays allocated, because a script may hold it; RemoveFromParent also
    // marks the wrapper as kept alive.
    if (DomNode* wrapper = node->ScriptNode()) return wrapper->RemoveFromParent();
    const int status = node->DomRemoveFromParent(tree);
    // The node is freed next whatever the status, so no link from the parent may remain. The
    // caller must not use the node after this call.
    if (node->Parent()) node->Unlink();
    node->DomFreeElement(tree);
    return status;
}

// The copy is made in the tree of context, which is what lets importNode bring in a node from
// another document.
unsigned DomCopyNode(DomNode* node, DomNode* context, bool deep, HostValue* result) {
    // Handled first, because the code below works on tree elements and attributes have their own
    // Clone.
    if (node->NodeType() == kAttributeNode) {
        DomAttr* copy = nullptr;
        if (const int status = static_cast<DomAttr*>(node)->Clone(context, copy); status < 0)
            return DomStatusToCallFlags(status);
        DomSetReturnObject(result, copy);
        return kCallValue;
    }
    DocumentTree* tree = context->Tree();
    if (node->NodeType() == kDocumentFragmentNode) {
        DomDocumentFragment* copy = nullptr;
        if (const int status = DomDocumentFragment::Create(context, nullptr, copy); status < 0)
            return DomStatusToCallFlags(status);
        MarkupElement* source = node->GetContainer();
        // Without deep, or when there is no source or tree, the loop does not run and the new
        // fragment stays empty.
        for (MarkupElement* child = deep && source && tree ? source->FirstChildElement() : nullptr; child;
             child = child->NextSiblingElement()) {
            MarkupElement* child_copy = nullptr;
            if (child->DomCloneElement(tree, true, child_copy) < 0) return kCallNoMemory;
            if (copy->GetContainer()->DomInsertChild(tree, child_copy, nullptr) < 0) {
                // The copy was not taken into the fragment, so nothing else would delete it.
                DeleteElementSubtree(child_copy);
                return kCallNoMemory;
            }
        }
        DomSetReturnObject(result, copy);
        return kCallValue;
    }
    MarkupElement* element = node->GetMarkupElement();
    // Documents and document types wrap no tree element and end here.
    if (!element) return DomThrowExceptionForCall(context, DomExceptionCode::kNotSupported, result);
    if (!tree) return kCallValue;
    MarkupElement* copy = nullptr;
    if (const int status = element->DomCloneElement(tree, deep, copy); status < 0)
        return DomStatusToCallFlags(status);
    DomNode* wrapper = nullptr;
    if (const int status = DomGetNodeObject(context->OwnerDocument(), copy, wrapper); status < 0) {
        // Without a wrapper nothing holds the new subtree, so it is deleted before the status is
        // passed on.
        DeleteElementSubtree(copy);
        return DomStatusToCallFlags(status);
    }
    DomSetReturnObject(result, wrapper);
    return kCallValue;
}

// The method numbers of the two handlers are separate and both start at 0, so a row must pair each
// number with its own function. The null row ends the table.
const DomValuedMethodRow kNodeMethods[] = {
    {CallNodeMethod, kInsertBefore, "insertBefore", "-"},
    {CallNodeMethod, kReplaceChild, "replaceChild", "-"},
    {CallNodeMethod, kRemoveChild, "removeChild", "-"},
    {CallNodeMethod, kAppendChild, "appendChild", "-"},
    {CallNodeMethod, kHasChildNodes, "hasChildNodes", "-"},
    {CallNodeMethod, kCloneNode, "cloneNode", "b-"},
    {CallNodeMethod, kNormalize, "normalize", "-"},
    {CallNodeMethod, kIsSupported, "isSupported", "ss-"},
    {CallNodeMethod, kHasAttributes, "hasAttributes", "-"},
    {DomCallEventTargetMethod, kAddEventListener, "addEventListener", "s-b-"},
    {DomCallEventTargetMethod, kRemoveEventListener, "removeEventListener", "s-b-"},
    {DomCallEventTargetMethod, kAttachEvent, "attachEvent", "s-"},
    {DomCallEventTargetMethod, kDetachEvent, "detachEvent", "s-"},
    {DomCallEventTargetMethod, kDispatchEvent, "dispatchEvent", "-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
