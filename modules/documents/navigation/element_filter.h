#pragma once

#include <cstdint>

#include "documents/navigation/link_candidate.h"

namespace velka {

// Which candidates a move may reach, by their kind bits. The filters are
// fixed: the default one (links, click handlers, form controls and
// scrollable areas) and one per element kind the user may step through.
class ElementFilter {
public:
    enum class Kind : int {
        kDefault,
        kHeading,
        kParagraph,
        kNonLink,
        kForm,
        kATag,
        kImage,
    };

    // The filter of a kind; it lives as long as the program.
    static const ElementFilter& Of(Kind kind);

    bool Matches(const LinkCandidate& candidate) const;
    const char16_t* GetName() const { return name_; }
    Kind GetKind() const { return kind_; }

private:
    constexpr ElementFilter(Kind kind, const char16_t* name, std::uint32_t bits) : kind_(kind), name_(name), bits_(bits) {}

    Kind kind_;
    const char16_t* name_;
    std::uint32_t bits_;
};

}  // namespace velka
