#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dom/collections/dom_collection_filters.h"
#include "dom/object/dom_function.h"

namespace velka {

class DomNode;
class MarkupElement;

// A live list of nodes (childNodes, children, all, getElementsByTagName):
// a root whose subtree is walked in document order and a filter. Nothing
// is stored: the length and the last item found are cached and dropped on
// every change of the document.
class DomHtmlCollection : public DomObject {
public:
    bool IsOfType(int32_t type) override { return type == kDomNodeList || DomObject::IsOfType(type); }

    // Binds a collection of the class name ("NodeList" has the NodeList
    // prototype, any other the HTMLCollection one); 0, -2.
    [[nodiscard]] static int Create(ScriptGlobalContext* runtime, const char* class_name,
                                    DomHtmlCollection*& out);
    // Binds a collection made by the caller (of a derived class) the same
    // way; a made object that could not be bound is deleted. 0, -2.
    [[nodiscard]] static int BindMade(ScriptGlobalContext* runtime, const char* class_name, DomHtmlCollection* made);

    void SetRoot(DomNode* root, bool include_root) {
        root_ = root;
        include_root_ = include_root;
    }
    void SetFilter(std::unique_ptr<DomNodeCollectionFilter> filter) { filter_ = std::move(filter); }
    void EnableNamedSubcollections() { named_subcollections_ = true; }
    // Names find elements by their NAME attribute only, not by id.
    void MatchNamesOnly() { match_id_ = false; }
    DomNode* Root() const { return root_; }

    [[nodiscard]] int Count();
    // The tree node at the index, or null.
    MarkupElement* Item(int index);
    // The first node the name matches (by NAME or id), and whether a
    // second one exists; null when none. A name no element of the
    // document carries is answered by the document's name index; the last
    // three atoms that found nothing are remembered until the document
    // changes.
    MarkupElement* FindNamed(int atom, const char16_t* name, bool* more_than_one);

    int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                ScriptGlobalContext* runtime) override;
    unsigned Call(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime) override;
    int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

    // A text that is a canonical decimal index reads an item, any other a
    // name; a get result.
    [[nodiscard]] int GetByNameOrIndex(const char16_t* text, HostValue* out, ScriptGlobalContext* runtime);

private:
    // Drops the caches when the document changed since the last check.
    void CheckCache();
    // Whether the name index of the document the collection walks knows
    // that no element carries the name (false when it cannot tell: a
    // detached subtree, a tree without scripts).
    [[nodiscard]] bool NoElementNamed(const char16_t* name) const;
    MarkupElement* Start() const;
    MarkupElement* End() const;
    // The next node of the walk after one (entering its children or not).
    static MarkupElement* Advance(const MarkupElement* node, bool descend);
    // The first included node from a position on (itself included), and
    // the first after an included one.
    MarkupElement* NextIncluded(MarkupElement* node, const MarkupElement* end) const;
    MarkupElement* After(MarkupElement* node, const MarkupElement* end) const;
    // The wrapper of a node in the root's owner document; a get result.
    [[nodiscard]] int Wrap(MarkupElement* node, HostValue* out);
    // The sub-collection of several elements sharing a name; a get result.
    [[nodiscard]] int GetSubcollection(const char16_t* name, HostValue* out);

    DomNode* root_ = nullptr;
    std::unique_ptr<DomNodeCollectionFilter> filter_;
    DomObject* holder_ = nullptr;
    const char* class_name_ = "NodeList";
    bool include_root_ = false;
    bool named_subcollections_ = false;
    bool match_id_ = true;
    uint64_t change_stamp_ = UINT64_MAX;
    int cached_index_ = -1;
    MarkupElement* cached_node_ = nullptr;
    int cached_length_ = -1;
    std::array<int, 3> missed_{-1, -1, -1};
};

// The methods of the NodeList and HTMLCollection prototypes.
extern const DomValuedMethodRow kCollectionMethods[];

// A new NodeList over the node's subtree (root excluded) of the elements
// with the tag name ("*": all); a call result.
[[nodiscard]] unsigned DomTagNameList(DomNode* root, bool include_root, const char16_t* name,
                                      HostValue* result);

}  // namespace velka
