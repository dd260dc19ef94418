#pragma once

namespace velka {

class ClassCache;
class CssRule;
class CssSelector;
class CssStyleSheet;
class DocumentTree;
class MarkupElement;
class MatchedRuleList;

// Matching state flags: 0 asks only which rules could match (pseudo-class
// and pseudo-element conditions count as met, their bits are still
// recorded); full matching passes kMatchFull, plus the pseudo-element bits
// of the generated element or pass being styled.
inline constexpr int kMatchCandidates = 0;
inline constexpr int kMatchFull = 1;

// Answers of MatchSelectorRules.
inline constexpr int kNoRuleMatched = 2;
inline constexpr int kRuleMatched = 3;

// Finds the rules of a sheet whose selector chain matches the element and
// appends them to the list, latest rule first (without a list, answers at
// the first match). Records the pseudo-classes and pseudo-elements the
// element's rules involve in pseudo_bits; sets the list's dynamic flag when
// a rule failed at a selector that tests image sizes. kRuleMatched,
// kNoRuleMatched, or the list's negative status.
[[nodiscard]] int MatchSelectorRules(const CssStyleSheet& sheet, DocumentTree* document, MarkupElement* element,
                                     ClassCache& cache, MatchedRuleList* matched, int media_bits, bool exact_names,
                                     int state_flags, int& pseudo_bits);

// Whether one rule matches the element.
bool MatchRule(const CssRule& rule, DocumentTree* document, MarkupElement* element, ClassCache& cache,
               int media_bits, bool case_sensitive, bool exact_names, int state_flags, int& pseudo_bits,
               bool& dynamic);

// Whether the selector's element type and namespace accept the element.
bool SelectorTypeMatches(const CssSelector& selector, const MarkupElement* element, int namespace_index,
                         bool case_sensitive);

// 0 for the attribute keys whose values compare without regard to case, 1
// for the others.
bool IsCaseSensitiveAttribute(int key);

}  // namespace velka
