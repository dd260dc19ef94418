#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/messages/auth_request_info.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/window_port.h"
#include "http_fixture.h"
#include "url/records/url_handle.h"

namespace velka {
class UrlManager;
}  // namespace velka

// A browser window as the URL layer sees it: it keeps the messages its
// dispatcher hears.
class PageWindow : public velka::WindowPort {
public:
    PageWindow() : dispatcher_(this) {}
    velka::MessageDispatcher* GetMessageDispatcher() override { return &dispatcher_; }
    velka::MessageDispatcher* Dispatcher() { return &dispatcher_; }
    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    // Keeps the loading states reported to the window with their texts.
    void SetLoadingState(int state, void* data) override;
    void SetSecurityState(int, int, void*) override {}
    void AddProgress(std::int32_t, int, void*) override {}
    // How many messages of the id it heard, and the second parameter of the
    // last one (-1 when none).
    int Count(unsigned message) const;
    std::intptr_t Last(unsigned message) const;

    struct Heard {
        unsigned message;
        std::uintptr_t first;
        std::intptr_t second;
    };
    std::vector<Heard> heard;
    struct LoadingState {
        int state;
        std::u16string text;
    };
    std::vector<LoadingState> states;

private:
    velka::MessageDispatcher dispatcher_;
};

// A window whose user interface is asked for credentials and answers when
// the test says so.
class AskingWindow : public PageWindow {
public:
    int AskCredentials(void* request, const char16_t*, const velka::AuthRequestInfo& info) override {
        questions.push_back(request);
        asked.push_back(info);
        return 1;
    }
    std::vector<void*> questions;
    std::vector<velka::AuthRequestInfo> asked;
};

// The URL layer over the HTTP server manager, with the HTTP loader and the
// content decoders registered as the program registers them: URLs load as
// a window loads them.
class PageLoadTest : public HttpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    velka::UrlHandle Url(const std::string& text);
    // Loads the URL for the window (a conditional reload with reload) and
    // waits until the URL and the one it ends at are done; whether they
    // ended in time.
    bool LoadAndWait(const velka::UrlHandle& url, PageWindow& window, bool reload = false, int timeout_ms = 30000);
    // Waits until the URL and the one it ends at are done and the window
    // heard how the load ended; whether that happened in time.
    bool WaitLoaded(const velka::UrlHandle& url, PageWindow& window, int timeout_ms = 30000);
    // The stored content of the URL, decoded or as it came, read for the
    // consumer (none by default).
    static std::string Content(const velka::UrlHandle& url, bool decode = true,
                               velka::MessageDispatcher* consumer = nullptr);
    // Handles every message posted to the window so far.
    static bool Settle(PageWindow& window);

    velka::UrlManager* manager_ = nullptr;
};
