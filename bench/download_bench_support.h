#pragma once

#include <cstdint>
#include <functional>

#include "netbase/chain/protocol_layer.h"

namespace velka {

class HttpRequest;

// Above a request in the download benchmarks: counts the body's bytes and
// drops them.
class CountingLoader : public ProtocolLayer {
public:
    explicit CountingLoader(HttpRequest* request);
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void ProcessReceivedData() override;

    std::uint64_t bytes = 0;
    bool done = false;
    int error = 0;

private:
    void Read();
};

// Runs the host's messages until done answers true.
void PumpUntil(const std::function<bool()>& done);

}  // namespace velka
