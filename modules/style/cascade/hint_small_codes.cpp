/*
 * Translates between CSS keyword codes and the small numbers that packed style hints have room
 * for. In a table the place of a keyword in the list is its small code: Encode searches the list
 * and Decode indexes it, so both directions follow from one order. The codes for "inherit" and for
 * a property without a winner are given beside the list, and in several tables they coincide with
 * each other or with a listed place. Cursors go through a one-way switch instead.
 */
#include "style/cascade/hint_small_codes.h"

#include "style/vocabulary/css_keyword_list.h"

namespace velka {

// Tests "inherit" before the list. A negative inherit code turns that test off, and "inherit" then
// ends as not given unless the list holds it. With kFloatCodes, left gives 1, "inherit" 3 and an
// unlisted keyword 4.
int HintSmallCodes::Encode(int keyword) const {
    if (keyword == kCssKeywordInherit && inherit_ >= 0) return inherit_;
    // Keyword 0 must not match, since unused places hold 0; it falls through to the not-given
    // code.
    for (int code = 0; code < count_; ++code)
        if (keywords_[code] == keyword && keyword != 0) return code;
    return not_given_;
}

// Inherit and not-given codes read back as 0 where they lie past the list or on an unused place.
// Where they share a place with a keyword, that keyword comes back: not given is 1 in
// kPageBreakCodes, which reads as auto.
int HintSmallCodes::Decode(int code) const {
    if (code < 0 || code >= count_) return 0;
    return keywords_[code];
}

// An unused small code holds 0, which no keyword has.
const HintSmallCodes kTextAlignCodes({kCssKeywordLeft, kCssKeywordRight, kCssKeywordJustify, kCssKeywordCenter}, 4,
                                     5);
const HintSmallCodes kFloatCodes({kCssKeywordNone, kCssKeywordLeft, kCssKeywordRight}, 3, 4);
// The 0 holds place 7 open, so that table stays 8 and the marquee keyword 18, just below the
// inherit code 19.
const HintSmallCodes kDisplayCodes({kCssKeywordNone, kCssKeywordInline, kCssKeywordBlock, kCssKeywordInlineBlock,
                                    kCssKeywordListItem, kCssKeywordRunIn, kCssKeywordCompact, 0, kCssKeywordTable,
                                    kCssKeywordInlineTable, kCssKeywordTableRowGroup, kCssKeywordTableHeaderGroup,
                                    kCssKeywordTableFooterGroup, kCssKeywordTableRow, kCssKeywordTableColumnGroup,
                                    kCssKeywordTableColumn, kCssKeywordTableCell, kCssKeywordTableCaption,
                                    kCssKeywordWapMarquee},
                                   19, 20);
const HintSmallCodes kVisibilityCodes({kCssKeywordVisible, kCssKeywordHidden, kCssKeywordCollapse}, 3, 3);
const HintSmallCodes kWhiteSpaceCodes({kCssKeywordNormal, kCssKeywordPre, kCssKeywordNowrap, kCssKeywordPreWrap}, 4,
                                      5);
const HintSmallCodes kClearCodes({kCssKeywordNone, kCssKeywordLeft, kCssKeywordRight, kCssKeywordBoth}, 4, 5);
const HintSmallCodes kOverflowCodes({kCssKeywordVisible, kCssKeywordHidden, kCssKeywordScroll, kCssKeywordAuto}, 4,
                                    5);
const HintSmallCodes kPositionCodes({kCssKeywordStatic, kCssKeywordRelative, kCssKeywordAbsolute, kCssKeywordFixed},
                                    4, 5);

// Place 0 is unused and serves as the inherit code, so the keywords run from 1 (none) to 10
// (outset) and not given is 11.
const HintSmallCodes kBorderStyleCodes({0, kCssKeywordNone, kCssKeywordHidden, kCssKeywordDotted, kCssKeywordDashed,
                                        kCssKeywordSolid, kCssKeywordDouble, kCssKeywordGroove, kCssKeywordRidge,
                                        kCssKeywordInset, kCssKeywordOutset},
                                       0, 11);

const HintSmallCodes kFontStyleCodes({0, kCssKeywordNormal, kCssKeywordItalic, kCssKeywordOblique}, 0, 4);
const HintSmallCodes kFontVariantCodes({0, kCssKeywordNormal, kCssKeywordSmallCaps}, 0, 0);

const HintSmallCodes kTextTransformCodes({kCssKeywordNone, kCssKeywordCapitalize, kCssKeywordUppercase,
                                          kCssKeywordLowercase},
                                         4, 5);
// A table layout without a winner keeps its own code, so that it is not
// taken for "inherit".
const HintSmallCodes kTableLayoutCodes({kCssKeywordAuto, kCssKeywordFixed}, 2, 3);
const HintSmallCodes kCaptionSideCodes({kCssKeywordTop, kCssKeywordBottom, kCssKeywordLeft, kCssKeywordRight}, 4, 5);
const HintSmallCodes kBorderCollapseCodes({kCssKeywordCollapse, kCssKeywordSeparate}, 2, 2);
const HintSmallCodes kEmptyCellsCodes({kCssKeywordShow, kCssKeywordHide}, 2, 2);
const HintSmallCodes kListStylePositionCodes({kCssKeywordInside, kCssKeywordOutside}, 2, 3);
const HintSmallCodes kListStyleTypeCodes(
    {0, kCssKeywordDisc, kCssKeywordCircle, kCssKeywordSquare, kCssKeywordBox, kCssKeywordDecimal,
     kCssKeywordDecimalLeadingZero, kCssKeywordLowerRoman, kCssKeywordUpperRoman, kCssKeywordLowerGreek,
     kCssKeywordLowerAlpha, kCssKeywordLowerLatin, kCssKeywordUpperAlpha, kCssKeywordUpperLatin, kCssKeywordHebrew,
     kCssKeywordArmenian, kCssKeywordGeorgian, kCssKeywordCjkIdeographic, kCssKeywordHiragana, kCssKeywordKatakana,
     kCssKeywordHiraganaIroha, kCssKeywordKatakanaIroha, kCssKeywordNone},
    0, 23);

// Attachment and repeat without a winner keep codes of their own (3 and 5),
// so that they are not taken for "inherit".
const HintSmallCodes kBackgroundAttachmentCodes({0, kCssKeywordScroll, kCssKeywordFixed}, 0, 3);
const HintSmallCodes kBackgroundRepeatCodes({0, kCssKeywordRepeat, kCssKeywordRepeatX, kCssKeywordRepeatY,
                                             kCssKeywordNoRepeat},
                                            0, 5);

const HintSmallCodes kPageBreakCodes({0, kCssKeywordAuto, kCssKeywordAvoid, kCssKeywordAlways, kCssKeywordLeft,
                                      kCssKeywordRight},
                                     0, 1);
// Inherit, not given and auto are all 0, so each of them reads back as auto; avoid stays at 2
// behind the unused 1.
const HintSmallCodes kPageBreakInsideCodes({kCssKeywordAuto, 0, kCssKeywordAvoid}, 0, 0);

// The -1 means that there is no inherit code: "inherit" is encoded like a missing winner, as
// scroll here and as normal in the speed table.
const HintSmallCodes kMarqueeStyleCodes({kCssKeywordScroll, kCssKeywordSlide, kCssKeywordAlternate}, -1, 0);
const HintSmallCodes kMarqueeSpeedCodes({kCssKeywordSlow, kCssKeywordNormal, kCssKeywordFast}, -1, 1);

// The codes follow no regular order (south-west is 10, south 11), so each is spelled out.
// "inherit" has no case and gives 2 as well.
int CursorCodeOfKeyword(int keyword) {
    switch (keyword) {
        case kCssKeywordAuto: return 20;
        case kCssKeywordCrosshair: return 1;
        case kCssKeywordPointer: return 3;
        case kCssKeywordMove: return 4;
        case kCssKeywordEResize: return 5;
        case kCssKeywordNeResize: return 6;
        case kCssKeywordNwResize: return 7;
        case kCssKeywordNResize: return 8;
        case kCssKeywordSeResize: return 9;
        case kCssKeywordSResize: return 11;
        case kCssKeywordSwResize: return 10;
        case kCssKeywordWResize: return 12;
        case kCssKeywordText: return 13;
        case kCssKeywordWait: return 14;
        case kCssKeywordHelp: return 15;
        case kCssKeywordProgress: return 19;
        default: return 2;
    }
}

}  // namespace velka
