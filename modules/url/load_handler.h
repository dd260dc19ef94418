#pragma once

#include <cstdint>

#include "core/text/uni_string.h"
#include "url/url_allocated.h"

namespace velka {

class MessageDispatcher;
class UrlRecord;

// The loader of one URL's content: the top of the chain of protocol objects
// that fetch it. The URL's load state makes it, starts it with Load, takes
// its data through ReadData when the loader posts MSG_COMM_DATA_READY, and
// hears MSG_COMM_FINISHED and MSG_COMM_FAILED (the loader's Id as first
// parameter) on the global dispatcher. Loaders of the protocols above the
// URL layer derive from it and register their factories with the URL layer.
//
// A loader is never deleted directly: ReleaseLoadHandler deletes it at once,
// or, while a call runs inside it, when that call returns.
class LoadHandler : public UrlAllocated {
public:
    // Progress codes with a meaning of their own here.
    static constexpr int kProgressNone = 35;
    static constexpr int kProgressClear = 14;
    static constexpr int kProgressSecurity = 18;
    static constexpr int kProgressLoaded = 19;
    static constexpr int kProgressLoadedWithoutFlag = 21;
    static constexpr int kProgressText = 30;
    static constexpr int kProgressStatusMessage = 31;
    // The stop reason when resources ran out.
    static constexpr int kStopOutOfResources = 1;

    LoadHandler(UrlRecord* record, MessageDispatcher* dispatcher);
    virtual ~LoadHandler();
    LoadHandler(const LoadHandler&) = delete;
    LoadHandler& operator=(const LoadHandler&) = delete;

    // Starts fetching: 1 to 4 when the request is under way, anything else
    // when it could not start.
    [[nodiscard]] virtual int Load() = 0;
    // Copies up to size received bytes into the buffer; answers the count.
    virtual std::uint32_t ReadData(char* buffer, std::uint32_t size) = 0;
    // Stops the transfer (reason 1: out of resources).
    virtual void Stop(int reason) = 0;
    // Ends the load; quietly tells no window.
    virtual void StopLoading(bool quietly) = 0;

    // The chain below reports data: the load state takes it at once.
    void ProcessReceivedData();
    // Remembers the report for re-sending and passes it on to the windows
    // that wait for the URL (and, for a few codes, to the load state).
    virtual void ProgressInformation(int code, std::int32_t value, const char16_t* text);
    // Hands the remembered report to the windows again.
    void ResendProgress();

    // The identity that the loader's messages carry as first parameter.
    std::uintptr_t Id() const { return id_; }
    UrlRecord* Record() const { return record_; }
    MessageDispatcher* Dispatcher() const { return dispatcher_; }
    int LastProgressCode() const { return last_code_; }
    std::int32_t LastProgressValue() const { return last_value_; }
    const char16_t* LastProgressText() const { return last_text_.Text(); }

protected:
    // Around every call that may end in the loader's release.
    void EnterCall() { ++call_depth_; }
    // Answers true when the loader was deleted meanwhile: touch nothing then.
    bool LeaveCall();

private:
    friend void ReleaseLoadHandler(LoadHandler* handler);
    void Remember(int code, std::int32_t value, const char16_t* text);

    UrlRecord* record_;
    MessageDispatcher* dispatcher_;
    std::uintptr_t id_;
    int call_depth_ = 0;
    bool release_pending_ = false;
    int last_code_ = kProgressNone;
    std::int32_t last_value_ = 0;
    UniString last_text_;
};

// Deletes the loader now, or when the call running inside it returns.
void ReleaseLoadHandler(LoadHandler* handler);

}  // namespace velka
