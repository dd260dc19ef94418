/*
 * Checks the low-level UTF-8 decoder and encoder, which work on counted buffers and leave
 * allocation to the caller. A null output measures when decoding, and MeasureUtf8 does so for
 * encoding. Invalid input never stops a conversion; U+FFFD takes its place.
 */
#include "core/text/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

std::u16string Decode(const std::string& bytes) {
    // The first call only measures, the second fills a string of exactly that size, and both must
    // report the same count.
    int units = DecodeUtf8(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    std::u16string out(static_cast<std::size_t>(units), u'\0');
    EXPECT_EQ(DecodeUtf8(bytes.data(), static_cast<int>(bytes.size()), out.data()), units);
    return out;
}

TEST(Utf8Codec, DecodesAndReplacesEachInvalidSequenceOnce) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    };
    // A malformed sequence read as a whole gives one replacement, while bytes that cannot start a
    // sequence give one each. A leading U+FEFF is kept as a character.
    const Case cases[] = {
        {"A\xC3\xA9", u"A\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC3" "A", u"\uFFFD" "A"},              // the breaking byte is read again
        {"\xC0\x80", u"\uFFFD"},                  // overlong
        {"\xED\xA0\x80", u"\uFFFD"},              // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},          // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\uFFFD"},      // five-byte form
        {"\x80\xBF", u"\uFFFD\uFFFD"},            // stray continuation bytes
        {"\xFE\xFF", u"\uFFFD\uFFFD"},
        {"ab\xF0\x9F", u"ab\uFFFD"},              // cut off by the end
        {"\xEF\xBB\xBFx", u"\uFEFFx"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8Codec, EncodesWholeCharactersWithinTheLimit) {
    const char16_t text[] = u"a\u00E9\u20AC\U0001F600";
    int count = 5;
    // Five units hold four characters, the last a surrogate pair: 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(MeasureUtf8(text, count), 10);
    char out[16] = {};
    int consumed = 0;
    EXPECT_EQ(EncodeUtf8(text, count, out, 8, &consumed), 6);
    EXPECT_EQ(consumed, 3);  // the pair needs 4 bytes and 2 remain
    EXPECT_EQ(std::string(out, 6), "a\xC3\xA9\xE2\x82\xAC");
    // A limit of -1 means no limit, so the pair is now written and all five units are consumed.
    EXPECT_EQ(EncodeUtf8(text, count, out, -1, &consumed), 10);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(std::string(out + 6, 4), "\xF0\x9F\x98\x80");
}

TEST(Utf8Codec, EncodesUnpairedSurrogatesAsReplacementWithoutLosingTheNextUnit) {
    const char16_t text[] = {0xD83D, u'A', 0xDE00, 0xD83D};
    char out[16];
    // Three unpaired surrogates take 3 bytes each and "A" takes 1, giving 10. The unit after a
    // lone high surrogate must not be swallowed with it. The consumed count is optional and may be
    // null.
    EXPECT_EQ(MeasureUtf8(text, 4), 10);
    ASSERT_EQ(EncodeUtf8(text, 4, out, -1, nullptr), 10);
    EXPECT_EQ(std::string(out, 10), "\xEF\xBF\xBD" "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velka
