/*
 * Turns enumerated attribute values into stored numbers in two steps: the text is looked up as a
 * keyword code, then that code is mapped to a value by attribute and, for TYPE and ALIGN, by
 * element type as well. Text that is no keyword travels on as kKeywordNone and so gets the
 * fallback of its attribute. The name functions at the end go the other way, from input and list
 * type codes to text.
 */
#include "doctree/values/attr_keywords.h"

#include <array>
#include <string_view>

#include "core/text/ascii.h"
#include "core/text/name_groups.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"

namespace velka {
namespace {

// The keywords grouped by length, with their codes in the same order.
constexpr NameGroups<66, 10> kKeywords(std::array<std::string_view, 66>{
    "NO", "EN", "UP", "YES", "PUT", "GET", "ALL", "TOP", "LTR", "RTL", "BOX", "LHS", "RHS", "DISC", "POST", "AUTO", "BOTH", "TEXT", "FILE", "CIRC", "POLY", "LEFT", "HIDE", "SHOW", "VOID", "NONE", "ROWS", "COLS", "DOWN", "FALSE", "RADIO", "RESET", "IMAGE", "RIGHT", "SLIDE", "ABOVE", "BELOW", "SQUARE", "SILENT", "PIXELS", "MIDDLE", "BOTTOM", "SUBMIT", "HIDDEN", "BUTTON", "CIRCLE", "CENTER", "SCROLL", "HSIDES", "VSIDES", "BORDER", "GROUPS", "JUSTIFY", "POLYGON", "DEFAULT", "INHERIT", "FILEOPEN", "INFINITE", "RELATIVE", "BASELINE", "CHECKBOX", "PASSWORD", "MOUSEOVER", "ABSMIDDLE", "ALTERNATE", "PUSHBUTTON"});
// Entry i is the code of name i above, so both arrays have to change together: "UP" is the third
// name and 164 the third code. The codes stay below 256 to fit the element type.
constexpr unsigned char kKeywordCodes[66] = {2, 13, 164, 1, 5, 7, 17, 20, 64, 65, 144, 145, 146, 3, 6, 23, 24, 32, 42, 68, 69, 128, 131, 132, 147, 160, 161, 162, 165, 12, 34, 36, 38, 129, 136, 148, 149, 4, 10, 16, 19, 21, 35, 37, 40, 67, 130, 137, 150, 151, 152, 163, 14, 70, 71, 133, 9, 11, 15, 22, 33, 39, 8, 18, 138, 41};

struct KeywordValue {
    int keyword;
    int value;
};

// The value of a keyword in a row list, else the fallback.
template <std::size_t kSize>
int ValueOf(int keyword, const KeywordValue (&rows)[kSize], int fallback) {
    for (const KeywordValue& row : rows)
        if (row.keyword == keyword) return row.value;
    return fallback;
}

// The same keyword can store different values: MIDDLE gives kStyleMiddle on an IMG and
// kStyleCenter on a TD, while a DIV has no row for it and falls back to kStyleLeft.
int AlignValue(int element_type, int keyword) {
    switch (element_type) {
    case kTagHr:
        return ValueOf(keyword, {{kKeywordLeft, kStyleLeft}, {kKeywordRight, kStyleRight}, {kKeywordCenter, kStyleCenter}}, 0);
    case kTagImg: case kTagInput: case kTagEmbed: case kTagObject: case kTagApplet: case kTagIframe:
    case kTagLegend: case kTagCaption: {
        // A caption stores 0 for both middle keywords. They still need their rows, or they would
        // get the kStyleBottom fallback.
        const int middle = element_type == kTagCaption ? 0 : kStyleMiddle;
        return ValueOf(keyword,
                       {{kKeywordAbsmiddle, middle}, {kKeywordMiddle, middle}, {kKeywordTop, kStyleTop},
                        {kKeywordLeft, kStyleLeft}, {kKeywordRight, kStyleRight}, {kKeywordCenter, kStyleCenter}},
                       kStyleBottom);
    }
    case kTagTh: case kTagTr: case kTagTd: case kTagTbody: case kTagTfoot: case kTagThead:
        return ValueOf(keyword,
                       {{kKeywordJustify, kStyleJustify}, {kKeywordMiddle, kStyleCenter}, {kKeywordCenter, kStyleCenter},
                        {kKeywordBottom, kStyleBottom}, {kKeywordLeft, kStyleLeft}, {kKeywordRight, kStyleRight}},
                       0);
    case kTagP: case kTagH1: case kTagH2: case kTagH3: case kTagH4: case kTagH5: case kTagH6: case kTagDiv:
        // LEFT needs no row because the fallback is already kStyleLeft.
        return ValueOf(keyword,
                       {{kKeywordJustify, kStyleJustify}, {kKeywordCenter, kStyleCenter}, {kKeywordBottom, kStyleBottom},
                        {kKeywordRight, kStyleRight}},
                       kStyleLeft);
    case kTagCol: case kTagColgroup:
        return ValueOf(keyword,
                       {{kKeywordJustify, kStyleJustify}, {kKeywordCenter, kStyleCenter}, {kKeywordBottom, kStyleBottom},
                        {kKeywordLeft, kStyleLeft}, {kKeywordRight, kStyleRight}},
                       0);
    default:
        return ValueOf(keyword,
                       {{kKeywordCenter, kStyleCenter}, {kKeywordBottom, kStyleBottom}, {kKeywordLeft, kStyleLeft},
                        {kKeywordRight, kStyleRight}},
                       0);
    }
}

int TypeValue(int element_type, int keyword) {
    // The keyword codes 32 to 42 run in the same order as the input types 1 to 11, so CHECKBOX
    // gives 33 - 31 = 2, kInputCheckbox. A code inserted in one enum but not in the other would
    // break this.
    if (element_type == kTagInput) return keyword >= kKeywordText && keyword <= kKeywordFile ? keyword - 31 : static_cast<int>(kInputText);
    if (element_type == kTagButton)
        return ValueOf(keyword, {{kKeywordButton, kInputButton}, {kKeywordReset, kInputReset}}, kInputSubmit);
    // Other elements get a bullet style; anything else becomes 1, which ListTypeName answers as
    // "1".
    return ValueOf(keyword, {{kKeywordDisc, kStyleDisc}, {kKeywordSquare, kStyleSquare}, {kKeywordCircle, kStyleCircle}},
                   1);
}

}  // namespace

int LookupAttrKeyword(const char16_t* text, int length) {
    // The source letters are folded to upper case to meet the upper-case table; a negative index
    // means no match.
    const int index = kKeywords.Find(text, length, UpperAscii<char16_t>);
    return index < 0 ? static_cast<int>(kKeywordNone) : kKeywordCodes[index];
}

int AttrKeywordToValue(int element_type, int key, int keyword) {
    switch (key) {
    case kAttrType: return TypeValue(element_type, keyword);
    case kAttrAlign: return AlignValue(element_type, keyword);
    case kAttrClear:
        return ValueOf(keyword, {{kKeywordAll, 3}, {kKeywordBoth, 3}, {kKeywordLeft, 1}, {kKeywordRight, 2}}, 0);
    case kAttrShape:
        // The keyword table has no word for a rectangle, so "RECT" arrives as kKeywordNone and
        // gets 1 like other unlisted text. DEFAULT needs its own row to reach 0.
        return ValueOf(keyword,
                       {{kKeywordCircle, 2}, {kKeywordCirc, 2}, {kKeywordPoly, 3}, {kKeywordPolygon, 3}, {kKeywordDefault, 0}},
                       1);
    case kAttrMethod: return keyword == kKeywordPost ? 1 : 0;
    case kAttrValign:
        return ValueOf(keyword,
                       {{kKeywordMiddle, kStyleMiddle}, {kKeywordCenter, kStyleMiddle}, {kKeywordTop, kStyleTop},
                        {kKeywordBottom, kStyleBottom}, {kKeywordBaseline, kStyleBaseline}},
                       0);
    case kAttrBehavior:
        return ValueOf(keyword, {{kKeywordSlide, 136}, {kKeywordScroll, 137}, {kKeywordAlternate, 138}}, 0);
    case kAttrDirection:
        // The values here and for BEHAVIOR equal the keyword codes, so LEFT is stored as 128,
        // whereas ALIGN stores it as 65 (kStyleLeft).
        return ValueOf(keyword, {{kKeywordLeft, 128}, {kKeywordRight, 129}, {kKeywordUp, 164}, {kKeywordDown, 165}}, 0);
    // NO already uses 0, so everything but YES and NO, AUTO included, gets 2.
    case kAttrScrolling: return ValueOf(keyword, {{kKeywordYes, 1}, {kKeywordNo, 0}}, 2);
    default: return 0;
    }
}

const char* InputTypeName(int type) {
    // Indexed by type - 1, so the order has to follow InputType: type 11 reads entry 10, "file".
    static constexpr const char* kNames[] = {"text",     "checkbox", "radio",  "submit",     "reset", "hidden",
                                             "image",    "password", "button", "pushbutton", "file"};
    return type >= kInputText && type <= kInputFile ? kNames[type - kInputText] : nullptr;
}

const char* ListTypeName(int type) {
    switch (type) {
    case kStyleDisc: return "disc";
    case kStyleCircle: return "circle";
    case kStyleSquare: return "square";
    case kListLowerRoman: return "i";
    case kListUpperRoman: return "I";
    // Two codes share each alphabetic name, so the name alone does not tell which of them was
    // stored.
    case 355: case 360: return "a";
    case 356: case 361: return "A";
    case 357: return "lower_greek";
    case 358: return "armenian";
    case 359: return "georgian";
    // kListDecimal (352) has no case of its own and gets its "1" here.
    default: return "1";
    }
}

}  // namespace velka
