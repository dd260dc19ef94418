// Room in the cache for pages loaded over http://: older content nobody
// uses goes to make room, and a page larger than the whole cache still
// reaches its window without the cache keeping it.
#include <gtest/gtest.h>

#include <string>

#include "page_load_fixture.h"
#include "core/messages/message_ids.h"
#include "url/cache/cache_store.h"
#include "url/hosts/host_record.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

// With the memory limit (1 MB) the cache holds 1.5 MB, less a tenth kept
// spare.
constexpr std::int64_t kDiskCacheSize = 512 * 1024;

class CacheRoomTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        manager_->SetDiskCacheSize(kDiskCacheSize);
        base_ = "http://127.0.0.1:" + std::to_string(nginx_.Port()) + "/";
    }
    // A page of that many bytes, named after its letter.
    UrlHandle Page(char letter, std::size_t size) {
        const std::string name = std::string(1, letter) + ".html";
        nginx_.AddFile(name, "<p>" + std::string(size - 8, letter) + "</p>\n");
        return Url(base_ + name);
    }
    static CacheStore* StoreOf(const UrlHandle& url) {
        UrlLoadState* state = url.Record()->LoadState();
        return state ? state->Store() : nullptr;
    }
    static bool HasContent(const UrlHandle& url) {
        CacheStore* store = StoreOf(url);
        return store && store->GetContentSize() > 0;
    }

    NginxServer nginx_;
    std::string base_;
};

TEST_F(CacheRoomTest, OlderContentNobodyUsesGoesToMakeRoom) {
    const std::size_t size = 500 * 1024;
    UrlHandle first = Page('a', size);
    UrlHandle second = Page('b', size);
    UrlHandle third = Page('c', size);
    for (const UrlHandle& url : {first, second, third}) {
        PageWindow window;
        ASSERT_TRUE(LoadAndWait(url, window));
        EXPECT_EQ(Content(url).size(), size);
    }
    // The first page went for the third; the others are kept.
    EXPECT_FALSE(HasContent(first));
    EXPECT_TRUE(HasContent(second));
    EXPECT_TRUE(HasContent(third));
    EXPECT_EQ(StoreOf(third)->GetCacheType(), kCacheTypeDisk);
    EXPECT_EQ(manager_->ReservedCacheBytes(), 0);
    EXPECT_GE(manager_->FreeCacheRoom(), 0);
}

TEST_F(CacheRoomTest, APageLargerThanTheCacheReachesItsWindowButIsNotKept) {
    const std::size_t size = 2 * 1024 * 1024;
    UrlHandle small = Page('s', 100 * 1024);
    UrlHandle large = Page('l', size);
    PageWindow window;
    ASSERT_TRUE(LoadAndWait(small, window));
    ASSERT_TRUE(LoadAndWait(large, window));
    EXPECT_EQ(large.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(window.Count(MSG_URL_LOADING_FAILED), 0);
    const std::string content = Content(large);
    ASSERT_EQ(content.size(), size);
    EXPECT_EQ(content.find_first_not_of('l', 3), size - 5);
    // Everything unused went to make room; what did not fit leaves the
    // disk cache and goes once nobody uses it.
    EXPECT_FALSE(HasContent(small));
    EXPECT_EQ(StoreOf(large)->GetCacheType(), kCacheTypeTemporary);
    EXPECT_EQ(manager_->ReservedCacheBytes(), 0);
    // The next page makes room by taking it away.
    UrlHandle next = Page('n', 100 * 1024);
    ASSERT_TRUE(LoadAndWait(next, window));
    EXPECT_FALSE(HasContent(large));
    EXPECT_TRUE(HasContent(next));
    EXPECT_GE(manager_->FreeCacheRoom(), 0);
}

}  // namespace
