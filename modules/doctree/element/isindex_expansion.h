#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;

// Appends the small search form an ISINDEX stands for: a rule, the prompt
// (the language's search prompt without one), a line break, a text input
// of size 20 and a rule. 0; -2 when memory ran out (the tree's error state
// is set and the elements made so far stay).
[[nodiscard]] int ExpandIsindex(MarkupElement* isindex, DocumentTree* tree, const char16_t* prompt);

}  // namespace velka
