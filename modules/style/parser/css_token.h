#pragma once

namespace velka {

// The kinds of CSS token; single characters are their own character code.
enum CssTokenKind : int {
    kCssTokenEnd = 0,
    kCssTokenS = 258,
    kCssTokenCdo = 259,
    kCssTokenCdc = 260,
    kCssTokenIncludes = 261,
    kCssTokenDashMatch = 262,
    kCssTokenString = 263,
    kCssTokenIdent = 264,
    kCssTokenHash = 265,
    kCssTokenImportSym = 266,
    kCssTokenPageSym = 267,
    kCssTokenMediaSym = 268,
    kCssTokenFontFaceSym = 269,
    kCssTokenCharsetSym = 270,
    kCssTokenNamespaceSym = 271,
    kCssTokenAtKeyword = 272,
    kCssTokenImportantSym = 273,
    kCssTokenEms = 274,
    kCssTokenExs = 275,
    kCssTokenLengthPx = 276,
    kCssTokenLengthCm = 277,
    kCssTokenLengthMm = 278,
    kCssTokenLengthIn = 279,
    kCssTokenLengthPt = 280,
    kCssTokenLengthPc = 281,
    kCssTokenAngle = 282,
    kCssTokenTime = 283,
    kCssTokenFreq = 284,
    kCssTokenDimen = 285,
    kCssTokenPercentage = 286,
    kCssTokenNumber = 287,
    kCssTokenUri = 288,
    kCssTokenFunction = 289,
    kCssTokenUnicodeRange = 290,
    kCssTokenRgbFunction = 291,
    kCssTokenAttrFunction = 292,
    kCssTokenCounterFunction = 293,
    kCssTokenCountersFunction = 294,
    kCssTokenRectFunction = 295,
    kCssTokenDeclarationsStart = 296,
    kCssTokenValueStart = 297,
    kCssTokenMediaAnd = 298,
    kCssTokenMediaNot = 299,
    kCssTokenMediaOnly = 300,
    kCssTokenLangFunction = 301,
    kCssTokenSkinFunction = 302,
    kCssTokenEndOfInput = 303,
    kCssTokenOther = 304,
};

// The text of the token just read: its offset and length in the whole
// source, and the number of a numeric token. A unicode range keeps its first
// and last code point in start and length.
struct CssTokenValue {
    int start = 0;
    int length = 0;
    float number = 0.0f;
};

}  // namespace velka
