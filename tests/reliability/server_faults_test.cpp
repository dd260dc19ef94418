// Servers that misbehave, met through the whole program: each page is opened
// by a launcher of its own, which must end by itself within its time, with
// exit status 0 (AddressSanitizer's leak check included), and show the page
// or the error page the fault calls for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "http_servers.h"
#include "page_golden.h"
#include "processes.h"

namespace {

// The longest a faulty page may take, start-up and shut-down included: a
// refused connection is tried three times 5 s apart, and a page that never
// ends is shot after 15 s.
constexpr int kFaultTimeLimitMs = 45000;
// The page of hanging images: its first request comes within 20 s of the
// start (start-up and the first layout of every image included), and the
// program ends itself 25 s after its start. While it hangs, the process
// (sanitizers included) stays below 1 GB, 32 descriptors and 8 threads.
constexpr int kFirstRequestMs = 20000;
constexpr std::uint32_t kHangingPageMs = 25000;
constexpr long kHangingPageMaxKb = 1024 * 1024;
constexpr int kHangingPageMaxDescriptors = 32;
constexpr int kHangingPageMaxThreads = 8;
// The task bar's height at the small-screen profile.
constexpr int kTaskBarRows = 26;

// How fast the dripping server sends: one byte a second in the full run
// (scripts/reliability.sh), faster in CI.
int DripMs() {
    const char* value = std::getenv("VELKA_RELIABILITY_DRIP_MS");
    return value ? std::atoi(value) : 20;
}

// The dripping server's whole answer (status line, headers and the page) is
// under 256 bytes. The screenshot is taken when the page is done, or 15 s
// after the start at the latest: only when the drip ends well before that
// does the picture show the whole page. At one byte a second the page is
// still arriving then, and only the launcher's own end is checked.
constexpr int kDripAnswerBytes = 256;
constexpr int kLongestScreenshotWaitMs = 15000;
bool DripEndsBeforeTheScreenshot() {
    return DripMs() * kDripAnswerBytes < kLongestScreenshotWaitMs / 2;
}

// How many images the page has on the hanging host: 10 000, in CI too.
int ImageCount() {
    const char* value = std::getenv("VELKA_RELIABILITY_IMAGES");
    return value ? std::atoi(value) : 10000;
}

// The time a launcher run may take: 45 s, and more in a run whose counts
// are raised.
int TimeLimitMs() {
    const char* value = std::getenv("VELKA_RELIABILITY_TIME_LIMIT_MS");
    return value ? std::atoi(value) : kFaultTimeLimitMs;
}

class ServerFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        ASSERT_TRUE(server_.Start({"--drip-ms", std::to_string(DripMs())})) << "the fault server did not start";
        site_ = "http://127.0.0.1:" + std::to_string(server_.HttpPort());
    }

    struct Case {
        std::string name;
        std::string url;
        // The rows of the screen compared with the golden picture "fault_NAME"
        // (none when end is 0): what the page shows above any text that holds
        // a port.
        int first = 0;
        int end = 0;
        // Commands run before the launcher (in a mount namespace of its own).
        std::string prepare = {};
    };

    // Opens every case's URL in a launcher of its own, all at once.
    void Check(const std::vector<Case>& cases) {
        std::vector<std::future<LauncherResult>> runs;
        for (const Case& c : cases) {
            LauncherOptions options;
            options.root = folder_.Path() + "/" + c.name;
            options.url = c.url;
            options.screenshot = folder_.Path() + "/" + c.name + ".png";
            options.prepare = c.prepare;
            runs.push_back(std::async(std::launch::async, [options] { return RunLauncher(options, TimeLimitMs()); }));
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const LauncherResult result = runs[i].get();
            EXPECT_EQ(result.status, 0) << c.url << " (" << result.seconds << " s)\n" << result.output;
            if (c.end == 0) continue;
            const std::string part = folder_.Path() + "/" + c.name + "_part.png";
            ASSERT_TRUE(CropPicture(folder_.Path() + "/" + c.name + ".png", part, c.first, c.end))
                << "no screenshot of " << c.url;
            EXPECT_TRUE(MatchesPageGolden(part, GoldenFolder(), "fault_" + c.name));
        }
    }

    // How many requests for the path (with any query) the server saw.
    long Requests(const std::string& path) {
        const std::vector<std::string> lines = server_.Process().Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line == "GET " + path || line.rfind("GET " + path + "?", 0) == 0;
        });
    }

    TemporaryFolder folder_;
    FaultServer server_;
    std::string site_;
};

TEST_F(ServerFaultsTest, BrokenAnswersEndInTheirPageOrErrorPage) {
    Check({
        // A header block of 1 MB is not read: the error page.
        {"big_header", site_ + "/big-header", 0, 75},
        // Bytes past the length are not part of the page.
        {"longer", site_ + "/longer", 0, 75},
        // One byte at a time still makes the page.
        {"drip", site_ + "/drip", 0, DripEndsBeforeTheScreenshot() ? 75 : 0},
        // A chunk cut short: the page as far as it came.
        {"mid_chunk", site_ + "/mid-chunk", kTaskBarRows, 90},
        // Nobody listens on the port: the error page after the retries.
        {"refused", "http://127.0.0.1:" + std::to_string(FreePort()) + "/", 0, 75},
        // Closed inside the body, or before the announced length: asked for
        // once more, then what came is shown.
        {"mid_body", site_ + "/mid-body", kTaskBarRows, 90},
        {"shorter", site_ + "/shorter", 0, 75},
        // Closed inside a line of the header block: asked for again, then
        // the error page.
        {"mid_header", site_ + "/mid-header", 0, 75},
        // A redirect to itself: followed 20 times, then the error page of
        // a redirect that was not loaded.
        {"loop", site_ + "/loop", 0, 75},
    });
    EXPECT_EQ(Requests("/mid-body"), 2);
    EXPECT_EQ(Requests("/shorter"), 2);
    EXPECT_EQ(Requests("/mid-header"), 5);
    // A loop ends after the first request and 20 redirects in a row;
    // retries of a connection the server closed under load may add a few
    // requests.
    EXPECT_GE(Requests("/loop"), 21);
    EXPECT_LE(Requests("/loop"), 24);
}

TEST_F(ServerFaultsTest, TlsAlertsAndUnknownNamesShowTheirErrorPage) {
    std::vector<Case> cases = {
        // A fatal alert in answer to the client's first handshake message ends
        // the load in the error page of the secure connection.
        {"tls_alert", "https://127.0.0.1:" + std::to_string(server_.AlertPort()) + "/", 0, 75},
    };
    // The name service asks a server on 127.0.0.1 where nothing listens:
    // no query leaves the machine, and the name is not found.
    if (RunsAsRoot()) {
        const std::string resolver = folder_.Path() + "/resolv.conf";
        cases.push_back({"unknown_name", "http://nowhere.invalid/", 0, 90,
                         "printf 'nameserver 127.0.0.1\\n' > '" + resolver + "' && mount --bind '" + resolver +
                             "' /etc/resolv.conf"});
    } else if (std::getenv("CI")) {
        ADD_FAILURE() << "the unknown-name case needs root for its own name service";
    }
    Check(cases);
    EXPECT_TRUE(server_.Process().WaitForLine([](const std::string& line) { return line == "ALERT"; }, 0));
}

TEST_F(ServerFaultsTest, ImagesOnAHangingHostLeaveTheOtherHostLoading) {
    // The hanging host is 127.0.0.1; the same server under the name
    // localhost is another host: the page opens a window on it first, and
    // its picture comes after all of the hanging ones.
    const std::string other = "http://localhost:" + std::to_string(server_.HttpPort());
    std::string page = "<html><head><title>Many images</title><script>window.open('" + other +
                       "/page/other', 'other')</script></head><body><h1>Many images</h1>";
    for (int i = 0; i < ImageCount(); ++i) page += "<img src=\"" + site_ + "/hang?" + std::to_string(i) + "\" alt=\"\">";
    page += "<img src=\"" + other + "/soak/image/7.gif\"></body></html>";
    folder_.Write("many.html", page);
    LauncherOptions options;
    options.root = folder_.Path() + "/many_images";
    options.url = folder_.Path() + "/many.html";
    options.exit_after_ms = kHangingPageMs;
    LineProcess launcher;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartLauncher(launcher, options));
    auto requested = [&](const std::string& line, int timeout_ms) {
        return server_.Process().WaitForLine([&](const std::string& each) { return each.rfind(line, 0) == 0; },
                                             timeout_ms);
    };
    // Starting the images' loads is quick however many there are: the first
    // requests go out within seconds.
    ASSERT_TRUE(requested("GET /hang?", kFirstRequestMs)) << launcher.Output();
    const double first_request = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("many images: %d images, the first request after %.1f s\n", ImageCount(), first_request);
    RecordProperty("first_request_ms", std::to_string(static_cast<int>(first_request * 1000)));
    EXPECT_TRUE(requested("GET /page/other", kFirstRequestMs)) << launcher.Output();
    EXPECT_TRUE(requested("GET /soak/image/7.gif", kFirstRequestMs)) << launcher.Output();
    // While the images hang the process holds its memory, descriptors and
    // threads within bounds (its connections to the host are limited).
    const ProcessFigures figures = ReadProcessFigures(launcher.Pid());
    std::printf("many images: %ld KB, %d descriptors, %d threads\n", figures.rss_kb, figures.descriptors,
                figures.threads);
    EXPECT_GT(figures.rss_kb, 0);
    EXPECT_LT(figures.rss_kb, kHangingPageMaxKb);
    EXPECT_LE(figures.descriptors, kHangingPageMaxDescriptors);
    EXPECT_LE(figures.threads, kHangingPageMaxThreads);
    EXPECT_EQ(launcher.WaitExit(TimeLimitMs()), 0) << launcher.Output();
    // The other window showed its page: it is in the history.
    std::ifstream history(DataFolder(options.root) + "/global.dat", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(history)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find(other + "/page/other"), std::string::npos) << kept.substr(0, 400);
    // The hanging host got no more connections than one server may have.
    EXPECT_GE(Requests("/hang"), 1);
    EXPECT_LE(Requests("/hang"), 8);
}

}  // namespace
