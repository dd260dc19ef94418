#pragma once

#include <cstdint>
#include <memory>

#include "dom/object/dom_function.h"

namespace velka {

class DocumentScripting;
class DocumentTree;
class DomDocument;
class DomEventTarget;
class MarkupElement;

// The node types of the DOM, as scripts read them in nodeType.
enum DomNodeType : int {
    kElementNode = 1,
    kAttributeNode = 2,
    kTextNode = 3,
    kCdataSectionNode = 4,
    kProcessingInstructionNode = 7,
    kCommentNode = 8,
    kDocumentNode = 9,
    kDocumentTypeNode = 10,
    kDocumentFragmentNode = 11,
};

// Engine-object indexes where a node keeps the objects it made on first
// read, so that every read answers the same object.
enum DomCachedIndex : uint32_t {
    kCachedAll = 0,
    kCachedAttributes = 4,
    kCachedChildNodes = 8,
    kCachedChildren = 9,
    kCachedEntities = 22,
    kCachedStyle = 38,
    kCachedNotations = 43,
};

// The base of every script object that stands for a node. Node objects are
// wrappers of the document's tree nodes (MarkupElement), made on demand:
// one that holds nothing of its own may be collected and made again; one
// that holds script state (keep-alive) stays while its document lives; a
// subtree out of the document lives while a script holds a wrapper in it
// and is freed with the keep-alive wrapper at its top.
class DomNode : public DomObject {
public:
    explicit DomNode(int node_type);
    // Deletes the event target with its listeners.
    ~DomNode() override;

    bool IsOfType(int32_t type) override { return type == kDomNode || DomObject::IsOfType(type); }

    int NodeType() const { return static_cast<int>(node_word_ & kTypeMask); }
    bool IsInDocument() const { return (node_word_ & kInDocumentBit) != 0; }
    bool IsKeepAlive() const { return (node_word_ & kKeepAliveBit) != 0; }
    bool IsBeingTraced() const { return (node_word_ & kBeingTracedBit) != 0; }
    void SetKeepAlive() { node_word_ |= kKeepAliveBit; }
    void SetBeingTraced(bool on) { SetBit(kBeingTracedBit, on); }
    DomDocument* OwnerDocument() const { return owner_document_; }
    void SetOwnerDocument(DomDocument* document) { owner_document_ = document; }

    // The tree node the object wraps: elements, character data and
    // processing instructions; null for the others.
    virtual MarkupElement* GetMarkupElement() const { return nullptr; }
    // The tree node whose children are this node's children: an element
    // itself, the container of a document or fragment; null for others.
    virtual MarkupElement* GetContainer() const { return nullptr; }
    // The tree the object's tree node lived in is being deleted: the object
    // forgets its tree node (it answers as an empty node from now on).
    virtual void ForgetTreeNode() {}

    // Without deep only this node; with deep every wrapper of the subtree
    // (nothing happens when the flag already has the value).
    void SetInDocument(bool in_document, bool deep);

    // The environment of the node's runtime and its document tree (null
    // once the document went).
    DocumentScripting* Environment() const;
    DocumentTree* Tree() const;
    // Whether the environment's document is an XML document.
    bool IsXml() const;

    // The parent, first and last child, siblings as scripts see them
    // (layout-inserted nodes skipped); a status when a wrapper could not be
    // made, the node (or null) in out.
    [[nodiscard]] int GetParentNode(DomNode*& out);
    // 1 when this node has a container holding the other node's element.
    bool Contains(DomNode* other) const;
    // The wrapper of a tree node (null: null) in the value; a get result.
    [[nodiscard]] int SetElementResult(HostValue* out, MarkupElement* node);
    // Stores an object made on first read at an engine index and keeps
    // the node alive. 0 or -2.
    [[nodiscard]] int CacheObject(uint32_t index, DomObject* object);
    // The object cached at the index, or null.
    ScriptObject* CachedObject(uint32_t index);

    // The node's listeners; made on first need with create (the node then
    // stays alive with its document); null when none or out of memory.
    DomEventTarget* GetEventTarget(bool create);
    // An on<type> handler property written through the object (this node,
    // or the window passing its writes on): a put result.
    [[nodiscard]] int SetHandlerProperty(int type, const char16_t* name, HostValue* value, DomObject* through,
                                         ScriptGlobalContext* runtime);
    // The handler function of an on<type> property; a get result
    // (kGetNotFound when the node has none).
    [[nodiscard]] int GetHandlerProperty(int type, HostValue* out);

    // The tree changes of scripts (Node methods): 0, -2, or another
    // negative status of the tree.
    [[nodiscard]] int InsertSubtree(DomNode* child, DomNode* reference);
    [[nodiscard]] int RemoveFromParent();

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                ScriptGlobalContext* runtime) override;
    void GcTrace() override;

protected:
    // The childNodes list rooted at the container (direct children of any
    // kind), made on first read; a get result.
    [[nodiscard]] int GetChildNodes(HostValue* out, bool named);

private:
    static constexpr uint32_t kTypeMask = 0x1F;
    static constexpr uint32_t kInDocumentBit = 1u << 5;
    static constexpr uint32_t kBeingTracedBit = 1u << 6;
    static constexpr uint32_t kKeepAliveBit = 1u << 7;

    void SetBit(uint32_t bit, bool on) { node_word_ = on ? node_word_ | bit : node_word_ & ~bit; }

    uint32_t node_word_;
    DomDocument* owner_document_ = nullptr;
    std::unique_ptr<DomEventTarget> event_target_;
};

// The event type of an on<type> handler property name; -1 for other
// names.
[[nodiscard]] int DomHandlerPropertyType(const char16_t* name);

// The node object of an engine object, or null.
[[nodiscard]] DomNode* DomNodeOf(const HostValue& value);

// A copy of the node for the context's document (cloneNode: the node's
// own; importNode: the importing document); call flags (NOT_SUPPORTED_ERR
// for documents and document types).
[[nodiscard]] unsigned DomCopyNode(DomNode* node, DomNode* context, bool deep, HostValue* result);

// insertBefore: the checks and the insertion of one node (not a fragment)
// or of each child of a fragment in turn; call flags.
[[nodiscard]] unsigned DomInsertNodeBefore(DomNode* parent, DomNode* child, DomNode* reference, HostValue* result);

// Takes a tree node out of its parent (through its wrapper when it has
// one) and frees it when nothing holds it; 0 or a negative status.
[[nodiscard]] int DomRemoveTreeNode(MarkupElement* node, DocumentTree* tree);

// The methods of the Node prototype.
extern const DomValuedMethodRow kNodeMethods[];

}  // namespace velka
