// write_ssl_client_seeds PORT HISTORY FILE
//
// Records a seed of the ssl_client fuzz target from a real server: the
// repeatable client of secure_client_run.h talks to the server listening on
// 127.0.0.1:PORT, and what the server sent is written to FILE as the
// target's flights (each read a flight, the server's close an empty one),
// followed by the HISTORY byte (0 new port, 1 answered before, 2 marked for
// the version fallback). A restart of the client connects again. The server
// must use tests/fuzz/fixtures/ssl_server.pem, e.g.
//   openssl s_server -accept 127.0.0.1:4433 -WWW -tls1 -cipher AES128-SHA:@SECLEVEL=0
//       -cert tests/fuzz/fixtures/ssl_server.pem
// with a page.html in its folder, or one of the peers of tests/security/peers.
// Run it by hand when the seeds should change.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "secure_client_run.h"

namespace {

int Connect(int port) {
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (handle < 0 || ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    return handle;
}

// What the socket gives until it is quiet for a while; eof when it ended.
std::vector<std::uint8_t> Receive(int handle, bool& eof) {
    std::vector<std::uint8_t> got;
    eof = false;
    for (;;) {
        pollfd waiting{handle, POLLIN, 0};
        if (::poll(&waiting, 1, got.empty() ? 3000 : 300) <= 0) return got;
        std::uint8_t buffer[16384];
        const ssize_t n = ::recv(handle, buffer, sizeof buffer, 0);
        if (n <= 0) {
            eof = true;
            return got;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
}

void AddFlight(std::vector<std::uint8_t>& recorded, const std::uint8_t* bytes, std::size_t length) {
    recorded.push_back(static_cast<std::uint8_t>(length >> 8));
    recorded.push_back(static_cast<std::uint8_t>(length));
    recorded.insert(recorded.end(), bytes, bytes + length);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_ssl_client_seeds PORT HISTORY FILE\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int history = std::atoi(argv[2]);
    using velka::fuzz::FlightTransport;
    velka::fuzz::SecureClientRun run(static_cast<velka::fuzz::PortHistory>(history));
    FlightTransport& transport = run.Transport();
    int handle = -1;
    int connections = 0;
    transport.on_load = [&] {
        handle = Connect(port);
        ++connections;
    };
    transport.on_stop = [&] {
        if (handle >= 0) ::close(handle);
        handle = -1;
    };
    std::vector<std::uint8_t> recorded;
    run.Start();
    for (int round = 0; round < 64 && !run.Ended() && handle >= 0; ++round) {
        if (!transport.sent.empty()) {
            (void)::send(handle, transport.sent.data(), transport.sent.size(), MSG_NOSIGNAL);
            transport.sent.clear();
        }
        const int reading = connections;
        bool eof = false;
        const std::vector<std::uint8_t> got = Receive(handle, eof);
        if (got.empty() && !eof) break;
        for (std::size_t at = 0; at < got.size(); at += 0xFFFF) {
            const std::size_t length = got.size() - at < 0xFFFF ? got.size() - at : 0xFFFF;
            AddFlight(recorded, got.data() + at, length);
            run.Arrive(got.data() + at, static_cast<std::uint32_t>(length));
        }
        // The end of a socket the client already left is no news.
        if (eof && connections == reading) {
            AddFlight(recorded, nullptr, 0);
            ::close(handle);
            handle = -1;
            run.ServerCloses();
        }
    }
    recorded.push_back(static_cast<std::uint8_t>(history));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(recorded.data()), static_cast<std::streamsize>(recorded.size()));
    std::printf("%zu bytes, connection %s\n", recorded.size(), run.Ended() ? "ended" : "still open");
    return out ? 0 : 1;
}
