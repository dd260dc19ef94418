/*
 * Runs the domain check of one pending cookie. StartDomainCheck sets a time-out and looks up the
 * name; an answer, a failure or the time-out then ends in FinishCheck. That writes the verdict to
 * the host record, where other cookies of the same domain find it, and sets the flags of this
 * cookie. The cookie is neither stored nor deleted here: the next pass over the waiting list acts
 * on the flags.
 */
#include "url/cookies/cookie_wait_item.h"

#include <ctime>
#include <new>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/text/uni_string.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket_address.h"
#include "platform/network/socket_address_factory.h"
#include "url/hosts/host_record.h"

namespace velka {

namespace {

// True for an address of this machine (or none at all).
bool IsLocalAddress(const SocketAddress& address) {
    UniString text;
    address.ToString(text);
    const char16_t* written = text.Text();
    if (!written) return true;
    std::u16string host(written);
    host = host.substr(0, host.find(u':'));
    return host.rfind(u"127.", 0) == 0 || host == u"0.0.0.0";
}

}  // namespace

CookieWaitItem::CookieWaitItem(const UrlHandle& url, std::int32_t version) : url_(url) {
    fields_.version = version;
}

CookieWaitItem::~CookieWaitItem() {
    // The dispatcher and the resolver were given this object to call back, so both are released
    // before it goes.
    StopCheck();
    Unlink();
}

int CookieWaitItem::StartDomainCheck() {
    HostRecord* host = domain_host_.Get();
    if (host) host->DomainCheckState() = HostRecord::DomainCheck();
    if (host && GlobalResolverManager && GlobalSocketAddressFactory && GlobalDispatcher) {
        try {
            address_ = GlobalSocketAddressFactory->CreateAddress();
            resolver_ = GlobalResolverManager->CreateResolver(this);
            const std::string name = host->GetName();
            const std::u16string wide(name.begin(), name.end());
            if (GlobalDispatcher->Subscribe(this, MSG_COMM_FAILED, Id()) < 0) throw std::bad_alloc();
            // The time-out is posted before the lookup starts, so a lookup that gives no answer
            // still fails after 5 seconds.
            GlobalDispatcher->PostDelayedMessage(MSG_COMM_FAILED, Id(), 0, kCheckTimeoutMs);
            resolver_->Resolve(wide.c_str(), address_);
            SetB(kCheckRunning, true);
            return 1;
        } catch (int) {
        } catch (const std::bad_alloc&) {
        }
        // A failure may come after any of the steps above; StopCheck undoes those that were done.
        // No verdict is recorded, so a later cookie of the domain can try again.
        StopCheck();
    }
    SetB(kCheckNeeded, false);
    SetB(kRejected, true);
    return 0;
}

int CookieWaitItem::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    if (message == MSG_COMM_FAILED && first == Id() && IsChecking()) FinishCheck(false);
    return 0;
}

void CookieWaitItem::OnResolved(HostResolver*) {
    FinishCheck(address_ && address_->IsValid() && !IsLocalAddress(*address_));
}

void CookieWaitItem::OnResolveFailed(HostResolver*, int) {
    FinishCheck(false);
}

void CookieWaitItem::FinishCheck(bool passed) {
    if (HostRecord* host = domain_host_.Get()) {
        HostRecord::DomainCheck& check = host->DomainCheckState();
        check.verdict = passed ? 2 : 1;
        // A failed check is remembered as long as a passed one: a check ended at 1000000 holds
        // until 1086400.
        check.valid_until = static_cast<std::uint32_t>(std::time(nullptr)) + kVerdictSeconds;
    }
    SetB(kCheckNeeded | kCheckRunning, false);
    if (!passed) SetB(kRejected, true);
    StopCheck();
}

void CookieWaitItem::StopCheck() {
    if (GlobalDispatcher) {
        GlobalDispatcher->RemoveDelayedMessage(MSG_COMM_FAILED, Id(), 0);
        GlobalDispatcher->UnsubscribeAll(this);
    }
    // The resolver goes before the address, because the lookup was given that address to fill.
    // Clearing both pointers lets this run twice.
    if (resolver_ && GlobalResolverManager) GlobalResolverManager->ReleaseResolver(resolver_);
    resolver_ = nullptr;
    if (address_ && GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address_);
    address_ = nullptr;
}

}  // namespace velka
