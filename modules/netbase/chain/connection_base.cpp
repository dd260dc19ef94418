/*
 * Gives the layers of a connection chain their default behaviour: a notice or request goes to the
 * object above through upper_, and without one it ends here with a neutral answer or, for received
 * data, as a message to the dispatcher. Messages carry the object's id, not its address. Calls
 * that pass upwards are mostly made under a CallGuard, and an object is to be given up through
 * SafeDeleteProtocolObject, which puts off the deletion while SafeToDelete says no.
 */
#include "netbase/chain/connection_base.h"

#include "core/messages/message_dispatcher.h"
#include "netbase/chain/deferred_delete_list.h"

namespace velka {

namespace {

std::uint32_t GlobalNextId = 0;

// An id of 0 is never given out. The first call returns 1, and after 4294967295 the counter wraps
// to 0 and goes on from 1, so ids can come round again.
std::uint32_t TakeId() {
    if (GlobalNextId == 0) GlobalNextId = 1;
    return GlobalNextId++;
}

}  // namespace

void ConnectionBase::SetNextId(std::uint32_t id) {
    GlobalNextId = id;
}

ConnectionBase::ConnectionBase(MessageDispatcher* dispatcher, ConnectionBase* upper)
    : upper_(upper), dispatcher_(dispatcher), id_(TakeId()) {}

ConnectionBase::~ConnectionBase() {
    // An object can be destroyed while still subscribed or queued for deletion, so both places are
    // told before it goes.
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(this);
    if (GlobalDeferredDeleteList) GlobalDeferredDeleteList->Forget(this);
}

MessageDispatcher* ConnectionBase::Dispatcher() const {
    // The object's own dispatcher comes first, then the global one; both may be null, and a post
    // then returns 0.
    return dispatcher_ ? dispatcher_ : GlobalDispatcher;
}

int ConnectionBase::PostToDispatcher(unsigned message, std::intptr_t second) {
    MessageDispatcher* dispatcher = Dispatcher();
    return dispatcher ? dispatcher->PostMessage(message, id_, second) : 0;
}

// Marks the nearest layer above that is not yet established and goes on from there. If B above
// this object is established but C and D above B are not, this call marks C, and C's call, in this
// version, marks D. With no such layer left the answer is 1.
int ConnectionBase::ConnectionEstablished() {
    ConnectionBase* reached = upper_;
    while (reached && reached->established_) reached = reached->upper_;
    if (!reached) return 1;
    // Set before going on, so code run by the call already sees the layer as established.
    reached->established_ = true;
    return reached->ConnectionEstablished();
}

int ConnectionBase::RequestMoreData() {
    if (!upper_) return 0;
    CallGuard guard(this);
    return upper_->RequestMoreData();
}

std::uint32_t ConnectionBase::ReadData(char* buffer, std::uint32_t size) {
    return ReadOwnData(buffer, size);
}

// Without an object above, the notice becomes MSG_COMM_DATA_READY. The
// object above takes it when this one is its sink, unless it is not
// established yet and has an object above itself: a layer that is not
// established is passed over, as it is for reading.
void ConnectionBase::ProcessReceivedData() {
    if (!upper_) {
        (void)PostToDispatcher(MSG_COMM_DATA_READY, 0);
        return;
    }
    CallGuard guard(this);
    ConnectionBase* upper = upper_;
    if (upper->GetSink() == this) {
        if (!upper->established_ && upper->upper_) upper->upper_->ProcessReceivedData();
        else upper->ProcessReceivedData();
    } else {
        // This object is not the one that the upper object reads from, so the data is announced
        // through the separate entry, which by default treats it like any other.
        upper->ProcessReceivedDataFromOther();
    }
}

void ConnectionBase::ProcessReceivedDataFromOther() {
    ProcessReceivedData();
}

int ConnectionBase::GetSecurityLevel() {
    return 0;
}

const char16_t* ConnectionBase::GetSecurityText() {
    return nullptr;
}

void ConnectionBase::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    if (!upper_) return;
    CallGuard guard(this);
    upper_->ProgressInformation(code, value, text);
}

void ConnectionBase::ConnectionClosed() {
    // Cleared before the notice goes up, so the objects above already find this layer closed, and
    // a later ConnectionEstablished from below can mark it again.
    established_ = false;
    if (!upper_) return;
    CallGuard guard(this);
    upper_->ConnectionClosed();
}

// Resets this layer only; unlike ConnectionClosed it tells nobody above.
void ConnectionBase::Stop() {
    established_ = false;
}

bool ConnectionBase::HasActiveRequest() {
    if (!upper_) return false;
    CallGuard guard(this);
    return upper_->HasActiveRequest();
}

void ConnectionBase::SetSendProgress(int) {}

void ConnectionBase::SetSendProgressCode(int) {}

bool ConnectionBase::SafeToDelete() {
    return call_depth_ == 0;
}

void ConnectionBase::ScheduleDelete() {
    AddToDeleteQueue();
}

ConnectionBase* ConnectionBase::GetSink() {
    return nullptr;
}

bool ConnectionBase::HasId(std::uint32_t id) {
    return id == id_;
}

void ConnectionBase::AddToDeleteQueue() {
    if (GlobalDeferredDeleteList) GlobalDeferredDeleteList->Add(this);
}

void ConnectionBase::ProcessDeleteQueue() {
    if (GlobalDeferredDeleteList) GlobalDeferredDeleteList->ProcessPass();
}

bool ConnectionBase::IsClosedByPeer() {
    return false;
}

void ConnectionBase::SetSocketOption(bool) {}

void SafeDeleteProtocolObject(ConnectionBase* object) {
    if (!object) return;
    // Detached first, so that an object still waiting for its deletion passes no more notices to
    // its former upper object. The caller must not use the pointer afterwards, as the object may
    // already be gone.
    object->SetUpper(nullptr);
    if (object->SafeToDelete()) delete object;
    else object->ScheduleDelete();
}

}  // namespace velka
