#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/disk_file.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/window_port.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "platform_fixture.h"
#include "url/loading/content_reader.h"
#include "url/loading/load_handler.h"
#include "url/loading/load_handler_factory.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "test_preferences.h"
#include "url_test_support.h"

namespace velka::testing {

// One message as a window heard it.
struct Heard {
    unsigned message;
    std::uintptr_t first;
    std::intptr_t second;
    friend bool operator==(const Heard&, const Heard&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    const char* name = CoreMessageName(heard.message);
    return out << (name ? name : "?") << "(" << heard.second << ")";
}

// A browser window as the load state sees it: the owner of a dispatcher,
// which hears every message of its dispatcher first and keeps it.
class WaitingWindow : public WindowPort {
public:
    WaitingWindow() : dispatcher_(this) {}
    MessageDispatcher* GetMessageDispatcher() override { return &dispatcher_; }
    MessageDispatcher* Dispatcher() { return &dispatcher_; }
    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        heard.push_back({message, first, second});
        return 0;
    }
    void SetLoadingState(int state, void* data) override {
        (void)data;
        loading_states.push_back(state);
    }
    void SetSecurityState(int level, int flag, void* data) override {
        (void)data;
        security.push_back(level * 10 + flag);
    }
    void AddProgress(std::int32_t bytes, int flag, void* data) override {
        (void)flag, (void)data;
        progress += bytes;
    }
    // The ids of the messages heard, in order, and forgets them.
    std::vector<Heard> Take() {
        std::vector<Heard> taken;
        taken.swap(heard);
        return taken;
    }

    std::vector<Heard> heard;
    std::vector<int> loading_states;
    std::vector<int> security;
    std::int64_t progress = 0;

private:
    MessageDispatcher dispatcher_;
};

// A loader whose answers the test scripts: it hands out the bytes it was
// given and posts the messages a protocol chain would post.
class ScriptedHandler : public LoadHandler {
public:
    using LoadHandler::LoadHandler;
    ~ScriptedHandler() override {
        if (current == this) current = nullptr;
        ++deleted;
    }

    int Load() override { return start_answer; }
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        largest_ask = size > largest_ask ? size : largest_ask;
        std::uint32_t count = pending.size() < size ? static_cast<std::uint32_t>(pending.size()) : size;
        std::memcpy(buffer, pending.data(), count);
        pending.erase(0, count);
        // Like a real loader, it tells again while bytes are left, and
        // finishes once they are taken.
        if (!pending.empty())
            GlobalDispatcher->PostMessage(MSG_COMM_DATA_READY, Id(), 0);
        else if (finish_when_taken)
            Finish();
        return count;
    }
    void Stop() override { ++stops; }
    void StopLoading(bool quietly) override { (void)quietly; }

    // What the HTTP loader does when the response headers name the type.
    void AnnounceHeader(const char* mime_type) {
        UrlLoadState* state = Record()->LoadState();
        ASSERT_EQ(state->SetMimeTypeText(mime_type), 0);
        Record()->SetContentType(state->DecideContentTypeOf(mime_type));
        state->SetFlags(UrlLoadState::kDataAnnounced, true);
        state->AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
    }
    void Deliver(const std::string& bytes) {
        pending += bytes;
        GlobalDispatcher->PostMessage(MSG_COMM_DATA_READY, Id(), 0);
    }
    void Finish() {
        finish_when_taken = !pending.empty();
        if (!finish_when_taken) GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, Id(), 0);
    }
    void Fail(int error) { GlobalDispatcher->PostMessage(MSG_COMM_FAILED, Id(), error); }

    static int Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
        auto* handler = new ScriptedHandler(record, dispatcher);
        handler->start_answer = next_start_answer;
        current = handler;
        ++made;
        out = handler;
        return 0;
    }

    std::string pending;
    bool finish_when_taken = false;
    int start_answer = 1;
    int stops = 0;
    std::uint32_t largest_ask = 0;

    static inline ScriptedHandler* current = nullptr;
    static inline int next_start_answer = 1;
    static inline int made = 0;
    static inline int deleted = 0;
};

// The real platform (main window, core message queue, global dispatcher,
// preferences) with a URL manager whose http loader is the scripted one.
class LoadTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        RegisterLoadHandlerFactory(kHttpLoadHandler, &ScriptedHandler::Make);
        ScriptedHandler::current = nullptr;
        ScriptedHandler::next_start_answer = 1;
        ScriptedHandler::made = 0;
        ScriptedHandler::deleted = 0;
    }
    void TearDown() override {
        UsePreferences(nullptr);
        RegisterLoadHandlerFactory(kHttpLoadHandler, nullptr);
        delete manager_;
        EXPECT_EQ(GlobalUrlManager, nullptr);
        PlatformTest::TearDown();
    }

    UrlHandle Get(const std::string& text) {
        UrlHandle handle;
        manager_->GetUrl(Wide(text).c_str(), handle);
        return handle;
    }
    static int Load(const UrlHandle& url, WaitingWindow& window, bool inline_load = false, bool quiet = false) {
        LoadOptions options;
        options.inline_load = inline_load;
        options.quiet = quiet;
        return url.Record()->Load(window.Dispatcher(), UrlHandle(), options);
    }
    // Loads the URL through the scripted http loader as an HTML page of that
    // body.
    UrlHandle LoadHtml(const std::string& text, const std::string& body) {
        UrlHandle url = Get(text);
        WaitingWindow window;
        Load(url, window);
        ScriptedHandler* handler = ScriptedHandler::current;
        handler->AnnounceHeader("text/html");
        handler->Deliver(body);
        handler->Finish();
        Drain();
        return url;
    }
    // The content of the record's current store.
    static std::string Content(const UrlHandle& url) {
        UrlLoadState* state = url.Record()->LoadState();
        if (!state || !state->Store()) return "(no store)";
        ContentReader* reader = state->CreateContentReader(nullptr, true, false, nullptr);
        std::string content;
        char block[256];
        while (std::uint32_t n = reader->Read(block, sizeof block)) content.append(block, n);
        delete reader;
        return content;
    }
    static Heard Msg(unsigned message, const UrlHandle& url, std::intptr_t second) {
        return {message, reinterpret_cast<std::uintptr_t>(url.Record()), second};
    }

    // Preferences read from a settings file of that content in place of the
    // program's; null puts the program's back.
    void UsePreferences(const char* content) {
        preferences_.reset();
        if (content) preferences_ = std::make_unique<TestPreferences>(root_, content);
    }

    UrlManager* manager_ = nullptr;
    std::unique_ptr<TestPreferences> preferences_;
};

}  // namespace velka::testing
