#pragma once

#include <functional>
#include <string>
#include <thread>

namespace host {

// A second start of the program hands its URL (possibly empty) to the
// running one over a Unix stream socket in the data folder. The socket file
// is open to its owner only, and a sender whose user
// differs from ours is turned away.

// Tries to hand the URL to a running program listening on the socket path.
// True when one took it: this start then has nothing more to do.
bool HandOverToRunningProgram(const std::string& socket_path, const std::string& url);

class SecondStartServer {
public:
    // Called on the server's own thread with each URL a second start sent.
    using Receiver = std::function<void(const std::string& url)>;

    SecondStartServer() = default;
    SecondStartServer(const SecondStartServer&) = delete;
    SecondStartServer& operator=(const SecondStartServer&) = delete;
    virtual ~SecondStartServer();

    // Listens on the socket path, replacing a file left there by a program
    // that no longer runs. False when the socket cannot be made (the path is
    // too long for a socket address, or the folder refuses it).
    bool Start(const std::string& socket_path, Receiver receiver);
    // Stops listening and removes the socket file; safe to call twice.
    void Stop();

private:
    void Serve();
    void TakeConnection(int connection);

    std::string path_;
    Receiver receiver_;
    int listener_ = -1;
    int wake_ = -1;
    std::thread thread_;
};

}  // namespace host
