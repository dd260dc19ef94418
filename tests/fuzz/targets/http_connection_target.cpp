// What a server sends back on an HTTP connection: one to three requests
// (GET, HEAD or POST, chosen by the input) are queued on a connection whose
// transport delivers the input's bytes in slices of chosen sizes, each
// slice a data notice, with the queued messages handled between them; the
// transport then ends. Status lines, header blocks, lengths, chunks,
// trailers, interim answers and bytes after the answer all come from the
// input.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "fuzz_input.h"
#include "netbase/chain/deferred_delete_list.h"
#include "netbase/chain/protocol_layer.h"
#include "network/http/http_connection.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"

using namespace velka;

namespace {

// The bottom of the chain: what is sent goes nowhere, what is read comes
// from the current slice.
class SliceTransport : public ConnectionBase {
public:
    SliceTransport() : ConnectionBase(nullptr, nullptr) {}
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    int SetCallbacks(MessageTarget*, ConnectionBase*) override { return 0; }
    int Load() override {
        (void)ConnectionEstablished();
        return StartSending();
    }
    int StartSending() override { return RequestMoreData(); }
    int SendData(char* buffer, std::uint32_t) override {
        Deallocate(buffer);
        return 0;
    }
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        const std::uint32_t count = size < left ? size : left;
        if (count) std::memcpy(buffer, slice, count);
        slice += count;
        left -= count;
        return count;
    }
    void CloseConnection() override { closed = true; }
    bool IsConnected() override { return true; }
    bool IsClosed() override { return closed && left == 0; }
    bool IsClosedByPeer() override { return closed; }
    void SetNoReconnect(bool) override {}

    const std::uint8_t* slice = nullptr;
    std::uint32_t left = 0;
    bool closed = false;
};

// The load handler's place: reads everything it is told of.
class Reader : public ProtocolLayer {
public:
    explicit Reader(HttpRequest* request) : ProtocolLayer(nullptr, nullptr, request) {}
    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == MSG_COMM_DATA_READY) Read();
        return 0;
    }
    void ProcessReceivedData() override { Read(); }

private:
    void Read() {
        char buffer[512];
        while (ReadData(buffer, sizeof buffer) > 0) {
        }
    }
};

struct Environment {
    Environment() {
        GlobalMessageQueuePort = &queue;
        GlobalDispatcher = new MessageDispatcher();
        CreateDeferredDeleteList();
    }
    PumpedMessageQueue queue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Environment environment;
    fuzz::FuzzInput input(data, size);
    const unsigned request_count = 1 + input.TakeChoice(2);
    std::vector<HttpMethod> methods;
    for (unsigned i = 0; i < request_count; ++i) {
        static constexpr HttpMethod kMethods[] = {HttpMethod::kGet, HttpMethod::kHead, HttpMethod::kPost};
        methods.push_back(kMethods[input.TakeChoice(2)]);
    }
    const std::vector<std::uint8_t> choices = input.TakeChoices(16);
    const std::vector<std::uint8_t> bytes = input.TakeRest();

    auto* transport = new SliceTransport();
    auto* connection = new HttpConnection(nullptr);
    connection->SetSink(transport);
    try {
        connection->Init();
    } catch (int) {
        SafeDeleteProtocolObject(connection);
        return 0;
    }
    (void)connection->SetCallbacks(nullptr, nullptr);
    std::vector<Reader*> readers;
    for (HttpMethod method : methods) {
        auto* target = new RequestTarget();
        (void)target->request_uri.SetText("/page");
        auto* request = new HttpRequest(nullptr, method, target, false);
        (void)request->SetResponse(nullptr);
        if (method == HttpMethod::kPost) (void)request->SetBody("a=1", false);
        auto* reader = new Reader(request);
        (void)request->SetCallbacks(reader, nullptr);
        readers.push_back(reader);
        (void)connection->AddRequest(request);
    }
    (void)connection->Load();
    environment.queue.Pump(10000);

    const std::vector<std::size_t> pieces = fuzz::PieceSizes(choices, bytes.size(), 4096);
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        // A connection that ended has let go of (and deleted) its transport.
        if (connection->GetSink() != transport) break;
        transport->slice = bytes.data() + at;
        transport->left = static_cast<std::uint32_t>(piece);
        at += piece;
        transport->ProcessReceivedData();
        environment.queue.Pump(10000);
    }
    if (connection->GetSink() == transport) {
        transport->closed = true;
        (void)GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, transport->Id(), 0);
        environment.queue.Pump(10000);
    }

    for (Reader* reader : readers) SafeDeleteProtocolObject(reader);
    connection->Stop();
    SafeDeleteProtocolObject(connection);
    environment.queue.Pump(10000);
    GlobalDeferredDeleteList->ProcessPass();
    return 0;
}
