// A window's status line while it loads a page over http: each step of the
// load shows as the language file words it, naming the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "doctree/namespaces/namespace_table.h"
#include "http_servers.h"
#include "network/chain/server_manager.h"
#include "network/http/http_loading.h"

namespace {

using namespace velka;
using namespace velka::testing;

class WindowStatusTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        ASSERT_EQ(NamespaceTable::Create(GlobalNamespaceTable), 0);
        CreateServerManager();
        StartHttpLoading();
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        nginx_.AddFile("page.html", "<html><head><title>Status</title></head><body><p>status</p></body></html>\n");
    }
    void TearDown() override {
        CloseWindowsAndStopHttpLoading();
        DocumentsTest::TearDown();
        delete GlobalNamespaceTable;
        GlobalNamespaceTable = nullptr;
    }

    NginxServer nginx_;
};

TEST_F(WindowStatusTest, TheStatusLineNamesEachStepOfTheLoadAndTheHost) {
    BrowserWindow* window = NewWindow();
    ASSERT_NE(window, nullptr);
    application_.listener.Take();
    const std::string address = "http://localhost:" + std::to_string(nginx_.Port()) + "/page.html";
    ASSERT_EQ(window->OpenUrlText(WidenedString(address).c_str(), 1), 0);
    const std::vector<std::string>& events = application_.listener.events;
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::any_of(events.begin(), events.end(),
                               [](const std::string& event) { return event.rfind("finished", 0) == 0; });
        },
        15000));
    // The status texts in the order the window showed them, each once.
    std::vector<std::string> shown;
    for (const std::string& event : application_.listener.Take()) {
        const std::size_t quote = event.find('"');
        if (event.rfind("progress", 0) != 0 || quote == std::string::npos) continue;
        const std::string text = event.substr(quote + 1, event.size() - quote - 2);
        if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
    }
    // Queued, connecting, sending, the body read, and the request done: the
    // finished page's status line names the host it came from.
    EXPECT_EQ(shown, (std::vector<std::string>{"Starting localhost...", "Contacting localhost...",
                                               "Connected to localhost", "Loaded localhost", "localhost"}));
    EXPECT_EQ(Narrow(window->StatusText()), "localhost");
}

}  // namespace
