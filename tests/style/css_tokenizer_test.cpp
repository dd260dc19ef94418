/*
 * Turns CSS source text into a line of readable token names and compares it with the expected
 * line, then tests the source text class by itself. Dump is the path for the tokenizer tests: it
 * loads the text whole or in segments, pulls tokens until the end token, and reads the details of
 * each from one value record that is shared by all calls. A token's text is a start and length in
 * the source, so escapes are decoded when the text is copied out and not while it is scanned.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "style/parser/css_source_text.h"
#include "style/parser/css_tokenizer.h"

namespace velka {
namespace {

// ASCII passes through and other units become hex codes, so a failure message stays readable on
// any terminal: U+00E9 is shown as <00E9>. It works on UTF-16 units, so a surrogate pair would
// appear as two codes.
std::string ShownWithCodes(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof hex, "<%04X>", unit);
            out += hex;
        }
    }
    return out;
}

std::string KindName(int kind) {
    switch (kind) {
        case kCssTokenS: return "S";
        case kCssTokenCdo: return "CDO";
        case kCssTokenCdc: return "CDC";
        case kCssTokenIncludes: return "INCLUDES";
        case kCssTokenDashMatch: return "DASHMATCH";
        case kCssTokenString: return "STRING";
        case kCssTokenIdent: return "IDENT";
        case kCssTokenHash: return "HASH";
        case kCssTokenImportSym: return "IMPORT_SYM";
        case kCssTokenPageSym: return "PAGE_SYM";
        case kCssTokenMediaSym: return "MEDIA_SYM";
        case kCssTokenFontFaceSym: return "FONT_FACE_SYM";
        case kCssTokenCharsetSym: return "CHARSET_SYM";
        case kCssTokenNamespaceSym: return "NAMESPACE_SYM";
        case kCssTokenAtKeyword: return "ATKEYWORD";
        case kCssTokenImportantSym: return "IMPORTANT_SYM";
        case kCssTokenEms: return "EMS";
        case kCssTokenExs: return "EXS";
        case kCssTokenLengthPx: return "PX";
        case kCssTokenLengthCm: return "CM";
        case kCssTokenLengthMm: return "MM";
        case kCssTokenLengthIn: return "IN";
        case kCssTokenLengthPt: return "PT";
        case kCssTokenLengthPc: return "PC";
        case kCssTokenAngle: return "ANGLE";
        case kCssTokenTime: return "TIME";
        case kCssTokenFreq: return "FREQ";
        case kCssTokenDimen: return "DIMEN";
        case kCssTokenPercentage: return "PERCENTAGE";
        case kCssTokenNumber: return "NUMBER";
        case kCssTokenUri: return "URI";
        case kCssTokenFunction: return "FUNCTION";
        case kCssTokenUnicodeRange: return "UNICODERANGE";
        case kCssTokenRgbFunction: return "RGB(";
        case kCssTokenAttrFunction: return "ATTR(";
        case kCssTokenCounterFunction: return "COUNTER(";
        case kCssTokenCountersFunction: return "COUNTERS(";
        case kCssTokenRectFunction: return "RECT(";
        case kCssTokenMediaAnd: return "AND";
        case kCssTokenMediaNot: return "NOT";
        case kCssTokenMediaOnly: return "ONLY";
        case kCssTokenLangFunction: return "LANG(";
        case kCssTokenSkinFunction: return "SKIN(";
        case kCssTokenEndOfInput: return "EOI";
        case kCssTokenOther: return "OTHER";
        case kCssTokenEnd: return "END";
        // Punctuation tokens use the character itself as their kind, so '{' needs no case of its
        // own and is printed as is.
        default: return std::string(1, static_cast<char>(kind));
    }
}

// The tokens of a text, one word each: the kind, with the value's text in
// brackets for tokens that carry one and the number for numeric tokens.
std::string Dump(const std::u16string& input, int segment_size = 0) {
    CssSourceText source;
    if (segment_size <= 0) {
        source.SetText(input.data(), static_cast<int>(input.size()));
    } else {
        // The last segment may be shorter than the rest. For an empty input the loop adds nothing,
        // so the segmented runs test a source without any segment, where the plain run calls
        // SetText with length 0.
        for (std::size_t at = 0; at < input.size(); at += static_cast<std::size_t>(segment_size))
            EXPECT_EQ(source.AddSegment(input.data() + at,
                                        static_cast<int>(std::min<std::size_t>(segment_size, input.size() - at))),
                      0);
    }
    CssTokenizer tokenizer(&source);
    CssTokenValue value;
    // The record is registered before the first NextToken call and reused for the following
    // tokens, so its contents must be read before the next call.
    tokenizer.SetValueRecord(&value);
    std::string out;
    // The limit turns a tokenizer that never reaches its end token into a failed comparison and
    // not a hung test. The normal exit is the break on kCssTokenEnd, which comes after EOI, or
    // directly when a NUL character ends the text.
    for (int guard = 0; guard < 1000; ++guard) {
        int kind = tokenizer.NextToken();
        if (!out.empty()) out += ' ';
        out += KindName(kind);
        switch (kind) {
            case kCssTokenString: case kCssTokenIdent: case kCssTokenHash: case kCssTokenAtKeyword:
            case kCssTokenUri: case kCssTokenFunction: {
                // Sized for the raw span plus a terminator. Decoding can shorten the text, so
                // printing goes through c_str() and stops at the first NUL: c, backslash, newline,
                // d is a span of four units but prints as cd.
                std::u16string text(static_cast<std::size_t>(value.length) + 1, u'\0');
                source.CopyText(value.start, value.length, text.data());
                out += "[";
                out += ShownWithCodes(text.c_str());
                out += "]";
                break;
            }
            case kCssTokenUnicodeRange: {
                char range[32];
                std::snprintf(range, sizeof range, "[%X-%X]", value.start, value.length);
                out += range;
                break;
            }
            case kCssTokenEms: case kCssTokenExs: case kCssTokenLengthPx: case kCssTokenLengthCm:
            case kCssTokenLengthMm: case kCssTokenLengthIn: case kCssTokenLengthPt: case kCssTokenLengthPc:
            case kCssTokenAngle: case kCssTokenTime: case kCssTokenFreq: case kCssTokenDimen:
            case kCssTokenPercentage: case kCssTokenNumber: {
                char number[32];
                // The number is already converted to a base unit, while the length counts the
                // source characters including the unit. So 200ms prints as 0.2/5, 1khz as 1000/4,
                // and both 90deg and 100grad give 1.5708 radians.
                std::snprintf(number, sizeof number, "(%g/%d)", value.number, value.length);
                out += number;
                break;
            }
            default:
                break;
        }
        if (kind == kCssTokenEnd) break;
    }
    return out;
}

TEST(CssTokenizerTest, TokenTable) {
    // The table pins rules that are easy to break. An unclosed string yields OTHER and its
    // contents are scanned again as ordinary tokens, while an unclosed comment runs to the end.
    // There are no exponents, so 1e3 is the number 1 with unit e3. The word "and" is a media token
    // only between @media and the opening brace; inside the braces it is an identifier. A leading
    // hyphen is a token of its own, so -v-foo gives a hyphen and then v-foo.
    struct Case {
        std::u16string input;
        std::string tokens;
    } cases[] = {
        {u"", "EOI END"},
        {u"a{color:red}/* x */", "IDENT[a] { IDENT[color] : IDENT[red] } EOI END"},
        {u"/*/ x */b", "IDENT[b] EOI END"},
        {u"a /* x", "IDENT[a] S EOI END"},
        {u"'abc\nx", "OTHER IDENT[abc] S IDENT[x] EOI END"},
        {u"\"a\\\"b\" 'c\\\nd'", "STRING[a\"b] S STRING[cd] EOI END"},
        {u"'abc", "OTHER IDENT[abc] EOI END"},
        {u"url( \"a b.png\" )", "URI[a b.png] EOI END"},
        {u"url(a b)", "FUNCTION[url] IDENT[a] S IDENT[b] ) EOI END"},
        {u"URL(x.gif) url()", "URI[x.gif] S URI[] EOI END"},
        {u"url(a\\)b)", "URI[a)b] EOI END"},
        {u"10px 10PX 10pxx 1e3", "PX(10/4) S PX(10/4) S DIMEN(10/5) S DIMEN(1/3) EOI END"},
        {u"90deg 200ms 2s 1khz 3hz 100grad 1rad",
         "ANGLE(1.5708/5) S TIME(0.2/5) S TIME(2/2) S FREQ(1000/4) S FREQ(3/3) S ANGLE(1.5708/7) S ANGLE(1/4) EOI "
         "END"},
        {u".5em 5. 50% 3ex 1in 2cm 3mm 4pt 5pc",
         "EMS(0.5/4) S NUMBER(5/1) . S PERCENTAGE(50/3) S EXS(3/3) S IN(1/3) S CM(2/3) S MM(3/3) S PT(4/3) S "
         "PC(5/3) EOI END"},
        {u"U+00?? U+0-7F u+0041 U+41",
         "UNICODERANGE[0-FF] S UNICODERANGE[0-7F] S IDENT[u] + NUMBER(41/4) S UNICODERANGE[41-41] EOI END"},
        {u"! important !importantly !x", "IMPORTANT_SYM S IMPORTANT_SYM IDENT[ly] S OTHER IDENT[x] EOI END"},
        {u"@media screen and (color){and}",
         "MEDIA_SYM S IDENT[screen] S AND S ( IDENT[color] ) { IDENT[and] } EOI END"},
        {u"@import 'a' not", "IMPORT_SYM S STRING[a] S IDENT[not] EOI END"},
        {u"@page @font-face @charset @namespace @foo @ @1 @mediax",
         "PAGE_SYM S FONT_FACE_SYM S CHARSET_SYM S NAMESPACE_SYM S ATKEYWORD[foo] S OTHER S OTHER NUMBER(1/1) S "
         "ATKEYWORD[mediax] EOI END"},
        {u"-v-foo --> <!-- <x", "- IDENT[v-foo] S CDC S CDO S OTHER IDENT[x] EOI END"},
        {u"~= |= ~ |", "INCLUDES S DASHMATCH S OTHER S | EOI END"},
        {u"#a1 #-x # #\\31 ", "HASH[a1] S HASH[-x] S OTHER S HASH[1] EOI END"},
        {u"rgb( RGB( attr(counter(counters(rect(lang(v-skin(calc(",
         "RGB( S RGB( S ATTR( COUNTER( COUNTERS( RECT( LANG( SKIN( FUNCTION[calc] EOI END"},
        {std::u16string(u"a\0b", 3), "IDENT[a] END"},
        {u"<style>a</style>b<STYLE", "IDENT[a] IDENT[b] IDENT[E] EOI END"},
        {u"$()*+,-./:;=>[]{|}?", "$ ( ) * + , - . / : ; = > [ ] { | } OTHER EOI END"},
        {u"\\41 b \\\n", "IDENT[Ab] S OTHER S EOI END"},
        {u"\u00e9t\u00e9", "IDENT[<00E9>t<00E9>] EOI END"},
    };
    for (const auto& c : cases) {
        // Segment borders must not change the result. With one character per segment every
        // multi-character token is split, and with three the borders fall at other places within
        // the tokens.
        EXPECT_EQ(Dump(c.input), c.tokens) << ShownWithCodes(c.input);
        // The same text in segments of one and of three characters.
        EXPECT_EQ(Dump(c.input, 1), c.tokens) << ShownWithCodes(c.input);
        EXPECT_EQ(Dump(c.input, 3), c.tokens) << ShownWithCodes(c.input);
    }
}

TEST(CssTokenizerTest, NumbersKeepTheirFirst31Characters) {
    // The value is built from the first 31 nines, just under 1e31, which %g rounds to 1e+31. The
    // length still reports all 40 characters, so scanning goes on after the whole number.
    std::u16string long_number(40, u'9');
    EXPECT_EQ(Dump(long_number), "NUMBER(1e+31/40) EOI END");
}

TEST(CssTokenizerTest, TextCopiesDecodeEscapes) {
    // A hex escape swallows one following space, so \41 and a space before b give Ab. A backslash
    // before a line break, CR LF included, vanishes together with the break. Code point 0 and
    // values past the Unicode range become U+FFFD, values above U+FFFF become a surrogate pair,
    // and a lone backslash at the very end is kept.
    struct Case {
        std::u16string input;
        std::u16string copy;
    } cases[] = {
        {u"\\41 b", u"Ab"},
        {u"\\A", u"\u000B"},
        {u"\\1F600", u"\U0001F600"},
        {u"a\\\r\nb\\\nc\\\fd", u"abcd"},
        {u"\\\"q", u"\"q"},
        {u"\\0 x", u"\uFFFDx"},
        {u"\\FFFFFF", u"\uFFFD"},
        {u"end\\", u"end\\"},
    };
    for (const auto& c : cases) {
        CssSourceText source;
        source.SetText(c.input.data(), static_cast<int>(c.input.size()));
        char16_t* copy = source.CopyTextAlloc(0, static_cast<int>(c.input.size()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::u16string(copy), c.copy) << ShownWithCodes(c.input);
        // The copy belongs to the caller and is freed with Deallocate, not with delete.
        Deallocate(copy);
    }
}

TEST(CssTokenizerTest, SourceTextAcrossSegments) {
    const char16_t* parts[] = {u"ab", u"c", u"def"};
    CssSourceText source;
    for (const char16_t* part : parts) ASSERT_EQ(source.AddSegment(part, static_cast<int>(std::u16string(part).size())), 0);
    // An empty segment is accepted and adds nothing to the total length.
    ASSERT_EQ(source.AddSegment(u"", 0), 0);
    EXPECT_EQ(source.TotalLength(), 6);
    EXPECT_EQ(source.Peek(4), u'e');
    // Looking past the last character yields 0 and no error.
    EXPECT_EQ(source.Peek(6), 0);
    source.Skip(3);
    EXPECT_EQ(source.Offset(), 3);
    EXPECT_EQ(source.Next(), u'd');
    // The position moves back over segment borders: it was 4 after reading d, so it becomes 1,
    // inside the first segment, and the next character is b.
    source.StepBack(3);
    EXPECT_EQ(source.Next(), u'b');
    EXPECT_TRUE(source.PushMark());
    source.SeekTo(5);
    EXPECT_EQ(source.Remaining(), 1);
    // Marks work as a stack: the position 2 saved above comes back after the jump to 5. Popping an
    // empty stack returns false, as does pushing beyond kMaxMarks, so callers must check the
    // result.
    EXPECT_TRUE(source.PopMark());
    EXPECT_EQ(source.Offset(), 2);
    EXPECT_FALSE(source.PopMark());
    for (int i = 0; i < CssSourceText::kMaxMarks; ++i) EXPECT_TRUE(source.PushMark());
    EXPECT_FALSE(source.PushMark());
    char16_t buffer[8];
    // Copies take offsets from the start of the text and do not depend on the reading position,
    // which is 2 here. Four characters need room for five, counting the terminator.
    ASSERT_NE(source.CopyText(1, 4, buffer), nullptr);
    EXPECT_EQ(std::u16string(buffer), u"bcde");
    EXPECT_EQ(source.CopyText(7, 1, buffer), nullptr);
    EXPECT_EQ(source.CopyText(0, 1, nullptr), nullptr);
    // Both texts share one allocation, each with its own terminator. The second starts at 2 + 1 =
    // 3, and a single Deallocate frees the two.
    char16_t* two = source.CopyTwoTexts(0, 2, 3, 3);
    EXPECT_EQ(std::u16string(two), u"ab");
    EXPECT_EQ(std::u16string(two + 3), u"def");
    Deallocate(two);
    char16_t* skin = source.CopySkinReference(2, 2);
    EXPECT_EQ(std::u16string(skin), u"s:cd");
    Deallocate(skin);
}

TEST(CssTokenizerTest, MeasureListItemStopsAtSeparatorsAndTrimsSpace) {
    std::u16string text = u"Times New Roman  , serif; x}";
    CssSourceText source;
    source.SetText(text.data(), static_cast<int>(text.size()));
    source.Skip(2);
    // Fifteen characters reach the end of "Roman"; the two spaces before the comma are left out.
    // Space in front of an item does count, so measuring from 18 gives one space plus "serif",
    // which is 6. The semicolon and the closing brace end an item as the comma does.
    EXPECT_EQ(source.MeasureListItem(0), 15);
    EXPECT_EQ(source.MeasureListItem(18), 6);
    EXPECT_EQ(source.MeasureListItem(25), 2);
    // Measuring is a pure look-ahead: the position set by Skip is unchanged.
    EXPECT_EQ(source.Offset(), 2);
    EXPECT_EQ(std::u16string(source.CopyName(0, 5)), u"Times");
    std::u16string long_name(100, u'n');
    source.SetText(long_name.data(), 100);
    EXPECT_EQ(std::u16string(source.CopyName(0, 100)), long_name);
}

}  // namespace
}  // namespace velka
