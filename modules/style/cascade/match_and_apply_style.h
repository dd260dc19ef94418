#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
struct StyleDocumentFacts;

// Element flag bits that the cascade reads and writes.
enum CascadeElementFlag : unsigned {
    kElementHasCursorFlag = 0x2000,
    kElementGeneratedFlag = 0x4000,
    kElementFirstLineMark = 0x400000,
    kElementFirstLetterMark = 0x800000,
    kElementStateRulesFlag = 0x1000000,
    kElementFirstLetterRulesFlag = 0x2000000,
    kElementFirstLineRulesFlag = 0x4000000,
    kElementAfterRulesFlag = 0x8000000,
    kElementBeforeRulesFlag = 0x10000000,
    kElementPseudoRuleFlags = 0x1E000000,
};

// Pass flags: the first-line and first-letter passes of an element.
inline constexpr int kPassFirstLine = 0x10;
inline constexpr int kPassFirstLetter = 0x20;

// The cascade of one element: its matching declarations become its style
// hints, shared through the hint-entry cache. Pass flags are pseudo-class
// bits that hold for the element (its dynamic state, the first-line or
// first-letter pass). With compare, answers the change mask (StyleChange
// bits) between the element's old hints and the new ones; without, 0. Out
// of memory sets the document's error state and answers 0.
int MatchAndApplyStyle(MarkupElement* element, DocumentTree* document, const StyleDocumentFacts& facts,
                       int media_bits, int pass_flags, bool compare);

}  // namespace velka
