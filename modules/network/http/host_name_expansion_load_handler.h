#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "url/hosts/host_record_pointer.h"
#include "url/loading/load_handler.h"

namespace velka {

class HostRecord;
class HttpRequest;
class SocketConnection;

// The names tried for a dotless host name, in order: for every prefix, for
// every suffix (lists whose entries end at ";", ",", blank or tab; after a
// separator blanks are passed over; an empty entry counts, except after the
// last prefix separator), prefix "." name "." suffix (no dot beside an empty
// part), lower-cased; the bare name first or last. An empty list counts as
// one empty entry; with both empty only the bare name is tried.
std::vector<std::string> BuildHostNameCandidates(const std::string& name, const std::u16string& prefixes,
                                                 const std::u16string& suffixes, bool bare_first);

// Loads an http or https URL whose host is a single word: the expanded
// names from the preferences "HostName Expansion Prefix" and "HostName
// Expansion Postfix" ("www" and "com") are tried one after the other, by a
// lookup of the name, or, where the proxy preferences send the candidate
// through an HTTP proxy, by asking the proxy (HEAD for http, CONNECT for
// https). The first that exists ends the handler: the bare name starts the
// load again normally (MSG_URL_RESTART_LOAD), any other answers with a 301
// "Internal Host Redirection" to the same URL on that host; none at all
// fails with kErrorNoCandidate.
class HostNameExpansionLoadHandler : public LoadHandler {
public:
    static constexpr int kErrorNoCandidate = 32872;
    static constexpr int kErrorGeneric = 32868;

    HostNameExpansionLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher);
    // Lets the lookup socket and every subscription go.
    ~HostNameExpansionLoadHandler() override;

    // The maker the URL layer calls for the kHostNameExpansionHandler kind,
    // and its registration (null unregisters).
    static int Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out);
    static void Register(bool on);

    // Builds the candidates and tries the first: 1 while a try runs, 0 after
    // a failure (posted).
    [[nodiscard]] int Load() override;
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    // The handler delivers no data of its own.
    std::uint32_t ReadOwnData(char*, std::uint32_t) override { return 0; }
    // Lookup progress shows the candidate's name.
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;
    void StopLoading(bool quietly) override;
    // A proxy that asked the probe for credentials gets them: the probe
    // goes again with the element's Proxy-Authorization.
    void Authenticate(AuthElement* element) override;
    int WasProxyCredentialSent(AuthElement* element) override;
    // The proxy opened the tunnel a CONNECT probe asked for.
    int ConnectionEstablished() override;

private:
    // Takes the next candidate: 1 while its try runs, 0 after a posted
    // failure.
    int TryNextCandidate();
    // The candidate exists: a restart or an internal host redirection.
    void CandidateExists();
    void RedirectToCandidate();
    void ReleaseSocket();
    // Asks the proxy whether the candidate exists: 1 while it is asked, 0
    // after a posted failure.
    int StartProbe(HostRecord& host, std::uint16_t port, const char16_t* proxy);
    // The probe ended with the message: the candidate exists, does not, or
    // the proxy wants credentials.
    void ProbeEnded(unsigned message, std::intptr_t error);
    // A 407 to the probe: its challenge goes to the authentication manager;
    // false when the proxy sent none.
    bool AskProxyCredentials();
    void ReleaseProbe();

    HostRecordPointer url_host_;
    std::vector<std::string> candidates_;
    std::size_t next_candidate_ = 0;
    HostRecordPointer candidate_host_;
    SocketConnection* lookup_socket_ = nullptr;
    // The request asking the proxy about the candidate (the handler's sink).
    HttpRequest* probe_ = nullptr;
    // The proxy opened the CONNECT probe's tunnel.
    bool tunnel_open_ = false;
};

}  // namespace velka
