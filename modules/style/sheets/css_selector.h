#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "style/sheets/css_condition.h"
#include "style/style_allocated.h"

namespace velka {

// One simple selector of a rule's chain: an element type, its conditions,
// the combinator that links it to the selector before it in the chain, and
// a namespace.
class CssSelector : public ListLink, public StyleAllocated {
public:
    static constexpr int kAnyElement = 254;
    static constexpr int kNamedElement = 255;
    static constexpr int kDescendant = 0;
    static constexpr int kAdjacentSibling = 43;
    static constexpr int kChild = 62;
    // Namespace indices without a record: any namespace, and a prefix that
    // names none (the selector never matches).
    static constexpr int kAnyNamespace = -2;
    static constexpr int kNoNamespace = -1;

    explicit CssSelector(int element_type) : flags_(static_cast<std::uint32_t>(element_type) & 0xFFFF) {}
    ~CssSelector() override;

    int ElementType() const { return static_cast<int>(flags_ & 0xFFFF); }
    int Combinator() const { return static_cast<int>((flags_ >> 16) & 0x7FFF); }
    void SetCombinator(int combinator);
    // Set when a condition tests the rendered size of an image.
    bool DependsOnImages() const { return flags_ & 0x80000000u; }

    CssCondition* FirstCondition() const { return static_cast<CssCondition*>(conditions_.First()); }
    static CssCondition* NextCondition(const CssCondition* condition) {
        return static_cast<CssCondition*>(condition->Next());
    }
    void AddCondition(CssCondition* condition);
    // Adds 1 to ids for each ID condition and 1 to others for every other.
    void CountSpecificity(int& ids, int& others) const;
    // True when a pseudo condition has the link or visited bit.
    bool HasLinkPseudo() const;

    const char16_t* Name() const { return name_; }
    // Takes over the text.
    void SetName(char16_t* name);
    int Namespace() const { return namespace_; }
    void SetNamespace(int index) { namespace_ = index; }

private:
    std::uint32_t flags_;
    ListHead conditions_;
    char16_t* name_ = nullptr;
    std::int32_t namespace_ = kAnyNamespace;
};

}  // namespace velka
