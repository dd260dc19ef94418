#pragma once

#include <cstdint>
#include <string>

#include "url/loading/load_handler.h"

namespace velka {

class AuthElement;
class HttpRequest;
class HttpResponse;
class LoadingInformation;
class ReceivedHeaderList;
class RequestTarget;
class UrlLoadState;

// The loader of http and https URLs (and of other URLs the load state sends
// through an HTTP proxy): the top of the protocol chain of one URL. It
// builds the request from the URL and its loading information (method,
// body, validators, ranges, referrer, cookies, credentials of the URL),
// reads the response body for the load state, and acts on the response:
// caching values, cookies, Refresh, content type, redirects, not-modified
// answers, errors, and the small pages that stand in for bodiless
// redirects.
//
// The request is not its sink: the handler owns it and hears its messages
// under the request's id; it posts its own under its own id, where the URL's
// load state hears them.
class MultipartResponseParser;

class HttpLoadHandler : public LoadHandler {
public:
    // Program error codes of the handler (language strings).
    static constexpr int kErrorCacheFull = 32863;
    static constexpr int kErrorGeneric = 32868;
    static constexpr int kErrorNoHostName = 32871;
    // Language strings of the page written for a bodiless redirect: its
    // title and the sentence that holds the link.
    static constexpr int kStringRedirectTitle = 70344;
    static constexpr int kStringRedirectText = 70321;
    // Reading waits this long while the header is not handled yet.
    static constexpr int kHeaderWaitMs = 100;
    // How long after the cache ran out of room MSG_URL_CACHE_FULL comes,
    // for a page and for an inline load.
    static constexpr int kCacheFullDelayMs = 100;
    static constexpr int kInlineCacheFullDelayMs = 400;

    HttpLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher);
    // Releases the request and every subscription of the handler.
    ~HttpLoadHandler() override;

    // The maker that the URL layer calls for the kHttpLoadHandler kind.
    static int Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out);
    // Registers the maker with the URL layer (null unregisters it).
    static void Register(bool on);

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    // Builds and starts the request: 0 on failure, else the request's Load
    // answer (1 also for a POST result shown again without sending).
    [[nodiscard]] int Load() override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;
    void StopLoading(bool quietly) override;
    // The request may not be sent again by itself.
    void MarkRequest();

    // Authentication: the request goes again with the element's value.
    void Authenticate(AuthElement* element) override;
    int WasProxyCredentialSent(AuthElement* element) override;
    int WasServerCredentialSent(AuthElement* element) override;
    // Lets the request go as the load ends.
    void EndAuthentication(AuthEnd end) override;

    HttpRequest* Request() const { return request_; }

private:
    // Request set-up (http_load_handler.cpp).
    RequestTarget* BuildRequestTarget();
    // 1, or 0 when the Cookie value could not be set.
    int AddCookies(LoadingInformation& info);
    // A POST or PUT result loaded again without a new body: shown as it
    // was, nothing is sent.
    void AnswerWithoutSending(UrlLoadState& state);
    void AddValidators(LoadingInformation& info, UrlLoadState& state);
    // The Basic credentials of the URL's user name and password; 0 or -2.
    [[nodiscard]] int AddUrlCredentials(LoadingInformation& info);
    // The credentials kept for the proxy and the server go with the request
    // from the start; 0 or -2.
    [[nodiscard]] int AddStoredCredentials(LoadingInformation& info);
    // Puts the element's value on the request (Authorization or
    // Proxy-Authorization by its kind) and marks it sent; 0, -2, or another
    // negative status when the element cannot answer the request.
    [[nodiscard]] int ApplyCredential(AuthElement& element, LoadingInformation& info);
    void ReleaseRequest();
    void HandleFailed(int error);
    void ClearProgress();
    UrlLoadState* State() const;

    // Response processing (http_load_handler_response.cpp).
    void ProcessResponseHeaders();
    void HandleFinished();
    void ResetResponseValues(UrlLoadState& state, LoadingInformation& info);
    void ReadCachingHeaders(UrlLoadState& state, LoadingInformation& info, const ReceivedHeaderList& headers,
                            const HttpResponse& response);
    void ReadOtherHeaders(UrlLoadState& state, LoadingInformation& info, const ReceivedHeaderList& headers,
                          const HttpResponse& response);
    void StoreCookies(UrlLoadState& state, const ReceivedHeaderList& headers);
    // Checks the response's Authentication-Info and
    // Proxy-Authentication-Info against the Digest values the request
    // carried (final once the body is complete); false when a check failed
    // (MSG_COMM_FAILED is posted).
    bool CheckDigestResponses(const HttpResponse& response, bool final);
    // Status handling: true when processing goes on.
    bool HandleStatus(UrlLoadState& state, LoadingInformation& info, HttpResponse& response,
                      const ReceivedHeaderList& headers);
    bool HandleNotModified(UrlLoadState& state, LoadingInformation& info);
    // Ends the load for a 204 or an error answer that is not shown.
    void EndLoadEarly(UrlLoadState& state, HttpResponse& response, int load_status);
    // 0, or the failure status (posted as MSG_COMM_FAILED already).
    [[nodiscard]] int DecideContentType(UrlLoadState& state, LoadingInformation& info,
                                        const ReceivedHeaderList& headers);
    // A multipart answer is read through a parser that hands its parts to
    // the load state one after the other.
    void StartMultipart(UrlLoadState& state, LoadingInformation& info, const char* boundary);
    // The parser of a multipart answer being read, null otherwise.
    MultipartResponseParser* ActiveMultipart() const;
    std::uint32_t ReadMultipart(MultipartResponseParser& parser, LoadingInformation& info, char* buffer,
                                std::uint32_t size);
    void DecideFileName(UrlLoadState& state, LoadingInformation& info, const char* candidate);
    void SendHeaderMessage(UrlLoadState& state, LoadingInformation& info);
    void HandleRedirectAnswer(UrlLoadState& state, LoadingInformation& info, const HttpResponse& response);
    // Write the pages that stand in for bodiless redirects and 305 (the
    // caller ends the document); false when the page could not be made.
    bool WriteBodilessRedirectPage(UrlLoadState& state, LoadingInformation& info);
    bool WriteUseProxyPage(UrlLoadState& state, LoadingInformation& info);
    void PostFailure(int error);
    // Room in the cache for size more bytes: the bytes stored so far are
    // reserved in the URL manager, and older content nobody uses goes to
    // make room. Content that does not fit still reaches its user, but the
    // cache does not keep it: its store leaves the disk cache, and the
    // first time MSG_URL_CACHE_FULL is posted for the record.
    void AskCacheRoom(UrlLoadState& state, std::int64_t size);

    HttpRequest* request_ = nullptr;
    // Bytes of the current store counted in the URL manager's reserved
    // total.
    std::int64_t reserved_bytes_ = 0;
    // The load's content did not fit in the cache.
    bool beyond_cache_ = false;
    // The response is an error answer to a load that keeps the URL's
    // stored content: its body is read and dropped.
    bool error_body_ = false;
    // The request carried a Digest value for the server or the proxy: the
    // response's Authentication-Info (Proxy-Authentication-Info) is checked.
    bool server_digest_check_ = false;
    bool proxy_digest_check_ = false;
    // The Location of the last redirect answer, for the pages written when
    // it brings no body (the load state consumes its own copy).
    std::string location_;
};

}  // namespace velka
