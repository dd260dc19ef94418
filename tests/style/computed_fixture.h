/*
 * Extends the cascade fixture so that computed values can be predicted by hand. SizeTable and
 * ScaledMetrics replace real fonts with small integer formulas, reached through
 * GlobalStyleFontQueries and facts_.font_device. A test first calls SetUpRoot, then adds elements
 * with styles and attributes, and then calls Compute, which styles the whole ancestor chain
 * starting from root_.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "cascade_fixture.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_font_queries.h"

namespace velka {

// A font table without faces: the HTML sizes at a 16-pixel base and a
// default look for the headings, PRE and P.
class SizeTable : public StyleFontQueries {
public:
    // Out-of-range indexes are clamped: -1 gives 10 and 9 gives 48.
    int GetFontSizeForIndex(int index) const override {
        static constexpr int kSizes[] = {10, 10, 13, 16, 18, 24, 32, 48};
        return kSizes[std::clamp(index, 0, 7)];
    }
    int FindFamilyFont(const char16_t*, int) const override { return 2; }
    // Only face 3 exists.
    bool IsValidFontNumber(int number) const override { return number == 3; }
    // From a weight of 4, bolder gives 7 and lighter gives 1.
    int GetRelativeWeight(int, int weight, bool bolder) const override { return bolder ? weight + 3 : weight - 3; }
    // The steps are uneven, so 13 becomes 15 when larger and 10 when smaller.
    int StepFontSize(int size, bool smaller) const override { return smaller ? size - 3 : size + 2; }
    // False means the type has no default look, and out is left untouched.
    bool GetElementStyle(int type, ElementStyleDefaults& out) const override {
        if (type == kTagP) {
            out.margin_top = out.margin_bottom = 12;
            return true;
        }
        if ((type >= kTagH1 && type <= kTagH6) || type == kTagPre) {
            out.has_font = true;
            out.weight = type == kTagPre ? 4 : 7;
            // Headings answer -1, which names no face; PRE gets number 5.
            out.font_number = type == kTagPre ? 5 : -1;
            return true;
        }
        return false;
    }
    // Extra look 3 (buttons) is a bold italic 11 in face 3; look 4 (other
    // inputs) equals the root's font.
    bool GetExtraStyle(int index, ElementStyleDefaults& out) const override {
        if (index != 3 && index != 4) return false;
        // Clears whatever the caller's structure held before, so that only the fields set below
        // differ from the defaults.
        out = ElementStyleDefaults();
        out.has_font = true;
        out.font_size = index == 3 ? 11 : 13;
        out.weight = index == 3 ? 7 : 4;
        out.italic = index == 3;
        out.font_number = index == 3 ? 3 : 1;
        return true;
    }
};

// Metrics in proportion to the font size: ascent 10/13, descent 3/13.
class ScaledMetrics : public StyleFontDevice {
public:
    StyleFontMetrics ApplyFont(const CascadedProps& record) override {
        StyleFontMetrics metrics;
        // Multiplying before dividing keeps integer precision: size 13 gives ascent 10 and descent
        // 3, size 20 gives 15 and 4.
        metrics.ascent = record.font_size * 10 / 13;
        metrics.descent = record.font_size * 3 / 13;
        metrics.internal_leading = 1;
        metrics.average_char_width = record.font_size / 2;
        return metrics;
    }
};

class ComputedFixture : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        // The global points into this fixture object, so TearDown must clear it before the object
        // goes.
        GlobalStyleFontQueries = &sizes_;
        facts_.font_device = &metrics_;
        // Tests work out their expected numbers from these root values, above all the font size of
        // 13.
        root_.visible_width = 300;
        root_.visible_height = 400;
        root_.color = 0;
        root_.font_number = 1;
        root_.font_size = 13;
    }
    void TearDown() override {
        GlobalStyleFontQueries = nullptr;
        CascadeFixture::TearDown();
    }

    // An element below the parent (the document root when none) with a
    // STYLE text and number attributes.
    MarkupElement* Add(int type, MarkupElement* parent, const std::u16string& style = u"",
                       std::initializer_list<std::pair<int, int>> attributes = {}) {
        // Without SetUpRoot, document_root_ is still null and the element would be left with no
        // parent.
        MarkupElement* element = Make(type, parent ? parent : document_root_);
        for (const auto& [key, value] : attributes)
            EXPECT_EQ(element->SetAttr(key, kValueNumber, value, false, 0, false), 0);
        if (!style.empty()) SetStyle(element, style);
        return element;
    }

    // Ancestors are styled again on every call, so changes to root_ or to a parent's style show in
    // the next result.
    CascadedProps Compute(MarkupElement* element) { return ComputeBelow(element, document_root_, root_); }

    void SetUpRoot() { document_root_ = Make(kElementRoot); }

    SizeTable sizes_;
    ScaledMetrics metrics_;
    CascadeRootFacts root_;
    MarkupElement* document_root_ = nullptr;
};

}  // namespace velka
