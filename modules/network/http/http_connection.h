#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/byte_string.h"
#include "netbase/chain/protocol_layer.h"
#include "network/http/http_response.h"
#include "network/http/request_slot.h"

namespace velka {

class HttpConnectionElement;
class HttpRequest;
class HttpServerEntry;
struct HttpServerFlags;

// HTTP/1.0 and HTTP/1.1 over one transport chain (a socket connection, a
// secure layer over one, or a secure layer over a CONNECT tunnel). It holds
// a queue of requests, sends them in order (pipelined when the server has
// shown it copes), streams their bodies, reads each response (status line,
// header block, body framed by Content-Length, chunks or the close) and
// hands the body to the current request, which is its upper object. After
// every response it decides whether it stays open, whether the requests
// behind must go elsewhere and, when the transport ends early, whether a
// request is finished, failed or sent again. What it learns of the server
// goes into its server entry, which owns it.
class HttpConnection : public ProtocolLayer {
public:
    // Idle connections close after this long without a request; a
    // pipelined request that hears nothing this long is a stall.
    static constexpr std::uint32_t kIdleSeconds = 120;
    static constexpr std::uint32_t kStallSeconds = 6;
    static constexpr int kIdleCheckMs = 3000;
    static constexpr int kResponseWaitMs = 3000;
    static constexpr int kContinueWaitMs = 1500;
    static constexpr int kContinueHangMs = 40000;
    static constexpr int kEmptyBodyWaitMs = 1000;
    // Interim (1xx) answers taken for one request before it fails.
    static constexpr int kMaxInterimResponses = 32;
    // The longest header block read.
    static constexpr std::uint32_t kMaxHeaderBytes = 64 * 1024;

    explicit HttpConnection(MessageDispatcher* dispatcher);
    ~HttpConnection() override;

    // The receive buffer, the own response record and the idle timer;
    // failures are thrown.
    void Init();
    void SetOptions(const HttpServerFlags& flags);
    void SetServer(HttpServerEntry* server) { server_ = server; }
    void SetElement(HttpConnectionElement* element) { element_ = element; }
    HttpConnectionElement* Element() const { return element_; }

    // 1 when queued, 0 when refused.
    int AddRequest(HttpRequest* request);
    // Takes a stopped request off the connection.
    void RemoveRequest(HttpRequest* request);
    bool CanTakeRequest();
    bool IsIdle();
    int CountRequests() const;
    int CountUnsentRequests() const;
    // Gives the queued requests from the first slot (null: every slot) back
    // to the server; 1 when any slot held one.
    bool GiveBackRequests(RequestSlot* from, bool mark_resent);
    // A request not sent yet, for a connection that has become free.
    HttpRequest* TakeUnsentRequest();
    // Takes no new request and closes after the current work.
    void MarkNoReuse() { closing_ = true; }
    bool IsClosing() const { return closing_; }
    HttpRequest* CurrentRequest() const { return current_; }
    // Whether a response of version 1.1, or of any version, has been seen.
    bool HasSeenHttp11() const { return version_known_ && !http10_; }
    bool HasSeenResponse() const { return version_known_ || http10_; }
    // Addressed as HTTP/1.0 (a proxy that has not shown 1.1).
    void LearnHttp10() {
        http10_ = true;
        version_known_ = true;
    }
    int RequestsAdded() const { return requests_added_; }
    std::uint32_t LastActivity() const { return last_activity_; }

    // The chain.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    [[nodiscard]] int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override;
    [[nodiscard]] int Load() override;
    int ConnectionEstablished() override;
    int RequestMoreData() override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    void ProcessReceivedData() override;
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;
    void ConnectionClosed() override;
    void Stop() override;
    bool HasActiveRequest() override;
    bool SafeToDelete() override;

private:
    // What a chunk step tells its caller.
    struct ChunkStepResult {
        std::uint32_t copied = 0;
        bool go_on = false;
        bool done = false;
        bool broken = false;
    };

    // Sending.
    void SendRequests();
    bool SubscribeRequest(HttpRequest* request);
    void PostResponseWait(HttpRequest* request);
    void RecordActivity();
    void SendBody(HttpRequest* request);
    // The next block of a request's upload element, or the end of the
    // upload once the element has finished.
    void SendUploadBlock(HttpRequest* request);

    // Reading the header.
    bool ReadHeaders();
    bool CheckStatusLine(const char* text, std::uint32_t length);
    // The header text collected when the chain below ended, taken as the
    // whole header when it ends with a whole line; whether it was.
    bool TakeHeaderCutByClose();
    void ParseResponseHeaders();
    void ParseVersion(const char* text);
    void ParseStatusLine(const char*& text);
    bool ApplyConnectionHeader();
    void ServerQuirks();
    void ApplyTransferEncoding();
    void HandleCompleteHeader();
    void EndUnaskedContinueWait();
    void ResetForResponse();
    bool BodyExpected() const;
    void DiscardRefusal();

    // Reading the body.
    std::uint32_t ReadChunked(char* buffer, std::uint32_t size);
    ChunkStepResult ChunkStep(char* buffer, std::uint32_t size);
    bool ReadTrailer();
    void ChunkFramingError();
    std::uint32_t Buffered() const { return buffered_length_ - buffered_position_; }
    const char* BufferedBytes() const { return buffered_ + buffered_position_; }
    void Consume(std::uint32_t count);
    void FreeBuffered();
    // Replaces the buffered bytes by the rest of them followed by the new
    // ones; false when memory ran out (reported and posted).
    bool Buffer(const char* data, std::uint32_t length);
    bool BodyComplete() const;

    // Ending responses and the connection.
    void ResponseComplete();
    void ConnectionEnded(int error);
    void EndRequest(HttpRequest* request, int error);
    void Resend(HttpRequest* request);
    void EndStep();
    void CloseDown();
    void FailMalformed();
    int ProxyError(int error) const;
    void OnIdleCheck();
    void CountStall();
    RequestSlot* FirstSlot() const;
    RequestSlot* FindSlot(const HttpRequest* request) const;
    HttpRequest* NextRequest() const;
    void MakeCurrent(HttpRequest* request);
    bool IsPersistent() const;
    void Progress(HttpRequest* request, int code, std::int32_t value = 0, const char16_t* text = nullptr);
    void PostOwn(unsigned message);

    HttpRequest* current_ = nullptr;
    HttpRequest* sending_ = nullptr;
    // Declared before the slots, which count themselves in it.
    RequestSlotCounts slot_counts_;
    ListHead slots_;
    HttpServerEntry* server_ = nullptr;
    HttpConnectionElement* element_ = nullptr;
    int last_status_ = 0;
    HttpResponseRef response_;
    HttpResponseRef own_response_;
    ByteString header_text_;
    char* buffered_ = nullptr;
    std::uint32_t buffered_length_ = 0;
    std::uint32_t buffered_position_ = 0;
    std::uint64_t content_length_ = 0;
    std::uint64_t delivered_ = 0;
    std::uint64_t chunk_size_ = 0;
    std::uint64_t chunk_used_ = 0;
    int keep_alive_max_ = 0;
    int requests_added_ = 0;
    std::uint32_t last_activity_ = 0;

    bool sending_started_ = false;
    bool parsing_headers_ = false;
    bool continue_works_ = true;
    bool closing_ = false;
    bool uploading_ = false;
    bool chunked_ = false;
    bool expect_chunk_size_ = false;
    bool reading_trailer_ = false;
    bool http10_ = false;
    bool keep_alive10_ = false;
    bool pipelining_safe_ = false;
    bool version_known_ = false;
    bool no_response_yet_ = true;
    bool type_known_ = false;
    bool waiting_unasked_continue_ = false;
    bool read_done_ = false;
    bool ending_ = false;

    friend class HttpServerEntry;
};

}  // namespace velka
