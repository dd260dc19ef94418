/*
 * Keeps one stack for each kind of decoration, so that kinds nest independently and the entry on
 * top gives the colour.
 */
#include "layout/walkers/text_decorations.h"

#include <algorithm>
#include <new>

namespace velka {

// Kinds and bits run in different orders: kind 1 is overline with bit 4, kind 2 is line-through
// with bit 2.
int TextDecorations::BitOf(int kind) {
    static constexpr int kBits[kKinds] = {kUnderline, kOverline, kLineThrough};
    return kBits[kind];
}

bool TextDecorations::Push(MarkupElement* element, int bits, std::int32_t color, bool stop) {
    try {
        for (int kind = 0; kind < kKinds; ++kind) {
            if (bits & BitOf(kind))
                lists_[kind].push_back({element, color});
            else if (stop)
                lists_[kind].push_back({element, -1});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Entries of -1 that Push added for unset bits are not dropped by the same bits; Remove, which
// goes by element, takes those too.
void TextDecorations::Pop(int bits) {
    for (int kind = 0; kind < kKinds; ++kind)
        if ((bits & BitOf(kind)) && !lists_[kind].empty()) lists_[kind].pop_back();
}

void TextDecorations::Remove(const MarkupElement* element) {
    for (std::vector<Entry>& list : lists_)
        list.erase(std::remove_if(list.begin(), list.end(), [element](const Entry& e) { return e.element == element; }),
                   list.end());
}

std::int32_t TextDecorations::ColorOf(int kind) const {
    const std::vector<Entry>& list = lists_[kind];
    return list.empty() ? -1 : list.back().color;
}

}  // namespace velka
