/*
 * Packs a selector's element type, combinator and image marker into one flags word, and owns the
 * conditions that the specificity count and the link test walk.
 */
#include "style/sheets/css_selector.h"

#include "style/vocabulary/css_pseudo.h"

namespace velka {

CssSelector::~CssSelector() {
    conditions_.DeleteAll();
    Deallocate(name_);
}

void CssSelector::SetCombinator(int combinator) {
    // Keeps bits 0 to 15 (element type) and bit 31 (image marker); a '+', 43, becomes 0x002B0000.
    flags_ = (flags_ & 0x8000FFFFu) | ((static_cast<std::uint32_t>(combinator) & 0x7FFF) << 16);
}

void CssSelector::AddCondition(CssCondition* condition) {
    condition->AppendTo(&conditions_);
    // A pseudo condition's value is a set of bits that could equal a key by chance, so it is left
    // out.
    if (condition->Type() != CssCondition::kPseudo &&
        (condition->Value() == CssCondition::kKeyImageWidth || condition->Value() == CssCondition::kKeyImageHeight))
        flags_ |= 0x80000000u;
}

void CssSelector::CountSpecificity(int& ids, int& others) const {
    for (CssCondition* condition = FirstCondition(); condition; condition = NextCondition(condition)) {
        if (condition->Type() == CssCondition::kId) {
            ++ids;
        } else {
            ++others;
        }
    }
}

bool CssSelector::HasLinkPseudo() const {
    for (CssCondition* condition = FirstCondition(); condition; condition = NextCondition(condition))
        if (condition->Type() == CssCondition::kPseudo && (condition->Value() & (kCssPseudoLink | kCssPseudoVisited)))
            return true;
    return false;
}

void CssSelector::SetName(char16_t* name) {
    Deallocate(name_);
    name_ = name;
}

}  // namespace velka
