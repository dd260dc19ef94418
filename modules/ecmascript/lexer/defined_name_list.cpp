/*
 * Keeps defined names in a linked list whose nodes own their text: Add pushes at the head,
 * Contains walks from there and the destructor frees both allocations of each node.
 */
#include "ecmascript/lexer/defined_name_list.h"

#include <cstring>

#include "core/allocation.h"

namespace velka {

DefinedNameList::~DefinedNameList() {
    while (first_) {
        Node* next = first_->next;
        Deallocate(first_->name);
        Deallocate(first_);
        first_ = next;
    }
}

void DefinedNameList::Add(const char16_t* name, int length) {
    auto* copy = static_cast<char16_t*>(AllocateOrThrow((length + 1) * sizeof(char16_t)));
    std::memcpy(copy, name, length * sizeof(char16_t));
    copy[length] = 0;
    Node* node;
    // The node isn't linked yet, so the destructor couldn't free the copy if this second
    // allocation throws.
    try {
        node = static_cast<Node*>(AllocateOrThrow(sizeof(Node)));
    } catch (...) {
        Deallocate(copy);
        throw;
    }
    *node = Node{copy, length, first_};
    first_ = node;
}

bool DefinedNameList::Contains(const char16_t* name, int length) const {
    for (const Node* node = first_; node; node = node->next) {
        if (node->length == length && std::memcmp(node->name, name, length * sizeof(char16_t)) == 0) return true;
    }
    return false;
}

}  // namespace velka
