/*
 * Counts a response body's bytes as messages announce them, while PumpUntil dispatches host
 * messages on the calling thread until its condition, such as the loader's done flag, holds.
 */
#include "download_bench_support.h"

#include <chrono>
#include <thread>

#include "core/messages/message_ids.h"
#include "network/http/http_request.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/platform_message_queue.h"

namespace velka {

CountingLoader::CountingLoader(HttpRequest* request) : ProtocolLayer(nullptr, nullptr, request) {}

int CountingLoader::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!GetSink() || first != GetSink()->Id()) return 0;
    if (message == MSG_COMM_DATA_READY) Read();
    if (message == MSG_COMM_FINISHED) done = true;
    if (message == MSG_COMM_FAILED) {
        // Failure sets done too, or a caller pumping on it would wait forever.
        done = true;
        error = static_cast<int>(second);
    }
    return 0;
}

void CountingLoader::ProcessReceivedData() { Read(); }

void CountingLoader::Read() {
    // One 64 KB buffer is overwritten until ReadData returns 0, so this loop's memory does not
    // grow with the body.
    char buffer[65536];
    while (std::uint32_t count = ReadData(buffer, sizeof buffer)) bytes += count;
}

void PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        host::Message message;
        bool any = false;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            any = true;
            host::TranslateMessage(message);
            host::DispatchMessage(message);
            GlobalMessageQueue->Kick();
            // Tested after each message, so later ones stay queued once the condition holds.
            if (done()) return;
        }
        // Sleeps only when the queue was empty, to avoid spinning without delaying a backlog.
        if (!any) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace velka
