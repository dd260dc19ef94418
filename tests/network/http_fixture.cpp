/*
 * Builds HTTP requests for the tests and owns what they need. Request fills in a target, wraps it
 * in a request with an optional body, ties that to a loader and by default loads it at once.
 * Loaders and host records stay in two lists until TearDown, which lets go of the loaders first,
 * then the server manager, and of the hosts last.
 */
#include "http_fixture.h"

#include <algorithm>

#include "netbase/chain/deferred_delete_list.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/server_manager.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"

using namespace velka;

void HttpTest::SetUp() {
    NetworkTest::SetUp();
    CreateServerManager();
}

void HttpTest::TearDown() {
    for (TestLoader* loader : loaders_) SafeDeleteProtocolObject(loader);
    loaders_.clear();
    DeleteServerManager();
    // The result is not checked, so teardown goes on after two seconds even if sockets are still
    // pending.
    PumpUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
    // Tunnel requests wait for the pass once their request let go of them.
    GlobalDeferredDeleteList->ProcessPass();
    // Targets and server entries were given plain pointers to these records, so the records
    // outlast both.
    hosts_.clear();
    NetworkTest::TearDown();
}

HostRecord* HttpTest::Host(const char* name) {
    HostRecord* host = nullptr;
    EXPECT_EQ(HostRecord::Create(name, host), 0);
    hosts_.emplace_back(host);
    return host;
}

TestLoader* HttpTest::Request(HostRecord* host, std::uint16_t port, const std::string& path,
                              const RequestOptions& options) {
    auto* target = new RequestTarget();
    target->origin_host.Set(host);
    target->origin_port = port;
    target->connect_host.Set(options.proxy ? options.proxy : host);
    target->connect_port = options.proxy ? options.proxy_port : port;
    target->proxied = options.proxy != nullptr;
    std::string uri = path;
    if (options.proxy && !options.secure)
        uri = std::string("http://") + host->GetName() + ":" + std::to_string(port) + path;
    EXPECT_EQ(target->request_uri.SetText(uri.c_str()), 0);
    auto* request = new HttpRequest(nullptr, options.method, target, options.secure);
    EXPECT_EQ(request->CreateResponse(), 0);
    if (options.body) {
        EXPECT_EQ(request->SetBody(options.body, false), 0);
    }
    auto* loader = new TestLoader(request);
    loaders_.push_back(loader);
    EXPECT_EQ(request->SetCallbacks(loader, nullptr), 0);
    if (options.load) (void)Load(loader);
    return loader;
}

bool HttpTest::Load(TestLoader* loader) {
    return loader->Request()->Load() != 0;
}

void HttpTest::Close(TestLoader* loader) {
    // Taken off the list first, or TearDown would delete the loader a second time.
    std::erase(loaders_, loader);
    SafeDeleteProtocolObject(loader);
}

bool HttpTest::WaitAll(const std::vector<TestLoader*>& loaders, int timeout_ms) {
    return PumpUntil(
        [&] { return std::all_of(loaders.begin(), loaders.end(), [](TestLoader* loader) { return loader->Done(); }); },
        timeout_ms);
}

HttpServerEntry* HttpTest::Entry(HostRecord* host, std::uint16_t port, bool secure) {
    return GlobalServerManager->FindOrCreateHttpServer(host, port, secure, false);
}
