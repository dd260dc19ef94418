/*
 * Takes one connection from the host lookup through the socket limits and the connect to sending,
 * receiving and closing. Load runs the steps until one has to wait; the resolver's and the
 * socket's callbacks, a delayed retry message or the pending list then carry on. Blocks to send
 * are owned here, one in current_ and the others in queue_, and SendQueued passes them to the
 * platform socket. SetSocket counts a socket for the host and in total, and ReleasePlatformSocket
 * takes both counts back. Results reach the owner as messages posted under this connection's id.
 */
#include "network/chain/socket_connection.h"

#include <cstdio>
#include <cstring>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/idle_connections.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_errors.h"
#include "network/chain/socket_event_pool.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket.h"
#include "platform/network/socket_address.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/socket_factory.h"
#include "platform/network/winsock_errors.h"
#include "url/hosts/host_record.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

// A buffer waiting behind the one being sent.
class SendQueueElement : public ListLink, public HeapObject {
public:
    SendQueueElement(char* buffer, std::uint32_t length) : buffer(buffer), length(length) {}
    // The element owns its buffer. SendQueued takes the buffer over by setting the pointer to null
    // first, and the destructor then frees nothing.
    ~SendQueueElement() override { WipeAndFree(buffer, length); }
    SendQueueElement(const SendQueueElement&) = delete;
    SendQueueElement& operator=(const SendQueueElement&) = delete;

    // The bytes are zeroed before the memory goes back, so sent data does not linger in the heap;
    // the length must not exceed the allocation.
    static void WipeAndFree(char* buffer, std::uint32_t length) {
        if (!buffer) return;
        std::memset(buffer, 0, length);
        Deallocate(buffer);
    }

    char* buffer;
    std::uint32_t length;
};

// The address of this machine by its loopback name, made on first use.
const SocketAddress* LoopbackAddress() {
    static SocketAddress* address = nullptr;
    if (!address && GlobalSocketAddressFactory) {
        try {
            address = GlobalSocketAddressFactory->CreateAddress();
            address->FromString(u"127.0.0.1");
        } catch (int) {
            // A failure leaves null behind, so the next call tries again.
            address = nullptr;
        }
    }
    return address;
}

bool IsNumericName(const char* name) {
    return *name && std::strspn(name, ".0123456789") == std::strlen(name);
}

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // Both strings must end together, or "localhost" would equal "localhostx".
    return *a == *b;
}

// A "/" in any form: the name is not a host name.
bool HasSlash(const char* name) {
    if (std::strchr(name, '/')) return true;
    // The loop needs three characters ahead, so it never reads past the end; in "a%2Fb" it matches
    // at the second character.
    for (const char* p = name; p[0] && p[1] && p[2]; ++p)
        if (p[0] == '%' && p[1] == '2' && (p[2] == 'f' || p[2] == 'F')) return true;
    return false;
}

// The connect failures that the next address of the host may not have.
bool MayTryAgain(int winsock_error) {
    switch (winsock_error) {
        case WSAENOTSOCK:
        case WSAEADDRNOTAVAIL:
        case WSAETIMEDOUT:
        case WSAECONNREFUSED:
        case WSAEHOSTDOWN:
        case WSAEHOSTUNREACH:
            return true;
        default:
            return false;
    }
}

}  // namespace

SocketConnection* SocketConnection::Create(MessageDispatcher* dispatcher, HostRecord* host, std::uint16_t port) {
    SocketConnection* connection = nullptr;
    try {
        connection = new SocketConnection(dispatcher ? dispatcher : GlobalDispatcher);
        connection->address_ = GlobalSocketAddressFactory ? GlobalSocketAddressFactory->CreateAddress() : nullptr;
    } catch (int) {
        // Only a failure to make the connection itself ends here. If the address failed, the
        // connection exists and is deleted below.
        if (!connection) return nullptr;
    }
    if (!connection->address_) {
        delete connection;
        return nullptr;
    }
    connection->host_.Set(host);
    connection->port_ = port ? port : 80;
    return connection;
}

SocketConnection::SocketConnection(MessageDispatcher* dispatcher)
    : ConnectionBase(dispatcher, nullptr), send_progress_code_(kProgressNone), connect_progress_code_(kProgressNone) {}

SocketConnection::~SocketConnection() {
    // Stop releases the resolver, which was given address_ to work on, before that address is
    // deleted.
    Stop();
    if (GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address_);
    address_ = nullptr;
    ReleaseResolver();
    // CloseSocket leaves the platform socket in place while CallDepth is above 0, so it is
    // released here in any case.
    ReleasePlatformSocket();
    if (GlobalPendingSocketList) GlobalPendingSocketList->Forget(this);
    // The mark has to go with its owner, or the host would seem to be looked up for ever and its
    // other connections would go on waiting.
    if (owns_lookup_mark_) {
        EndLookup();
        // Connections that waited for this lookup look again.
        if (GlobalPendingSocketList) GlobalPendingSocketList->ProcessPending();
    }
    // The host is let go late because releasing the socket and ending the lookup both change its
    // record.
    host_.Reset();
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
}

// An upper connection takes precedence over the owner as the listener. Without a target or a
// dispatcher nothing is subscribed, and that counts as success.
int SocketConnection::SetCallbacks(MessageTarget* owner, ConnectionBase* upper) {
    MessageTarget* target = upper ? static_cast<MessageTarget*>(upper) : owner;
    MessageDispatcher* dispatcher = OwnDispatcher();
    if (!target || !dispatcher) return kStatusOk;
    static constexpr unsigned kMessages[] = {MSG_COMM_FINISHED, MSG_COMM_FAILED};
    return dispatcher->SubscribeMany(target, Id(), kMessages, 2);
}

void SocketConnection::Progress(int code, std::int32_t value) {
    ProgressInformation(code, value, host_name_.Text());
}

void SocketConnection::PostToOwn(unsigned message) {
    if (MessageDispatcher* dispatcher = OwnDispatcher()) (void)dispatcher->PostMessage(message, Id(), 0);
}

void SocketConnection::PostFailure(int error) {
    if (MessageDispatcher* dispatcher = OwnDispatcher())
        (void)dispatcher->PostMessage(MSG_COMM_FAILED, Id(), MapErrorCode(error));
}

int SocketConnection::ReportWinsockError(int winsock_error, const char* step) {
    int code = ProgramErrorOfWinsock(winsock_error);
    // A Winsock error with no program code of its own is shown as text and then goes on as
    // kErrorGeneral.
    if (!code) {
        char text[96];
        std::snprintf(text, sizeof text, "Winsock error code %d (%s)", winsock_error, step ? step : "");
        UniString shown;
        if (shown.SetLatin1(text) >= 0) ProgressInformation(kProgressErrorText, 0, shown.Text());
        code = kErrorGeneral;
    }
    last_error_ = code;
    return code;
}

bool SocketConnection::IsLoopbackAddress(const SocketAddress* address) {
    const SocketAddress* loopback = LoopbackAddress();
    return address && loopback && address->SameHost(*loopback);
}

// Gives 0 on failure and 1 when the connect has begun or something is awaited. It may be called
// again on the same object, which is how the pending list restarts a waiting connection.
int SocketConnection::Load() {
    lookup_only_ = false;
    {
        CallGuard guard(this);
        if (GlobalPendingSocketList) GlobalPendingSocketList->PurgeDeleted();
    }
    Stop();
    attempts_ = 0;
    // A connection loaded again starts afresh, whoever closed the last one.
    closed_by_peer_ = false;
    if (GlobalUrlManager && GlobalUrlManager->IsNetworkHeld()) {
        // The name is otherwise set during the lookup, which is not reached here, and the progress
        // report of QueueWaiting shows it.
        if (HostRecord* host = host_.Get(); host && host->GetName()) (void)host_name_.SetLatin1(host->GetName());
        QueueWaiting();
        return 1;
    }
    const int lookup = AsyncGetHostByName();
    HostRecord* host = host_.Get();
    // A lookup result of 1 does not yet mean an address: it also stands for a lookup under way, a
    // wait for another connection's lookup and a failure already posted. Only a valid address lets
    // the connect begin now.
    if (lookup == 1 && host && host->HasValidAddress()) {
        const int created = SetSocket();
        if (created == 1) return Connect();
        return created == 2 ? 1 : 0;
    }
    return lookup == 0 ? 0 : 1;
}

// Looks the host up without connecting. 3 means the address is known and MSG_COMM_HOST_RESOLVED is
// posted already; otherwise lookup_only_ makes OnResolved post it when the answer comes.
int SocketConnection::ResolveHost(HostRecord* host) {
    host_.Set(host);
    lookup_only_ = true;
    if (host && host->HasValidAddress()) {
        PostToOwn(MSG_COMM_HOST_RESOLVED);
        return 3;
    }
    const int lookup = AsyncGetHostByName();
    if (lookup == 1 && host && host->HasValidAddress()) {
        PostToOwn(MSG_COMM_HOST_RESOLVED);
        return 3;
    }
    return lookup;
}

int SocketConnection::AsyncGetHostByName() {
    HostRecord* host = host_.Get();
    if (!host || !host->GetName() || !*host->GetName()) {
        PostFailure(kErrorHostNotFound);
        return 0;
    }
    const char* name = host->GetName();
    if (host_name_.SetLatin1(name) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        CloseSocket();
        return 0;
    }
    const bool numeric = IsNumericName(name);
    if (!host->HasValidAddress() && numeric) {
        if (host->SetAddressText(host_name_.Text()) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
        if (IsLoopbackAddress(host->CurrentAddress())) {
            loopback_ = true;
            host->LoopbackFlag() = 1;
        }
    }
    if (!host->HasValidAddress() && EqualsNoCase(name, "localhost")) {
        if (host->SetAddressText(u"127.0.0.1") < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
        loopback_ = true;
        host->LoopbackFlag() = 1;
    }
    // A numeric name that gave no valid address is not handed to the resolver; the failure is
    // posted instead.
    if (numeric && !host->HasValidAddress()) {
        CloseSocket();
        PostFailure(kErrorBadNumericHost);
        return 1;
    }
    if (host->HasValidAddress()) {
        // A name that turns out to lead to this machine without the host's loopback flag leaves
        // loopback_ false, and ConnectReady then reports a refused connect as
        // kErrorLoopbackRefused.
        if (IsLoopbackAddress(host->CurrentAddress())) loopback_ = host->LoopbackFlag() != 0;
        return 1;
    }
    if (HasSlash(name)) {
        PostFailure(kErrorHostNotFound);
        return 1;
    }
    // One lookup per host is enough: the others wait in the pending list until the owner of the
    // mark has ended it.
    if (host->LookupInProgress()) {
        if (GlobalPendingSocketList) GlobalPendingSocketList->AddWaiting(this, PendingSocketEntry::kWaiting);
        Progress(kProgressLookingUp);
        return 1;
    }
    // Lookups run on the resolver's workers: this platform never resolves
    // synchronously.
    ReleaseResolver();
    try {
        resolver_ = GlobalResolverManager ? GlobalResolverManager->CreateResolver(this) : nullptr;
    } catch (int) {
        resolver_ = nullptr;
    }
    if (!resolver_) {
        CloseSocket();
        PostFailure(ReportWinsockError(WSAENOBUFS, "AsyncGetHostByName"));
        return 0;
    }
    // Both marks stand before Resolve is called, so EndLookup finds them whenever the answer
    // comes. The resolver gets address_, from which OnResolved takes the first address.
    host->LookupInProgress() = true;
    owns_lookup_mark_ = true;
    Progress(kProgressLookingUp);
    resolver_->Resolve(host_name_.Text(), address_);
    return 1;
}

void SocketConnection::EndLookup() {
    // The mark on the host is shared, so a connection that did not set it must not clear it for
    // the one that did.
    if (!owns_lookup_mark_) return;
    owns_lookup_mark_ = false;
    if (HostRecord* host = host_.Get()) host->LookupInProgress() = false;
}

void SocketConnection::OnResolved(HostResolver* resolver) {
    CallGuard guard(this);
    // The mark goes before the waiting connections are run below, since ProcessPending leaves them
    // in place while it is set.
    EndLookup();
    HostRecord* host = host_.Get();
    if (host) {
        if (host->SetAddress(address_) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
        while (SocketAddress* further = resolver->TakeNextAddress()) host->AddAddress(further);
    }
    if (lookup_only_) {
        PostToOwn(MSG_COMM_HOST_RESOLVED);
        return;
    }
    // This connection takes its socket before the waiting ones are started and compete for the
    // same limits.
    if (SetSocket() == 1) (void)Connect();
    // Connections that waited for this host's lookup go on.
    if (GlobalPendingSocketList) GlobalPendingSocketList->ProcessPending();
}

void SocketConnection::OnResolveFailed(HostResolver*, int code) {
    if (code == 0) return;
    CallGuard guard(this);
    EndLookup();
    PostFailure(ReportWinsockError(WinsockErrorOfLookupFailure(code), "HostInfoReady"));
    // With three connections waiting and still no address, the first starts a lookup of its own
    // and the other two find it in progress and queue again.
    if (GlobalPendingSocketList) GlobalPendingSocketList->ProcessPending();
}

Socket* SocketConnection::NewSocket() {
    if (!GlobalSocketFactory) return nullptr;
    try {
        return GlobalSocketFactory->CreateSocket(kStreamSocket, this);
    } catch (int) {
        return nullptr;
    }
}

void SocketConnection::QueueWaiting() {
    // Queued before the count is taken, so the number reported includes this connection.
    if (GlobalPendingSocketList) GlobalPendingSocketList->AddWaiting(this, PendingSocketEntry::kWaiting);
    Progress(kProgressWaitingForConnection,
             GlobalPendingSocketList ? GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting) : 0);
}

// Gives 1 when socket_ is ready for Connect, 2 when the connection waits or has been stopped, and
// 0 on failure.
int SocketConnection::SetSocket() {
    HostRecord* host = host_.Get();
    if (!host) return 0;
    const auto below_server_limit = [&] { return static_cast<int>(host->OpenSockets()) < MaxConnectionsPerServer(); };
    const auto below_total = [] { return GlobalOpenSocketCount < MaxConnectionsTotal(); };
    // Closing an idle connection helps against the total limit, not against the host's own. With
    // limits of 4 per server and 6 in total, a host with 2 sockets gets an idle one closed when 6
    // are open; a host with 4 just waits.
    if (below_server_limit() && !below_total()) (void)CloseOneIdleConnection();
    const auto wait = [this] {
        QueueWaiting();
        return 2;
    };
    // Both limits are tested afresh, since there may have been nothing to close, or a waiting
    // connection may have taken the freed place at once.
    if (!below_server_limit() || !below_total()) return wait();
    // A socket left from an earlier connect goes, with its counts, before the new one is counted.
    ReleasePlatformSocket();
    Socket* socket = NewSocket();
    if (!socket) {
        const int code = ReportWinsockError(WSAENOBUFS, "SetSocket");
        // With no socket open in the program, none can become free, so waiting would be pointless
        // and the failure is final.
        if (GlobalOpenSocketCount == 0) {
            if (GlobalDispatcher) {
                GlobalDispatcher->RemoveDelayedMessage(MSG_SOCKET_RETRY_CONNECT, Id(), 0);
                GlobalDispatcher->UnsubscribeAll(this);
            }
            PostFailure(code);
            return 0;
        }
        if (!CloseOneIdleConnection() || !(socket = NewSocket())) return wait();
    }
    // Without a dispatcher no result could be reported. The new socket is deleted directly, as it
    // has not been counted yet.
    if (!OwnDispatcher()) {
        GlobalSocketFactory->DeleteSocket(socket);
        Stop();
        return 2;
    }
    socket_ = socket;
    ++GlobalOpenSocketCount;
    ++host->OpenSockets();
    return 1;
}

// Needs a socket, so it is called only after SetSocket gave 1. The address is copied from the host
// on each attempt, which is how a retry gets the one chosen by UseNextAddress; the port is this
// connection's own.
int SocketConnection::Connect() {
    HostRecord* host = host_.Get();
    Progress(connect_progress_code_ == kProgressNone ? kProgressConnecting : connect_progress_code_);
    if (host && host->CurrentAddress()) address_->Assign(*host->CurrentAddress());
    address_->SetPort(port_);
    ++attempts_;
    // A failure is reported to the listener.
    (void)socket_->Connect(address_);
    return 1;
}

void SocketConnection::OnConnected(Socket*) {
    CallGuard guard(this);
    connected_ = true;
    // Closing a socket drops all subscriptions, so this one is made anew for each connect. Without
    // it the send loop would not resume after a block that was left pending.
    if (!OwnDispatcher() || OwnDispatcher()->Subscribe(this, MSG_SOCKET_SEND_READY, Id()) < 0) {
        Stop();
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        PostFailure(kErrorGeneral);
        return;
    }
    if (ConnectionBase::ConnectionEstablished() == 2) {
        Stop();
        PostFailure(kErrorConnectionLost);
        return;
    }
    (void)StartSending();
}

void SocketConnection::OnError(Socket*, int code) {
    // The same callback serves both phases; only a failure before the connect may lead to the next
    // address.
    if (connected_) {
        OnReceiveError(nullptr, code);
        return;
    }
    ConnectReady(code);
}

// Since every connect counts one attempt too, the count stands at 1, 3 and
// 5 when the failures of three connects arrive: the third one is final.
void SocketConnection::ConnectReady(int kind) {
    const int winsock_error = WinsockErrorOfSocketFailure(kind);
    if (!winsock_error) return;
    CallGuard guard(this);
    const int before = attempts_++;
    HostRecord* host = host_.Get();
    // A refusal by this machine itself is final, as is one with no_reconnect_ set.
    if (before < 4 && host && !IsLoopbackAddress(address_) && !no_reconnect_ && MayTryAgain(winsock_error)) {
        connected_ = false;
        // The order matters: CloseSocket removes the delayed retry message and the subscriptions,
        // so doing it after the lines below would cancel the retry.
        CloseSocket();
        if (host->UseNextAddress() && GlobalDispatcher) {
            GlobalDispatcher->PostDelayedMessage(MSG_SOCKET_RETRY_CONNECT, Id(), 0, kRetryDelayMs);
            (void)GlobalDispatcher->Subscribe(this, MSG_SOCKET_RETRY_CONNECT, Id());
        } else {
            PostFailure(ReportWinsockError(winsock_error, "ConnectReady"));
        }
        return;
    }
    CloseSocket();
    if (!OwnDispatcher()) return;
    const bool unreachable = winsock_error == WSAEADDRNOTAVAIL || winsock_error == WSAECONNREFUSED ||
                             winsock_error == WSAEHOSTUNREACH;
    if (unreachable && IsLoopbackAddress(address_) && !loopback_) PostFailure(kErrorLoopbackRefused);
    else PostFailure(ReportWinsockError(winsock_error, "ConnectReady"));
}

void SocketConnection::Retry() {
    if (GlobalDispatcher) GlobalDispatcher->Unsubscribe(this, MSG_SOCKET_RETRY_CONNECT, Id());
    HostRecord* host = host_.Get();
    if (!host) return;
    if (!host->HasValidAddress()) {
        // When the host has lost its address, it is looked up again; if that takes time,
        // OnResolved goes on with the connect instead.
        if (AsyncGetHostByName() != 1 || !host->HasValidAddress()) return;
    }
    if (SetSocket() == 1) (void)Connect();
}

int SocketConnection::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    if (first != Id()) return 0;
    if (!OwnDispatcher()) {
        Stop();
        return 0;
    }
    switch (message) {
        case MSG_SOCKET_RETRY_CONNECT:
            Retry();
            break;
        case MSG_SOCKET_SEND_READY:
            // The block whose end OnSent reported is freed here, which makes room for the next
            // one.
            FreeCurrent();
            if (!socket_) Stop();
            else (void)SendQueued();
            break;
        default:
            break;
    }
    return 0;
}

int SocketConnection::StartSending() {
    pending_reads_ = 0;
    (void)RequestMoreData();
    Progress(send_progress_code_ == kProgressNone ? kProgressSending : send_progress_code_);
    const int result = SendQueued();
    if (result == 3 || !socket_) FreeCurrent();
    if (!socket_) Stop();
    return result;
}

// Takes the buffer over on every path: it is stored, queued or freed. The result is 0 each time,
// so a failure is heard through the posted message alone.
int SocketConnection::SendData(char* buffer, std::uint32_t length) {
    if (!current_ && queue_.IsEmpty()) {
        current_ = buffer;
        current_length_ = length;
        current_position_ = 0;
    } else if (length) {
        auto* element = NewOrNull<SendQueueElement>(buffer, length);
        if (!element) {
            SendQueueElement::WipeAndFree(buffer, length);
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            PostFailure(kErrorGeneral);
            Stop();
            return 0;
        }
        element->AppendTo(&queue_);
    } else {
        Deallocate(buffer);
    }
    // Nothing goes out before the connect has been reported.
    if (!sending_ && connected_ && SendQueued() == 0) Stop();
    return 0;
}

int SocketConnection::SendQueued() {
    // While this is set, SendData only stores a block, so data handed in during RequestMoreData
    // does not start a second loop.
    sending_ = true;
    std::uint32_t sent_in_turn = 0;
    for (;;) {
        if (!socket_) return 0;
        if (!current_ || current_position_ >= current_length_) {
            // A block the platform took at once is done with; the next one
            // follows in the same turn until the turn has sent its share.
            if (current_ && !awaiting_sent_) {
                sent_in_turn += current_length_;
                FreeCurrent();
                // The rest follows after a posted message, so a large upload leaves room for other
                // messages in between.
                if (sent_in_turn >= kSendPerTurn) {
                    sending_ = false;
                    if (MessageDispatcher* dispatcher = OwnDispatcher())
                        (void)dispatcher->PostMessage(MSG_SOCKET_SEND_READY, Id(), 0);
                    return 3;
                }
            }
            if (queue_.IsEmpty()) (void)RequestMoreData();
            if (!current_ && !queue_.IsEmpty()) {
                auto* element = static_cast<SendQueueElement*>(queue_.First());
                element->Unlink();
                current_ = element->buffer;
                current_length_ = element->length;
                current_position_ = 0;
                // The buffer now belongs to current_; left in the element, it would be wiped and
                // freed by the delete.
                element->buffer = nullptr;
                delete element;
            }
        }
        // This is also the way out when Send gave 0 but OnSent has not come yet: the block is
        // kept, and OnSent's message resumes the work.
        if (!current_ || current_position_ >= current_length_) {
            sending_ = false;
            return 3;
        }
        JoinFollowingBlocks();
        // Asking for more data while joining can stop the connection, so the socket is tested
        // again.
        if (!socket_) return 0;
        // Both marks are set before the call because OnSent may arrive inside it; in_send_ then
        // keeps it from posting a needless message.
        awaiting_sent_ = true;
        in_send_ = true;
        const int result = socket_->Send(current_ + current_position_, current_length_ - current_position_);
        in_send_ = false;
        // sending_ stays set, so SendData only queues until OnSent's message brings the loop back.
        if (result != 0) return 4;
        current_position_ = current_length_;
    }
}

void SocketConnection::OnSent(Socket*, std::uint32_t) {
    awaiting_sent_ = false;
    // Sent inside the call: the send loop goes on by itself.
    if (in_send_) return;
    if (MessageDispatcher* dispatcher = OwnDispatcher()) (void)dispatcher->PostMessage(MSG_SOCKET_SEND_READY, Id(), 0);
}

void SocketConnection::OnSendProgress(Socket*, std::uint32_t bytes) {
    CallGuard guard(this);
    if (upload_reports_) Progress(kProgressUploadBytes, static_cast<std::int32_t>(bytes));
}

void SocketConnection::SetSendProgress(int code) {
    send_progress_code_ = code;
    upload_reports_ = code == kProgressUploading;
}

void SocketConnection::OnReadable(Socket*) {
    CallGuard guard(this);
    ++pending_reads_;
    ProcessReceivedData();
}

// Gives the number of bytes read, and 0 both for no data and for a failure. Each read settles one
// notice counted by OnReadable.
std::uint32_t SocketConnection::ReadOwnData(char* buffer, std::uint32_t size) {
    if (!connected_ || !socket_) return 0;
    if (pending_reads_ > 0) --pending_reads_;
    std::uint32_t received = 0;
    if (socket_->Recv(buffer, size, received) != 0) {
        if (OwnDispatcher() && last_error_ && last_error_ != kErrorWouldBlock) {
            if (closed_by_peer_) PostFailure(last_error_);
            CloseSocket();
        }
        return 0;
    }
    return received;
}

void SocketConnection::OnClosed(Socket*) {
    CallGuard guard(this);
    closed_by_peer_ = true;
    // Stop comes before the message, so the listener hears of the end when the queues are already
    // empty.
    Stop();
    PostToOwn(MSG_COMM_FINISHED);
}

void SocketConnection::OnReceiveError(Socket*, int code) {
    if (code == 0 || code == kSocketFailureWouldBlock) return;
    CallGuard guard(this);
    Stop();
    PostFailure(ReportWinsockError(WinsockErrorOfSocketFailure(code), "FD_READ"));
}

void SocketConnection::OnSendError(Socket*, int code) {
    if (code == 0 || code == kSocketFailureWouldBlock) return;
    CallGuard guard(this);
    // The block will not be reported as sent any more; with the mark left on, FreeCurrent would
    // hold it back as long as the socket exists.
    awaiting_sent_ = false;
    FreeQueue();
    CloseSocket();
    PostFailure(ReportWinsockError(WinsockErrorOfSocketFailure(code), "FD_WRITE"));
}

// A block held back here is freed by the handler of MSG_SOCKET_SEND_READY or once the socket has
// been released.
void SocketConnection::FreeCurrent() {
    // The platform socket may still be writing from it.
    if (awaiting_sent_ && socket_) return;
    SendQueueElement::WipeAndFree(current_, current_length_);
    current_ = nullptr;
    current_length_ = 0;
    current_position_ = 0;
}

// Puts whole queued blocks behind the current one, up to kJoinedSendBytes. Were that 4000, three
// blocks of 1500 would leave as 3000 and then 1500, because a third would make 4500.
void SocketConnection::JoinFollowingBlocks() {
    // Every send is a system call that, to a peer on this machine, also
    // runs the peer's receiving: many small blocks (an upload goes in
    // blocks of the network buffer's size) cost far more than one copy.
    if (current_position_ != 0 || current_length_ >= kJoinedSendBytes) return;
    char* joined = nullptr;
    std::uint32_t length = current_length_;
    for (;;) {
        // current_ is set at this point, so a block that comes in through SendData lands in the
        // queue, where the loop looks for it.
        if (queue_.IsEmpty()) (void)RequestMoreData();
        if (!socket_ || !current_) {
            // Stopped from above: the buffers are gone.
            SendQueueElement::WipeAndFree(joined, kJoinedSendBytes);
            return;
        }
        auto* element = static_cast<SendQueueElement*>(queue_.First());
        if (!element || length + element->length > kJoinedSendBytes) break;
        // The buffer is made only when a second block fits, so a lone block is sent without a
        // copy. If there is no memory, nothing has been taken from the queue yet and the blocks go
        // out singly.
        if (!joined) {
            joined = static_cast<char*>(AllocateOrNull(kJoinedSendBytes));
            if (!joined) return;
            std::memcpy(joined, current_, current_length_);
        }
        std::memcpy(joined + length, element->buffer, element->length);
        length += element->length;
        element->Unlink();
        delete element;
    }
    if (!joined) return;
    SendQueueElement::WipeAndFree(current_, current_length_);
    current_ = joined;
    current_length_ = length;
}

void SocketConnection::FreeQueue() {
    queue_.DeleteAll();
}

// May be called repeatedly: each step does nothing when its part is gone already.
void SocketConnection::Stop() {
    FreeQueue();
    FreeCurrent();
    ReleaseResolver();
    CloseSocket();
    ConnectionBase::Stop();
}

void SocketConnection::ReleaseResolver() {
    if (!resolver_) return;
    HostResolver* resolver = resolver_;
    // Cleared before the release, so that a call coming back in finds no resolver to release
    // twice.
    resolver_ = nullptr;
    if (GlobalResolverManager) GlobalResolverManager->ReleaseResolver(resolver);
}

void SocketConnection::ReleasePlatformSocket() {
    if (!socket_) return;
    Socket* socket = socket_;
    socket_ = nullptr;
    if (GlobalSocketFactory) GlobalSocketFactory->DeleteSocket(socket);
    awaiting_sent_ = false;
    if (GlobalOpenSocketCount > 0) --GlobalOpenSocketCount;
    // Takes back the host's count from SetSocket, so host_ must still be the host the socket was
    // counted for.
    if (HostRecord* host = host_.Get(); host && host->OpenSockets() > 0) --host->OpenSockets();
}

void SocketConnection::CloseSocket() {
    // While CallDepth is above 0 the socket and its counts stay, but the subscriptions, the retry
    // and the waiting entries go all the same.
    if (socket_ && CallDepth() == 0) {
        ReleasePlatformSocket();
        // Comes after the socket's release because a block not yet reported as sent is kept as
        // long as socket_ is set.
        FreeCurrent();
        // The freed place goes to a waiting connection at once instead of at the next tick.
        if (GlobalOpenSocketCount < MaxConnectionsTotal() && GlobalPendingSocketList)
            (void)GlobalPendingSocketList->StartNextWaiting();
    }
    if (GlobalDispatcher) {
        GlobalDispatcher->UnsubscribeAll(this);
        GlobalDispatcher->RemoveDelayedMessage(MSG_SOCKET_RETRY_CONNECT, Id(), 0);
    }
    if (GlobalPendingSocketList) GlobalPendingSocketList->RemoveEntries(this);
}

// Does not delete anything itself: PurgeDeleted does so once SafeToDelete allows it. Until then
// the missing dispatcher keeps late callbacks from posting results or starting a new socket.
void SocketConnection::ScheduleDelete() {
    AddToDeleteQueue();
    if (MessageDispatcher* dispatcher = OwnDispatcher()) dispatcher->UnsubscribeAll(this);
    SetOwnDispatcher(nullptr);
}

void SocketConnection::AddToDeleteQueue() {
    if (GlobalPendingSocketList) GlobalPendingSocketList->MarkForDeletion(this);
}

void SocketConnection::ProcessDeleteQueue() {
    CallGuard guard(this);
    if (GlobalPendingSocketList) GlobalPendingSocketList->PurgeDeleted();
}

}  // namespace velka
