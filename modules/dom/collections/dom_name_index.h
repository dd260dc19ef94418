#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace velka {

class MarkupElement;

// The names of a document tree's elements (NAME attributes and ids), kept
// so that a name no element carries is answered without walking the tree:
// named lookups (document.name, window.name, collection.namedItem) miss far
// more often than they find, as every method name of a document is first
// asked as an element name. The index is built on first use; entering
// subtrees and renamed elements add their names to it. Removals and
// renames never take a name out, so it may know names no element carries
// any longer (a lookup then walks and finds nothing); it is built again
// once such stale names could have made it twice as large as it was.
class DomNameIndex {
public:
    // Whether an element of the tree under the root may carry the name
    // (false: none does). Builds the index over the root's subtree when it
    // was not built or was built over another root; answers true when it
    // cannot be built.
    [[nodiscard]] bool MayHold(const MarkupElement* root, std::u16string_view name);
    // The names of the node and its subtree (which entered the tree), and
    // those of one element (whose NAME or id changed).
    void AddSubtree(const MarkupElement* node);
    void AddElement(const MarkupElement* element);
    // Forgets everything (the tree starts over).
    void Drop();

private:
    static uint64_t Hash(std::u16string_view name);
    // Keeps a name; one that cannot be kept drops the index, which then
    // answers every name as possible.
    void Insert(std::u16string_view name);
    void AddNames(const MarkupElement* element);
    // The walk of a subtree, stopped when the index drops.
    void AddTree(const MarkupElement* node);
    void DropWhenStale();
    void Build(const MarkupElement* root);

    std::unordered_set<uint64_t> names_;
    const MarkupElement* root_ = nullptr;
    bool built_ = false;
    std::size_t built_size_ = 0;
};

}  // namespace velka
