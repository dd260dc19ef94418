/*
 * Walks a root's subtree in document order, through a filter, to answer script reads of a live
 * node list by index, by name or for its length. Count, Item and FindNamed share one walk and
 * first call CheckCache, which empties their caches once the environment's change count has moved.
 * GetIndex, GetName and Call then turn the node found into a wrapper, or into a sub-collection
 * when several elements share a name. Root and filter must be set before the first lookup, since
 * setting them leaves the caches as they are.
 */
#include "dom/collections/dom_html_collection.h"

#include <cstring>
#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

enum CollectionMethod : int32_t {
    kCollectionItem = 0,
    kCollectionNamedItem = 1,
    kCollectionTags = 2,
};

// A canonical decimal index ("0", "12"; not "012" or "1.0"), else -1.
int64_t CanonicalIndex(const char16_t* text) {
    if (!text || !*text || (text[0] == u'0' && text[1])) return -1;
    int64_t value = 0;
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9' || value > 0x7FFFFFFF) return -1;
        value = value * 10 + (*text - u'0');
    }
    return value;
}

// Keeps the named sub-collections of a collection under their names.
class SubcollectionHolder final : public DomObject {};

unsigned CallCollectionMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                              ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    // A script can call the method on another kind of object, so the type is tested before the
    // cast; a refused call gives undefined.
    if (!DomIsOfType(self, kDomNodeList) || !DomCheckArguments("s", count, arguments)) return kCallValue;
    auto* collection = static_cast<DomHtmlCollection*>(self);
    switch (method) {
        case kCollectionItem:
            return collection->Call(nullptr, arguments, count, result, runtime);
        case kCollectionNamedItem: {
            // Goes straight to GetName, so a text such as "0" is looked up as a name here, while
            // item passes through Call and reads it as an index.
            const int found = collection->GetName(arguments[0].payload.string, result, nullptr, runtime);
            if (found == kGetNotFound) {
                *result = HostValue::Null();
                return kCallValue;
            }
            if (found == kGetSecurityError) return kCallValue;
            return DomGetResultToCallFlags(found);
        }
        default: {
            DomNode* root = collection->Root();
            if (!root) {
                *result = HostValue::Null();
                return kCallValue;
            }
            return DomTagNameList(root, false, arguments[0].payload.string, result);
        }
    }
}

}  // namespace

const DomValuedMethodRow kCollectionMethods[] = {
    {CallCollectionMethod, kCollectionItem, "item", "s-"},
    {CallCollectionMethod, kCollectionNamedItem, "namedItem", "s-"},
    {CallCollectionMethod, kCollectionTags, "tags", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

int DomHtmlCollection::Create(ScriptGlobalContext* runtime, const char* class_name, DomHtmlCollection*& out) {
    out = nullptr;
    auto* collection = new (std::nothrow) DomHtmlCollection;
    const int status = BindMade(runtime, class_name, collection);
    if (status >= 0) out = collection;
    return status;
}

// Takes over the object even on failure, so the caller must not use or delete it after a negative
// status. The class name is kept as a pointer, not copied, and must outlive the collection.
int DomHtmlCollection::BindMade(ScriptGlobalContext* runtime, const char* class_name, DomHtmlCollection* collection) {
    DomGlobalContext* dom_runtime = AsDomRuntime(runtime);
    if (!dom_runtime) {
        delete collection;
        return kStatusFailed;
    }
    if (!collection) return kStatusOutOfMemory;
    const int row = std::strcmp(class_name, "NodeList") == 0                ? kProtoNodeList
                    : std::strcmp(class_name, "HTMLOptionsCollection") == 0 ? kProtoOptionsCollection
                                                                              : kProtoHtmlCollection;
    ScriptObject* prototype = dom_runtime->GetPrototype(row);
    if (!prototype || collection->BindFunction(runtime, prototype, class_name, "s-") < 0) {
        // An object that already has its engine object is left to it; only one without is deleted.
        if (!collection->EngineObject()) delete collection;
        return kStatusOutOfMemory;
    }
    collection->class_name_ = class_name;
    return kStatusOk;
}

void DomHtmlCollection::CheckCache() {
    DocumentScripting* environment = root_ ? root_->Environment() : nullptr;
    // Without an environment no change can be noticed, so the caches are dropped at every check.
    // With one, they last while the count stays equal to the stamp.
    const uint64_t stamp = environment ? environment->GetChangeCount() : UINT64_MAX;
    if (environment && stamp == change_stamp_) return;
    change_stamp_ = stamp;
    cached_index_ = -1;
    cached_node_ = nullptr;
    cached_length_ = -1;
    missed_.fill(-1);
}

MarkupElement* DomHtmlCollection::Start() const {
    MarkupElement* container = root_ ? root_->GetContainer() : nullptr;
    if (!container) return nullptr;
    return include_root_ ? container : container->NextActual();
}

// The first node after the container's whole subtree, where the walk stops; null when the
// container is last in the tree, and the walk then runs out by itself.
MarkupElement* DomHtmlCollection::End() const {
    MarkupElement* container = root_ ? root_->GetContainer() : nullptr;
    return container ? container->NextSiblingOrAncestorSibling() : nullptr;
}

MarkupElement* DomHtmlCollection::Advance(const MarkupElement* node, bool descend) {
    return descend ? node->NextActual() : node->NextSiblingOrAncestorSibling();
}

// An excluded node can still have its children walked, as include and descend are separate answers
// of the filter.
MarkupElement* DomHtmlCollection::NextIncluded(MarkupElement* node, const MarkupElement* end) const {
    while (node && node != end) {
        bool include = true;
        bool descend = true;
        if (filter_) filter_->Test(node, include, descend);
        if (include) return node;
        node = Advance(node, descend);
    }
    return nullptr;
}

// Runs the filter on the node a second time, because NextIncluded gives back the node alone and
// not whether its children are to be entered.
MarkupElement* DomHtmlCollection::After(MarkupElement* node, const MarkupElement* end) const {
    bool include = true;
    bool descend = true;
    if (filter_) filter_->Test(node, include, descend);
    return NextIncluded(Advance(node, descend), end);
}

int DomHtmlCollection::Count() {
    if (!root_) return 0;
    CheckCache();
    if (cached_length_ >= 0) return cached_length_;
    const MarkupElement* end = End();
    int length = 0;
    for (MarkupElement* node = NextIncluded(Start(), end); node; node = After(node, end)) ++length;
    cached_length_ = length;
    return length;
}

MarkupElement* DomHtmlCollection::Item(int index) {
    if (!root_ || index < 0) return nullptr;
    CheckCache();
    if (cached_length_ >= 0 && index >= cached_length_) return nullptr;
    const MarkupElement* end = End();
    MarkupElement* node = nullptr;
    int at = 0;
    // The walk only goes forward, so the last item found can serve as the start for the same or a
    // later index. With item 4 cached, index 6 takes two steps, while index 3 starts over from the
    // first node.
    if (cached_node_ && cached_index_ <= index) {
        node = cached_node_;
        at = cached_index_;
    } else {
        node = NextIncluded(Start(), end);
    }
    for (; node && at < index; ++at) node = After(node, end);
    if (node) {
        cached_node_ = node;
        cached_index_ = index;
    }
    return node;
}

bool DomHtmlCollection::NoElementNamed(const char16_t* name) const {
    DocumentScripting* environment = root_->Environment();
    DocumentTree* tree = root_->Tree();
    const MarkupElement* container = root_->GetContainer();
    // Only a tree that tells this environment of its changes keeps the
    // index true.
    if (!environment || !tree || !container || tree->Scripting() != environment) return false;
    const MarkupElement* top = tree->GetRootElement();
    // The index covers what lies under the root element, so a container outside it, such as a
    // detached subtree, cannot be answered from it.
    if (!top || (top != container && !top->IsAncestorOf(container))) return false;
    return !environment->GetNameIndex().MayHold(top, name);
}

MarkupElement* DomHtmlCollection::FindNamed(int atom, const char16_t* name, bool* more_than_one) {
    if (more_than_one) *more_than_one = false;
    if (!root_ || !name) return nullptr;
    CheckCache();
    // Empty slots hold -1, so a negative atom must not be compared: it could match a slot where no
    // miss was recorded.
    for (const int missed : missed_)
        if (atom >= 0 && missed == atom) return nullptr;
    if (NoElementNamed(name)) return nullptr;
    MarkupElement* first = nullptr;
    try {
        const DomNamedItemFilter named(nullptr, name, true, match_id_);
        const MarkupElement* end = End();
        // The collection's own filter steers the walk; the name filter is applied to the nodes it
        // let through, and its descend answer is not used.
        for (MarkupElement* node = NextIncluded(Start(), end); node; node = After(node, end)) {
            bool include = false;
            bool descend = true;
            named.Test(node, include, descend);
            if (!include) continue;
            if (first) {
                *more_than_one = true;
                return first;
            }
            first = node;
            if (!more_than_one) return first;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The newest miss goes first and the oldest falls out: after misses of atoms 5, 8 and 9 the
    // slots hold 9, 8, 5, and a miss of 12 makes them 12, 9, 8.
    if (!first && atom >= 0) {
        missed_[2] = missed_[1];
        missed_[1] = missed_[0];
        missed_[0] = atom;
    }
    return first;
}

int DomHtmlCollection::Wrap(MarkupElement* node, HostValue* out) {
    if (!node) return kGetNotFound;
    if (!out) return kGetFound;
    DomNode* wrapper = nullptr;
    const int status = DomGetNodeObject(root_->OwnerDocument(), node, wrapper);
    if (status == kStatusOutOfMemory) return kGetNoMemory;
    if (status < 0) return kGetNotFound;
    DomSetReturnObject(out, wrapper);
    return kGetFound;
}

// Gives the same object for a name each time, by keeping it as a property of a holder made on
// first need. The sub-collection has the same root and a copy of this filter narrowed by the name,
// so it stays live.
int DomHtmlCollection::GetSubcollection(const char16_t* name, HostValue* out) {
    if (!out) return kGetFound;
    if (holder_ && holder_->GetEngineProperty(name, out) == kPropertyFound && out->type == kHostObject)
        return kGetFound;
    ScriptGlobalContext* runtime = Runtime();
    if (!holder_) {
        auto* holder = new (std::nothrow) SubcollectionHolder;
        if (!holder) return kGetNoMemory;
        if (holder->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype), "Object",
                         true) < 0) {
            if (!holder->EngineObject()) delete holder;
            return kGetNoMemory;
        }
        holder_ = holder;
    }
    DomHtmlCollection* subcollection = nullptr;
    if (Create(runtime, class_name_, subcollection) < 0) return kGetNoMemory;
    subcollection->SetRoot(root_, include_root_);
    subcollection->EnableNamedSubcollections();
    subcollection->match_id_ = match_id_;
    std::unique_ptr<DomNodeCollectionFilter> base = filter_ ? filter_->Clone() : nullptr;
    // A null base is right only when there is no filter; otherwise the copy failed, and going on
    // would let in elements this collection leaves out.
    if (filter_ && !base) return kGetNoMemory;
    try {
        subcollection->SetFilter(std::make_unique<DomNamedItemFilter>(std::move(base), name, true, match_id_));
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
    if (holder_->PutEngineProperty(name, HostValue::Object(subcollection->EngineObject()), 0) < 0)
        return kGetNoMemory;
    DomSetReturnObject(out, subcollection);
    return kGetFound;
}

// A text like "12" is only ever an index: when no such item exists the answer is not found, and
// the name is not tried.
int DomHtmlCollection::GetByNameOrIndex(const char16_t* text, HostValue* out, ScriptGlobalContext* runtime) {
    const int64_t index = CanonicalIndex(text);
    if (index >= 0) return Wrap(Item(static_cast<int>(index)), out);
    return GetName(text, out, EngineObject(), runtime);
}

int DomHtmlCollection::GetIndex(uint32_t index, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    if (index > 0x7FFFFFFF) return kGetNotFound;
    return Wrap(Item(static_cast<int>(index)), out);
}

// An element found by name hides a built-in property of that name, because DomObject::GetName is
// asked last, and only for a name that is an atom.
int DomHtmlCollection::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                               ScriptGlobalContext* runtime) {
    const int atom = LookupDomAtom(name);
    bool more = false;
    // Asking for a second match lengthens the walk, so it is done only when sub-collections are
    // enabled; otherwise the first match is the answer.
    MarkupElement* found = FindNamed(atom, name, named_subcollections_ ? &more : nullptr);
    if (found) {
        if (!DomCheckSameOrigin(Runtime(), runtime)) return kGetSecurityError;
        return more ? GetSubcollection(name, out) : Wrap(found, out);
    }
    return atom < 0 ? kGetNotFound : DomObject::GetName(name, out, origin, runtime);
}

// Serves a collection called as a function. A first argument that is not a string gives undefined,
// and a string that finds nothing gives null.
unsigned DomHtmlCollection::Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                                 ScriptGlobalContext* runtime) {
    *result = HostValue::Undefined();
    if (count < 1 || arguments[0].type != kHostString) return kCallValue;
    if (!DomCheckSameOrigin(Runtime(), runtime)) return kCallSecurityError;
    const int found = GetByNameOrIndex(arguments[0].payload.string, result, runtime);
    if (found == kGetNotFound) {
        *result = HostValue::Null();
        return kCallValue;
    }
    return DomGetResultToCallFlags(found);
}

int DomHtmlCollection::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    *count = static_cast<uint32_t>(Count());
    return kStatusOk;
}

int DomHtmlCollection::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    if (atom != kAtomLength) return kGetNotFound;
    DomSetReturnNumber(out, Count());
    return kGetFound;
}

int DomHtmlCollection::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    if (atom != kAtomLength) return kPutNotHandled;
    return DomRefuseReadOnlyPut(this, value);
}

// Both are held as plain pointers, so marking them is what keeps them alive while the collection
// is. Sub-collections are reached through the holder.
void DomHtmlCollection::GcTrace() {
    if (root_) (void)root_->MarkEngineObject();
    if (holder_) (void)holder_->MarkEngineObject();
}

unsigned DomTagNameList(DomNode* root, bool include_root, const char16_t* name, HostValue* result) {
    DomHtmlCollection* list = nullptr;
    if (DomHtmlCollection::Create(root->Runtime(), "NodeList", list) < 0) return kCallNoMemory;
    try {
        // The tag name is compared with regard to case only for an XML root.
        list->SetFilter(std::make_unique<DomTagNameFilter>(nullptr, name, root->IsXml()));
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    list->SetRoot(root, include_root);
    DomSetReturnObject(result, list);
    return kCallValue;
}

}  // namespace velka
