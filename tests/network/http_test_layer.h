#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netbase/chain/protocol_layer.h"
#include "network/http/http_request.h"

// The load handler's place above a request in the tests: it owns the
// request, reads the body as it comes and records what it hears.
class TestLoader : public velka::ProtocolLayer {
public:
    explicit TestLoader(velka::HttpRequest* request) : ProtocolLayer(nullptr, nullptr, request), request_(request) {}

    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void ProcessReceivedData() override { Read(); }
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override;

    velka::HttpRequest* Request() const { return request_; }
    bool Done() const { return finished > 0 || !failures.empty(); }
    int Count(int code) const;
    int Status() const;
    // A header of the response, empty when none.
    std::string Header(const char* name) const;

    std::string body;
    std::vector<int> failures;
    std::vector<int> progress;
    int finished = 0;
    // Read at most this much per data notice (0: everything there is).
    std::uint32_t read_limit = 0;

private:
    void Read();

    velka::HttpRequest* request_;
};
