/*
 * Tests the two string classes that convert between charset bytes and UTF-16. Each conversion
 * returns the number of characters it could not convert, and the text is then read back for
 * comparison. Null input clears the text, and an unknown charset throws an int status.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/charset_encoder.h"

namespace velka {
namespace {

TEST(CharsetText, DecodesThroughAConverterInPasses) {
    UniString string;
    std::string utf8;
    std::u16string expected;
    // 700 rounds of 4 bytes make 2800 bytes of UTF-8 and 1400 UTF-16 units, long enough to call
    // for more than a small buffer.
    for (int i = 0; i < 700; ++i) {
        utf8 += "a\xE2\x82\xAC";
        expected += u"a\u20AC";
    }
    EXPECT_EQ(string.SetDecoded("UTF-8", utf8.data(), static_cast<int>(utf8.size())), 0);
    EXPECT_EQ(std::u16string(string.Text()), expected);
    EXPECT_EQ(string.SetDecoded("latin1", "caf\xE9\xFF", 5), 0);
    EXPECT_EQ(std::u16string(string.Text()), u"caf\u00E9\u00FF");
    // The literal is split because \xC3d would be read as one hex escape. C3 lacks its
    // continuation byte and counts as one error, yet the d after it survives.
    EXPECT_EQ(string.SetDecoded("utf-8", "b\xC3" "d", 3), 1);
    EXPECT_EQ(std::u16string(string.Text()), u"b\uFFFDd");
    EXPECT_EQ(string.SetDecoded("utf-8", nullptr, 4), 0);
    EXPECT_EQ(string.Text(), nullptr);
    try {
        (void)string.SetDecoded("no-such-charset", "x", 1);
        ADD_FAILURE() << "an unknown charset should throw";
    } catch (int status) {
        EXPECT_EQ(status, kStatusOutOfMemory);
    }
}

TEST(CharsetText, EncodesAndReturnsToTheInitialShiftState) {
    ByteString bytes;
    EXPECT_EQ(bytes.SetEncoded("utf-8", u"a\u20AC"), 0);
    EXPECT_STREQ(bytes.Text(), "a\xE2\x82\xAC");
    EXPECT_EQ(bytes.SetEncoded("iso-8859-1", u"caf\u00E9"), 0);
    EXPECT_STREQ(bytes.Text(), "caf\xE9");
    std::unique_ptr<CharsetEncoder> utf7(CharsetEncoder::Create("utf-7"));
    ASSERT_NE(utf7, nullptr);
    EXPECT_EQ(bytes.SetEncodedWith(*utf7, u"a\u20AC"), 0);
    std::string encoded(bytes.Text());
    EXPECT_EQ(encoded.substr(0, 2), "a+");
    EXPECT_EQ(encoded.back(), '-');  // the base64 run is closed
    EXPECT_EQ(bytes.SetEncoded("utf-8", nullptr), 0);
    EXPECT_EQ(bytes.Text(), nullptr);
}

}  // namespace
}  // namespace velka
