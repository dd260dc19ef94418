/*
 * Gives every script node its shared behaviour: reading parent, children and siblings from the
 * document tree, moving subtrees in and out of it, and keeping event handlers. Reads and writes
 * arrive through GetAtom, PutAtom, GetName and PutName; on<type> names are diverted to the node's
 * event target, and the rest goes to the tree or to DomObject. The one state word holds the node
 * type, the in-document flag and the keep-alive flag, which is set whenever the wrapper gets state
 * that a newly made wrapper would lack. After a tree change the environment is told first, then
 * the in-document flags follow the subtree.
 */
#include "dom/node/dom_node.h"

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event_listener.h"
#include "dom/events/event_types.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The atoms every node refuses to have written.
bool IsReadOnlyNodeAtom(int atom) {
    switch (atom) {
        case kAtomNodeType:
        case kAtomNodeName:
        case kAtomParentNode:
        case kAtomPreviousSibling:
        case kAtomNextSibling:
        case kAtomOwnerDocument:
        case kAtomDocument:
        case kAtomLocalName:
        case kAtomAttributes:
        case kAtomFirstChild:
        case kAtomLastChild:
        case kAtomNamespaceURI:
        case kAtomChildNodes:
        // DomNode::GetAtom does not answer this one, kAtomChildren or kAtomParentElement, yet a
        // write to them is refused here for every node.
        case kAtomAll:
        case kAtomChildren:
        case kAtomParentElement:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The mask keeps the type in the low five bits, so a fragment (11) starts with the word 11 and all
// flags above it clear: not in a document, not kept alive.
DomNode::DomNode(int node_type) : node_word_(static_cast<uint32_t>(node_type) & kTypeMask) {}

// Defined here because the header only forward-declares DomEventTarget, and the unique_ptr needs
// the complete type to delete it.
DomNode::~DomNode() = default;

// For "onclick" the prefix is checked letter by letter and "click" is looked up. The prefix must
// be in lower case, and an empty name stops at its terminator before name[1] is read.
int DomHandlerPropertyType(const char16_t* name) {
    if (!name || name[0] != u'o' || name[1] != u'n') return -1;
    const int type = LookupEventType(name + 2, EventNameMode::kExact);
    // Turns "no such event" into -1, so that callers can test for type >= 0.
    return type == kEventTypeNone ? -1 : type;
}

// The listeners live in the wrapper and not in the tree node, so the wrapper must stay once it has
// a target; a wrapper made again would have lost them.
DomEventTarget* DomNode::GetEventTarget(bool create) {
    if (!event_target_ && create) {
        event_target_.reset(new (std::nothrow) DomEventTarget);
        if (event_target_) SetKeepAlive();
    }
    return event_target_.get();
}

int DomNode::GetHandlerProperty(int type, HostValue* out) {
    if (!event_target_) return kGetNotFound;
    ScriptObject* function = nullptr;
    const int status = event_target_->GetHandler(type, this, function);
    if (status == kStatusOutOfMemory) return kGetNoMemory;
    // Anything but status 3 with a function counts as not found, which lets GetName go on to the
    // ordinary property of that name.
    if (status != 3 || !function) return kGetNotFound;
    DomSetReturnEngineObject(out, function);
    return kGetFound;
}

// Checks the origin, stores the value as a property of through, then drops the handler or installs
// a new listener. The listeners are the node's even when the write came through the window.
int DomNode::SetHandlerProperty(int type, const char16_t* name, HostValue* value, DomObject* through,
                                ScriptGlobalContext* runtime) {
    if (!DomCheckSameOrigin(Runtime(), runtime)) return kPutSecurityError;
    DomEventTarget* target = GetEventTarget(true);
    if (!target) return kPutNoMemory;
    // Done before the listeners are touched, so a failure here leaves the handler that was set
    // before in place.
    if (const int status = DomPutHolderProperty(through, name, *value); status < 0)
        return status == kStatusOutOfMemory ? kPutNoMemory : kPutNotHandled;
    const bool from_window = through->IsOfType(kDomWindow);
    const bool function = value->type == kHostObject && DomIsFunctionObject(value->payload.object);
    // Null, a number or another value that is neither object nor string removes the handler.
    // Through the window the rule is stricter: a string removes it too, as only functions are
    // taken there.
    if ((from_window && !function) || (value->type != kHostObject && value->type != kHostString)) {
        target->RemoveHandler(type, Environment());
        return kPutDone;
    }
    auto* listener = new (std::nothrow) DomEventListener;
    if (!listener) return kPutNoMemory;
    // Handlers written through the window carry the window's object as their this object; for a
    // node's own handlers it stays null.
    ScriptObject* this_object = from_window ? through->EngineObject() : nullptr;
    int status = 0;
    if (value->type == kHostObject) {
        status = listener->Init(type, nullptr, false, true, this_object, value->payload.object);
    } else {
        // A string on a node is handler source text, for example onclick = "f()", and is handed
        // over with its length.
        const char16_t* text = value->payload.string;
        status = listener->InitFromSource(type, text, static_cast<int>(std::char_traits<char16_t>::length(text)),
                                          this_object);
    }
    // Until AddListener the listener belongs to this method, so a failed Init must delete it;
    // afterwards it belongs to the target.
    if (status < 0) {
        delete listener;
        return kPutNoMemory;
    }
    target->AddListener(listener, Environment());
    return kPutDone;
}

DocumentScripting* DomNode::Environment() const {
    DomGlobalContext* runtime = GetDomRuntime();
    return runtime ? runtime->GetEnvironment() : nullptr;
}

DocumentTree* DomNode::Tree() const {
    DocumentScripting* environment = Environment();
    return environment ? environment->GetDocumentTree() : nullptr;
}

bool DomNode::IsXml() const {
    DocumentTree* tree = Tree();
    return tree && tree->IsXml();
}

// The deep form relies on the wrappers of a subtree agreeing with the one at its top: when this
// flag already has the value, the descendants are not looked at.
void DomNode::SetInDocument(bool in_document, bool deep) {
    if (!deep) {
        SetBit(kInDocumentBit, in_document);
        return;
    }
    if (IsInDocument() == in_document) return;
    MarkupElement* element = GetMarkupElement();
    if (!element) {
        SetBit(kInDocumentBit, in_document);
        return;
    }
    // The first node after the subtree in document order, or null when the subtree is last in its
    // tree; the walk stops at either.
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* walk = element; walk && walk != end; walk = walk->Next()) {
        // Tree nodes without a wrapper have no flag to change and are passed over.
        if (DomNode* wrapper = static_cast<MarkupElement*>(walk)->ScriptNode())
            wrapper->SetBit(kInDocumentBit, in_document);
    }
}

// A node without a parent gives null with an OK status; a negative status means that the wrapper
// of the parent could not be made.
int DomNode::GetParentNode(DomNode*& out) {
    out = nullptr;
    MarkupElement* element = GetMarkupElement();
    MarkupElement* parent = element ? element->ParentActual() : nullptr;
    if (!parent) return kStatusOk;
    if (parent->Type() == kElementRoot) {
        // The root of the tree is not an element for scripts: its own wrapper stands for it, or
        // else the owner document, so the parentNode of a top element is the document.
        out = parent->ScriptNode() ? parent->ScriptNode() : OwnerDocument();
        return kStatusOk;
    }
    return DomGetNodeObject(OwnerDocument(), parent, out);
}

// The node's own element counts as contained, so an element contains itself; a node without a
// container, such as text, contains nothing.
bool DomNode::Contains(DomNode* other) const {
    MarkupElement* container = GetContainer();
    MarkupElement* element = other ? other->GetMarkupElement() : nullptr;
    return container && element && (container == element || container->IsAncestorOf(element));
}

int DomNode::SetElementResult(HostValue* out, MarkupElement* node) {
    // A null out only asks whether the property exists, so no wrapper is made for it.
    if (!out) return kGetFound;
    if (!node) {
        *out = HostValue::Null();
        return kGetFound;
    }
    DomNode* wrapper = nullptr;
    const int status = DomGetNodeObject(OwnerDocument(), node, wrapper);
    if (status == kStatusOutOfMemory) return kGetNoMemory;
    if (status < 0) return kGetNotFound;
    DomSetReturnObject(out, wrapper);
    return kGetFound;
}

int DomNode::CacheObject(uint32_t index, DomObject* object) {
    if (PutEngineIndexObject(index, object->EngineObject()) == IndexPutAnswer::kNoMemory)
        return kStatusOutOfMemory;
    // If the wrapper were collected, the cached object would go with it and the next read would
    // answer a different one.
    SetKeepAlive();
    return kStatusOk;
}

ScriptObject* DomNode::CachedObject(uint32_t index) {
    HostValue found;
    if (GetEngineIndex(index, &found) == kPropertyFound && found.type == kHostObject)
        return found.payload.object;
    return nullptr;
}

// The first read settles the list: later calls get the cached one whatever they pass for named.
int DomNode::GetChildNodes(HostValue* out, bool named) {
    if (ScriptObject* cached = CachedObject(kCachedChildNodes)) {
        DomSetReturnEngineObject(out, cached);
        return kGetFound;
    }
    if (!out) return kGetFound;
    DomHtmlCollection* list = nullptr;
    if (DomHtmlCollection::Create(Runtime(), "NodeList", list) < 0) return kGetNoMemory;
    // Without a container the list gets neither root nor filter, but it is still made and cached,
    // so repeated reads agree.
    if (GetContainer()) {
        list->SetRoot(this, false);
        list->SetFilter(std::make_unique<DomElementClassFilter>(kClassChildNodes));
        if (named) list->EnableNamedSubcollections();
    }
    if (CacheObject(kCachedChildNodes, list) < 0) return kGetNoMemory;
    DomSetReturnObject(out, list);
    return kGetFound;
}

// Expects a child that has already left its old parent, as DomInsertNodeBefore arranges. A null
// reference is passed on as null, which is how appendChild comes through here.
int DomNode::InsertSubtree(DomNode* child, DomNode* reference) {
    MarkupElement* container = GetContainer();
    MarkupElement* element = child->GetMarkupElement();
    if (!container || !element) return kStatusFailed;
    const int status =
        container->DomInsertChild(Tree(), element, reference ? reference->GetMarkupElement() : nullptr);
    // Counted before the status is looked at, so live collections count again even after a failed
    // insertion.
    if (DocumentScripting* environment = Environment()) environment->CountChange();
    if (status < 0) return status;
    // The child takes this node's own flag: put under a detached parent, its subtree stays marked
    // as outside the document.
    child->SetInDocument(IsInDocument(), true);
    return kStatusOk;
}

int DomNode::RemoveFromParent() {
    MarkupElement* element = GetMarkupElement();
    if (!element) return kStatusFailed;
    // The subtree now hangs on this wrapper, which has to outlive the removal.
    SetKeepAlive();
    DocumentTree* tree = Tree();
    // Must be asked before the removal, since afterwards the element no longer has the root above
    // it.
    const bool inside = tree && tree->GetRootElement() && tree->GetRootElement()->IsAncestorOf(element);
    const int status = element->DomRemoveFromParent(tree);
    // Whatever the status says, the element must not stay linked to the old parent.
    if (element->Parent()) element->Unlink();
    if (DocumentScripting* environment = Environment()) environment->CountChange();
    if (status < 0) return status;
    SetInDocument(false, true);
    if (!inside) return kStatusOk;
    // Style sheets of LINK elements that left no longer apply.
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* walk = element; walk && walk != end; walk = walk->Next()) {
        // tree can't be null here, because inside is true only when there is one.
        if (const int changed = tree->OnElementChanged(static_cast<MarkupElement*>(walk)); changed < 0)
            return changed;
    }
    return kStatusOk;
}

// Child reads go through the container and sibling reads through the element, so a document or
// fragment can have children while its siblings answer null.
int DomNode::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    MarkupElement* element = GetMarkupElement();
    MarkupElement* container = GetContainer();
    switch (atom) {
        case kAtomNodeType:
            DomSetReturnNumber(out, NodeType());
            return kGetFound;
        case kAtomNodeValue:
        case kAtomPrefix:
        case kAtomAttributes:
        case kAtomNamespaceURI:
            if (out) *out = HostValue::Null();
            return kGetFound;
        case kAtomOwnerDocument:
        case kAtomDocument:
            DomSetReturnObject(out, OwnerDocument());
            return kGetFound;
        case kAtomLocalName:
            if (!out) return kGetFound;
            if (NodeType() == kElementNode && element) {
                DomSetReturnString(out, element->GetTagName());
            } else {
                *out = HostValue::Null();
            }
            return kGetFound;
        case kAtomParentNode: {
            if (!out) return kGetFound;
            DomNode* parent = nullptr;
            const int status = GetParentNode(parent);
            if (status == kStatusOutOfMemory) return kGetNoMemory;
            DomSetReturnObject(out, parent);
            return kGetFound;
        }
        case kAtomFirstChild:
            return SetElementResult(out, container ? container->FirstChildActual() : nullptr);
        case kAtomLastChild:
            return SetElementResult(out, container ? container->LastChildActual() : nullptr);
        case kAtomNextSibling:
            return SetElementResult(out, element ? element->NextSiblingActual() : nullptr);
        case kAtomPreviousSibling:
            return SetElementResult(out, element ? element->PrevSiblingActual() : nullptr);
        case kAtomChildNodes:
            return GetChildNodes(out, false);
        default:
            return kGetNotFound;
    }
}

int DomNode::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    // Writes to these two are accepted and dropped, so scripts see no error.
    if (atom == kAtomNodeValue || atom == kAtomPrefix) return kPutDone;
    if (IsReadOnlyNodeAtom(atom)) return DomRefuseReadOnlyPut(this, value);
    return kPutNotHandled;
}

int DomNode::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                     ScriptGlobalContext* runtime) {
    // A handler wins over an ordinary property of the same name; that property is read only when
    // no handler is found.
    if (const int type = DomHandlerPropertyType(name); type >= 0) {
        const int found = GetHandlerProperty(type, out);
        if (found != kGetNotFound) return found;
    }
    return DomObject::GetName(name, out, origin, runtime);
}

int DomNode::PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                     ScriptGlobalContext* runtime) {
    if (const int type = DomHandlerPropertyType(name); type >= 0)
        return SetHandlerProperty(type, name, value, this, runtime);
    const int result = DomObject::PutName(name, value, origin, runtime);
    // An ordinary property of the script's own: the wrapper must stay.
    if (result == kPutNotHandled) SetKeepAlive();
    return result;
}

void DomNode::GcTrace() {
    if (event_target_) event_target_->GcTrace();
    // Keeps the owner document alive as long as the node is reachable; a document that is its own
    // owner is skipped.
    if (owner_document_ && owner_document_ != this) (void)owner_document_->MarkEngineObject();
}

DomNode* DomNodeOf(const HostValue& value) {
    // The payload holds an object only for this type, so the test must come before it is read.
    if (value.type != kHostObject) return nullptr;
    DomObject* object = DomHostObjectOf(value.payload.object);
    return object && object->IsOfType(kDomNode) ? static_cast<DomNode*>(object) : nullptr;
}

}  // namespace velka
