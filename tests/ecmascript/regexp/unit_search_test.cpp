#include "ecmascript/regexp/unit_search.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

int NaiveFindUnits(const std::u16string& text, int from, const std::u16string& needle) {
    const size_t at = text.find(needle, static_cast<size_t>(from));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Every search start and text length up to three groups of eight units,
// with the needle placed at every position, its first and last units also
// standing alone around it (starts that pass the first test and fail the
// next), answers as a plain search does.
TEST(UnitSearchTest, FindUnitsAnswersAsAPlainSearch) {
    const std::u16string needles[] = {u"x", u"xy", u"xzy", u"xyzzy", u"x\u0100y", u"xxxxxxxxxy"};
    for (const std::u16string& needle : needles) {
        const int n = static_cast<int>(needle.size());
        for (int length = 0; length <= 26; ++length) {
            for (int place = -1; place + n <= length; ++place) {
                std::u16string text(static_cast<size_t>(length), u'a');
                for (int i = 0; i < length; i += 3) text[static_cast<size_t>(i)] = needle[0];
                for (int i = 1; i < length; i += 5) text[static_cast<size_t>(i)] = needle.back();
                if (place >= 0) text.replace(static_cast<size_t>(place), needle.size(), needle);
                for (int from = 0; from <= length; ++from) {
                    ASSERT_EQ(FindUnits(text.data(), from, length, needle.data(), n), NaiveFindUnits(text, from, needle))
                        << "needle length " << n << ", text length " << length << ", at " << place << ", from "
                        << from;
                }
            }
        }
    }
}

// A unit alone, and a unit or any unit of 256 or above: the first from the
// start, or the end, for every start and end around the groups of eight.
TEST(UnitSearchTest, FindUnitAndFindUnitOrWideAnswerAsAPlainSearch) {
    for (int length = 0; length <= 26; ++length) {
        for (int place = -1; place < length; ++place) {
            for (const char16_t found : {u'x', u'\u0101'}) {
                std::u16string text(static_cast<size_t>(length), u'a');
                if (place >= 0) text[static_cast<size_t>(place)] = found;
                for (int from = 0; from <= length; ++from) {
                    const int plain = place >= from ? place : length;
                    ASSERT_EQ(FindUnit(text.data(), from, length, found), plain) << length << " " << place;
                    ASSERT_EQ(FindUnitOrWide(text.data(), from, length, u'x'), plain) << length << " " << place;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velka
