/*
 * Checks the user agent text for combinations of configured mode, language, requested mode and
 * version code, then its cutting to a size and the global object the preference hook sets up. The
 * helper puts a language table of its own into GlobalLanguageTable while a text is built and puts
 * the saved one back afterwards. TearDown restores that table again and deletes the global
 * identity, so no test leaves either behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/language/language_table.h"
#include "network/headers/user_agent_info.h"

namespace {

using namespace velka;

// Keeps the pointer it is given and copies nothing, so the text must outlive the table; the tests
// pass literals.
class FixedLanguage : public LanguageTable {
public:
    explicit FixedLanguage(const char16_t* language) : language_(language) {}
    const char16_t* GetLanguage() const override { return language_; }

private:
    const char16_t* language_;
};

class UserAgentTest : public ::testing::Test {
protected:
    void TearDown() override {
        GlobalLanguageTable = saved_;
        DeleteUserAgentInfo();
    }

    // Requested mode 0 falls back on the configured mode: configured 1 with mode 0 gives the same
    // text as configured 3 with mode 1.
    std::string Text(int configured, const char16_t* language, int mode, int version_code, int size = 255) {
        FixedLanguage table(language);
        GlobalLanguageTable = &table;
        UserAgentInfo info;
        EXPECT_EQ(info.Configure(configured, 1), 0);
        // One character more than size, for the terminating null. The '#' filling shows up in the
        // comparison of lengths if the null is missing or misplaced.
        std::string buffer(static_cast<std::size_t>(size) + 1, '#');
        const int length = info.GetUserAgentString(buffer.data(), size, mode, version_code);
        // Put back before table goes out of scope, or the global would point to a dead object.
        GlobalLanguageTable = saved_;
        EXPECT_EQ(static_cast<std::size_t>(length), std::string(buffer.c_str()).size());
        return buffer.c_str();
    }

    LanguageTable* saved_ = GlobalLanguageTable;
};

TEST_F(UserAgentTest, BuildsTheTextOfEveryMode) {
    struct Case {
        int configured;
        const char16_t* language;
        int mode;
        int version_code;
        const char* text;
    };
    const Case cases[] = {
        {3, u"en", 0, 0, "Mozilla/4.0 (compatible; MSIE 6.0; Windows CE) Velka 8.0  [en]"},
        {1, u"de", 0, 0, "Velka/8.0 (Windows CE; U; de)"},
        {3, u"de", 1, 0, "Velka/8.0 (Windows CE; U; de)"},
        {3, u"en", 2, 1, "Mozilla/4.78 (Windows CE; U; en) Velka 8.0"},
        {3, u"en", 2, 0, "Mozilla/5.0 (Windows CE; U; en) Velka 8.0"},
        {3, u"en", 2, 2, "Mozilla/3.0 (Windows CE; U; en) Velka 8.0"},
        {3, u"fr", 4, 2, "Mozilla/3.0 [en] (Windows CE; U)"},
        // The configured mode 2 takes the version code of the preferences.
        {2, u"en", 0, 2, "Mozilla/4.78 (Windows CE; U; en) Velka 8.0"},
        // "Spoof UserAgent ID" = 7 is mode 3.
        {7, u"en", 0, 0, "Mozilla/4.0 (compatible; MSIE 6.0; Windows CE) Velka 8.0  [en]"},
        {3, u"", 1, 0, "Velka/8.0 (Windows CE; U; )"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.configured, c.language, c.mode, c.version_code), c.text)
            << c.configured << " " << c.mode << " " << c.version_code;
    }
}

TEST_F(UserAgentTest, CutsTheTextToTheSize) {
    // Size 12 means twelve characters without the null; size 0 leaves an empty text.
    EXPECT_EQ(Text(1, u"de", 0, 0, 12), "Velka/8.0 (W");
    EXPECT_EQ(Text(1, u"de", 0, 0, 0), "");
    UserAgentInfo info;
    EXPECT_EQ(info.GetUserAgentString(nullptr, 10, 0, 0), 0);
}

TEST_F(UserAgentTest, ThePreferenceHookConfiguresTheGlobalIdentity) {
    ASSERT_EQ(ConfigureUserAgent(2, 0), 0);
    ASSERT_NE(GlobalUserAgentInfo, nullptr);
    EXPECT_EQ(GlobalUserAgentInfo->ConfiguredMode(), 2);
    ByteString version;
    ASSERT_EQ(GlobalUserAgentInfo->GetVersionText(version, 0, 9), 0);
    EXPECT_STREQ(version.Text(), "5.0");
    EXPECT_STREQ(GetSystemName8(), "Windows CE");
    EXPECT_EQ(std::u16string(GetSystemName()), u"Windows CE");
}

}  // namespace
