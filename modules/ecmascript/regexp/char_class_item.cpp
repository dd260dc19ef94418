#include "ecmascript/regexp/char_class_item.h"

#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/match_state.h"

namespace velka {

CharClassSingle::CharClassSingle(char16_t c) : character_(c), invariant_(FoldCharacter(c) == c) {}

bool CharClassSingle::Matches(const MatchState& state, char16_t c) {
    if (state.ignoreCase && !invariant_) {
        character_ = FoldCharacter(character_);
        invariant_ = true;
    }
    return c == character_;
}

CharClassRange::CharClassRange(char16_t low, char16_t high) : low_(low), high_(high), invariant_(true) {
    for (unsigned c = low; c <= high && invariant_; ++c) {
        invariant_ = FoldCharacter(static_cast<char16_t>(c)) == c;
    }
}

bool CharClassRange::Matches(const MatchState& state, char16_t c) {
    if (!state.ignoreCase || invariant_) return c >= low_ && c <= high_;
    char16_t low = FoldCharacter(low_);
    char16_t high = FoldCharacter(high_);
    if (low >= 'A' && low <= 'Z' && high >= 'A' && high <= 'Z') return c >= low && c <= high;
    for (unsigned x = low_; x <= high_; ++x) {
        if (FoldCharacter(static_cast<char16_t>(x)) == c) return true;
    }
    return false;
}

CharClassList::CharClassList(char16_t* characters) : characters_(characters), invariant_(true) {
    for (char16_t* p = characters_; *p && invariant_; ++p) invariant_ = FoldCharacter(*p) == *p;
}

bool CharClassList::Matches(const MatchState& state, char16_t c) {
    if (state.ignoreCase && !invariant_) {
        for (char16_t* p = characters_; *p; ++p) *p = FoldCharacter(*p);
        invariant_ = true;
    }
    for (const char16_t* p = characters_; *p; ++p) {
        if (*p == c) return true;
    }
    return false;
}

bool CharClassUnion::Matches(const MatchState& state, char16_t c) {
    // Walk the right spine in a loop: a class of many items must not
    // nest calls as deep as its item count.
    CharClassUnion* item = this;
    for (;;) {
        if (item->left_->Matches(state, c)) return true;
        auto* next = dynamic_cast<CharClassUnion*>(item->right_);
        if (!next) return item->right_->Matches(state, c);
        item = next;
    }
}

}  // namespace velka
