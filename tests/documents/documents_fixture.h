#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/text/width_conversion.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/window/window_manager.h"
#include "netbase/chain/deferred_delete_list.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/server_manager.h"
#include "network/http/http_loading.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"
#include "platform/windows/window_listeners.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"
#include "sliced_handler.h"
#include "url/loading/load_handler_factory.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka::testing {

inline std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// Everything a window tells its user interface, in order, as text.
class RecordingListener : public WindowLoadingListener, public WindowUiListener {
public:
    void OnUrlChanged(WindowController*, const char16_t* url) override { Add("address " + Narrow(url)); }
    void OnLoadingStarted(WindowController*) override { Add("started"); }
    void OnProgress(WindowController*, const WindowProgressRecord* record) override {
        Add("progress " + std::to_string(record->loaded_bytes) + "/" + std::to_string(record->total_bytes) + " " +
            std::to_string(record->flag) + " \"" + Narrow(record->status_text) + "\"");
    }
    void OnLoadingFinished(WindowController*, int result) override { Add("finished " + std::to_string(result)); }
    void OnTitleChanged(WindowController*, const char16_t* title) override { Add("title " + Narrow(title)); }
    void OnSecurityChanged(WindowController*, int grade) override { Add("security " + std::to_string(grade)); }
    void OnScaleChanged(WindowController*, int scale) override { Add("scale " + std::to_string(scale)); }
    void ClearStatusText(WindowController*) override { Add("clear status"); }
    void ShowStatusText(WindowController*, const char16_t* text, const char16_t* title, int) override {
        Add("status " + Narrow(text) + (title && *title ? " \"" + Narrow(title) + "\"" : ""));
    }

    void Add(const std::string& event) { events.push_back(event); }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

// The application's side of new windows: a controller gets its core
// window without a user-interface window, and hears through the recorder.
class TestApplication : public ApplicationUiListener {
public:
    int CreateUiWindow(WindowController* controller, WindowController*, int) override {
        controller->SetLoadingListener(&listener);
        controller->SetUiListener(&listener);
        return controller->SetUiWindow(nullptr);
    }
    void ReleaseUiWindow(WindowController*) override {}
    RecordingListener listener;
};

// The real platform, URL manager and window manager; windows are made
// through the user-interface path.
class DocumentsTest : public PlatformTest {
protected:
    // How soon a timer of the program may be due while it counts as idle.
    static constexpr std::uint32_t kPageDoneHorizonMs = 100;

    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
        // The program's composition makes the window manager at start-up;
        // the platform's start-up alone does not.
        GlobalWindowManager = new WindowManager();
        ASSERT_EQ(UrlManager::Create(url_manager_), 0);
        RegisterLoadHandlerFactory(kHttpLoadHandler, &SlicedHandler::Make);
        GlobalWindowControllerManager = &controllers_;
        controllers_.SetUiListener(&application_);
    }
    void TearDown() override {
        delete GlobalWindowManager;
        GlobalWindowManager = nullptr;
        GlobalWindowControllerManager = nullptr;
        RegisterLoadHandlerFactory(kHttpLoadHandler, nullptr);
        delete url_manager_;
        PlatformTest::TearDown();
    }

    // Handles every message, timers included, for the time given.
    static void RunFor(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            host::Message message;
            if (host::PeekMessage(message, nullptr, 0, 0, true)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
                continue;
            }
            GlobalMessageQueue->Kick();
            if (!host::PeekMessage(message, nullptr, 0, 0, false))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Handles messages until the condition holds (true) or the time is up
    // (false).
    template <typename Condition>
    static bool RunUntil(Condition condition, int milliseconds = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            RunFor(1);
        }
        return true;
    }

    // Handles messages until every page is done and painted and the program
    // idle, as the screenshot option waits; false after a minute. The bound
    // only ends a failing test: a hostile page that takes a second alone
    // took over 15 on a machine loaded by parallel tests.
    static bool RunUntilPagesDone() {
        return RunUntil(
            [] {
                host::Message message;
                return !host::PeekMessage(message, nullptr, 0, 0, false) &&
                       GlobalWindowManager->AreAllPagesDoneAndIdle(kPageDoneHorizonMs);
            },
            60000);
    }

    // Ends a test that loaded pages over HTTP as the program's shut-down
    // does: the windows and their loads go first, then the servers and
    // their connections, before the URL manager's host records.
    static void CloseWindowsAndStopHttpLoading() {
        delete GlobalWindowManager;
        GlobalWindowManager = nullptr;
        StopHttpLoading();
        DeleteServerManager();
        RunUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
        GlobalDeferredDeleteList->ProcessPass();
    }

    BrowserWindow* NewWindow(BrowserWindow* opener = nullptr) {
        return GlobalWindowManager->OpenWindow(-1, 0, 0, -1, -1, opener);
    }
    UrlHandle Url(const std::string& text) {
        UrlHandle handle;
        url_manager_->GetUrl(WidenedString(text).c_str(), handle);
        return handle;
    }
    static std::string Text(const UrlHandle& url) {
        return url.IsEmpty() ? "" : Narrow(url.Record()->Name().GetUniName(kUrlNameFull, url.GetFragmentName()));
    }

    UrlManager* url_manager_ = nullptr;
    WindowControllerManager controllers_;
    TestApplication application_;
};

}  // namespace velka::testing
