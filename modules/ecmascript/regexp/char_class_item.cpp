#include "ecmascript/regexp/char_class_item.h"

#include <cstring>

#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/pattern_arena.h"

namespace velka {

CharClassSingle::CharClassSingle(char16_t c) : character_(c), invariant_(FoldCharacter(c) == c) {}

bool CharClassSingle::Matches(bool ignore_case, char16_t c) {
    if (ignore_case && !invariant_) {
        character_ = FoldCharacter(character_);
        invariant_ = true;
    }
    return c == character_;
}

namespace {

bool FoldsIntoUpperAsciiLetters(char16_t low, char16_t high) {
    char16_t a = FoldCharacter(low);
    char16_t b = FoldCharacter(high);
    return a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z';
}

constexpr unsigned kUnitCount = 0x10000;

}  // namespace

CharClassRange::CharClassRange(char16_t low, char16_t high, PatternArena* arena)
    : low_(low), high_(high), invariant_(true) {
    if (!arena) return;  // never matched with ignoreCase: folding does not matter
    for (unsigned c = low; c <= high && invariant_; ++c) {
        invariant_ = FoldCharacter(static_cast<char16_t>(c)) == c;
    }
    if (invariant_ || FoldsIntoUpperAsciiLetters(low, high)) return;
    folds_ = static_cast<unsigned char*>(arena->Allocate(kUnitCount / 8));
    std::memset(folds_, 0, kUnitCount / 8);
    for (unsigned x = low; x <= high; ++x) {
        char16_t fold = FoldCharacter(static_cast<char16_t>(x));
        folds_[fold >> 3] |= static_cast<unsigned char>(1u << (fold & 7));
    }
}

bool CharClassRange::Matches(bool ignore_case, char16_t c) {
    if (!ignore_case || invariant_) return c >= low_ && c <= high_;
    if (FoldsIntoUpperAsciiLetters(low_, high_)) return c >= FoldCharacter(low_) && c <= FoldCharacter(high_);
    // Whether any character of the range as written folds to c; ranges of
    // patterns compiled with ignoreCase always have their fold set.
    return folds_ && ((folds_[c >> 3] >> (c & 7)) & 1);
}

CharClassList::CharClassList(char16_t* characters) : characters_(characters), invariant_(true) {
    for (char16_t* p = characters_; *p && invariant_; ++p) invariant_ = FoldCharacter(*p) == *p;
}

bool CharClassList::Matches(bool ignore_case, char16_t c) {
    if (ignore_case && !invariant_) {
        for (char16_t* p = characters_; *p; ++p) *p = FoldCharacter(*p);
        invariant_ = true;
    }
    for (const char16_t* p = characters_; *p; ++p) {
        if (*p == c) return true;
    }
    return false;
}

bool CharClassUnion::Matches(bool ignore_case, char16_t c) {
    // Walk the right spine in a loop: a class of many items must not
    // nest calls as deep as its item count.
    CharClassUnion* item = this;
    for (;;) {
        if (item->left_->Matches(ignore_case, c)) return true;
        CharClassUnion* next = item->right_->AsUnion();
        if (!next) return item->right_->Matches(ignore_case, c);
        item = next;
    }
}

}  // namespace velka
