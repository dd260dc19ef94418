/*
 * Spreads the requests for one host and port over a list of HTTP connections, opening and closing
 * connections as needed. AddRequest queues a request, may hold it until a proxy probe ends, then
 * picks a connection or builds a new one. Connections and requests report back by message, and
 * OnMessage finds the sender by id and removes it. The flags learned about the server steer the
 * choice of connection and are handed to each new one. An element owns its connection, so deleting
 * the element also ends the connection; its id must be unsubscribed first.
 */
#include "network/chain/http_server_entry.h"

#include <cstdio>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/chain/secure_layer_port.h"
#include "network/chain/http_connection_element.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/server_manager.h"
#include "network/chain/socket_connection.h"
#include "network/http/http_connection.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"

namespace velka {

namespace {

// "host:port", the key of the server in "Non-Compliant Server 100 Continue".
std::u16string ServerKey(const HostRecord* host, std::uint16_t port) {
    // A missing host name leaves only the port part; a host named "host" on port 8080 gives
    // "host:8080".
    std::u16string key = host && host->GetUniName() ? host->GetUniName() : u"";
    // The longest text, ":65535", takes seven characters with its terminator.
    char digits[8];
    std::snprintf(digits, sizeof digits, ":%u", static_cast<unsigned>(port));
    for (const char* at = digits; *at; ++at) key += static_cast<char16_t>(*at);
    return key;
}

// "Reduce Max Persistent HTTP Connections" (section "Performance").
bool ReducePersistentConnections() {
    // Without a preference store the reduction applies.
    return !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().reduce_persistent_connections;
}

}  // namespace

HttpServerEntry::HttpServerEntry(HostRecord* host, std::uint16_t port, bool secure) : port_(port), secure_(secure) {
    host_.Set(host);
    if (GlobalPreferenceStore && host && host->GetUniName() && *host->GetUniName())
        flags_.non_compliant_continue =
            GlobalPreferenceStore->IsNonCompliant100ContinueServer(ServerKey(host, port).c_str()) != 0;
}

HttpServerEntry::~HttpServerEntry() {
    // Unsubscribing first keeps messages from being delivered to an entry that is half gone.
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    // Each pass unlinks the first request, so the loop ends when the list is empty. The requests
    // are not deleted here, only told to forget this entry.
    while (ListLink* link = requests_.First()) {
        auto* request = static_cast<HttpRequest*>(link);
        request->Unlink();
        request->ForgetServer();
    }
    if (probe_) {
        HttpRequest* probe = probe_;
        probe_ = nullptr;
        SafeDeleteProtocolObject(probe);
    }
    // The connections give their requests back as they stop: to no entry
    // now, so that none is queued on this one while it goes.
    for (HttpConnectionElement* element = FirstConnection(); element; element = element->Next())
        if (HttpConnection* connection = element->Connection()) connection->SetServer(nullptr);
    connections_.DeleteAll();
    Unlink();
}

HttpConnectionElement* HttpServerEntry::FirstConnection() const {
    return static_cast<HttpConnectionElement*>(connections_.First());
}

void HttpServerEntry::SetNonCompliant100Continue(bool flag) {
    flags_.non_compliant_continue = flag;
    // Only a true flag is stored in the preferences; false changes just this entry and leaves a
    // stored mark in place.
    if (flag && GlobalPreferenceStore && Host() && Host()->GetUniName() && *Host()->GetUniName())
        (void)GlobalPreferenceStore->SetNonCompliant100ContinueServer(ServerKey(Host(), port_).c_str(), true);
}

void HttpServerEntry::CountStall() {
    // The count is raised before the comparison, so exactly kMaxStalls stalls are still tolerated
    // and the next one turns pipelining off.
    if (++stall_count_ > kMaxStalls) flags_.no_pipelining = true;
}

// Sends an OPTIONS request to a proxy whose HTTP version is unknown, and makes the request wait
// for its end. Returns 0 when the request can go on at once, 1 when it waits for the resume
// message, -1 when it could not be subscribed. Later requests share a probe that is still running.
int HttpServerEntry::Probe(HttpRequest* request) {
    if (!request->ViaProxy() || flags_.version_known || flags_.probe_done) return 0;
    if (!HttpIntegerPref(kPrefEnableHTTP11ForProxy) || HttpIntegerPref(kPrefDisableHTTPOPTIONSRequests)) return 0;
    if (!probe_) {
        RequestTarget* target = NewOrNull<RequestTarget>();
        HttpRequest* probe = target ? NewOrNull<HttpRequest>(nullptr, HttpMethod::kOptions, target, false) : nullptr;
        if (!probe) {
            // No probe was made to hold the target, so it is deleted here; deleting null does
            // nothing.
            delete target;
            return 0;
        }
        // The probe is meant for the proxy itself, so the proxy's host and port serve as both the
        // connect and the origin address.
        target->connect_host.Set(request->Target()->connect_host.Get());
        target->origin_host.Set(request->Target()->connect_host.Get());
        target->connect_port = request->Target()->connect_port;
        target->origin_port = request->Target()->connect_port;
        if (target->request_uri.SetText("*") != 0 || probe->CreateResponse() != 0 ||
            probe->SetCallbacks(this, nullptr) != 0) {
            SafeDeleteProtocolObject(probe);
            return 0;
        }
        probe_ = probe;
        (void)probe->Load();
        // OnMessage clears probe_ when the probe ends, which may have happened during Load; there
        // is then no resume message left to wait for.
        if (!probe_) return 0;
    }
    // The probe's id is the key: OnMessage posts the resume message with that same id, which
    // reaches every request subscribed here.
    if (!GlobalDispatcher || GlobalDispatcher->Subscribe(request, MSG_HTTP_REQUEST_RESUME, probe_->Id()) != 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return -1;
    }
    return 1;
}

// Returns an existing connection for the request, or null when a new one should be opened. An idle
// connection wins at once; otherwise the candidate is the one with the fewest requests, the
// earlier one on a tie. It is used only if the limit is reached or the network is loaded.
HttpConnectionElement* HttpServerEntry::ChooseConnection(HttpRequest* request) {
    if (!flags_.may_speak_http11 && !flags_.keep_alive10 && !flags_.announces_close) return nullptr;
    HttpConnectionElement* candidate = nullptr;
    int candidate_load = 0;
    int takers = 0;
    for (HttpConnectionElement* element = FirstConnection(); element; element = element->Next()) {
        if (element->IsIdle()) return element;
        // Connections that take no more requests do not count towards the limit below.
        if (!element->CanTakeRequest()) continue;
        ++takers;
        const int load = element->Connection()->CountRequests();
        if (!candidate || load < candidate_load) {
            candidate = element;
            candidate_load = load;
        }
    }
    if (!candidate) return nullptr;
    int limit = MaxConnectionsPerServer();
    // The limit is reduced only above 2, and never below it: 3 and 4 become 2, 5 becomes 3, and 8
    // becomes (8 + 1) / 2 = 4.
    if ((flags_.may_speak_http11 || flags_.keep_alive10) && limit > 2 &&
        ReducePersistentConnections())
        limit = limit <= 4 ? 2 : (limit + 1) / 2;
    if (takers >= limit) return candidate;
    const int waiting = GlobalPendingSocketList ? GlobalPendingSocketList->CountEntries(0xFF) : 0;
    if (IsNetworkBusy(Host()) || waiting > MaxConnectionsTotal()) return candidate;
    (void)request;
    return nullptr;
}

// Builds the layers from the bottom up: a socket or a CONNECT request, then the secure layer if
// needed, then the HTTP connection, which joins the list last. On failure it returns null after
// taking down what was built. The request's parent is released before the layers are deleted, so
// it keeps no pointer to a tunnel that is going.
HttpConnectionElement* HttpServerEntry::NewConnection(HttpRequest* request) {
    if (secure_ && !GlobalSecureLayerMakers) {
        request->Post(MSG_COMM_FAILED, kErrorSecureLayerMissing);
        return nullptr;
    }
    ConnectionBase* bottom = nullptr;
    RequestTarget* target = request->Target();
    // A secure origin behind a proxy needs a tunnel, recognised by this entry's host differing
    // from the target's origin-side connect host. A CONNECT request itself gets a plain socket, or
    // tunnels would nest without end.
    if (secure_ && target && Host() != target->connect_host.Get() && !request->IsConnect()) {
        auto* tunnel = NewOrNull<HttpRequest>(nullptr, HttpMethod::kConnect, target, false);
        if (!tunnel) return nullptr;
        if (tunnel->CreateResponse() != 0 ||
            (request->GetProxyAuthorization() && tunnel->SetProxyAuthorization(request->GetProxyAuthorization()) != 0)) {
            SafeDeleteProtocolObject(tunnel);
            return nullptr;
        }
        // The tunnel carries the proxy authorization and its element id, since the proxy sees the
        // CONNECT and not the encrypted request inside it.
        tunnel->SetProxyAuthId(request->GetProxyAuthId());
        if (tunnel->SetResponse(request->GetResponse()) != 0) {
            SafeDeleteProtocolObject(tunnel);
            return nullptr;
        }
        request->SetParent(tunnel);
        bottom = tunnel;
    } else {
        bottom = SocketConnection::Create(nullptr, Host(), port_);
        if (!bottom) return nullptr;
    }
    if (secure_) {
        // The secure layer is given the origin's host and port even behind a proxy, because the
        // secure session ends at the origin.
        ProtocolLayer* secure_layer = GlobalSecureLayerMakers->CreateSslConnection(
            nullptr, target ? target->origin_host.Get() : Host(), target ? target->origin_port : port_);
        if (!secure_layer) {
            if (request->Parent() == bottom) request->ReleaseParent();
            SafeDeleteProtocolObject(bottom);
            return nullptr;
        }
        // From here bottom names the top of the stack built so far.
        secure_layer->SetSink(bottom);
        bottom = secure_layer;
    }
    auto* connection = NewOrNull<HttpConnection>(nullptr);
    if (!connection) {
        if (request->Parent()) request->ReleaseParent();
        SafeDeleteProtocolObject(bottom);
        return nullptr;
    }
    // The connection now holds the lower layers, so the failure paths below delete the connection
    // and no longer bottom.
    connection->SetSink(bottom);
    try {
        connection->Init();
    } catch (int) {
        if (request->Parent()) request->ReleaseParent();
        SafeDeleteProtocolObject(connection);
        return nullptr;
    }
    if (connection->SetCallbacks(this, nullptr) != 0) {
        if (request->Parent()) request->ReleaseParent();
        SafeDeleteProtocolObject(connection);
        return nullptr;
    }
    connection->SetServer(this);
    auto* element = NewOrNull<HttpConnectionElement>(connection);
    if (!element) {
        if (request->Parent()) request->ReleaseParent();
        // SetCallbacks has already made this entry a listener, so that is undone before the
        // connection goes.
        if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(this, connection->Id());
        SafeDeleteProtocolObject(connection);
        return nullptr;
    }
    element->AppendTo(&connections_);
    connection->SetOptions(flags_);
    return element;
}

// Returns 0 on failure, otherwise 1 or the result of the new connection's Load. The request is
// first taken from its old list and reset, so one that was sent before can be queued again.
int HttpServerEntry::AddRequest(HttpRequest* request) {
    if (!request) return 0;
    request->Unlink();
    request->AppendTo(&requests_);
    request->ResetForResend();
    request->SetConnection(nullptr);

    const int probing = Probe(request);
    // A waiting request stays on requests_ and counts as accepted; a failed probe subscription is
    // reported as 0.
    if (probing != 0) return probing > 0 ? 1 : 0;

    HttpConnectionElement* chosen = ChooseConnection(request);
    // Such a request never shares an existing connection: an idle one is deleted, a busy one
    // finishes its work but is marked against reuse, and a new connection is opened.
    if (chosen && (request->UsesBodyMethod() || request->HasUrlFlag())) {
        if (chosen->IsIdle()) DeleteElement(chosen);
        else chosen->MarkNoReuse();
        chosen = nullptr;
    }
    bool is_new = false;
    if (!chosen) {
        // At the host's socket limit, an idle connection is asked to close to make room before
        // another is opened.
        if (Host() && static_cast<int>(Host()->OpenSockets()) >= MaxConnectionsPerServer() && GlobalServerManager)
            (void)GlobalServerManager->CloseIdleConnection(true, Host());
        chosen = NewConnection(request);
        if (!chosen) return 0;
        is_new = true;
    }
    // Moving the used connection to the end lets the next search meet those unused for longer
    // first.
    chosen->Unlink();
    chosen->AppendTo(&connections_);
    HttpConnection* connection = chosen->Connection();
    if (!connection->AddRequest(request)) return 0;
    request->ProgressInformation(kProgressQueued, 0, Host() ? Host()->GetUniName() : nullptr);
    // An existing connection is already loading; only a new one has to be started.
    if (!is_new) return 1;
    return connection->Load();
}

void HttpServerEntry::RemoveRequest(HttpRequest* request) {
    if (!request) return;
    // The request may sit in some other list, which is not this entry's to change.
    if (request->Head() == &requests_) request->Unlink();
    if (HttpConnection* connection = request->Connection()) {
        connection->RemoveRequest(request);
        if (request->IsConnect()) (void)request->DetachSink();
        // The connection is deleted only when it is closing and holds no current or queued
        // request. Its id is read for unsubscribing beforehand, as deleting the element takes the
        // connection with it.
        if (!connection->CurrentRequest() && connection->Element() && connection->CountRequests() == 0 &&
            connection->IsClosing()) {
            if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(this, connection->Id());
            delete connection->Element();
        }
    }
    request->Stop();
}

void HttpServerEntry::ResetOtherConnections(HttpConnection* connection) {
    while (CloseIdleConnection(true)) {
    }
    HttpConnectionElement* own = connection ? connection->Element() : nullptr;
    // Elements are moved to the end during the walk, so the original last one marks where to stop.
    // With A, B, C and B as own, A moves behind C, B stays, C moves and the walk ends, leaving B,
    // A, C.
    HttpConnectionElement* last = static_cast<HttpConnectionElement*>(connections_.Last());
    for (HttpConnectionElement* element = FirstConnection(); element;) {
        HttpConnectionElement* next = element == last ? nullptr : element->Next();
        if (element != own) {
            element->Unlink();
            element->AppendTo(&connections_);
            if (HttpConnection* other = element->Connection()) other->ProgressInformation(kProgressReturnRequests, 1, nullptr);
        }
        element = next;
    }
}

void HttpServerEntry::MoveRequestTo(HttpConnection* free_connection) {
    HttpConnection* donor = nullptr;
    int donor_unsent = 0;
    HttpConnection* fallback = nullptr;
    int fallback_queued = 0;
    for (HttpConnectionElement* element = FirstConnection(); element; element = element->Next()) {
        HttpConnection* other = element->Connection();
        if (!other || other == free_connection) continue;
        const int queued = other->CountRequests();
        const int unsent = other->CountUnsentRequests();
        if (!donor || queued < donor_unsent) {
            if (!donor || unsent > 0) {
                donor = other;
                donor_unsent = unsent;
            }
        }
        if (!fallback || queued < fallback_queued) {
            fallback = other;
            fallback_queued = queued;
        }
    }
    // The donor must have an unsent request and the fallback more than one queued, so a connection
    // is not robbed of a lone request already sent.
    HttpConnection* from = donor && donor_unsent > 0 ? donor : (fallback && fallback_queued > 1 ? fallback : nullptr);
    if (!from) return;
    HttpRequest* request = from->TakeUnsentRequest();
    if (!request) return;
    // A CONNECT request belongs to the tunnel under its connection, so it goes back to where it
    // came from.
    if (request->IsConnect()) {
        (void)from->AddRequest(request);
        return;
    }
    // The request has left its old connection by now; if the free one refuses it, it is loaded
    // afresh instead of being lost.
    if (!free_connection->AddRequest(request)) (void)request->Load();
}

// Closes at most one connection and tells whether it did, so callers can loop until false. Without
// force, a sole connection is kept. One that takes no more requests qualifies as well as an idle
// one, provided it holds no requests.
bool HttpServerEntry::CloseIdleConnection(bool force) {
    if (!force && connections_.Count() == 1) return false;
    for (HttpConnectionElement* element = FirstConnection(); element; element = element->Next()) {
        if ((element->IsIdle() || !element->CanTakeRequest()) && element->SafeToDelete() &&
            (!element->Connection() || element->Connection()->CountRequests() == 0)) {
            DeleteElement(element);
            return true;
        }
    }
    return false;
}

void HttpServerEntry::CloseIdleConnections() {
    for (HttpConnectionElement* element = FirstConnection(); element;) {
        // The next element is read first, because the current one may be deleted.
        HttpConnectionElement* next = element->Next();
        if (element->IsIdle() && element->SafeToDelete()) DeleteElement(element);
        element = next;
    }
}

void HttpServerEntry::DeleteElement(HttpConnectionElement* element) {
    // The id comes from the connection, so it must be read before the element is deleted; 0 means
    // there is no connection.
    if (GlobalDispatcher && element->Id()) GlobalDispatcher->UnsubscribeId(this, element->Id());
    delete element;
}

HttpConnectionElement* HttpServerEntry::FindElement(std::uint32_t id) const {
    for (HttpConnectionElement* element = FirstConnection(); element; element = element->Next())
        if (element->Id() == id) return element;
    return nullptr;
}

// Searches only the entry's own queue, so a request linked into another list is not found.
HttpRequest* HttpServerEntry::FindRequest(std::uint32_t id) const {
    for (ListLink* link = requests_.First(); link; link = link->Next()) {
        auto* request = static_cast<HttpRequest*>(link);
        if (request->Id() == id) return request;
    }
    return nullptr;
}

// The first parameter is the sender's id, tried in turn as the probe, a queued request and a
// connection. Failure and normal end are handled alike: the sender is unsubscribed and deleted.
int HttpServerEntry::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    const auto id = static_cast<std::uint32_t>(first);
    switch (message) {
        case MSG_COMM_FAILED:
        case MSG_COMM_FINISHED:
            if (probe_ && probe_->Id() == id) {
                // Set after a failed probe too, so this entry does not probe again and waiting
                // requests are not held up twice.
                flags_.probe_done = true;
                HttpRequest* probe = probe_;
                // Cleared before deletion, so a later message with this id no longer matches the
                // probe.
                probe_ = nullptr;
                if (GlobalDispatcher) {
                    (void)GlobalDispatcher->PostMessage(MSG_HTTP_REQUEST_RESUME, id, 0);
                    GlobalDispatcher->UnsubscribeId(this, id);
                }
                probe->Unlink();
                SafeDeleteProtocolObject(probe);
            } else if (HttpRequest* request = FindRequest(id)) {
                if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(this, id);
                request->Unlink();
                SafeDeleteProtocolObject(request);
            } else if (HttpConnectionElement* element = FindElement(id)) {
                DeleteElement(element);
            }
            break;
        case MSG_COMM_DATA_READY:
            if (probe_ && probe_->Id() == id) {
                // The probe's body is read only to drain it; the bytes are thrown away.
                char scratch[2048];
                (void)probe_->ReadData(scratch, sizeof scratch);
            }
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace velka
