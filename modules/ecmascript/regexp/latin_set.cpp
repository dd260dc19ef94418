/*
 * Tests each of the 256 characters once against the class item; with no item nothing is in the
 * class, so its negation admits all of them.
 */
#include "ecmascript/regexp/latin_set.h"

#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/char_class_item.h"

namespace velka {

LatinSet ClassLatinSet(CharClassItem* item, bool negated, bool ignore_case) {
    LatinSet set;
    for (unsigned t = 0; t < 256; ++t) {
        const auto c = static_cast<char16_t>(t);
        const bool in_class = item && item->Matches(ignore_case, ignore_case ? FoldCharacter(c) : c);
        if (in_class != negated) set.Add(t);
    }
    return set;
}

}  // namespace velka
