// The core's casing of UTF-16 text goes through the store's case tables
// once the store is the global one.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/text/uni_case.h"
#include "table_file.h"

namespace velka {
namespace {

TEST(CaseTablesTest, CoreCasingUsesTheGlobalStoresTables) {
    // A lower-case table that maps "A" to "z" shows that the table, not the
    // host's casing, is used; units beyond the table stay or follow the
    // full-width rule.
    std::vector<std::uint8_t> lower(2 * 0x42);
    for (int unit = 0; unit < 0x42; ++unit) {
        lower[2 * unit] = static_cast<std::uint8_t>(unit);
    }
    lower[2 * 'A'] = 'z';
    const std::string path = test::ScratchPath("case.bin");
    test::WriteFile(path, test::TableFileBytes({{"uni_lower", lower}}));
    {
        test::GlobalStoreScope store(path);
        std::u16string text = u"ABC\uff21\u00c9";
        UniToLower(text.data());
        EXPECT_EQ(text, u"zBC\uff41\u00c9");
    }
    std::remove(path.c_str());

    std::u16string text = u"AB\u00c9";
    UniToLower(text.data());
    EXPECT_EQ(text, u"ab\u00e9");  // the host's casing again
}

TEST(CaseTablesTest, GeneratedTablesCaseFullUnicode) {
    test::GlobalStoreScope store(test::GeneratedTableFile());
    std::u16string text = u"Stra\u00dfe \u0130 \u03a3\u03c3 \u0416 \uff41 \u10d0";
    UniToUpper(text.data());
    EXPECT_EQ(text, u"STRA\u00dfE \u0130 \u03a3\u03a3 \u0416 \uff21 \u1c90");
    UniToLower(text.data());
    EXPECT_EQ(text, u"stra\u00dfe i \u03c3\u03c3 \u0436 \uff41 \u10d0");
}

}  // namespace
}  // namespace velka
