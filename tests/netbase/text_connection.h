#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/allocation.h"
#include "netbase/chain/connection_base.h"

namespace velka::test {

// The bottom of a test chain: hands out the text in `data` as the data it
// received, a read taking as much as fits, and keeps what it is sent in
// `sent`. It has no dispatcher traffic of its own and counts as closed once
// its data is read.
class TextConnection : public ConnectionBase {
public:
    explicit TextConnection(std::string text = {}) : ConnectionBase(nullptr, nullptr), data(std::move(text)) {}
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    int SetCallbacks(MessageTarget*, ConnectionBase*) override { return 0; }
    int Load() override { return 1; }
    int StartSending() override { return 1; }
    int SendData(char* buffer, std::uint32_t length) override {
        sent.append(buffer, length);
        Deallocate(buffer);
        return 0;
    }
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        const std::size_t count = std::min<std::size_t>(size, data.size());
        std::memcpy(buffer, data.data(), count);
        data.erase(0, count);
        return static_cast<std::uint32_t>(count);
    }
    void CloseConnection() override {}
    bool IsConnected() override { return true; }
    bool IsClosed() override { return data.empty(); }
    void SetNoReconnect(bool) override {}

    std::string data;
    std::string sent;
};

}  // namespace velka::test
