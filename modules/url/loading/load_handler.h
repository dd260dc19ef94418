#pragma once

#include <cstdint>

#include "core/text/uni_string.h"
#include "netbase/chain/protocol_layer.h"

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
// A loader is the top of a protocol chain: it is deleted only through
// SafeDeleteProtocolObject, at once or, while a call runs in it or below it,
// by the next deferred-deletion pass.
class LoadHandler : public ProtocolLayer {
public:
    // Progress codes with a meaning of their own here.
    static constexpr int kProgressNone = 35;
    static constexpr int kProgressClear = 14;
    static constexpr int kProgressSecurity = 18;
    static constexpr int kProgressLoaded = 19;
    static constexpr int kProgressLoadedWithoutFlag = 21;
    static constexpr int kProgressText = 30;
    static constexpr int kProgressStatusMessage = 31;

    LoadHandler(UrlRecord* record, MessageDispatcher* dispatcher);
    ~LoadHandler() override;

    // The loader hears its chain through calls; messages of its own it
    // handles where it posts them.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    // Ends the load; quietly tells no window.
    virtual void StopLoading(bool quietly);

    // The chain below reports data: the load state takes it at once.
    void ProcessReceivedData() override;
    // Remembers the report for re-sending and passes it on to the windows
    // that wait for the URL (and, for a few codes, to the load state).
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;
    // Hands the remembered report to the windows again.
    void ResendProgress();

    UrlRecord* Record() const { return record_; }
    int LastProgressCode() const { return last_code_; }
    std::int32_t LastProgressValue() const { return last_value_; }
    const char16_t* LastProgressText() const { return last_text_.Text(); }

private:
    void Remember(int code, std::int32_t value, const char16_t* text);

    UrlRecord* record_;
    int last_code_ = kProgressNone;
    std::int32_t last_value_ = 0;
    UniString last_text_;
};

}  // namespace velka
