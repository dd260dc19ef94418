// Images of pages from a real HTTP server (nginx on a free port of
// 127.0.0.1, whose access log tells each request): a second window showing
// the page uses the stored image without asking the server again, while
// an image the server marked "no-cache" is asked for anew; reloading the
// page asks the server whether its image changed (answered "not
// modified"), and the image still shows from the one shared record. The
// small-screen layout modes keep images of another host away unless the
// preference "External Image" lets them in.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "documents/document/inline_image_record.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "core/prefs/preference_store.h"
#include "doctree/document/parser_driver.h"
#include "http_servers.h"
#include "network/chain/server_manager.h"
#include "network/http/http_loading.h"
#include "render/images/image_manager.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// One request of the access log for a path.
struct Request {
    bool conditional;
    std::string status;
};

class InlineLoadsHttpTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        CreateImageManager();
        CreateServerManager();
        StartHttpLoading();
        std::ifstream file(VELKA_SOURCE_DIR "/tests/render/images/gif/badge.gif", std::ios::binary);
        const std::string badge((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(badge.empty());
        server_.locations = "    location /fresh/ { add_header Cache-Control no-cache; }\n";
        ASSERT_TRUE(server_.Start()) << "nginx did not start";
        server_.AddFile("page.html", "<p><img id=kept src=badge.gif><img id=fresh src=fresh/badge.gif></p>");
        server_.AddFile("badge.gif", badge);
        server_.AddFile("fresh/badge.gif", badge);
        // The same server under another host name.
        server_.AddFile("hosts.html", "<p><img id=own src=badge.gif><img id=other alt='Other host' src='http://localhost:" +
                                          std::to_string(server_.Port()) + "/other.gif'></p>");
        server_.AddFile("other.gif", badge);
    }
    void TearDown() override {
        CloseWindowsAndStopHttpLoading();
        DeleteImageManager();
        ViewedPageTest::TearDown();
    }

    TopLevelDocument* ShowPage(const std::string& name = "page.html", int layout_mode = 0) {
        window_ = NewWindow();
        if (!window_) return nullptr;
        window_->SetLayoutMode(layout_mode);
        const std::string url = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/" + name;
        EXPECT_EQ(window_->OpenUrlText(WidenedString(url).c_str(), 1), 0);
        EXPECT_TRUE(RunUntilPagesDone());
        return window_->Holder()->GetCurrentTopLevelDocument();
    }
    // The requests of the path so far, in order.
    std::vector<Request> Requests(const std::string& path) const {
        std::vector<Request> requests;
        for (const std::string& line : server_.AccessLog()) {
            if (line.find("\"GET " + path + " ") == std::string::npos) continue;
            // The last four fields, from the end: status, Range,
            // If-Modified-Since, If-None-Match.
            std::vector<std::string> fields;
            for (std::size_t end = line.size(); fields.size() < 4;) {
                const std::size_t close = line.rfind('"', end - 1);
                const std::size_t open = line.rfind('"', close - 1);
                fields.push_back(line.substr(open + 1, close - open - 1));
                end = open;
            }
            requests.push_back({fields[3] != "-" || fields[2] != "-", fields[0]});
        }
        return requests;
    }
    bool WaitForRequests(const std::string& path, std::size_t count) {
        return RunUntil([&] { return Requests(path).size() >= count; }, 10000);
    }
    // The size of the element's image, "none" while it has no image to
    // show.
    static std::string ImageSize(TopLevelDocument* document, const char16_t* id) {
        int width = 0;
        int height = 0;
        if (!document->GetKnownImageSize(document->GetParserDriver()->FindElementById(id), width, height))
            return "none";
        return std::to_string(width) + "x" + std::to_string(height);
    }

    NginxServer server_;
};

TEST_F(InlineLoadsHttpTest, StoredImagesServeNewPagesAndAReloadAsksTheServerAgain) {
    TopLevelDocument* first = ShowPage();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitForRequests("/fresh/badge.gif", 1));
    EXPECT_EQ(Requests("/badge.gif").size(), 1U);
    EXPECT_EQ(ImageSize(first, u"kept"), "16x12");
    EXPECT_EQ(InlineImageRecord::Count(), 2);

    // A second window: the stored image serves it, the one the server
    // wants revalidated is asked for again (the request that arrives
    // whatever the other does).
    TopLevelDocument* second = ShowPage();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(WaitForRequests("/fresh/badge.gif", 2));
    std::vector<Request> kept = Requests("/badge.gif");
    EXPECT_EQ(kept.size(), 1U) << "the stored copy serves the second window";
    EXPECT_EQ(ImageSize(second, u"kept"), "16x12");
    EXPECT_EQ(InlineImageRecord::Count(), 2) << "both windows share the records";

    // Reloading the page asks whether the image changed.
    ASSERT_EQ(window_->Holder()->Reload(0, true, false), 0);
    ASSERT_TRUE(WaitForRequests("/badge.gif", 2));
    EXPECT_TRUE(RunUntilPagesDone());
    kept = Requests("/badge.gif");
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_TRUE(kept[1].conditional);
    EXPECT_EQ(kept[1].status, "304");
    TopLevelDocument* reloaded = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(ImageSize(reloaded, u"kept"), "16x12") << "the image shows again after the server's answer";
    EXPECT_EQ(ImageSize(first, u"kept"), "16x12") << "and in the first window";
    EXPECT_EQ(InlineImageRecord::Count(), 2);
}

TEST_F(InlineLoadsHttpTest, TheSmallScreenLoadsImagesOfAnotherHostOnlyWhereThePreferenceSaysSo) {
    struct Row {
        int layout_mode;
        int external_image;
        bool shown;
    } rows[] = {{1, 0, false}, {2, 0, false}, {0, 0, true}, {1, 1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("layout mode " + std::to_string(row.layout_mode) + ", External Image " +
                     std::to_string(row.external_image));
        ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefHandheldExternalImage, row.external_image), 0);
        TopLevelDocument* document = ShowPage("hosts.html", row.layout_mode);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->LayoutMode(), row.layout_mode);
        EXPECT_EQ(ImageSize(document, u"own"), "16x12");
        EXPECT_EQ(ImageSize(document, u"other"), row.shown ? "16x12" : "none");
    }
    // Asked once, by the first window that admitted it; the next used the
    // stored copy.
    EXPECT_EQ(Requests("/other.gif").size(), 1U);
}

}  // namespace
}  // namespace velka::testing
