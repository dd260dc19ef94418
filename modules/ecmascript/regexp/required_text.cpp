#include "ecmascript/regexp/required_text.h"

#include <string_view>

#include "ecmascript/regexp/pattern_arena.h"
#include "ecmascript/regexp/pattern_node.h"
#include "ecmascript/regexp/unit_search.h"

namespace velka {

namespace {

// The characters a term matches as they stand: one character or a text,
// matched without folding; empty for any other term.
std::u16string_view PlainCharacters(const PatternNode* term) {
    if (term->kind == kNodeCharacter) return {&term->character.character, 1};
    if (term->kind == kNodeString) return {term->text.characters, static_cast<size_t>(term->text.length)};
    return {};
}

}  // namespace

int RequiredText::FindFrom(const char16_t* text, int start, int text_length) const {
    if (length == 0) return start;
    return FindUnits(text, start, text_length, characters, length);
}

RequiredText FindRequiredText(const PatternNode* root, PatternArena& arena) {
    // The terms of the top sequence, walked along its right spine: each is
    // matched once by every match, next to its neighbours.
    const PatternNode* best_first = nullptr;
    int best_length = 0;
    const PatternNode* run_first = nullptr;
    int run_length = 0;
    for (const PatternNode* node = root; node;) {
        const bool more = node->kind == kNodeSequence;
        const PatternNode* term = more ? node->pair.left : node;
        const int length = static_cast<int>(PlainCharacters(term).size());
        if (length == 0) {
            run_first = nullptr;
            run_length = 0;
        } else {
            if (!run_first) run_first = node;
            run_length += length;
            if (run_length > best_length) {
                best_first = run_first;
                best_length = run_length;
            }
        }
        node = more ? node->pair.right : nullptr;
    }
    RequiredText required;
    if (best_length == 0) return required;
    auto* characters = static_cast<char16_t*>(arena.Allocate(sizeof(char16_t) * static_cast<size_t>(best_length)));
    int written = 0;
    for (const PatternNode* node = best_first; written < best_length;) {
        const bool more = node->kind == kNodeSequence;
        std::u16string_view part = PlainCharacters(more ? node->pair.left : node);
        for (char16_t c : part) characters[written++] = c;
        node = more ? node->pair.right : nullptr;
    }
    required.characters = characters;
    required.length = best_length;
    required.leads = best_first == root;
    return required;
}

}  // namespace velka
