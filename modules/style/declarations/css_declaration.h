#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "style/style_allocated.h"

namespace velka {

struct CssGenContentItem;

// One property with its value, as written in a style rule or a STYLE
// attribute. The flag word holds the property number (bits 0-7), the pseudo
// bits of the rule's selector (bits 8-19), the important flag and the
// user-origin flag; the 10-bit small value holds a keyword code, a unit code
// or an element count, as the kind says. Declarations never change after
// creation, except for the flags the rule builder adds.
class CssDeclaration : public ListLink, public StyleAllocated {
public:
    enum Kind : int {
        kKeyword = 1,
        kFontList = 2,
        kLong = 3,
        kString = 4,
        kNumber = 5,
        kNumberPair = 6,
        kGenContent = 7,
        kNumberQuad = 8,
        kColor = 9,
    };

    static constexpr std::uint32_t kPropertyMask = 0xFF;
    static constexpr std::uint32_t kPseudoMask = 0xFFF00;
    static constexpr std::uint32_t kImportantFlag = 0x100000;
    static constexpr std::uint32_t kUserOriginFlag = 0x200000;

    explicit CssDeclaration(int property) : flags_(static_cast<std::uint32_t>(property) & kPropertyMask) {}

    int Property() const { return static_cast<int>(flags_ & kPropertyMask); }
    std::uint32_t Flags() const { return flags_; }
    void AddFlags(std::uint32_t flags) { flags_ |= flags; }
    bool IsImportant() const { return flags_ & kImportantFlag; }
    bool IsUserOrigin() const { return flags_ & kUserOriginFlag; }

    virtual int GetKind() const = 0;
    // Text of a string or URL value; null for other kinds.
    virtual const char16_t* GetString() const { return nullptr; }
    // The number and unit code at an index of a numeric value.
    virtual float GetValues(int /*index*/) const { return 0.0f; }
    virtual int GetValueUnit(int /*index*/) const { return 256; }
    virtual int GetKeyword() const { return 0; }
    virtual std::int32_t GetLong() const { return 0; }
    virtual const std::uint16_t* GetFontList() const { return nullptr; }
    virtual int GetCount() const { return 0; }
    virtual const CssGenContentItem* GetGenContent() const { return nullptr; }
    // 1 when the other declaration has the same kind and an equal value.
    virtual bool IsEqual(const CssDeclaration& other) const = 0;

protected:
    int SmallValue() const { return small_value_; }
    void SetSmallValue(int value) { small_value_ = static_cast<std::uint16_t>(value & 0x3FF); }

private:
    std::uint32_t flags_;
    std::uint16_t small_value_ = 0;
};

}  // namespace velka
