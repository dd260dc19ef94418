#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "platform/host/second_start.h"

namespace velka {

// Receives the URLs of later starts of the program and hands each to the main
// window as the registered focus message, the URL text in lParam (null for a
// start without URL). The texts stay here until the inbox is gone, so the
// pointer in a queued message never dangles.
class SecondStartInbox {
public:
    SecondStartInbox() = default;
    virtual ~SecondStartInbox() = default;

    // Listens on the data folder's socket; false when that cannot be done (the
    // program then runs without taking later starts).
    bool Open(const std::string& socket_path);
    void Close() { server_.Stop(); }

private:
    void Deliver(const std::string& url);

    std::mutex mutex_;
    std::deque<std::u16string> urls_;
    host::SecondStartServer server_;
};

}  // namespace velka
