#pragma once

#include <cstdint>

#include "style/vocabulary/css_property_list.h"

namespace velka {

class CssDeclaration;

// For each property the declaration that wins the cascade so far, with its
// weight. The collection of an element's styles offers declarations in
// order; on equal weight the earlier offer stays.
class CssPropertyWinners {
public:
    // Added to the weight of an important declaration, and further added
    // when it is also of user origin.
    static constexpr int kImportantWeight = 15625;
    static constexpr int kImportantUserWeight = 2000;
    // A weight argument with this bit lets a normal user-origin offer replace
    // an author winner.
    static constexpr int kOverrideAuthorFlag = 0x8000;

    // Offers a declaration with a weight (its low 15 bits); always 0.
    [[nodiscard]] int Add(CssDeclaration* declaration, int weight);

    CssDeclaration* Winner(int property) const { return winners_[property]; }
    int WeightOf(int property) const { return weights_[property]; }
    void Clear();

private:
    CssDeclaration* winners_[kCssPropertyCount] = {};
    std::int16_t weights_[kCssPropertyCount] = {};
};

}  // namespace velka
