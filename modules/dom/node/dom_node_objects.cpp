/*
 * Gives tree nodes their script wrappers and decides how long a wrapper and a tree outside any
 * document last. DomGetNodeObject answers the wrapper a node already has or builds one, and
 * AdoptWrapper links node, wrapper and owner document. That link is shared state: releasing,
 * forgetting and tracing wrappers all start from ScriptNode(). The tree's top then decides
 * ownership: below a kElementRoot container the tree is left to its holder, while elsewhere the
 * wrappers keep it, and DomReleaseTreeNode frees it once they are gone.
 */
#include "dom/node/dom_node_objects.h"

#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "dom/document/dom_document.h"
#include "dom/element/dom_element.h"
#include "dom/html/dom_html_element.h"
#include "dom/object/dom_global_context.h"
#include "dom/text/dom_character_data.h"

namespace velka {

namespace {

struct WrapperClass {
    int row;
    const char* class_name;
};

// Sets kind along with the wrapper, because the prototype row and the class name are needed only
// later, when DomGetNodeObject binds it. A null answer means the allocation failed.
DomNode* MakeWrapper(MarkupElement* node, WrapperClass& kind) {
    switch (node->Type()) {
        case kElementText:
            if (node->IsCdata()) {
                kind = {kProtoText, "CDATASection"};
                return new (std::nothrow) DomCdataSection(node);
            }
            kind = {kProtoText, "Text"};
            return new (std::nothrow) DomText(node);
        case kElementComment:
        case kElementDoctype:
        case kElementDeclaration:
            kind = {kProtoComment, "Comment"};
            return new (std::nothrow) DomComment(node);
        case kElementProcessingInstruction:
            kind = {kProtoNode, "ProcessingInstruction"};
            return new (std::nothrow) DomProcessingInstruction(node);
        default:
            kind = {kProtoElement, "Element"};
            return new (std::nothrow) DomElement(node);
    }
}

// Every tree node of the subtree, in document order.
template <typename Visit>
void ForEachNode(MarkupElement* root, Visit visit) {
    // The end is taken before the first visit and is null when nothing follows the subtree. Next()
    // runs after each visit, so a visit may change a node's wrapper link but must not unlink or
    // delete the node.
    const TreeNode* end = root->NextSkipChildren();
    for (TreeNode* walk = root; walk && walk != end; walk = walk->Next())
        visit(static_cast<MarkupElement*>(walk));
}

// A new wrapper joins its tree node and the owner document.
int AdoptWrapper(DomDocument* owner, MarkupElement* node, DomNode* made) {
    made->SetOwnerDocument(owner);
    MarkupElement* container = owner->GetContainer();
    made->SetInDocument(container && container->IsAncestorOf(node), false);
    if (!node->Parent()) made->SetKeepAlive();
    node->SetScriptNode(made);
    return kStatusOk;
}

}  // namespace

int DomGetNodeObject(DomDocument* owner, MarkupElement* node, DomNode*& out) {
    out = nullptr;
    if (!owner || !node) return kStatusFailed;
    // One wrapper per node: a second request gets the same object, so script identity and
    // properties set on it persist.
    if (node->ScriptNode()) {
        out = node->ScriptNode();
        return kStatusOk;
    }
    // A container without an object of its own is its document's.
    if (node->Type() == kElementRoot) {
        out = owner;
        return kStatusOk;
    }
    DomGlobalContext* runtime = owner->GetDomRuntime();
    if (!runtime) return kStatusFailed;
    // HTML elements get their object from CreateHtmlElementObject, so only the adoption is left to
    // do here; the other kinds are bound below.
    if (node->IsHtml() && (node->Type() == kElementUnknown || node->Type() >= kFirstHtmlTag)) {
        const int status = CreateHtmlElementObject(node, runtime, out);
        if (status < 0) return status;
        return AdoptWrapper(owner, node, out);
    }
    WrapperClass kind{};
    DomNode* made = MakeWrapper(node, kind);
    if (!made) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime->GetPrototype(kind.row);
    if (!prototype || made->Bind(runtime, prototype, kind.class_name, true) < 0) {
        // A bound object goes with its engine object.
        if (!made->EngineObject()) {
            made->ForgetTreeNode();
            delete made;
        }
        return kStatusOutOfMemory;
    }
    out = made;
    return AdoptWrapper(owner, node, out);
}

// Both directions of the link are cut, so neither side keeps a pointer to the other after one of
// them is deleted.
void DomForgetTreeWrappers(MarkupElement* root) {
    if (!root) return;
    ForEachNode(root, [](MarkupElement* node) {
        if (DomNode* wrapper = node->ScriptNode()) {
            wrapper->ForgetTreeNode();
            node->SetScriptNode(nullptr);
        }
    });
}

int DomMakeContainer(DocumentTree* tree, MarkupElement*& out) {
    out = nullptr;
    auto* container = new (std::nothrow) MarkupElement;
    if (!container) return kStatusOutOfMemory;
    if (container->Construct(tree, kNsHtml, kElementRoot, nullptr, kInsertedByScript) < 0) {
        DeleteElementSubtree(container);
        return kStatusOutOfMemory;
    }
    container->SetComplete();
    out = container;
    return kStatusOk;
}

// Answers the node itself when it has no parent, and null for null.
MarkupElement* DomTreeTop(MarkupElement* node) {
    while (node && node->Parent()) node = node->ParentElement();
    return node;
}

void DomFreeDetachedTree(MarkupElement* top) {
    if (!top) return;
    DomForgetTreeWrappers(top);
    top->DomFreeElement(nullptr);
}

void DomReleaseTreeNode(DomNode* wrapper, MarkupElement* node) {
    if (!node) return;
    // The node may already be linked to another wrapper, whose link must stay.
    if (node->ScriptNode() == wrapper) node->SetScriptNode(nullptr);
    MarkupElement* top = DomTreeTop(node);
    // A container belongs to its document or fragment, the page's tree to
    // the page.
    if (top->Type() == kElementRoot) return;
    // Example: a detached div holds a text node, and both have wrappers. When the text's wrapper
    // goes, the div's wrapper still keeps the tree and nothing is freed. When the div's wrapper
    // goes, top equals node, so the tree is freed at once and a remaining text wrapper merely
    // forgets its node.
    if (top != node && top->ScriptNode()) return;
    if (top != node) {
        bool held = false;
        // With no wrapper at the top, a single wrapper left anywhere in the tree is enough to keep
        // it.
        ForEachNode(top, [&held](MarkupElement* walk) { held = held || walk->ScriptNode(); });
        if (held) return;
    }
    DomFreeDetachedTree(top);
}

void DomMarkKeptWrappers(MarkupElement* root) {
    if (!root) return;
    ForEachNode(root, [](MarkupElement* node) {
        DomNode* wrapper = node->ScriptNode();
        if (wrapper && wrapper->IsKeepAlive()) (void)wrapper->MarkEngineObject();
    });
}

void DomMarkTreeOf(DomNode* wrapper, MarkupElement* node) {
    if (!node || wrapper->IsBeingTraced()) return;
    MarkupElement* top = DomTreeTop(node);
    if (top->Type() == kElementRoot) {
        // A fragment's tree: the fragment keeps it; a document's: the
        // document, which the owner-document mark keeps.
        if (DomNode* holder = top->ScriptNode(); holder && holder != wrapper)
            (void)holder->MarkEngineObject();
        return;
    }
    DomNode* top_wrapper = top->ScriptNode();
    if (top_wrapper && top_wrapper != wrapper) {
        (void)top_wrapper->MarkEngineObject();
        return;
    }
    // The wrapper at the top (or in a tree without one at its top) keeps
    // the tree's other kept wrappers.
    wrapper->SetBeingTraced(true);
    DomMarkKeptWrappers(top);
    wrapper->SetBeingTraced(false);
}

}  // namespace velka
