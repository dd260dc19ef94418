/*
 * Checks the percent coders on UTF-16 text: the URI pair, which works in UTF-8 bytes and can fail,
 * and the older escape pair, which works on single UTF-16 units and copies malformed sequences
 * through. The character set passed to the URI functions decides which characters are left alone
 * when encoding and which escapes are kept when decoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/global/uri_coding.h"
#include "engine_fixture.h"

namespace velka {
namespace {

class UriCodingTest : public EngineTest {
protected:
    using Coder = StringValue* (*)(const char16_t*, uint32_t, const char*);
    // A null result becomes a marker text, so that failure differs from the valid empty result of
    // empty input.
    static std::u16string Run(Coder coder, const std::u16string& text, const char* set) {
        StringValue* result = coder(text.data(), static_cast<uint32_t>(text.size()), set);
        return result ? Text(result) : u"<fail>";
    }
};

TEST_F(UriCodingTest, Encoding) {
    EXPECT_EQ(Run(EncodeUriText, u"a b#\u20AC", kUriUnescapedSet), u"a%20b#%E2%82%AC");
    EXPECT_EQ(Run(EncodeUriText, u"/#", kUriComponentUnescapedSet), u"%2F%23");
    // The length is given explicitly because a literal would end at its null character.
    EXPECT_EQ(Run(EncodeUriText, std::u16string(1, u'\0'), kUriUnescapedSet), u"%00");
    EXPECT_EQ(Run(EncodeUriText, u"\u00E9\u07FF", kUriUnescapedSet), u"%C3%A9%DF%BF");
    // The surrogate pair is joined before encoding: 0x10000 + (0x3D << 10) + 0x200 is 0x1F600,
    // which takes four bytes. A half without its partner fails in the rows below.
    EXPECT_EQ(Run(EncodeUriText, u"\xD83D\xDE00", kUriUnescapedSet), u"%F0%9F%98%80");
    EXPECT_EQ(Run(EncodeUriText, u"\xDC00", kUriUnescapedSet), u"<fail>");
    EXPECT_EQ(Run(EncodeUriText, u"\xD800x", kUriUnescapedSet), u"<fail>");
    EXPECT_EQ(Run(EncodeUriText, u"\xD800", kUriUnescapedSet), u"<fail>");
    EXPECT_EQ(Run(EncodeUriText, u"", kUriUnescapedSet), u"");
}

TEST_F(UriCodingTest, Decoding) {
    // The slash is in the reserved set, so its escape is kept as written, while %41 becomes A.
    EXPECT_EQ(Run(DecodeUriText, u"%2F%41", kUriReservedSet), u"%2FA");
    EXPECT_EQ(Run(DecodeUriText, u"%2F", kUriComponentReservedSet), u"/");
    EXPECT_EQ(Run(DecodeUriText, u"%00", kUriComponentReservedSet), std::u16string(1, u'\0'));
    EXPECT_EQ(Run(DecodeUriText, u"%e2%82%ac", kUriComponentReservedSet), u"\u20AC");
    EXPECT_EQ(Run(DecodeUriText, u"%F0%9F%98%80", kUriComponentReservedSet), u"\xD83D\xDE00");
    EXPECT_EQ(Run(DecodeUriText, u"x%E2%82", kUriComponentReservedSet), u"<fail>");
    EXPECT_EQ(Run(DecodeUriText, u"%G0", kUriComponentReservedSet), u"<fail>");
    EXPECT_EQ(Run(DecodeUriText, u"%4", kUriComponentReservedSet), u"<fail>");
    // A continuation byte cannot start a sequence; two rows below, 0x41 cannot continue one.
    EXPECT_EQ(Run(DecodeUriText, u"%80", kUriComponentReservedSet), u"<fail>");
    EXPECT_EQ(Run(DecodeUriText, u"%F8%80%80%80%80", kUriComponentReservedSet), u"<fail>");
    EXPECT_EQ(Run(DecodeUriText, u"%E2%41%AC", kUriComponentReservedSet), u"<fail>");
    EXPECT_EQ(Run(DecodeUriText, u"%F7%BF%BF%BF", kUriComponentReservedSet), u"<fail>");  // above 0x10FFFF
}

TEST_F(UriCodingTest, EscapeAndUnescape) {
    auto escape = [](const std::u16string& text) {
        return Text(EscapeText(text.data(), static_cast<uint32_t>(text.size())));
    };
    auto unescape = [](const std::u16string& text) {
        return Text(UnescapeText(text.data(), static_cast<uint32_t>(text.size())));
    };
    EXPECT_EQ(escape(u"a b+\u00E9\u20AC"), u"a%20b+%E9%u20AC");
    EXPECT_EQ(escape(u"*+-./@_~"), u"*+-./@_%7E");
    EXPECT_EQ(unescape(u"%u20AC%41%4"), u"\u20ACA%4");
    // %u needs four hex digits and has three here, so it is copied as it stands; %41 still
    // decodes.
    EXPECT_EQ(unescape(u"%u20A%41%"), u"%u20AA%");
    EXPECT_EQ(unescape(u"%zz"), u"%zz");
    // The two sides of the one-byte limit: U+00FF becomes %FF and U+0100 becomes %u0100.
    EXPECT_EQ(unescape(escape(u"\u00FF\u0100 x")), u"\u00FF\u0100 x");
}

}  // namespace
}  // namespace velka
