#pragma once

#include <cstring>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "url/loading/load_handler.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka::testing {

// The http loader of the tests: it starts at once and hands out what the
// test delivers, in the slices the test chooses, with the messages a
// protocol chain posts.
class SlicedHandler : public LoadHandler {
public:
    using LoadHandler::LoadHandler;
    ~SlicedHandler() override {
        if (current == this) current = nullptr;
    }

    int Load() override { return 1; }
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        std::uint32_t count = pending_.size() < size ? static_cast<std::uint32_t>(pending_.size()) : size;
        std::memcpy(buffer, pending_.data(), count);
        pending_.erase(0, count);
        return count;
    }
    void Stop() override { ++stops; }
    void StopLoading(bool) override {}

    // The response header names the type.
    void AnnounceHeader(const char* mime_type) {
        UrlLoadState* state = Record()->LoadState();
        if (state->SetMimeTypeText(mime_type) < 0) return;
        Record()->SetContentType(state->DecideContentTypeOf(mime_type));
        state->SetFlags(UrlLoadState::kDataAnnounced, true);
        state->AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
    }
    void Deliver(const std::string& bytes) {
        pending_ += bytes;
        GlobalDispatcher->PostMessage(MSG_COMM_DATA_READY, Id(), 0);
    }
    void Finish() { GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, Id(), 0); }
    void Fail(int error) { GlobalDispatcher->PostMessage(MSG_COMM_FAILED, Id(), error); }

    static int Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
        auto* handler = new SlicedHandler(record, dispatcher);
        current = handler;
        out = handler;
        return 0;
    }

    int stops = 0;
    static inline SlicedHandler* current = nullptr;

private:
    std::string pending_;
};

}  // namespace velka::testing
