/*
 * Checks conversions between byte strings and UTF-16 strings: in place, into bounded buffers, into
 * a shared scratch buffer and into heap copies. Plain narrowing keeps the low byte of each unit
 * and widening maps each byte to the unit of equal value. Only the MultiByte functions treat the
 * bytes as UTF-8, and they answer null when the input is malformed.
 */
#include "core/text/width_conversion.h"

#include "core/memory/memory_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace velka {
namespace {

TEST(WidthConversion, ConvertsInPlace) {
    // U+0141 loses its high byte and becomes 0x41, "A". The returned pointer is the terminator's
    // place in the narrowed text.
    char16_t text[] = u"ab\u0141c";
    char* end = NarrowInPlace(text);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "abAc");
    EXPECT_EQ(end, reinterpret_cast<char*>(text) + 4);
    EXPECT_EQ(NarrowInPlace(nullptr), nullptr);

    // Widening in place stores char16_t values in the byte array, hence the alignment and the
    // spare room: 3 units and a terminator need 8 bytes.
    alignas(char16_t) char storage[16] = "x\xE9z";
    char16_t* wide = WidenInPlace(storage, 3);
    EXPECT_EQ(std::u16string(wide), u"x\u00E9z");
}

TEST(WidthConversion, BoundedCopiesTerminate) {
    char narrow[8];
    // Like strlcpy, the result is the full source length, 10, so a result not below the buffer
    // size tells that the copy was cut. Size 4 leaves three characters and a terminator.
    EXPECT_EQ(NarrowStrLCpy(narrow, u"0123456789", 4), 10);
    EXPECT_STREQ(narrow, "012");
    // The marker shows that a size of 0 writes nothing, not even a terminator.
    narrow[0] = 'q';
    EXPECT_EQ(NarrowStrLCpy(narrow, u"abc", 0), 3);
    EXPECT_EQ(narrow[0], 'q');
    char16_t wide[8];
    EXPECT_EQ(UniStrLCpy(wide, u"0123456789", 4), 10);
    EXPECT_EQ(std::u16string(wide), u"012");
    WidenCopy("\xFFzz", 2, wide, 8);
    EXPECT_EQ(std::u16string(wide), u"\u00FFz");
    NarrowCopy(u"abcdef", 6, narrow, 3);
    EXPECT_STREQ(narrow, "ab");
    NarrowStrCpy(narrow, u"full");
    EXPECT_STREQ(narrow, "full");
}

TEST(WidthConversion, ScratchCopiesShareTheFourthBuffer) {
    EXPECT_EQ(NarrowToScratch(nullptr), nullptr);
    EXPECT_STREQ(NarrowToScratch(u"scratch"), "scratch");
    EXPECT_STREQ(NarrowToScratch(u"scratch", 3), "scr");
    std::u16string long_text(3000, u'x');
    // Longer input is cut without notice: at 2047 characters when narrowing and at 1024 units when
    // widening.
    EXPECT_EQ(std::strlen(NarrowToScratch(long_text.c_str())), 2047u);
    char16_t* wide = WidenToScratch("wide");
    EXPECT_EQ(std::u16string(wide), u"wide");
    std::string long_bytes(3000, 'y');
    EXPECT_EQ(std::u16string(WidenToScratch(long_bytes.c_str())).size(), 1024u);
    // Both use the same buffer: the later result replaces the earlier.
    char* narrow = NarrowToScratch(u"ab");
    EXPECT_EQ(static_cast<void*>(narrow), static_cast<void*>(WidenToScratch("cd")));

    MemoryManager* manager = nullptr;
    ASSERT_EQ(MemoryManager::Create(manager), 0);
    // With a manager installed, its buffer 3 is used instead. The previous pointer is put back
    // before the manager is deleted, so the global never points at a destroyed object.
    MemoryManager* previous = GlobalMemoryManager;
    GlobalMemoryManager = manager;
    EXPECT_EQ(WidenToScratch("in the manager"), manager->ScratchBuffer(3));
    EXPECT_EQ(std::u16string(manager->ScratchBuffer(3)), u"in the manager");
    GlobalMemoryManager = previous;
    delete manager;
}

TEST(WidthConversion, HeapCopies) {
    char* narrow = NarrowDup(u"wide\u0100");
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "wide");  // U+0100 narrows to a 0 byte
    // These copies are released with std::free.
    std::free(narrow);
    char16_t* wide = WidenDup("bytes\xE9");
    EXPECT_EQ(std::u16string(wide), u"bytes\u00E9");
    std::free(wide);
    EXPECT_EQ(NarrowDup(nullptr), nullptr);

    // A genuine U+FFFD in the input is valid and converts; only the incomplete sequence in the
    // next call is refused.
    char16_t* decoded = MultiByteToUniDup("\xE2\x82\xAC\xEF\xBF\xBD");
    EXPECT_EQ(std::u16string(decoded), u"\u20AC\uFFFD");
    std::free(decoded);
    EXPECT_EQ(MultiByteToUniDup("bad \xC3"), nullptr);
    char* encoded = UniToMultiByteDup(u"\u20AC\U0001F600");
    EXPECT_STREQ(encoded, "\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::free(encoded);
    // A surrogate without its partner has no UTF-8 form, so this conversion fails instead of
    // putting in a replacement.
    const char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_EQ(UniToMultiByteDup(lone), nullptr);
}

TEST(WidthConversion, StringCopiesKeepEveryByteAsItsUnit) {
    EXPECT_EQ(WidenedString("bytes\xE9\xFF"), u"bytes\u00E9\u00FF");
    // The explicit length carries the zero byte through, where a plain literal would end at it.
    EXPECT_EQ(WidenedString(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(WidenedString(""), u"");
}

}  // namespace
}  // namespace velka
