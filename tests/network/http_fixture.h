#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "http_servers.h"
#include "http_test_layer.h"
#include "network/http/http_method.h"
#include "network_fixture.h"

namespace velka {
class HostRecord;
class HttpServerEntry;
}  // namespace velka

// How long a wait for an event may take on a loaded machine.
inline constexpr int kLoadedWaitMs = 30000;

// The main window's core with the HTTP server manager: requests are made as
// the load handler makes them and loaded through their server entries.
class HttpTest : public NetworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    velka::HostRecord* Host(const char* name);
    // A request for the path on the host and port, direct or through the
    // proxy, under a new loader; loaded unless load is false.
    struct RequestOptions {
        velka::HttpMethod method = velka::HttpMethod::kGet;
        velka::HostRecord* proxy = nullptr;
        std::uint16_t proxy_port = 0;
        bool secure = false;
        const char* body = nullptr;
        bool load = true;
    };
    TestLoader* Request(velka::HostRecord* host, std::uint16_t port, const std::string& path,
                        const RequestOptions& options);
    TestLoader* Get(velka::HostRecord* host, std::uint16_t port, const std::string& path) {
        return Request(host, port, path, RequestOptions());
    }
    static bool Load(TestLoader* loader);
    void Close(TestLoader* loader);
    // Waits until every loader is done.
    bool WaitAll(const std::vector<TestLoader*>& loaders, int timeout_ms = 30000);
    velka::HttpServerEntry* Entry(velka::HostRecord* host, std::uint16_t port, bool secure = false);

    std::vector<TestLoader*> loaders_;
    std::vector<std::unique_ptr<velka::HostRecord>> hosts_;
};
