/*
 * Checks which flags a load gets when it is classified against its referrer. A table of referrer
 * and target URLs runs under several cookie modes; each row gives the target its own load state,
 * classifies it and reads the flags back as one string. The preferences must be in place before a
 * row is classified, because the same two URLs give different flags under another mode. A separate
 * test marks the referrer itself as cross-site and expects the mark to pass to a target on the
 * same host.
 */
#include "load_test_support.h"

namespace velka::testing {
namespace {

class CrossSiteTest : public LoadTest {
protected:
    // The flags of the target's load state after classifying it against the
    // referrer: "cross", "ignore" and "parent" as set.
    std::string Classify(const std::string& referrer, const std::string& target, bool referrer_marked = false) {
        // An empty string stands for a load without a referrer. The handle then has no record,
        // which is why the clean-up below asks IsEmpty first.
        UrlHandle from = referrer.empty() ? UrlHandle() : Get(referrer);
        // Only a marked referrer gets a load state before the classification; an unmarked one is
        // compared without it.
        if (referrer_marked) {
            EXPECT_EQ(from.Record()->EnsureLoadState(), 1);
            from.Record()->LoadState()->SetFlags(UrlLoadState::kParentDomain, true);
        }
        UrlHandle to = Get(target);
        EXPECT_EQ(to.Record()->EnsureLoadState(), 1);
        UrlLoadState* state = to.Record()->LoadState();
        state->ClassifyCrossSite(from);
        std::string flags;
        // The order of these tests fixes the order of the words, and each word ends in a blank, so
        // the table has to spell "cross ignore " exactly.
        if (state->HasFlags(UrlLoadState::kCrossSite)) flags += "cross ";
        if (state->HasFlags(UrlLoadState::kIgnoreCookies)) flags += "ignore ";
        if (state->HasFlags(UrlLoadState::kParentDomain)) flags += "parent ";
        to.Record()->DeleteLoadState();
        if (!from.IsEmpty()) from.Record()->DeleteLoadState();
        return flags;
    }
};

TEST_F(CrossSiteTest, HostsAreComparedByTheirLabels) {
    struct Case {
        int mode;
        const char* referrer;
        const char* target;
        bool marked;
        const char* flags;
    } cases[] = {
        {7, "http://a.b.c.d/", "http://b.c.d/", false, "parent "},
        {7, "http://b.c.d/", "http://x.c.d/", true, "cross "},
        {7, "http://b.c.d/", "http://y.b.c.d/", true, ""},
        {7, "http://b.c.d/", "http://c.d/", true, "cross "},
        {7, "http://www.site.test/", "http://img.site.test/", false, ""},
        {7, "http://www.site.test/", "http://img.other.test/", false, "cross "},
        {1, "http://www.site.test/", "http://img.other.test/", false, "cross ignore "},
        {7, "http://site.test/", "http://www.site.test/", false, ""},
        {7, "http://site.test/", "http://site.test.evil/", false, "cross "},
        {7, "http://intranet/", "http://intranet/", false, ""},
        {7, "http://intranet/", "http://intranet2/", false, "cross "},
        {7, "file://localhost/page.html", "http://h.test/", false, "cross "},
        {7, "", "http://h.test/", false, ""},
        {3, "http://www.site.test/", "http://img.other.test/", false, ""},
    };
    // No row has mode -1, so the first row writes the preferences. After that they are written
    // only when the mode changes: the rows run 7, 1, 7, 3, which makes four writes.
    int mode = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.referrer) + " -> " + c.target + " mode " + std::to_string(c.mode));
        if (c.mode != mode) {
            mode = c.mode;
            UsePreferences(("[User Prefs]\nEnable Cookies=" + std::to_string(mode) + "\n").c_str());
        }
        EXPECT_EQ(Classify(c.referrer, c.target, c.marked), c.flags);
    }
}

TEST_F(CrossSiteTest, ALoadReferredByACrossSiteLoadIsCrossSiteToo) {
    UsePreferences("[User Prefs]\nEnable Cookies=3\n");
    UrlHandle from = Get("http://a.test/");
    ASSERT_EQ(from.Record()->EnsureLoadState(), 1);
    from.Record()->LoadState()->SetFlags(UrlLoadState::kCrossSite, true);
    UrlHandle to = Get("http://a.test/next");
    ASSERT_EQ(to.Record()->EnsureLoadState(), 1);
    to.Record()->LoadState()->ClassifyCrossSite(from);
    EXPECT_TRUE(to.Record()->LoadState()->HasFlags(UrlLoadState::kCrossSite));
    EXPECT_FALSE(to.Record()->LoadState()->HasFlags(UrlLoadState::kIgnoreCookies));
}

}  // namespace
}  // namespace velka::testing
