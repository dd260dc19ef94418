#pragma once

#include <cstdint>

#include "core/text/uni_string.h"
#include "netbase/chain/protocol_layer.h"

namespace velka {

class AuthElement;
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

    // Authentication. Sends the request again with the element's value;
    // nothing by default.
    virtual void Authenticate(AuthElement* element);
    // 0 when the request carried another credential than the element for
    // the proxy (the server); 1 otherwise, and by default.
    virtual int WasProxyCredentialSent(AuthElement* element);
    virtual int WasServerCredentialSent(AuthElement* element);
    // How a load waiting for credentials ends.
    enum class AuthEnd : int {
        // The user declined: the body that came with the challenge is
        // shown, or the load fails with kErrorAuthCancelled without one.
        kCancelled = 0,
        kNoServerChallenge = 1,
        kNoProxyChallenge = 2,
        // A Digest domain that does not cover the URL.
        kDomainMismatch = 3,
        kOutOfMemory = 4,
    };
    static constexpr int kErrorAuthCancelled = 33366;
    static constexpr int kErrorGenericFailure = 32868;
    static constexpr int kErrorServerAuth = 32901;
    static constexpr int kErrorProxyAuth = 32902;
    static constexpr int kErrorDomainMismatch = 32907;
    // Ends the load: by default it fails with the end's error code (out of
    // memory reported first), or for a cancelled question finishes with
    // the stored body when there is one.
    virtual void EndAuthentication(AuthEnd end);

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
