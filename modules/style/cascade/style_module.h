#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

class CssDeclaration;
class ListHead;
class MarkupElement;

// The style module's globals, from core start-up to shut-down: the scratch
// array in which the hints of one element are built, the style scratch
// list, and the two generated-content declarations that the property
// computation hands to elements (the ALT text of images hidden by the
// small-screen rules, and the quotes of a Q element).
class StyleModule {
public:
    // 0, or -2 when something could not be made (what was made stays for
    // Shutdown).
    [[nodiscard]] static int Init();
    static void Shutdown();

    // The 64 scratch slots; null before Init.
    static HintEntry* HintScratch();
    // A CONTENT declaration of the single item attr(alt); null before Init.
    static const CssDeclaration* AltTextContent();
    // The quote CONTENT declaration, set to open-quote or close-quote
    // (keyword codes); null before Init.
    static const CssDeclaration* QuoteContent(int keyword);
};

// An empty list for the documents' counter code; null before Init.
ListHead* GetStyleScratchList();

// Presentational size attributes per HTML element type.
enum SizeAttributeBit : int {
    kSizeAttributeWidth = 1,
    kSizeAttributeHeight = 2,
    kSizeAttributeBackground = 4,
};

// The bit when an HTML element of that type takes the size attribute, else 0.
int ElementTakesSizeAttribute(const MarkupElement* element, int bit);

}  // namespace velka
