/*
 * Sits above a request as its listener and records what a test wants to check. Messages from the
 * layer below arrive in OnMessage, which collects failures, counts finishes and pulls the body in
 * through Read; the accessors look at the request's response and give 0 or empty text while there
 * is none.
 */
#include "http_test_layer.h"

#include <algorithm>

#include "core/messages/message_ids.h"
#include "network/http/http_response.h"

int TestLoader::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!GetSink() || first != GetSink()->Id()) return 0;
    if (message == velka::MSG_COMM_FAILED) failures.push_back(static_cast<int>(second));
    if (message == velka::MSG_COMM_FINISHED) ++finished;
    if (message == velka::MSG_COMM_DATA_READY) Read();
    return 0;
}

void TestLoader::ProgressInformation(int code, std::int32_t, const char16_t*) {
    progress.push_back(code);
}

int TestLoader::Count(int code) const {
    return static_cast<int>(std::count(progress.begin(), progress.end(), code));
}

int TestLoader::Status() const {
    const velka::HttpResponse* response = Request() ? Request()->GetResponse() : nullptr;
    return response ? response->status : 0;
}

std::string TestLoader::Header(const char* name) const {
    const velka::HttpResponse* response = Request() ? Request()->GetResponse() : nullptr;
    const velka::ReceivedHeader* header = response ? response->headers.FindHeader(name) : nullptr;
    return header && header->Value() ? header->Value() : "";
}

// Drains the layer until it has nothing more to give. The limit is checked after a piece is
// appended, so with read_limit 1 the first piece still goes in whole.
void TestLoader::Read() {
    char buffer[16384];
    std::uint32_t total = 0;
    while (std::uint32_t count = ReadData(buffer, sizeof buffer)) {
        body.append(buffer, count);
        total += count;
        if (read_limit && total >= read_limit) break;
    }
}
