/*
 * Tests the lexer on its own, without a parser. Each source is run through the lexer and its
 * tokens are written as one line of text, which is compared with a table of expected lines. The
 * same table is then run again with the source cut into segments at different places, which must
 * not change the tokens. As no parse context is there to provide an arena, these table tests
 * install one themselves and put the earlier one back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/lexer/script_lexer.h"
#include "ecmascript/lexer/script_token.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

void AppendUtf16(std::string& out, const char16_t* chars, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (chars[i] >= 0x20 && chars[i] < 0x7F) {
            out += static_cast<char>(chars[i]);
        } else {
            // Backslash, u, four digits and the closing NUL take 7 of the 8 bytes.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(chars[i]));
            out += escape;
        }
    }
}

// Reads the value the lexer holds for its latest token, so it must be called before the next
// NextToken. The prefixes tell kinds apart that could look alike, such as the identifier a and the
// string "a".
std::string TokenText(const ScriptLexer& lexer, int token) {
    std::string text;
    char number[40];
    switch (token) {
    case kTokenIdentifier:
        text = "id:";
        AppendUtf16(text, lexer.value.name->Chars(), lexer.value.name->length);
        break;
    case kTokenString:
        text = "str:\"";
        AppendUtf16(text, StringChars(lexer.value.string), lexer.value.string->length);
        text += '"';
        break;
    case kTokenNumber:
        // Seventeen significant digits tell any two doubles apart, which is why 0.1 appears as
        // 0.10000000000000001.
        std::snprintf(number, sizeof(number), "num:%.17g", lexer.value.number);
        text = number;
        break;
    case kTokenRegExp:
        text = "re:";
        // The pattern comes as a NUL-terminated string without a stored length, with its slashes
        // and flags included.
        AppendUtf16(text, lexer.value.regexp, std::char_traits<char16_t>::length(lexer.value.regexp));
        break;
    case kTokenLineTerminator:
        text = "NL";
        break;
    case kTokenBad:
        text = "BAD";
        break;
    default:
        text = ScriptTokenText(token);
        break;
    }
    return text;
}

// Every token of the source up to the end of input, with a fixed slash
// mode; tokens of switched-off #ifdef regions are left out.
std::string DumpTokens(const std::vector<SourceSegment>& segments, int slash_mode, int* lines = nullptr) {
    // A fresh list for each dump keeps a #define in one case from switching an #ifdef in another.
    DefinedNameList names;
    ScriptLexer lexer;
    lexer.Start(segments.data(), static_cast<int>(segments.size()), nullptr, &names);
    lexer.slash_mode = slash_mode;
    std::string dump;
    // The limit ends the test even if a faulty lexer never reports the end of input.
    for (int count = 0; count < 1000; ++count) {
        int token = lexer.NextToken();
        if (token == kTokenEnd) break;
        // The lexer still returns the tokens of a switched-off region and only marks itself
        // inactive, so they are dropped here.
        if (!lexer.active) continue;
        if (!dump.empty()) dump += ' ';
        dump += TokenText(lexer, token);
    }
    if (lines) *lines = lexer.line;
    return dump;
}

std::string DumpTokens(const std::u16string& source, int slash_mode, int* lines = nullptr) {
    return DumpTokens({SourceSegment{source.data(), static_cast<int>(source.size())}}, slash_mode, lines);
}

// With slash_mode 1 a slash is a division operator; with 0 it starts a regular expression. The
// tokens field is the expected output of DumpTokens.
struct LexerCase {
    const char* source;  // UTF-8
    int slash_mode;
    const char* tokens;
};

// A BAD token does not stop the lexer, so rows go on listing what follows it. A leading zero means
// octal unless an 8 or 9 occurs: 017 is 15, but 019 is 19. The string escape \400 is octal too and
// gives U+0100. In the long directive row ten nested #ifdef lines are accepted and the eleventh is
// BAD; the last BAD reports that the regions are still open at the end.
const LexerCase kLexerCases[] = {
    // identifiers, keywords and line terminators
    {"a\u2028b", 1, "id:a NL id:b"},
    {"ifx if( if\u00e9", 1, "id:ifx if ( id:if\\u00E9"},
    // white space and line terminators from 128 up end a keyword
    {"var\u00a0x true\u3000false\u2028if\u2029", 1, "var id:x true false NL if NL"},
    {"instanceof typeof void delete new", 1, "instanceof typeof void delete new"},
    {"$_a1 _ $", 1, "id:$_a1 id:_ id:$"},
    {"\\u0061b \\u0069f", 1, "id:ab id:if"},
    {"a\\u00", 1, "BAD id:u00"},
    {"i\\\nf", 1, "if"},
    {"a\\\nb", 1, "id:ab"},
    {"\\\n\\\nx", 1, "id:x"},
    {"x\r\ny\rz\n", 1, "id:x NL id:y NL id:z NL"},
    {"\xef\xbb\xbfx", 1, "id:x"},
    {"a\xc2\xa0\xe3\x80\x80" "b", 1, "id:a id:b"},
    {"@ #x `", 1, "BAD BAD id:x BAD"},
    // comments
    {"x /*\n*/ y", 1, "id:x NL id:y"},
    {"x /* */ y", 1, "id:x id:y"},
    {"x // c\ny", 1, "id:x NL id:y"},
    {"x <!-- c\ny", 1, "id:x NL id:y"},
    {"x /* open", 1, "id:x BAD"},
    {"a-->b", 1, "id:a -- > id:b"},
    // punctuators by longest match
    {"!== != ! === == = >>>= >>> >>= >> >= > <<= << <= <", 1, "!== != ! === == = >>>= >>> >>= >> >= > <<= << <= <"},
    {"+= ++ + -= -- - *= * %= % &= && & |= || | ^= ^ ~ ? : ; , . ( ) [ ] { }", 1,
     "+= ++ + -= -- - *= * %= % &= && & |= || | ^= ^ ~ ? : ; , . ( ) [ ] { }"},
    // numbers
    {"0x 0xff 0XA1", 1, "num:0 num:255 num:161"},
    {"08 019 017 0 00", 1, "num:8 num:19 num:15 num:0 num:0"},
    {"5. .5 1.5e3 2E-2 1e+2", 1, "num:5 num:0.5 num:1500 num:0.02 num:100"},
    {"1e 1e+ 2.5E-", 1, "BAD BAD BAD"},
    {"123456789 1234567890123", 1, "num:123456789 num:1234567890123"},
    {"0.1 3in", 1, "num:0.10000000000000001 num:3 in"},
    {"1..2", 1, "num:1 num:0.20000000000000001"},
    // strings
    {"'\\x4' '\\q' '\\400' '\\101' '\\777'", 1, "str:\"x4\" str:\"q\" str:\"\\u0100\" str:\"A\" str:\"\\u01FF\""},
    {"'a\nb'", 1, "BAD NL id:b BAD"},
    {"\"it's\" 'say \"hi\"'", 1, "str:\"it's\" str:\"say \"hi\"\""},
    {"'\\b\\f\\n\\r\\t\\v' '\\u0041\\u004' '\\X41'", 1,
     "str:\"\\u0008\\u000C\\u000A\\u000D\\u0009\\u000B\" str:\"Au004\" str:\"A\""},
    {"'a\\\nb' 'c\\\r\nd'", 1, "str:\"ab\" str:\"cd\""},
    {"'open", 1, "BAD"},
    {"'\\", 1, "BAD"},
    // slash mode
    {"a /= 2", 1, "id:a /= num:2"},
    {"a /= 2/", 0, "id:a re:/= 2/"},
    {"/a[/]b/gi.x", 0, "re:/a[/]b/gi . id:x"},
    {"/a(/)b/", 0, "re:/a(/)b/"},
    {"/abc", 0, "BAD id:abc"},
    {"/a/ b", 1, "/ id:a / id:b"},
    // directives
    {"#define X\n#ifdef X\na\n#else\nb\n#endif\nc", 1, "NL NL id:a NL NL id:c"},
    {"#define Y\n#ifdef X\na\n#else\nb\n#endif\nc", 1, "NL NL id:b NL NL id:c"},
    {"#ifdef X\n#ifdef Y\na\n#else\nb\n#endif\n#else\nc\n#endif", 1, "NL id:c NL"},
    {"#ifdef X\na", 1, "BAD"},
    {"#endif", 1, "BAD"},
    {"#define A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n#ifdef A\n"
     "#ifdef A\n", 1, "NL NL NL NL NL NL NL NL NL NL NL BAD NL BAD"},
    {"#if X", 1, "BAD if id:X"},
    {"\xef\xbb\xbf", 1, ""},
};

// The arena in force before the test is saved and put back at the end, so that later code does not
// find the freed chain as the current one.
TEST(ScriptLexer, TokenStreams) {
    ScriptTestEngine engine;
    ArenaRecord* arena = SyntaxArena::NewChain();
    ArenaRecord* saved = SyntaxArena::Current();
    SyntaxArena::Current() = arena;
    for (const LexerCase& test : kLexerCases) {
        std::u16string source = Utf16(test.source);
        EXPECT_EQ(test.tokens, DumpTokens(source, test.slash_mode)) << "source: " << test.source;
    }
    SyntaxArena::FreeChain(SyntaxArena::Current());
    SyntaxArena::Current() = saved;
}

// Splitting the source into segments anywhere, even inside "instanceof" or
// a string escape, gives the same tokens as the joined text.
TEST(ScriptLexer, SegmentsGiveTheSameTokensAsTheWholeText) {
    ScriptTestEngine engine;
    ArenaRecord* saved = SyntaxArena::Current();
    SyntaxArena::Current() = SyntaxArena::NewChain();
    for (const LexerCase& test : kLexerCases) {
        std::u16string source = Utf16(test.source);
        // The joined text gives the reference here, not the table, so this test checks only that
        // cutting the source makes no difference.
        std::string whole = DumpTokens(source, test.slash_mode);
        // Both parts are never empty: a source of 4 units is cut in 3 ways, and one of a single
        // unit not at all.
        for (std::size_t split = 1; split < source.size(); ++split) {
            std::vector<SourceSegment> two = {{source.data(), static_cast<int>(split)},
                                              {source.data() + split, static_cast<int>(source.size() - split)}};
            EXPECT_EQ(whole, DumpTokens(two, test.slash_mode)) << "source: " << test.source << " split at " << split;
        }
        // The hardest split gives every unit a segment of its own, so each look ahead by the lexer
        // crosses a boundary. The empty segment at the end must add nothing.
        std::vector<SourceSegment> single;
        for (std::size_t i = 0; i < source.size(); ++i) single.push_back({source.data() + i, 1});
        single.push_back({source.data(), 0});
        EXPECT_EQ(whole, DumpTokens(single, test.slash_mode)) << "source: " << test.source << " in single units";
    }
    SyntaxArena::FreeChain(SyntaxArena::Current());
    SyntaxArena::Current() = saved;
}

TEST(ScriptLexer, CountsLines) {
    ScriptTestEngine engine;
    int lines = 0;
    DumpTokens(Utf16("a\u2028b\r\nc\rd /*\n\n*/ '\\\n' e"), 1, &lines);
    EXPECT_EQ(7, lines);
}

TEST(ScriptLexer, NulInsideTheSourceIsABadToken) {
    ScriptTestEngine engine;
    // The length is given because a string built from the pointer alone would stop at the NUL. The
    // lexer must go by the segment's length as well and carry on to b.
    std::u16string source(u"a\0b", 3);
    EXPECT_EQ("id:a BAD id:b", DumpTokens(source, 1));
}

TEST(ScriptLexer, CopyAheadAndSkipCrossSegments) {
    std::u16string first = u"abc";
    std::u16string second = u"defg";
    std::vector<SourceSegment> segments = {{first.data(), 3}, {second.data(), 4}};
    ScriptLexer lexer;
    lexer.Start(segments.data(), 2, nullptr, nullptr);
    // Leaves one unit of the first segment, so the copy that follows has to reach into the second.
    lexer.Skip(2);
    char16_t buffer[4];
    // A buffer of 4 takes 3 units and a closing NUL, and the answer counts the units alone.
    EXPECT_EQ(3, lexer.CopyAhead(buffer, 4));
    EXPECT_EQ(u"cde", std::u16string(buffer));
    // Copying did not move the lexer: it still stands at unit 2, and 5 more reach the end of the 7
    // units.
    lexer.Skip(5);
    EXPECT_TRUE(lexer.AtEnd());
    EXPECT_EQ(0, lexer.CopyAhead(buffer, 4));
}

}  // namespace
}  // namespace velka
