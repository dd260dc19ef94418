/*
 * Walks an attribute list up to its key 0 entry; the outputs are cleared first, so a miss leaves
 * nothing stale behind.
 */
#include "doctree/tokenizer/token_attribute.h"

namespace velka {

bool FindTokenAttribute(int key, const TokenAttribute* list, const char16_t*& value, int& length) {
    value = nullptr;
    length = 0;
    if (!list) return false;
    for (; list->key; ++list) {
        if (list->key == key) {
            value = list->value;
            length = list->value_length;
            return true;
        }
    }
    return false;
}

}  // namespace velka
