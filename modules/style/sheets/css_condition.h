#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "style/style_allocated.h"

namespace velka {

// One condition of a simple selector: an attribute test, a pseudo-class or
// pseudo-element, an ID or a class.
class CssCondition : public ListLink, public StyleAllocated {
public:
    enum Type : int {
        kAttrEquals = 1,
        kAttrIncludes = 2,
        kAttrExists = 3,
        kAttrDashMatch = 4,
        kNumberEqual = 5,
        kNumberGreater = 6,
        kNumberGreaterOrEqual = 7,
        kNumberLess = 8,
        kNumberLessOrEqual = 9,
        kPseudo = 58,
        kId = 2054,
        kClass = 2064,
    };
    // Attribute keys of their own: an attribute given by name, and the
    // rendered width and height of an image element's decoded image.
    static constexpr int kKeyByName = 216;
    static constexpr int kKeyImageWidth = 220;
    static constexpr int kKeyImageHeight = 221;

    static bool IsNumeric(int type) { return type >= kNumberEqual && type <= kNumberLessOrEqual; }

    // A condition with a text (owned; for key 216 the attribute name, a
    // terminator and the compared value).
    CssCondition(int type, int key, char16_t* text) : value_(key), type_(type), text_(text) {}
    // A numeric comparison (types 5 to 9) of an attribute.
    CssCondition(int type, int key, std::int32_t number) : value_(key), type_(type), number_(number) {}
    // A pseudo-class or pseudo-element.
    static CssCondition* NewPseudo(int bits) { return new (std::nothrow) CssCondition(kPseudo, bits, nullptr); }
    ~CssCondition() override;

    int Type() const { return type_; }
    // The attribute key, or the pseudo bits of a pseudo condition.
    int Value() const { return value_; }
    // The compared text, ID, class, language or attribute name; null for a
    // numeric comparison of a known attribute.
    const char16_t* Text() const { return text_; }
    virtual std::int32_t GetNumber() const { return number_; }

private:
    std::uint16_t value_;
    std::uint16_t type_;
    char16_t* text_ = nullptr;
    std::int32_t number_ = 0;
};

// A numeric comparison of an attribute given by name (sheets of XML
// documents): key 216 and the name as text, the number in a field of its own.
class CssNamedNumberCondition : public CssCondition {
public:
    // Takes over the name.
    CssNamedNumberCondition(int type, char16_t* name, std::int32_t number)
        : CssCondition(type, kKeyByName, name), compared_(number) {}
    std::int32_t GetNumber() const override { return compared_; }

private:
    std::int32_t compared_;
};

}  // namespace velka
