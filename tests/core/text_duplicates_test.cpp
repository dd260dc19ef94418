/*
 * Covers helpers that copy, trim and join texts in 16-bit and 8-bit forms. The Duplicate and
 * Concat functions return a new allocation that the caller frees with Deallocate, which Own does
 * after taking the text. The SetDuplicate family stores such a copy in an owned pointer, replacing
 * what it held. The Append functions write into a buffer supplied by the caller, which must have
 * room for the result.
 */
#include "core/text/text_duplicates.h"

#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "failing_allocations.h"

namespace velka {
namespace {

using testing::FailingAllocations;

// Takes ownership of a duplicate and answers its text.
template <typename Char>
std::basic_string<Char> Own(Char* copy) {
    // A null copy becomes "!", which no test expects, so a failed duplication shows as a mismatch
    // instead of a crash.
    if (!copy) return std::basic_string<Char>(1, Char('!'));
    std::basic_string<Char> text(copy);
    Deallocate(copy);
    return text;
}

TEST(TextDuplicates, CopiesTrimsAndConcatenates) {
    EXPECT_EQ(Own(DuplicateText(u"copy")), u"copy");
    EXPECT_EQ(Own(DuplicateTextCopy(u"copy")), u"copy");
    EXPECT_EQ(DuplicateText(nullptr), nullptr);
    EXPECT_EQ(Own(DuplicateText8("c8")), "c8");
    // The count fixes the size of the copy: four units plus a terminator, with zeros after the two
    // that the source provides.
    char16_t* padded = DuplicateTextN(u"ab", 4);
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[4], 0);
    EXPECT_EQ(Own(padded), u"ab");
    EXPECT_EQ(Own(DuplicateTextN(u"abcdef", 3)), u"abc");
    EXPECT_EQ(Own(DuplicateText8OrEmpty(nullptr)), "");
    EXPECT_EQ(Own(DuplicateTrimmed(u" \t x y \r\n")), u"x y");
    EXPECT_EQ(Own(DuplicateTrimmed(u"    ")), u"");
    EXPECT_EQ(DuplicateTrimmed(nullptr), nullptr);
    EXPECT_EQ(Own(DuplicateTrimmed8("  k=v ")), "k=v");
    // A null argument is skipped and does not end the list.
    EXPECT_EQ(Own(ConcatTexts(u"a", nullptr, u"b", u"", u"c")), u"abc");
    EXPECT_EQ(Own(ConcatTexts8("1", "2", nullptr, "3", "4", "5", "6")), "123456");
}

TEST(TextDuplicates, SettersReplaceOwnedTexts) {
    char16_t* field = DuplicateText(u"old");
    ASSERT_EQ(SetDuplicate(&field, u"new"), kStatusOk);
    EXPECT_EQ(std::u16string(field), u"new");
    ASSERT_EQ(SetDuplicateField(&field, nullptr), kStatusOk);
    EXPECT_EQ(field, nullptr);
    ASSERT_EQ(SetDuplicateN(&field, u"abcdef", 2), kStatusOk);
    EXPECT_EQ(std::u16string(field), u"ab");
    // A count of zero leaves null in the field, whereas the counted setter below turns a null
    // source into an empty text of length 0.
    ASSERT_EQ(SetDuplicateN(&field, u"abcdef", 0), kStatusOk);
    EXPECT_EQ(field, nullptr);
    int length = -1;
    ASSERT_EQ(SetDuplicateCounted(&field, nullptr, &length), kStatusOk);
    EXPECT_EQ(std::u16string(field), u"");
    EXPECT_EQ(length, 0);
    ASSERT_EQ(SetWidenedDuplicate(&field, "w\xE9"), kStatusOk);
    EXPECT_EQ(std::u16string(field), u"w\u00E9");
    {
        FailingAllocations fail;
        EXPECT_EQ(SetDuplicate(&field, u"x"), kStatusOutOfMemory);
        EXPECT_EQ(field, nullptr);
        EXPECT_EQ(DuplicateText(u"x"), nullptr);
        // The empty result is an allocation too, so even this function can answer null.
        EXPECT_EQ(DuplicateText8OrEmpty(nullptr), nullptr);
    }
    char* field8 = nullptr;
    ASSERT_EQ(SetDuplicate8(&field8, "eight"), kStatusOk);
    ASSERT_EQ(SetDuplicate8N(&field8, "eight", 3), kStatusOk);
    EXPECT_STREQ(field8, "eig");
    ASSERT_EQ(SetDuplicate8Counted(&field8, "four", &length), kStatusOk);
    EXPECT_EQ(length, 4);
    // The 16-bit field needs no release here, since the failed setter left it null.
    Deallocate(field8);
}

TEST(TextDuplicates, AppendsIntoBuffers) {
    char16_t wide[32] = u"x";
    // The result is the start of the buffer, not the end of the text, so calls can be nested or
    // compared directly.
    EXPECT_EQ(std::u16string(AppendTexts(wide, u"1", nullptr, u"23")), u"x123");
    EXPECT_EQ(AppendTexts(nullptr, u"1"), nullptr);
    char narrow[64] = "a";
    AppendTexts8(narrow, "b", "c", nullptr, "d");
    // The narrow buffer grows from "abcd" to "abcdef" here, again passing over the null, before
    // the formatted part is added.
    AppendThreeTexts8(narrow, nullptr, "e", "f");
    EXPECT_STREQ(AppendFormat8(narrow, "-%d-%s", 5, "z"), "abcdef-5-z");
}

}  // namespace
}  // namespace velka
