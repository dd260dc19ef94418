/*
 * Holds the fixed table of filters and tests a candidate's kind bits against the chosen one.
 */
#include "documents/navigation/element_filter.h"

namespace velka {

const ElementFilter& ElementFilter::Of(Kind kind) {
    static constexpr ElementFilter kFilters[] = {
        {Kind::kDefault, u"Default link filter",
         LinkCandidate::kLink | LinkCandidate::kClickHandler | LinkCandidate::kFormControl |
             LinkCandidate::kScrollable},
        {Kind::kHeading, u"Heading filter", LinkCandidate::kHeading},
        {Kind::kParagraph, u"Paragraph filter", LinkCandidate::kParagraph},
        // Accepts what is not a link: the bits name what it refuses.
        {Kind::kNonLink, u"Nonlink filter", LinkCandidate::kLink},
        {Kind::kForm, u"Form filter", LinkCandidate::kFormControl},
        {Kind::kATag, u"ATag filter", LinkCandidate::kLink},
        {Kind::kImage, u"Image filter", LinkCandidate::kImage},
    };
    // The kind's value is the index, so the rows must stay in the order of the enum.
    return kFilters[static_cast<int>(kind)];
}

bool ElementFilter::Matches(const LinkCandidate& candidate) const {
    if (kind_ == Kind::kNonLink) return (candidate.kind & bits_) == 0;
    // One shared bit is enough. A candidate with no bits set passes only the non-link filter.
    return (candidate.kind & bits_) != 0;
}

}  // namespace velka
