/*
 * Works out how a justified line spreads its free width: the block's own properties decide whether
 * it applies, the share is split evenly over the gaps, and the walker remembers how many gaps it
 * has passed.
 */
#include "layout/lines/line_justification.h"

#include "doctree/element/markup_element.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"
#include "style/words/word_scanner.h"

namespace velka {

const CascadedProps& LineProperties(const CascadeEntry* own) {
    MarkupElement* owner = own->container ? own->container->OwnerElement() : nullptr;
    // The search starts above the element's own level, whose properties serve only when no owner
    // level is found.
    for (const CascadeEntry* at = own->Shallower(); owner && at; at = at->Shallower())
        if (at->element == owner) return at->properties;
    return own->properties;
}

double JustifyShare(Line* line, const CascadedProps& props) {
    if (props.text_align != kCssKeywordJustify || props.white_space == kCssKeywordPre ||
        props.white_space == kWhiteSpacePreWrap)
        return 0;
    int gaps = line->ItemCount() - 1;
    if (gaps <= 0) return 0;
    // The last line of a run of lines stays as it is.
    auto* next = static_cast<VerticalLayoutElement*>(line->Next());
    if (!next || !next->IsLine()) return 0;
    int free = line->FreeWidth();
    // Five pieces leave four gaps, so 10 free units give 2.5 each; the fraction is kept.
    return free > 0 ? static_cast<double>(free) / gaps : 0;
}

int GapsPassedOn(BoxWalker* walker, Line* line) {
    if (walker->gap_line != line) {
        walker->gap_line = line;
        walker->gaps_passed = 0;
    }
    return walker->gaps_passed;
}

}  // namespace velka
