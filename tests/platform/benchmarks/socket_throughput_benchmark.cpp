// Loopback throughput through the socket layer (non-blocking socket, event
// thread, core messages on the main loop) against a plain blocking socket
// pair. Run by hand: socket_throughput_benchmark [megabytes]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/network/socket.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/socket_factory.h"
#include "platform/network/socket_listener.h"
#include "platform/network/winsock2_address.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/core_startup.h"

namespace {

// Both measurements send in pieces of this size and share the same reader, so they differ only in
// the sending side.
constexpr std::size_t kChunk = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Binds with port 0, so the system picks a free port, and reads the choice back with getsockname,
// which therefore has to follow bind. Once listen has succeeded a client can connect before anyone
// calls accept, so the reader thread needs no start signal.
int ListenOnLoopback(std::uint16_t& port) {
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(server, 1) != 0) std::exit(1);
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return server;
}

// Accepts one connection and reads until the end of the stream.
std::thread Drainer(int server, std::size_t& received) {
    // The counter is captured by reference and updated without a lock: it must outlive the thread
    // and be read only after the join.
    return std::thread([server, &received] {
        int peer = accept(server, nullptr, nullptr);
        std::vector<char> buffer(kChunk);
        ssize_t count;
        while ((count = recv(peer, buffer.data(), buffer.size(), 0)) > 0) received += static_cast<std::size_t>(count);
        close(peer);
    });
}

// Returns bytes per second. The clock stops after the reader has joined, so data still waiting in
// socket buffers when the last send returns is included in the time.
double PlainThroughput(std::size_t total) {
    std::uint16_t port;
    int server = ListenOnLoopback(port);
    std::size_t received = 0;
    std::thread reader = Drainer(server, received);
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) std::exit(1);
    std::vector<char> chunk(kChunk, 'p');
    auto start = Clock::now();
    for (std::size_t sent = 0; sent < total;) {
        // send may take less than a full chunk. The next turn offers the whole chunk again, which
        // is fine as all its bytes are alike; the total may be passed by less than one chunk, and
        // the rate uses the bytes received. MSG_NOSIGNAL turns a broken connection into an error
        // return instead of a signal.
        ssize_t count = send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (count <= 0) std::exit(1);
        sent += static_cast<std::size_t>(count);
    }
    // Closing ends the stream and lets the reader's recv return 0. Joining first would wait
    // forever.
    close(client);
    reader.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(server);
    return static_cast<double>(received) / seconds;
}

// Turns the socket's callbacks into flags that RunUntil watches. The connected flag stays set,
// while sent_one has to be cleared before each send; any error ends the program.
class Sender : public velka::SocketListener {
public:
    void OnConnected(velka::Socket*) override { connected = true; }
    void OnSent(velka::Socket*, std::uint32_t) override { sent_one = true; }
    void OnError(velka::Socket*, int code) override { std::fprintf(stderr, "socket error %d\n", code), std::exit(1); }
    void OnSendError(velka::Socket*, int code) override { OnError(nullptr, code); }
    bool connected = false;
    bool sent_one = false;
};

// Runs the main loop until the flag is set.
void RunUntil(const bool& flag) {
    host::Message message;
    // The flag is a reference and is read again on each turn, because a callback sets it while
    // this loop is running. The loop also ends, with the flag still unset, when GetMessage returns
    // false.
    while (!flag && host::GetMessage(message)) {
        host::TranslateMessage(message);
        host::DispatchMessage(message);
        velka::GlobalMessageQueue->Kick();
    }
}

double LayerThroughput(std::size_t total) {
    std::uint16_t port;
    int server = ListenOnLoopback(port);
    std::size_t received = 0;
    std::thread reader = Drainer(server, received);
    Sender listener;
    velka::Socket* socket = velka::GlobalSocketFactory->CreateSocket(velka::kStreamSocket, &listener);
    velka::Winsock2Address address;
    address.FromString(u"127.0.0.1");
    address.SetPort(port);
    // A result of 0 does not yet mean connected; that is reported through OnConnected, so the main
    // loop has to run first.
    if (socket->Connect(&address) != 0) std::exit(1);
    RunUntil(listener.connected);
    std::vector<char> chunk(kChunk, 'l');
    auto start = Clock::now();
    // Counts whole chunks. The total is a multiple of 1 MB, which is exactly 16 chunks, so nothing
    // is sent beyond it.
    for (std::size_t sent = 0; sent < total; sent += chunk.size()) {
        // Cleared before Send: clearing it afterwards could wipe out a notice that had already
        // come, and the loop would wait for one that never follows.
        listener.sent_one = false;
        if (socket->Send(chunk.data(), static_cast<std::uint32_t>(chunk.size())) != 0) std::exit(1);
        RunUntil(listener.sent_one);
    }
    // Deleting the socket ends the stream for the reader, so it has to come before the join.
    velka::GlobalSocketFactory->DeleteSocket(socket);
    reader.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(server);
    return static_cast<double>(received) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    // strtoul gives 0 for text that is not a number, which selects the default as well.
    if (megabytes == 0) megabytes = 256;
    std::size_t total = megabytes << 20;

    // The process id keeps the directories of runs at the same time apart; the whole directory is
    // removed at the end.
    auto root = std::filesystem::temp_directory_path() / ("velka-socket-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    host::DeviceConfig config;
    config.root = root.string();
    host::WindowSystem system(config);
    // Set before StartCore and deleted only after ShutDownCore, so the core has its factory for
    // its whole life.
    velka::GlobalPlatformFactory = new velka::HostPlatformFactory();
    velka::StartCore();

    double plain = PlainThroughput(total);
    double layer = LayerThroughput(total);
    std::printf("plain blocking sockets: %8.1f MB/s\n", plain / (1 << 20));
    std::printf("socket layer:           %8.1f MB/s\n", layer / (1 << 20));
    std::printf("ratio layer/plain:      %8.3f\n", layer / plain);

    velka::ShutDownCore();
    delete velka::GlobalPlatformFactory;
    std::filesystem::remove_all(root);
    return 0;
}
