/*
 * Scales a size by the document's narrow-fit ratio, and hands it back unchanged when there is no
 * document, no small-screen mode or no positive ratio.
 */
#include "layout/content/narrow_fit.h"

#include <algorithm>

#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"

namespace velka {

namespace {

constexpr long long kLargestSize = 32767;

}  // namespace

int ScaleForNarrowFit(LayoutDocument* document, int layout_mode, int size) {
    if (!document || layout_mode == 0) return size;
    const StyleDocumentFacts& facts = document->GetStyleFacts();
    const int numerator = facts.narrow_fit_numerator;
    const int denominator = facts.narrow_fit_denominator;
    if (numerator <= 0 || denominator <= 0) return size;
    // The product is taken in 64 bits so it cannot overflow before the cap; 300 at 240/960 gives
    // 75.
    return static_cast<int>(std::min(static_cast<long long>(size) * numerator / denominator, kLargestSize));
}

}  // namespace velka
