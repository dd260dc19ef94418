/*
 * Answers whether a tree may hold an element with a given NAME or id, from a set of 64-bit hashes.
 * The first MayHold for a root walks its whole subtree; later additions go in through AddElement
 * and AddSubtree. A failure or doubt must end in true, since FindNamed skips its walk on false.
 */
#include "dom/collections/dom_name_index.h"

#include <new>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"

namespace velka {

namespace {

// Stale names a built index may collect before it is built again, beside
// as many as it held when built.
constexpr std::size_t kStaleNameAllowance = 1024;

}  // namespace

// Two names with one hash can only cause a needless walk, never a missed element.
uint64_t DomNameIndex::Hash(std::u16string_view name) {
    // FNV-1a over the UTF-16 code units.
    uint64_t hash = 14695981039346656037ULL;
    for (const char16_t unit : name) {
        hash ^= static_cast<uint64_t>(unit);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void DomNameIndex::Insert(std::u16string_view name) {
    if (!built_) return;
    try {
        names_.insert(Hash(name));
    } catch (const std::bad_alloc&) {
        // A name that cannot be kept must not be answered as missing.
        Drop();
    }
}

void DomNameIndex::AddNames(const MarkupElement* element) {
    if (element->IsTextNode()) return;
    if (const char16_t* name = element->GetAttrText(kAttrName, element->NamespaceIndex(), false, nullptr))
        Insert(name);
    int length = 0;
    if (const char16_t* id = element->GetId(length))
        Insert(std::u16string_view(id, static_cast<std::size_t>(length)));
}

void DomNameIndex::AddTree(const MarkupElement* node) {
    const TreeNode* end = node->NextSkipChildren();
    for (const TreeNode* walk = node; walk && walk != end && built_; walk = walk->Next())
        AddNames(static_cast<const MarkupElement*>(walk));
}

void DomNameIndex::DropWhenStale() {
    // Built with 500 names, the set may grow to 2 * 500 + 1024 = 2024 and is dropped beyond that;
    // the next MayHold builds it again.
    if (built_ && names_.size() > 2 * built_size_ + kStaleNameAllowance) Drop();
}

void DomNameIndex::AddElement(const MarkupElement* element) {
    if (!built_ || !element) return;
    AddNames(element);
    DropWhenStale();
}

void DomNameIndex::AddSubtree(const MarkupElement* node) {
    if (!built_ || !node) return;
    AddTree(node);
    DropWhenStale();
}

void DomNameIndex::Drop() {
    names_.clear();
    root_ = nullptr;
    built_ = false;
    built_size_ = 0;
}

void DomNameIndex::Build(const MarkupElement* root) {
    Drop();
    root_ = root;
    // Set before the walk, because Insert ignores names while the index is not built.
    built_ = true;
    AddTree(root);
    // Insert may have dropped the index during the walk.
    if (built_) built_size_ = names_.size();
}

bool DomNameIndex::MayHold(const MarkupElement* root, std::u16string_view name) {
    if (!root) return true;
    if (!built_ || root_ != root) Build(root);
    return !built_ || names_.count(Hash(name)) != 0;
}

}  // namespace velka
