#pragma once

#include "style/declarations/css_declaration.h"

// The declaration kinds that hold their value in place and own nothing.

namespace velka {

// Kind 1: a keyword code of 0 to 1023 (colour keywords are stored as colours).
class CssKeywordDecl : public CssDeclaration {
public:
    CssKeywordDecl(int property, int keyword) : CssDeclaration(property) { SetSmallValue(keyword); }
    int GetKind() const override { return kKeyword; }
    int GetKeyword() const override { return SmallValue(); }
    bool IsEqual(const CssDeclaration& other) const override;
};

// Kind 3: an integer, or the colour value of a colour property.
class CssLongDecl : public CssDeclaration {
public:
    CssLongDecl(int property, std::int32_t value) : CssDeclaration(property), value_(value) {}
    int GetKind() const override { return kLong; }
    std::int32_t GetLong() const override { return value_; }
    bool IsEqual(const CssDeclaration& other) const override;

private:
    std::int32_t value_;
};

// Kind 9: a colour reference (bit 0x2000000 set) or a keyword code.
class CssColorDecl : public CssLongDecl {
public:
    using CssLongDecl::CssLongDecl;
    int GetKind() const override { return kColor; }
};

// Kind 5: one number with its unit code (256 to 511).
class CssNumberDecl : public CssDeclaration {
public:
    CssNumberDecl(int property, float number, int unit) : CssDeclaration(property), number_(number) {
        SetSmallValue(unit);
    }
    int GetKind() const override { return kNumber; }
    float GetValues(int /*index*/) const override { return number_; }
    int GetValueUnit(int /*index*/) const override { return FirstUnit(); }
    bool IsEqual(const CssDeclaration& other) const override;
    // How many numbers the declaration holds.
    virtual int GetArrayKind() const { return 1; }

protected:
    float FirstNumber() const { return number_; }
    int FirstUnit() const { return (SmallValue() & 0x2FF) | 0x100; }

private:
    float number_;
};

// Kind 6: two numbers with their units; index 0 reads the first, any other
// index the second.
class CssNumberPairDecl : public CssNumberDecl {
public:
    CssNumberPairDecl(int property, float first, float second, int first_unit, int second_unit)
        : CssNumberDecl(property, first, first_unit),
          second_(second),
          second_unit_(static_cast<std::uint16_t>(second_unit)) {}
    int GetKind() const override { return kNumberPair; }
    float GetValues(int index) const override { return index ? second_ : FirstNumber(); }
    int GetValueUnit(int index) const override { return index ? second_unit_ : FirstUnit(); }
    bool IsEqual(const CssDeclaration& other) const override;
    int GetArrayKind() const override { return 2; }

private:
    float second_;
    std::uint16_t second_unit_;
};

// Kind 8: four numbers with four units, in the order top, right, bottom,
// left for CLIP; indices outside 0..3 read 0 and the plain-number unit.
class CssNumberQuadDecl : public CssDeclaration {
public:
    CssNumberQuadDecl(int property, const std::uint16_t units[4], const float numbers[4]);
    int GetKind() const override { return kNumberQuad; }
    float GetValues(int index) const override { return InRange(index) ? numbers_[index] : 0.0f; }
    int GetValueUnit(int index) const override { return InRange(index) ? units_[index] : 256; }
    bool IsEqual(const CssDeclaration& other) const override;

private:
    static bool InRange(int index) { return index >= 0 && index < 4; }

    float numbers_[4];
    std::uint16_t units_[4] = {256, 256, 256, 256};
};

}  // namespace velka
