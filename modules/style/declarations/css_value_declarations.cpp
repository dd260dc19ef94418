#include "style/declarations/css_value_declarations.h"

namespace velka {

int CssKeywordDecl::IsEqual(const CssDeclaration& other) const {
    return other.GetKind() == GetKind() &&
           static_cast<std::int16_t>(other.GetKeyword()) == static_cast<std::int16_t>(GetKeyword());
}

int CssLongDecl::IsEqual(const CssDeclaration& other) const {
    return other.GetKind() == GetKind() && other.GetLong() == value_;
}

int CssNumberDecl::IsEqual(const CssDeclaration& other) const {
    return other.GetKind() == GetKind() && other.GetValues(0) == number_ && other.GetValueUnit(0) == FirstUnit();
}

int CssNumberPairDecl::IsEqual(const CssDeclaration& other) const {
    return CssNumberDecl::IsEqual(other) && other.GetValues(1) == second_ && other.GetValueUnit(1) == second_unit_;
}

CssNumberQuadDecl::CssNumberQuadDecl(int property, const std::uint16_t units[4], const float numbers[4])
    : CssDeclaration(property) {
    for (int i = 0; i < 4; ++i) {
        numbers_[i] = numbers[i];
        units_[i] = units[i];
    }
}

int CssNumberQuadDecl::IsEqual(const CssDeclaration& other) const {
    if (other.GetKind() != GetKind()) return 0;
    for (int i = 0; i < 4; ++i)
        if (other.GetValues(i) != numbers_[i] || other.GetValueUnit(i) != units_[i]) return 0;
    return 1;
}

}  // namespace velka
