#include <gtest/gtest.h>

#include <string>

#include "../clib/device_root_fixture.h"
#include "url/names/url_filter.h"
#include "url_test_support.h"

namespace velka {
namespace {

class UrlFilterTest : public DeviceRootTest {
protected:
    void TearDown() override {
        delete filter_;
        DeviceRootTest::TearDown();
    }
    // A filter over a file of that content.
    void Read(const std::string& content) {
        MakeFile("filter.ini", content);
        ASSERT_EQ(UrlFilter::Create(filter_), 0);
        ASSERT_EQ(filter_->ReadFile(u"\\filter.ini"), 0);
    }
    // 1 allowed, 0 refused, with the caller's initial 0.
    int Check(const std::string& url) const {
        int allowed = 0;
        EXPECT_EQ(filter_->Check(testing::Wide(url).c_str(), allowed), 0);
        return allowed;
    }

    UrlFilter* filter_ = nullptr;
};

TEST_F(UrlFilterTest, WithoutAFileEveryUrlLoads) {
    ASSERT_EQ(UrlFilter::Create(filter_), 0);
    EXPECT_EQ(Check("http://h.test/"), 1);
    EXPECT_EQ(filter_->ReadFile(u"\\missing.ini"), -7);
    EXPECT_FALSE(filter_->IsInForce());
    EXPECT_EQ(Check("http://h.test/"), 1);
}

TEST_F(UrlFilterTest, TheListsDecideByTheirPriority) {
    struct Case {
        const char* file;
        const char* url;
        int allowed;
    } cases[] = {
        {"[include]\n", "http://h.test/", 0},
        {"[include]\n*\n[exclude]\n*.gif\n", "http://h.test/a.GIF", 0},
        {"[include]\n*\n[exclude]\n*.gif\n", "http://h.test/a.png", 1},
        {"[include]\n*\n[exclude]\n*.gif\n", "http://x.gif.test/b.gif", 0},
        {"[include]\n*\n[exclude]\n*.gif\n", "http://x.gif.test/b.png", 1},
        {"[include]\n*\n[exclude]\n*.gif\n[prefs]\nprioritize excludelist=0\n", "http://h.test/a.gif", 1},
        {"[include]\nhttp://h.test/\n", "http://h.test/", 1},
        {"[include]\nhttp://h.test/\n", "http://h.test/page", 0},
        {"[include]\nhttp://*.test/*\n", "HTTP://H.TEST/page", 1},
        {"[exclude]\n*\n[prefs]\nprioritize excludelist=0\n", "http://h.test/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.url);
        delete filter_;
        filter_ = nullptr;
        Read(c.file);
        EXPECT_TRUE(filter_->IsInForce());
        EXPECT_EQ(Check(c.url), c.allowed);
    }
}

}  // namespace
}  // namespace velka
