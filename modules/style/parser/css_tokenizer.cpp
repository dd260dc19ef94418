/*
 * Splits CSS source text into tokens, one for each NextToken call, reporting token text as offsets
 * into the source instead of copying it. ReadToken first drops comments and style tags, then tries
 * the token forms in a fixed order and hands the longer ones to the Scan methods, which advance
 * the read position of source_. A scan that can fail puts the position back, so that the next form
 * starts from the same character. Two flags outlive a call: media_words_, set by "@media" and
 * cleared by "{", and end_delivered_, which lets the end of input be reported once before
 * kCssTokenEnd.
 */
#include "style/parser/css_tokenizer.h"

#include <charconv>

#include "style/parser/css_char_classes.h"

namespace velka {

using css_chars::IsEscapable;
using css_chars::IsNameChar;
using css_chars::IsNameStart;

namespace {

// Characters of a number that are kept for conversion. Further digits are consumed but not stored,
// so the token still ends after its last digit.
constexpr int kNumberTextLimit = 31;

// The factor brings angles to radians, times to seconds and frequencies to hertz, so "5ms" is
// stored as 0.005. Lengths keep their own unit and their own token kind.
struct UnitToken {
    const char* suffix;
    int kind;
    float factor;
};

// Tested in this order, each as a whole word.
constexpr UnitToken kUnits[] = {
    {"em", kCssTokenEms, 1.0f},          {"ex", kCssTokenExs, 1.0f},
    {"px", kCssTokenLengthPx, 1.0f},     {"cm", kCssTokenLengthCm, 1.0f},
    {"mm", kCssTokenLengthMm, 1.0f},     {"in", kCssTokenLengthIn, 1.0f},
    {"pt", kCssTokenLengthPt, 1.0f},     {"pc", kCssTokenLengthPc, 1.0f},
    {"deg", kCssTokenAngle, 0.0174532924f}, {"rad", kCssTokenAngle, 1.0f},
    {"grad", kCssTokenAngle, 0.015707964f}, {"ms", kCssTokenTime, 0.001f},
    {"s", kCssTokenTime, 1.0f},          {"hz", kCssTokenFreq, 1.0f},
    {"khz", kCssTokenFreq, 1000.0f},
};

struct NamedToken {
    const char* name;
    int kind;
};

// Names are in lower case, as StartsWith requires. ScanNameToken looks here only for names of 3 to
// 8 characters, so a shorter or longer entry needs that range changed too.
constexpr NamedToken kFunctions[] = {
    {"rgb", kCssTokenRgbFunction},         {"attr", kCssTokenAttrFunction},
    {"rect", kCssTokenRectFunction},       {"lang", kCssTokenLangFunction},
    {"v-skin", kCssTokenSkinFunction},     {"counter", kCssTokenCounterFunction},
    {"counters", kCssTokenCountersFunction},
};

constexpr NamedToken kAtKeywords[] = {
    {"import", kCssTokenImportSym},       {"page", kCssTokenPageSym},
    {"media", kCssTokenMediaSym},         {"font-face", kCssTokenFontFaceSym},
    {"charset", kCssTokenCharsetSym},     {"namespace", kCssTokenNamespaceSym},
};

constexpr NamedToken kMediaWords[] = {
    {"and", kCssTokenMediaAnd}, {"not", kCssTokenMediaNot}, {"only", kCssTokenMediaOnly}};

int KeywordLength(const char* keyword) {
    int length = 0;
    while (keyword[length]) ++length;
    return length;
}

// These characters are returned as their own code. All of them lie below 258, where the named
// token kinds begin, so the two cannot collide.
bool IsOwnCharacter(char16_t c) {
    switch (c) {
        case u'$': case u'(': case u')': case u'*': case u'+': case u',': case u'-': case u'.': case u'/':
        case u':': case u';': case u'=': case u'>': case u'[': case u']': case u'{': case u'|': case u'}':
            return true;
        default:
            return false;
    }
}

}  // namespace

int CssTokenizer::NextToken() {
    CssTokenValue scratch;
    return ReadToken(value_ ? *value_ : scratch);
}

// Only the source side is lowered, so the keyword must be given in lower case. No length check is
// needed: Peek gives 0 past the end, which matches no keyword character.
bool CssTokenizer::StartsWith(const char* keyword, int i) const {
    for (int k = 0; keyword[k]; ++k)
        if (LowerAscii(source_->Peek(i + k)) != static_cast<unsigned char>(keyword[k])) return false;
    return true;
}

bool CssTokenizer::IsEscapeAt(int i) const {
    return source_->Peek(i) == u'\\' && IsEscapable(source_->Peek(i + 1));
}

bool CssTokenizer::IsNameOrEscapeStartAt(int i) const {
    return IsNameStart(source_->Peek(i)) || IsEscapeAt(i);
}

// The character after the keyword must not continue a name, either directly or as an escape. "px"
// therefore matches in "px;" but not in "pxy".
bool CssTokenizer::StartsWithWord(const char* keyword, int i) const {
    if (!StartsWith(keyword, i)) return false;
    int after = i + KeywordLength(keyword);
    return !IsNameChar(source_->Peek(after)) && !IsEscapeAt(after);
}

bool CssTokenizer::SkipCommentOrTag() {
    CssSourceText& text = *source_;
    if (text.Peek() == u'/' && text.Peek(1) == u'*') {
        text.Skip(2);
        while (text.Remaining() > 0) {
            if (text.Next() == u'*' && text.Peek() == u'/') {
                text.Next();
                break;
            }
        }
        return true;
    }
    if (StartsWith("<style") || StartsWith("</style")) {
        while (text.Remaining() > 0)
            if (text.Next() == u'>') return true;
        // No ">" follows: all but the last character are consumed.
        text.StepBack(1);
        return true;
    }
    return false;
}

// Expects the position on the backslash. It takes up to six hex digits and one white space
// character after them, the same extent that CssSourceText::CopyText decodes, or else a single
// character.
void CssTokenizer::ScanEscape() {
    CssSourceText& text = *source_;
    text.Next();
    if (!IsAsciiHexDigit(text.Peek())) {
        text.Next();
        return;
    }
    for (int digits = 0; digits < 6 && IsAsciiHexDigit(text.Peek()); ++digits) text.Next();
    if (IsAsciiSpace(text.Peek())) text.Next();
}

void CssTokenizer::ScanName() {
    CssSourceText& text = *source_;
    for (;;) {
        if (IsNameChar(text.Peek())) {
            text.Next();
        } else if (IsEscapeAt(0)) {
            ScanEscape();
        } else {
            return;
        }
    }
}

// On success start and length cover the text between the quotes, with escapes left as written. A
// bare line break, another control character except tab, or the end of the text makes it fail,
// with the position back on the opening quote.
bool CssTokenizer::ScanString(CssTokenValue& value) {
    CssSourceText& text = *source_;
    int start = text.Offset();
    char16_t quote = text.Next();
    for (;;) {
        if (text.Remaining() == 0) break;
        char16_t c = text.Peek();
        if (c == quote) {
            text.Next();
            value.start = start + 1;
            value.length = text.Offset() - 1 - value.start;
            return true;
        }
        if (c == u'\\') {
            char16_t after = text.Peek(1);
            // Escaped line breaks are handled before ScanEscape, which would take only the CR of a
            // CR LF and leave the LF to end the string.
            if (after == u'\r') {
                text.Skip(2);
                if (text.Peek() == u'\n') text.Next();
            } else if (after == u'\n' || after == u'\f') {
                text.Skip(2);
            } else if (text.Remaining() < 2) {
                break;
            } else {
                ScanEscape();
            }
        } else if (c == u'\t' || (c >= 0x20 && c <= 0x7E) || c >= 0x80) {
            text.Next();
        } else {
            break;
        }
    }
    text.SeekTo(start);
    return false;
}

// Expects the position on "url(". The value covers the address alone, without quotes or
// surrounding white space. On failure the position returns to the start, and ReadToken goes on to
// read the same characters as a name.
bool CssTokenizer::ScanAddress(CssTokenValue& value) {
    CssSourceText& text = *source_;
    int start = text.Offset();
    text.Skip(4);
    while (IsAsciiSpace(text.Peek())) text.Next();
    char16_t c = text.Peek();
    if (c == u'"' || c == u'\'') {
        if (!ScanString(value)) {
            text.SeekTo(start);
            return false;
        }
    } else {
        value.start = text.Offset();
        for (;;) {
            c = text.Peek();
            if (IsEscapeAt(0)) {
                ScanEscape();
            } else if (c == u'!' || (c >= u'#' && c <= u'&') || (c >= u'*' && c <= u'~')) {
                text.Next();
            } else {
                break;
            }
        }
        value.length = text.Offset() - value.start;
    }
    while (IsAsciiSpace(text.Peek())) text.Next();
    if (text.Peek() != u')') {
        text.SeekTo(start);
        return false;
    }
    text.Next();
    return true;
}

// Stores code points, not offsets: start takes the first and length the last. "U+26-3F" gives 0x26
// and 0x3F, and a single code such as "U+26" gives 0x26 for both.
void CssTokenizer::ScanUnicodeRange(CssTokenValue& value) {
    CssSourceText& text = *source_;
    text.Skip(2);
    auto read_hex = [&text](int limit, char16_t question_as) {
        int code = 0;
        for (int digits = 0; digits < limit; ++digits) {
            char16_t c = text.Peek();
            if (IsAsciiHexDigit(c)) {
                code = code * 16 + AsciiHexValue(c);
            } else if (question_as && c == u'?') {
                code = code * 16 + AsciiHexValue(question_as);
            } else {
                break;
            }
            text.Next();
        }
        return code;
    };
    int n = 0;
    while (n < 6 && IsAsciiHexDigit(text.Peek(n))) ++n;
    char16_t after = text.Peek(n);
    if (after == u'-' && IsAsciiHexDigit(text.Peek(n + 1))) {
        value.start = read_hex(n, 0);
        text.Next();
        value.length = read_hex(6, 0);
    } else if (after == u'?' && n < 6) {
        int total = n;
        while (total < 6 && text.Peek(total) == u'?') ++total;
        text.PushMark();
        value.start = read_hex(total, u'0');
        text.PopMark();
        value.length = read_hex(total, u'f');
    } else {
        value.start = value.length = read_hex(n, 0);
    }
}

// Reads no sign and no exponent: "+" and "-" are not part of the number, and "1e5" becomes the
// number 1 with "e5" as an unknown unit, a kCssTokenDimen.
int CssTokenizer::ScanNumber(CssTokenValue& value) {
    CssSourceText& text = *source_;
    char digits[kNumberTextLimit];
    int kept = 0;
    auto take = [&]() {
        char16_t c = text.Next();
        if (kept < kNumberTextLimit) digits[kept++] = static_cast<char>(c);
    };
    while (IsAsciiDigit(text.Peek())) take();
    // A point belongs to the number only when a digit follows, so "1." leaves the point for the
    // next token.
    if (text.Peek() == u'.' && IsAsciiDigit(text.Peek(1))) {
        take();
        while (IsAsciiDigit(text.Peek())) take();
    }
    double number = 0.0;
    // Takes the end of the digits as a pointer, so the buffer needs no terminator, and ignores the
    // locale, so the point is always the decimal sign.
    std::from_chars(digits, digits + kept, number);
    value.number = static_cast<float>(number);
    for (const UnitToken& unit : kUnits) {
        if (StartsWithWord(unit.suffix)) {
            text.Skip(KeywordLength(unit.suffix));
            value.number *= unit.factor;
            return unit.kind;
        }
    }
    if (text.Peek() == u'%') {
        text.Next();
        return kCssTokenPercentage;
    }
    if (IsNameOrEscapeStartAt(0)) {
        ScanName();
        return kCssTokenDimen;
    }
    return kCssTokenNumber;
}

// The value covers the name without the parenthesis, though a function token consumes the
// parenthesis as well.
int CssTokenizer::ScanNameToken(CssTokenValue& value, int start) {
    CssSourceText& text = *source_;
    ScanName();
    int length = text.Offset() - start;
    value.start = start;
    value.length = length;
    if (text.Peek() != u'(') return kCssTokenIdent;
    int kind = kCssTokenFunction;
    // Only now is the name known to be a function, so the position goes back to compare it with
    // the table. The comparison uses the raw text, so a name written with escapes stays a plain
    // kCssTokenFunction.
    if (length >= 3 && length <= 8) {
        text.SeekTo(start);
        for (const NamedToken& function : kFunctions)
            if (KeywordLength(function.name) == length && StartsWith(function.name)) kind = function.kind;
        text.Skip(length);
    }
    text.Next();
    return kind;
}

// For a keyword that is not in the table, the value covers the name after the "@". Whole words are
// compared, so "@pages" is not taken for "@page".
int CssTokenizer::ScanAtKeyword(CssTokenValue& value) {
    CssSourceText& text = *source_;
    text.Next();
    for (const NamedToken& at : kAtKeywords) {
        if (StartsWithWord(at.name)) {
            text.Skip(KeywordLength(at.name));
            if (at.kind == kCssTokenMediaSym) media_words_ = true;
            return at.kind;
        }
    }
    value.start = text.Offset();
    ScanName();
    value.length = text.Offset() - value.start;
    return kCssTokenAtKeyword;
}

int CssTokenizer::ReadToken(CssTokenValue& value) {
    CssSourceText& text = *source_;
    // Loops because several comments or tags may follow one another. They yield no token of their
    // own, not even white space.
    for (;;) {
        if (text.Remaining() == 0) {
            if (end_delivered_) return kCssTokenEnd;
            end_delivered_ = true;
            return kCssTokenEndOfInput;
        }
        if (!SkipCommentOrTag()) break;
    }
    int start = text.Offset();
    value.start = start;
    value.number = 0.0f;
    // Measures up to the current position, so it must run after the token has been consumed.
    auto finish = [&](int kind) {
        value.length = text.Offset() - start;
        return kind;
    };
    char16_t c = text.Peek();
    if (IsAsciiSpace(c)) {
        while (IsAsciiSpace(text.Peek())) text.Next();
        return finish(kCssTokenS);
    }
    if (c == u'<' && StartsWith("<!--")) {
        text.Skip(4);
        return finish(kCssTokenCdo);
    }
    if (c == u'-' && StartsWith("-->")) {
        text.Skip(3);
        return finish(kCssTokenCdc);
    }
    if ((c == u'~' || c == u'|') && text.Peek(1) == u'=') {
        text.Skip(2);
        return finish(c == u'~' ? kCssTokenIncludes : kCssTokenDashMatch);
    }
    if (c == u'"' || c == u'\'') {
        if (ScanString(value)) return kCssTokenString;
        // A quote that opens no complete string becomes a token by itself, and reading goes on
        // right behind it.
        text.Next();
        return finish(kCssTokenOther);
    }
    // This form and "url(" begin with letters that also start a name, so they must be tried before
    // ScanNameToken. Only a capital "U" is accepted here.
    if (c == u'U' && text.Peek(1) == u'+' && (IsAsciiHexDigit(text.Peek(2)) || text.Peek(2) == u'?')) {
        ScanUnicodeRange(value);
        return kCssTokenUnicodeRange;
    }
    if ((c | 0x20) == u'u' && StartsWith("url(") && ScanAddress(value)) return kCssTokenUri;
    // Tested before names, which would otherwise take these words as identifiers. "and(" in a
    // media query thus gives kCssTokenMediaAnd and leaves the parenthesis for the next call,
    // instead of becoming a function.
    if (media_words_) {
        for (const NamedToken& word : kMediaWords) {
            if (StartsWithWord(word.name)) {
                text.Skip(KeywordLength(word.name));
                return finish(word.kind);
            }
        }
    }
    if (IsNameOrEscapeStartAt(0)) return ScanNameToken(value, start);
    if (c == u'#' && (IsNameChar(text.Peek(1)) || IsEscapeAt(1))) {
        text.Next();
        value.start = text.Offset();
        ScanName();
        value.length = text.Offset() - value.start;
        return kCssTokenHash;
    }
    if (c == u'@' && text.Remaining() >= 2 && IsNameOrEscapeStartAt(1)) return ScanAtKeyword(value);
    if (c == u'!' && text.Remaining() >= 2) {
        text.Next();
        while (IsAsciiSpace(text.Peek())) text.Next();
        if (StartsWith("important")) {
            text.Skip(9);
            return finish(kCssTokenImportantSym);
        }
        // Without "important" the white space is given back too, and the "!" alone becomes
        // kCssTokenOther below.
        text.SeekTo(start);
    }
    // ScanNumber runs before finish measures, so the length includes the unit or the percent sign.
    if (IsAsciiDigit(c) || (c == u'.' && IsAsciiDigit(text.Peek(1)))) return finish(ScanNumber(value));
    text.Next();
    // The end of the text was handled above, so this 0 is a character of the source; it is
    // consumed and reported as kCssTokenEnd.
    if (c == 0) return finish(kCssTokenEnd);
    if (c == u'{') media_words_ = false;
    return finish(IsOwnCharacter(c) ? static_cast<int>(c) : static_cast<int>(kCssTokenOther));
}

}  // namespace velka
