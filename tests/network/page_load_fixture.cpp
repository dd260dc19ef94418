#include "page_load_fixture.h"

#include <functional>

#include "core/messages/message_ids.h"
#include "netbase/chain/deferred_delete_list.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/server_manager.h"
#include "network/http/http_loading.h"
#include "url/loading/content_reader.h"
#include "url/loading/load_options.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/hosts/host_record.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

using namespace velka;

int PageWindow::HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    heard.push_back({message, first, second});
    return 0;
}

void PageWindow::SetLoadingState(int state, void* data) {
    const auto* text = static_cast<const char16_t*>(data);
    states.push_back({state, text ? text : u""});
}

int PageWindow::Count(unsigned message) const {
    int count = 0;
    for (const Heard& h : heard) count += h.message == message ? 1 : 0;
    return count;
}

std::intptr_t PageWindow::Last(unsigned message) const {
    std::intptr_t last = -1;
    for (const Heard& h : heard)
        if (h.message == message) last = h.second;
    return last;
}

void PageLoadTest::SetUp() {
    HttpTest::SetUp();
    ASSERT_EQ(UrlManager::Create(manager_), 0);
    StartHttpLoading();
}

void PageLoadTest::TearDown() {
    StopHttpLoading();
    // As at the program's shut-down: the servers and their connections go
    // before the URL manager's host records.
    DeleteServerManager();
    PumpUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
    GlobalDeferredDeleteList->ProcessPass();
    delete manager_;
    HttpTest::TearDown();
}

UrlHandle PageLoadTest::Url(const std::string& text) {
    UrlHandle handle;
    manager_->GetUrlFrom8Bit(text.c_str(), handle);
    return handle;
}

bool PageLoadTest::LoadAndWait(const UrlHandle& url, PageWindow& window, bool reload, int timeout_ms) {
    window.heard.clear();
    const int answer = reload ? url.Record()->Reload(window.Dispatcher(), UrlHandle(), LoadOptions(),
                                                     ReloadOptions{.conditional = true})
                              : url.Record()->Load(window.Dispatcher(), UrlHandle(), LoadOptions());
    if (answer == 0) return false;
    return WaitLoaded(url, window, timeout_ms);
}

bool PageLoadTest::WaitLoaded(const UrlHandle& url, PageWindow& window, int timeout_ms) {
    // Done when every record of the chain is no longer loading and has let
    // its windows go (it does so once its loader has ended), and the window
    // heard how it ended.
    auto done = [](UrlRecord* record) {
        UrlLoadState* state = record->LoadState();
        return record->GetLoadStatus() != kUrlLoading && (!state || state->Dispatchers().Entries().IsEmpty());
    };
    auto told = [&] {
        if (url.Record()->GetFinalRecord(true)->GetLoadStatus() == kUrlLoadFailed)
            return window.Count(MSG_URL_LOADING_FAILED) > 0;
        return window.Count(MSG_URL_DATA_LOADED) > 0 || window.Count(MSG_URL_LOADING_FAILED) > 0 ||
               window.Count(MSG_URL_NOT_RELOADED) > 0;
    };
    return PumpUntil([&] { return done(url.Record()) && done(url.Record()->GetFinalRecord(true)) && told(); },
                     timeout_ms);
}

std::string PageLoadTest::Content(const UrlHandle& url, bool decode, MessageDispatcher* consumer) {
    UrlLoadState* state = url.Record()->LoadState();
    ContentReader* reader = state ? state->CreateContentReader(consumer, true, decode, nullptr) : nullptr;
    if (!reader) return "(no store)";
    std::string content;
    char block[4096];
    while (std::uint32_t n = reader->Read(block, sizeof block)) content.append(block, n);
    delete reader;
    return content;
}

bool PageLoadTest::Settle(PageWindow& window) {
    // Messages come in the order they were posted: once a mark posted now
    // is heard, so is everything before it.
    constexpr std::intptr_t kMark = -7;
    window.Dispatcher()->PostMessage(MSG_URL_DATA_LOADED, 0, kMark);
    return PumpUntil([&] { return window.Last(MSG_URL_DATA_LOADED) == kMark; }, 30000);
}
