/*
 * Compares values held in place, which Merge uses to tell whether a replacement changes anything,
 * and fills the four-number kind.
 */
#include "style/declarations/css_value_declarations.h"

namespace velka {

bool CssKeywordDecl::IsEqual(const CssDeclaration& other) const {
    return other.GetKind() == GetKind() &&
           static_cast<std::int16_t>(other.GetKeyword()) == static_cast<std::int16_t>(GetKeyword());
}

bool CssLongDecl::IsEqual(const CssDeclaration& other) const {
    // CssColorDecl inherits this test; as GetKind is virtual, a colour does not equal a kind 3
    // declaration with the same number.
    return other.GetKind() == GetKind() && other.GetLong() == value_;
}

bool CssNumberDecl::IsEqual(const CssDeclaration& other) const {
    return other.GetKind() == GetKind() && other.GetValues(0) == number_ && other.GetValueUnit(0) == FirstUnit();
}

bool CssNumberPairDecl::IsEqual(const CssDeclaration& other) const {
    // The base test runs first and, through the virtual GetKind, demands kind 6, so index 1 really
    // reads the other's second number.
    return CssNumberDecl::IsEqual(other) && other.GetValues(1) == second_ && other.GetValueUnit(1) == second_unit_;
}

CssNumberQuadDecl::CssNumberQuadDecl(int property, const std::uint16_t units[4], const float numbers[4])
    : CssDeclaration(property) {
    for (int i = 0; i < 4; ++i) {
        numbers_[i] = numbers[i];
        units_[i] = units[i];
    }
}

bool CssNumberQuadDecl::IsEqual(const CssDeclaration& other) const {
    if (other.GetKind() != GetKind()) return false;
    for (int i = 0; i < 4; ++i)
        if (other.GetValues(i) != numbers_[i] || other.GetValueUnit(i) != units_[i]) return false;
    return true;
}

}  // namespace velka
