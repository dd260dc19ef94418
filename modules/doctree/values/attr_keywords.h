#pragma once

namespace velka {

// The keywords of enumerated attribute values. A value matches a keyword
// only with exactly its length and equal letters without regard to ASCII
// case; values longer than 10 characters match nothing.
enum AttrKeyword : int {
    kKeywordNone = 0,
    kKeywordYes = 1, kKeywordNo = 2, kKeywordDisc = 3, kKeywordSquare = 4, kKeywordPut = 5,
    kKeywordPost = 6, kKeywordGet = 7, kKeywordMouseover = 8, kKeywordFileopen = 9, kKeywordSilent = 10,
    kKeywordInfinite = 11, kKeywordFalse = 12, kKeywordEn = 13, kKeywordJustify = 14, kKeywordRelative = 15,
    kKeywordPixels = 16, kKeywordAll = 17, kKeywordAbsmiddle = 18, kKeywordMiddle = 19, kKeywordTop = 20,
    kKeywordBottom = 21, kKeywordBaseline = 22, kKeywordAuto = 23, kKeywordBoth = 24,
    kKeywordText = 32, kKeywordCheckbox = 33, kKeywordRadio = 34, kKeywordSubmit = 35, kKeywordReset = 36,
    kKeywordHidden = 37, kKeywordImage = 38, kKeywordPassword = 39, kKeywordButton = 40,
    kKeywordPushbutton = 41, kKeywordFile = 42,
    kKeywordLtr = 64, kKeywordRtl = 65, kKeywordCircle = 67, kKeywordCirc = 68, kKeywordPoly = 69,
    kKeywordPolygon = 70, kKeywordDefault = 71,
    kKeywordLeft = 128, kKeywordRight = 129, kKeywordCenter = 130, kKeywordHide = 131, kKeywordShow = 132,
    kKeywordInherit = 133, kKeywordSlide = 136, kKeywordScroll = 137, kKeywordAlternate = 138,
    kKeywordBox = 144, kKeywordLhs = 145, kKeywordRhs = 146, kKeywordVoid = 147, kKeywordAbove = 148,
    kKeywordBelow = 149, kKeywordHsides = 150, kKeywordVsides = 151, kKeywordBorder = 152,
    kKeywordNoneValue = 160, kKeywordRows = 161, kKeywordCols = 162, kKeywordGroups = 163, kKeywordUp = 164,
    kKeywordDown = 165,
};

// The codes shared with the style side that attribute values are stored as.
enum StyleKeywordCode : int {
    kStyleJustify = 64,
    kStyleLeft = 65,
    kStyleRight = 66,
    kStyleCenter = 67,
    kStyleTop = 68,
    kStyleBottom = 69,
    kStyleBaseline = 80,
    kStyleMiddle = 84,
    kStyleDisc = 96,
    kStyleCircle = 97,
    kStyleSquare = 98,
};

// Input types (1 text .. 11 file) and list types.
enum InputType : int {
    kInputText = 1, kInputCheckbox, kInputRadio, kInputSubmit, kInputReset, kInputHidden, kInputImage,
    kInputPassword, kInputButton, kInputPushbutton, kInputFile,
};

enum ListType : int {
    kListDecimal = 352,
    kListLowerRoman = 353,
    kListUpperRoman = 354,
    kListLowerAlpha = 355,
    kListUpperAlpha = 356,
};

// The keyword code of a value, 0 when it is none.
int LookupAttrKeyword(const char16_t* text, int length);
// The stored value of a keyword attribute (TYPE, ALIGN, CLEAR, SHAPE,
// METHOD, VALIGN, BEHAVIOR, DIRECTION, SCROLLING) on an element type.
int AttrKeywordToValue(int element_type, int key, int keyword);
// "text" .. "file" for 1..11, null otherwise.
const char* InputTypeName(int type);
// The list-type name of a code ("1" for anything unknown).
const char* ListTypeName(int type);

}  // namespace velka
