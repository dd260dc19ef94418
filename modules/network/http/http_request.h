#pragma once

#include <cstdint>
#include <optional>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_string.h"
#include "netbase/chain/protocol_layer.h"
#include "network/auth/digest_check.h"
#include "network/http/content_coding.h"
#include "network/http/http_method.h"
#include "network/http/http_response.h"

namespace velka {

class HttpConnection;
class HttpServerEntry;
class RequestTarget;
class UploadElement;

// One HTTP exchange: what the request says (method, target, header values,
// body), the text composed when its connection sends it, and the response
// read back. It sits in the protocol chain between the load handler above
// it and the connection that carries it, and waits in its server entry's
// queue (the list it is linked in) until that gives it a connection.
//
// The connection and the server entry drive it through the flags below:
// the request itself only composes, reads and reports.
class HttpRequest : public ProtocolLayer, public ListLink {
public:
    // The target is owned, except by a CONNECT request (it tunnels for the
    // request whose target it is).
    HttpRequest(MessageDispatcher* dispatcher, HttpMethod method, RequestTarget* target, bool secure);
    ~HttpRequest() override;

    // A fresh response record and the server entry; 0, or -2.
    [[nodiscard]] int CreateResponse();
    // The entry of (connect host, port) or, for a secure request through a
    // proxy, of (origin host, port) so that the entry builds the tunnel.
    [[nodiscard]] int FindServer();
    HttpResponse* GetResponse() const { return response_.Get(); }
    // Null makes a fresh record; 0, or -2 (also reported).
    [[nodiscard]] int SetResponse(HttpResponse* response);

    // Copies of the texts; 0 or -2.
    [[nodiscard]] int SetReferer(const char* text) { return SetCopy(referer_, text); }
    [[nodiscard]] int SetContentType(const char* text) { return SetCopy(content_type_, text); }
    [[nodiscard]] int SetIfModifiedSince(const char* text) { return SetCopy(if_modified_since_, text); }
    [[nodiscard]] int SetIfNoneMatch(const char* text) { return SetCopy(if_none_match_, text); }
    [[nodiscard]] int SetIfRange(const char* text) { return SetCopy(if_range_, text); }
    // Authorization values are wiped when replaced or freed. The proxy's is
    // kept on the root of the parent chain.
    [[nodiscard]] int SetAuthorization(const char* value);
    [[nodiscard]] int SetProxyAuthorization(const char* value);
    const char* GetProxyAuthorization() const;
    void SetProxyAuthId(std::uint32_t id);
    std::uint32_t GetProxyAuthId() const;
    // The id of the stored server credential whose value is attached.
    void SetServerAuthId(std::uint32_t id) { server_credential_id_ = id; }
    std::uint32_t GetServerAuthId() const { return server_credential_id_; }
    // What the Digest values of the request were made from, to check the
    // response's Authentication-Info and Proxy-Authentication-Info against.
    DigestCheck& ServerDigestCheck() { return server_check_; }
    DigestCheck& ProxyDigestCheck() { return proxy_check_; }
    // Response body bytes handed up feed the checks' body digests.
    void UpdateDigestChecks(const char* data, std::uint32_t length) {
        server_check_.UpdateBody(data, length);
        proxy_check_.UpdateBody(data, length);
    }
    // The Cookie value: the text itself for version 0, else "$Version=N; "
    // in front; 0 or -2.
    [[nodiscard]] int SetCookie(const char* text, int lowest_version, int highest_version);
    // The body of a POST or PUT. With own_headers the text starts with a
    // header block of its own (a form submission that brings it).
    [[nodiscard]] int SetBody(const char* text, bool own_headers);
    void ClearBody();
    // A body element (kept by the URL's loading information, not owned):
    // its header lines end the request's header block and the connection
    // pulls its body block by block. The text body is forgotten.
    void SetUpload(UploadElement* upload);
    UploadElement* Upload() const { return upload_; }
    void SetNoCache(bool flag) { no_cache_ = flag; }
    void SetRange(std::uint32_t first) {
        range_from_ = true;
        range_first_ = first;
    }
    void SetAcceptCodings(bool flag) { accept_codings_ = flag; }
    void SetUrlFlag(bool flag) { url_flag_ = flag; }
    // A CONNECT request made on its own (a probe asking a proxy whether a
    // host exists) owns its target as other requests do.
    void OwnTarget() { owns_target_ = true; }
    void SetNoAutomaticResend(bool flag) { no_automatic_resend_ = flag; }

    // The request text for the connection to send (the caller frees it with
    // Deallocate); null when memory runs out.
    char* ComposeRequest(std::uint32_t& length);
    // Appends a decoder for a deflate or gzip transfer coding (the body is
    // read through the chain, the last decoder reading the connection): 1
    // when the chain is usable, 0 when it failed. Throws -2 when no decoder
    // can be made.
    int AddContentDecoder(ContentCoding coding);

    const char* GetHostName() const;
    std::uint16_t GetPort() const;
    // Ready to be queued again: the per-attempt flags and the response are
    // cleared (its version stays).
    void ResetForResend();
    // Done: forgets the connection and the tunnel; with report, posts
    // MSG_COMM_FINISHED (or MSG_COMM_DATA_READY while decoded data remains).
    void Finish(bool report);

    // Posts a message under the request's id to its dispatcher.
    void Post(unsigned message, std::intptr_t second) { (void)PostToDispatcher(message, second); }

    // The chain.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    [[nodiscard]] int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override;
    [[nodiscard]] int Load() override;
    int SendData(char* buffer, std::uint32_t length) override;
    int RequestMoreData() override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;
    void ConnectionClosed() override;
    void Stop() override;

    HttpMethod Method() const { return method_; }
    std::uint32_t RequestTime() const { return request_time_; }
    bool IsConnect() const { return method_ == HttpMethod::kConnect; }
    bool UsesBodyMethod() const { return IsBodyMethod(method_); }
    RequestTarget* Target() const { return target_; }
    HttpServerEntry* Server() const { return server_; }
    // The entry is going away (the server manager's shut-down).
    void ForgetServer() { server_ = nullptr; }
    HttpConnection* Connection() const { return connection_; }
    void SetConnection(HttpConnection* connection) { connection_ = connection; }
    HttpRequest* Parent() const { return parent_; }
    // Links the CONNECT request that opens the tunnel; it is kept from
    // deletion until the request lets go of it.
    void SetParent(HttpRequest* parent);
    // Lets go of the tunnel request.
    void ReleaseParent();
    bool IsSecure() const { return secure_; }
    bool ViaProxy() const { return via_proxy_; }
    bool HasUrlFlag() const { return url_flag_; }
    bool NoAutomaticResend() const { return no_automatic_resend_; }
    bool WantsClose() const { return close_; }
    bool HasTextBody() const { return !body_.IsEmpty(); }
    const ByteString& Body() const { return body_; }

    // Flags and counters the connection keeps on the request.
    int attempts = 0;
    int start_count = 0;
    int interim_responses = 0;
    bool wait_previous_header = false;
    bool sending_started = false;
    bool fully_sent = false;
    bool header_complete = false;
    bool tunnel_open = false;
    bool wait_for_continue = false;
    bool body_may_go = false;
    // The upload element has written its last byte.
    bool upload_finished = false;
    bool resent = false;
    bool skip_delivered = false;
    bool followed = false;
    bool pipelined = false;
    std::uint64_t resend_position = 0;
    std::uint64_t resend_length = 0;

private:
    [[nodiscard]] static int SetCopy(ByteString& field, const char* text);
    HttpRequest* Root();
    const HttpRequest* Root() const;
    char* ComposeConnectRequest(std::uint32_t& length);
    // The version for the request line: "HTTP/1.0" towards a proxy that has
    // not shown HTTP/1.1 (the connection and server learn that), else
    // "HTTP/1.1".
    const char* ChooseVersion(bool touch_close);

    HttpConnection* connection_ = nullptr;
    HttpServerEntry* server_ = nullptr;
    HttpResponseRef response_;
    HttpRequest* parent_ = nullptr;
    // Keeps the tunnel request from being deleted while it is linked.
    std::optional<CallGuard> parent_hold_;
    HttpMethod method_;
    RequestTarget* target_;
    bool secure_;
    bool via_proxy_ = false;
    bool no_cache_ = false;
    bool range_from_ = false;
    bool url_flag_ = false;
    bool owns_target_ = false;
    bool raw_body_ = false;
    bool close_ = false;
    bool accept_codings_ = true;
    bool no_automatic_resend_ = false;
    // The transfer-coding decoders, read from the first.
    ListHead decoders_;
    ByteString authorization_;
    ByteString proxy_authorization_;
    std::uint32_t server_credential_id_ = 0;
    std::uint32_t proxy_credential_id_ = 0;
    DigestCheck server_check_;
    DigestCheck proxy_check_;
    ByteString referer_;
    ByteString cookie_;
    int cookie_version_ = 0;
    std::uint32_t range_first_ = 0;
    ByteString body_;
    UploadElement* upload_ = nullptr;
    ByteString content_type_;
    ByteString if_modified_since_;
    ByteString if_none_match_;
    ByteString if_range_;
    std::uint32_t request_time_ = 0;
};

}  // namespace velka
