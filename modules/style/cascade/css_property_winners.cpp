/*
 * Keeps one winning declaration per property, comparing weights within an origin and applying
 * fixed rules between origins.
 */
#include "style/cascade/css_property_winners.h"

#include "style/declarations/css_declaration.h"

namespace velka {

int CssPropertyWinners::Add(CssDeclaration* declaration, int weight) {
    std::int16_t w = static_cast<std::int16_t>(weight & 0x7FFF);
    bool user_origin = declaration->IsUserOrigin();
    if (declaration->IsImportant()) {
        w = static_cast<std::int16_t>(w + kImportantWeight);
        // A user declaration of weight 100 marked important ends at 100 + 15625 + 2000 = 17725.
        // The sum must fit 16 signed bits, so such a weight may be at most 15142.
        if (user_origin) w = static_cast<std::int16_t>(w + kImportantUserWeight);
    }
    int property = declaration->Property();
    if (property >= kCssPropertyCount) return 0;
    CssDeclaration* present = winners_[property];
    bool wins;
    if (!present) {
        wins = true;
    } else if (present->IsUserOrigin() == user_origin) {
        wins = weights_[property] < w;
    } else {
        // Between origins the weights are not compared, and an author offer leaves a user winner
        // in place. The flag is read from the argument because w has lost that bit.
        wins = user_origin && (declaration->IsImportant() || (weight & kOverrideAuthorFlag));
    }
    if (wins) {
        winners_[property] = declaration;
        weights_[property] = w;
    }
    return 0;
}

void CssPropertyWinners::Clear() {
    for (int property = 0; property < kCssPropertyCount; ++property) {
        winners_[property] = nullptr;
        weights_[property] = 0;
    }
}

}  // namespace velka
