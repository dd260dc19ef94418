#pragma once

#include <cstdint>
#include <initializer_list>

namespace velka {

// A keyword-valued property as a style hint keeps it: a small code per
// keyword (its place in the list), one code for "inherit" and one for a
// property without a winner. The same table reads a small code back.
class HintSmallCodes {
public:
    constexpr HintSmallCodes(std::initializer_list<std::int16_t> keywords, int inherit, int not_given)
        : inherit_(inherit), not_given_(not_given) {
        for (std::int16_t keyword : keywords) keywords_[count_++] = keyword;
    }

    // The small code of a keyword code; the not-given code for a keyword
    // outside the table.
    int Encode(int keyword) const;
    // The keyword code of a small code, 0 for the inherit, not-given and
    // unused codes.
    int Decode(int code) const;
    int Inherit() const { return inherit_; }
    int NotGiven() const { return not_given_; }

private:
    std::int16_t keywords_[24] = {};
    int count_ = 0;
    int inherit_;
    int not_given_;
};

// The keyword groups of the box hint (code 1).
extern const HintSmallCodes kTextAlignCodes;
extern const HintSmallCodes kFloatCodes;
extern const HintSmallCodes kDisplayCodes;
extern const HintSmallCodes kVisibilityCodes;
extern const HintSmallCodes kWhiteSpaceCodes;
extern const HintSmallCodes kClearCodes;
extern const HintSmallCodes kOverflowCodes;
extern const HintSmallCodes kPositionCodes;

// Border and outline styles (codes 21 to 25 and 27).
extern const HintSmallCodes kBorderStyleCodes;

// The font hint (code 2): style and variant.
extern const HintSmallCodes kFontStyleCodes;
extern const HintSmallCodes kFontVariantCodes;

// The table and list hint (code 42).
extern const HintSmallCodes kTextTransformCodes;
extern const HintSmallCodes kTableLayoutCodes;
extern const HintSmallCodes kCaptionSideCodes;
extern const HintSmallCodes kBorderCollapseCodes;
extern const HintSmallCodes kEmptyCellsCodes;
extern const HintSmallCodes kListStylePositionCodes;
extern const HintSmallCodes kListStyleTypeCodes;

// The background hint (code 45): attachment and repeat.
extern const HintSmallCodes kBackgroundAttachmentCodes;
extern const HintSmallCodes kBackgroundRepeatCodes;

// The paged-media hint (code 46): page breaks.
extern const HintSmallCodes kPageBreakCodes;
extern const HintSmallCodes kPageBreakInsideCodes;

// The marquee hint (code 57): style and speed.
extern const HintSmallCodes kMarqueeStyleCodes;
extern const HintSmallCodes kMarqueeSpeedCodes;

// The cursor code of a cursor keyword (auto 20, "default" and unknown
// keywords 2).
int CursorCodeOfKeyword(int keyword);

}  // namespace velka
