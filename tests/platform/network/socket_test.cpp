/*
 * Drives sockets made by GlobalSocketFactory over loopback, mostly against plain system sockets,
 * and checks both what their calls return and what they report to a SocketListener. A return of 0
 * from Connect or Send means only that the work was taken on; later results reach the recording
 * listener while the test pumps, so a test waits with PumpUntil before it looks. ConnectToPeer
 * sets up the fixture's shared connection, and the fixture owns the created sockets until TearDown
 * deletes them through the factory.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/text/uni_string.h"
#include "network_fixture.h"
#include "platform/network/socket.h"
#include "platform/network/socket_event_dispatcher.h"
#include "platform/network/socket_factory.h"
#include "platform/network/socket_listener.h"
#include "platform/network/winsock2_address.h"
#include "platform/network/winsock2_socket.h"

namespace {

using namespace velka;

// What a socket told its listener.
class RecordingSocketListener : public SocketListener {
public:
    // The callbacks drop the socket argument, so a test that must tell sockets apart gives each
    // one its own recorder.
    void OnConnected(Socket*) override { ++connected; }
    void OnReadable(Socket*) override { ++readable; }
    void OnSent(Socket*, std::uint32_t total) override { sent.push_back(total); }
    void OnClosed(Socket*) override { ++closed; }
    void OnAcceptable(Socket*) override { ++acceptable; }
    void OnError(Socket*, int code) override { errors.push_back(code); }
    void OnReceiveError(Socket*, int code) override { receive_errors.push_back(code); }
    void OnSendError(Socket*, int code) override { send_errors.push_back(code); }
    void OnCloseError(Socket*, int code) override { close_errors.push_back(code); }
    void OnSendProgress(Socket*, std::uint32_t bytes) override { progress.push_back(bytes); }

    int connected = 0, readable = 0, closed = 0, acceptable = 0;
    // One entry in sent is the total of a finished send; progress gets the size of each part, so
    // for one send its entries add up to that total.
    std::vector<std::uint32_t> sent, progress;
    std::vector<int> errors, receive_errors, send_errors, close_errors;
};

struct SocketDeleter {
    void operator()(Socket* socket) const { GlobalSocketFactory->DeleteSocket(socket); }
};
using SocketPointer = std::unique_ptr<Socket, SocketDeleter>;

class SocketTest : public NetworkTest {
protected:
    // The sockets go first, while the base fixture is still set up. Left to the destructors they
    // would go last, after listener_, because members are destroyed in reverse order of
    // declaration.
    void TearDown() override {
        sockets_.clear();
        NetworkTest::TearDown();
    }

    Socket* MakeSocket(SocketListener* listener) {
        // Growing the vector moves only the owning pointers, so raw pointers handed out earlier
        // stay valid until sockets_ is cleared.
        sockets_.emplace_back(GlobalSocketFactory->CreateSocket(kStreamSocket, listener));
        return sockets_.back().get();
    }
    static Winsock2Address Loopback(std::uint16_t port) {
        Winsock2Address address;
        address.FromString(u"127.0.0.1");
        address.SetPort(port);
        return address;
    }
    // Connects a socket of ours to a plain peer accepted from the listener.
    void ConnectToPeer() {
        // A failed ASSERT in this helper returns from the helper alone and the calling test runs
        // on, which is why a caller can check peer_ again.
        server_ = PlainSocket::Listen(4);
        socket_ = MakeSocket(&listener_);
        address_ = Loopback(server_.Port());
        ASSERT_EQ(socket_->Connect(&address_), 0);
        // The system completes the handshake by itself, so the peer can be accepted before our
        // side has pumped and heard that it is connected.
        peer_ = server_.Accept();
        ASSERT_TRUE(peer_);
        ASSERT_TRUE(PumpUntil([&] { return listener_.connected == 1; }));
    }
    // Gives -1 once the socket has closed its handle, so a test that needs the number later must
    // save it beforehand.
    static int HandleOf(Socket* socket) { return static_cast<Winsock2Socket*>(socket)->Handle(); }
    static std::string ReadAll(int handle, std::size_t expected) {
        std::string data;
        char buffer[65536];
        // A stream may deliver the bytes in pieces, hence the loop. Five seconds of silence, an
        // end of stream or an error ends it early, and the short result then fails the caller's
        // comparison.
        while (data.size() < expected) {
            pollfd ready{handle, POLLIN, 0};
            if (poll(&ready, 1, 5000) != 1) break;
            ssize_t count = recv(handle, buffer, sizeof(buffer), 0);
            if (count <= 0) break;
            data.append(buffer, static_cast<std::size_t>(count));
        }
        return data;
    }

    std::vector<SocketPointer> sockets_;
    // The connection of ConnectToPeer.
    PlainSocket server_;
    RecordingSocketListener listener_;
    Winsock2Address address_;
    PlainSocket peer_;
    Socket* socket_ = nullptr;
};

TEST_F(SocketTest, ConnectsSendsAndReceives) {
    ConnectToPeer();
    ASSERT_TRUE(peer_);
    EXPECT_TRUE(listener_.errors.empty());

    static const char kHello[] = "hello, server";
    // The size leaves out the terminating zero: the array has 14 bytes and 13 are sent.
    ASSERT_EQ(socket_->Send(kHello, sizeof(kHello) - 1), 0);
    // Nothing was pumped since Send, so a send that the system takes whole must report OnSent from
    // within the call. The braces make a vector of one element, 13.
    EXPECT_EQ(listener_.sent, std::vector<std::uint32_t>{sizeof(kHello) - 1});
    EXPECT_EQ(ReadAll(peer_.Handle(), sizeof(kHello) - 1), kHello);

    ASSERT_EQ(send(peer_.Handle(), "and back", 8, 0), 8);
    ASSERT_TRUE(PumpUntil([&] { return listener_.readable > 0; }));
    char buffer[64];
    std::uint32_t received = 0;
    ASSERT_EQ(socket_->Recv(buffer, sizeof(buffer), received), 0);
    EXPECT_EQ(std::string(buffer, received), "and back");
    // Nothing more waits: the receive reports "would block".
    EXPECT_EQ(socket_->Recv(buffer, sizeof(buffer), received), -1);
    EXPECT_EQ(listener_.receive_errors, std::vector<int>{kSocketFailureWouldBlock});

    Winsock2Address peer_address;
    socket_->GetPeerAddress(&peer_address);
    EXPECT_TRUE(peer_address.Equals(address_));
    EXPECT_EQ(socket_->GetType(), kStreamSocket);
}

TEST_F(SocketTest, ALargeSendGoesOutInPartsUnderASmallSendBuffer) {
    ConnectToPeer();
    ASSERT_TRUE(peer_);
    // A send buffer this small cannot hold the 8 MiB below, which forces the send to be split. It
    // has to be set before Send.
    int small = 4096;
    setsockopt(HandleOf(socket_), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));

    std::string data(8 << 20, 0);
    // The second term breaks the 256-byte cycle of the first: byte 0 is 0, while byte 256 is 1792
    // + 1, which is 1 after the cut to a char. A lost or repeated block of 256 bytes therefore
    // shows up in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_EQ(socket_->Send(data.data(), static_cast<std::uint32_t>(data.size())), 0);
    // The peer has not read: the system took only part of it.
    ASSERT_TRUE(listener_.sent.empty());
    // The first part is reported from within Send, before any pumping.
    ASSERT_FALSE(listener_.progress.empty());
    // A second send while one is pending is refused; the first goes on.
    EXPECT_EQ(socket_->Send("x", 1), -1);
    EXPECT_EQ(listener_.send_errors, std::vector<int>{kSocketFailureWouldBlock});

    std::string got;
    char buffer[65536];
    // Both ends live on this thread, so the condition itself drains the peer. Without that the
    // buffers would stay full and the rest of the send could not go out.
    ASSERT_TRUE(PumpUntil(
        [&] {
            ssize_t count;
            // MSG_DONTWAIT makes an empty peer end the loop; a blocking recv would stop the
            // pumping that brings more data.
            while ((count = recv(peer_.Handle(), buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
                got.append(buffer, static_cast<std::size_t>(count));
            // Both conditions are needed, since the last bytes can be handed to the system before
            // the peer has read them.
            return !listener_.sent.empty() && got.size() == data.size();
        },
        10000));
    EXPECT_EQ(listener_.sent, std::vector<std::uint32_t>{static_cast<std::uint32_t>(data.size())});
    EXPECT_GT(listener_.progress.size(), 1u);
    std::uint64_t total = 0;
    for (std::uint32_t bytes : listener_.progress) total += bytes;
    EXPECT_EQ(total, data.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 8 MiB.
    EXPECT_TRUE(got == data);
}

TEST_F(SocketTest, ThePeersCloseComesAfterItsDataWasRead) {
    ConnectToPeer();
    ASSERT_EQ(send(peer_.Handle(), "last words", 10, 0), 10);
    // The peer closes before our side has pumped, so data and end of stream may both be waiting;
    // the data must still be readable first.
    peer_.Reset();
    ASSERT_TRUE(PumpUntil([&] { return listener_.readable > 0; }));
    char buffer[64];
    std::uint32_t received = 0;
    ASSERT_EQ(socket_->Recv(buffer, sizeof(buffer), received), 0);
    EXPECT_EQ(std::string(buffer, received), "last words");
    // The close is reported once a quiet period has passed.
    ASSERT_TRUE(PumpUntil([&] { return listener_.closed > 0; }));
    EXPECT_EQ(HandleOf(socket_), -1);
    // Goes on pumping after the first report so that a second OnClosed would be counted.
    PumpFor(250);
    EXPECT_EQ(listener_.closed, 1);
    EXPECT_TRUE(listener_.errors.empty());
}

TEST_F(SocketTest, OurCloseShutsTheSendingSideAndEndsWithThePeers) {
    ConnectToPeer();
    // Saved now because HandleOf gives -1 after the close, and the dispatcher is asked about this
    // number at the end.
    int handle = HandleOf(socket_);
    ASSERT_EQ(socket_->Close(), 0);
    char byte;
    pollfd ready{peer_.Handle(), POLLIN, 0};
    // There is no pumping between Close and this poll, so the shutdown of the sending side has to
    // happen within Close.
    ASSERT_EQ(poll(&ready, 1, 5000), 1);
    EXPECT_EQ(recv(peer_.Handle(), &byte, 1, 0), 0);  // end of stream at the peer
    peer_.Reset();
    ASSERT_TRUE(PumpUntil([&] { return listener_.closed > 0; }));
    EXPECT_EQ(HandleOf(socket_), -1);
    EXPECT_FALSE(SocketEventDispatcher::Instance().IsRegistered(handle));
    EXPECT_TRUE(listener_.close_errors.empty());
}

TEST_F(SocketTest, ARefusedConnectionIsReported) {
    std::uint16_t port;
    {
        // Borrows a port the system has just given out; once the listener leaves this block,
        // nothing listens there and a connect is refused.
        PlainSocket unused = PlainSocket::Listen(1);
        port = unused.Port();
    }
    RecordingSocketListener listener;
    Socket* socket = MakeSocket(&listener);
    Winsock2Address address = Loopback(port);
    // Even a connect that will be refused starts with 0; the refusal arrives later through
    // OnError.
    ASSERT_EQ(socket->Connect(&address), 0);
    ASSERT_TRUE(PumpUntil([&] { return !listener.errors.empty(); }));
    EXPECT_EQ(listener.errors, std::vector<int>{kSocketFailureRefused});
    EXPECT_EQ(listener.connected, 0);
}

TEST_F(SocketTest, AConnectThatDoesNotCompleteStaysQuietUntilDeleted) {
    // A listener that never accepts, its queue filled by plain connects.
    PlainSocket server = PlainSocket::Listen(0);
    // Keeps the filling sockets open, since closing them could free places in the queue.
    std::vector<PlainSocket> fillers;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(server.Port());
    bool full = false;
    for (int i = 0; i < 16 && !full; ++i) {
        PlainSocket filler(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        (void)connect(filler.Handle(), reinterpret_cast<sockaddr*>(&target), sizeof(target));
        pollfd ready{filler.Handle(), POLLOUT, 0};
        // A poll that times out means the handshake did not finish within 200 ms, so the queue is
        // full. A completed or failed connect would make the socket ready and poll return 1.
        full = poll(&ready, 1, 200) == 0;
        fillers.push_back(std::move(filler));
    }
    if (!full) GTEST_SKIP() << "this system completes connects beyond the listen queue";
    RecordingSocketListener listener;
    Socket* socket = MakeSocket(&listener);
    Winsock2Address address = Loopback(server.Port());
    ASSERT_EQ(socket->Connect(&address), 0);
    int handle = HandleOf(socket);
    PumpFor(300);
    EXPECT_EQ(listener.connected, 0);
    EXPECT_TRUE(listener.errors.empty());
    EXPECT_TRUE(SocketEventDispatcher::Instance().IsRegistered(handle));
    // Deletes the socket while its connect is still pending; this must also take its handle out of
    // the dispatcher.
    sockets_.clear();
    EXPECT_FALSE(SocketEventDispatcher::Instance().IsRegistered(handle));
    PumpFor(20);
}

TEST_F(SocketTest, TwoHundredConnectionsAtOnce) {
    constexpr int kCount = 200;
    // The queue has room for every connection because all connects start before the first Accept.
    PlainSocket server = PlainSocket::Listen(kCount);
    // Sized up front and not grown afterwards: the sockets keep pointers to these elements, which
    // a reallocation would leave dangling.
    std::vector<RecordingSocketListener> listeners(kCount);
    std::vector<Winsock2Address> addresses(kCount, Loopback(server.Port()));
    std::vector<Socket*> sockets;
    for (int i = 0; i < kCount; ++i) {
        sockets.push_back(MakeSocket(&listeners[i]));
        ASSERT_EQ(sockets.back()->Connect(&addresses[i]), 0);
    }
    std::vector<PlainSocket> peers;
    // Accepted peers need not come in the order of the sockets. That does not matter here, as
    // every pair exchanges the same bytes.
    for (int i = 0; i < kCount; ++i) {
        peers.push_back(server.Accept());
        ASSERT_TRUE(peers.back()) << i;
    }
    auto all = [&](auto predicate) {
        for (const RecordingSocketListener& listener : listeners)
            if (!predicate(listener)) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return all([](const auto& l) { return l.connected == 1; }); }, 10000));
    // At least, not exactly, so other registrations in the shared dispatcher do no harm.
    EXPECT_GE(SocketEventDispatcher::Instance().RegistrationCount(), kCount);
    for (Socket* socket : sockets) ASSERT_EQ(socket->Send("ping", 4), 0);
    for (PlainSocket& peer : peers) {
        EXPECT_EQ(ReadAll(peer.Handle(), 4), "ping");
        ASSERT_EQ(send(peer.Handle(), "pong", 4, 0), 4);
    }
    ASSERT_TRUE(PumpUntil([&] { return all([](const auto& l) { return l.readable > 0; }); }, 10000));
    for (Socket* socket : sockets) {
        char buffer[8];
        std::uint32_t received = 0;
        ASSERT_EQ(socket->Recv(buffer, sizeof(buffer), received), 0);
        EXPECT_EQ(std::string(buffer, received), "pong");
    }
    for (const RecordingSocketListener& listener : listeners) EXPECT_TRUE(listener.errors.empty());
}

TEST_F(SocketTest, ListensAndAcceptsConnections) {
    RecordingSocketListener server_listener, client_listener, accepted_listener;
    Socket* server = MakeSocket(&server_listener);
    // Port 0 lets the system choose a free port; getsockname below finds out which one it was.
    Winsock2Address local = Loopback(0);
    ASSERT_EQ(server->Bind(&local), 0);
    ASSERT_EQ(server->Listen(4), 0);
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ASSERT_EQ(getsockname(HandleOf(server), reinterpret_cast<sockaddr*>(&bound), &length), 0);

    Socket* client = MakeSocket(&client_listener);
    // sin_port is in network byte order, while SetPort is given host order.
    Winsock2Address address = Loopback(ntohs(bound.sin_port));
    ASSERT_EQ(client->Connect(&address), 0);
    ASSERT_TRUE(PumpUntil([&] { return server_listener.acceptable > 0 && client_listener.connected > 0; }));
    // Accept does not create a socket: it fills one made beforehand, which already has the
    // listener that will hear about the new connection.
    Socket* accepted = MakeSocket(&accepted_listener);
    ASSERT_EQ(server->Accept(accepted), 0);
    ASSERT_EQ(client->Send("over", 4), 0);
    ASSERT_TRUE(PumpUntil([&] { return accepted_listener.readable > 0; }));
    char buffer[8];
    std::uint32_t received = 0;
    ASSERT_EQ(accepted->Recv(buffer, sizeof(buffer), received), 0);
    EXPECT_EQ(std::string(buffer, received), "over");
    Winsock2Address peer;
    accepted->GetPeerAddress(&peer);
    UniString text;
    peer.ToString(text);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the port after the colon varies.
    EXPECT_EQ(std::u16string(text.Text()).rfind(u"127.0.0.1:", 0), 0u);
    EXPECT_NE(peer.GetPort(), 0);

    // A bind to the port in use fails as "bad use".
    RecordingSocketListener second_listener;
    Socket* second = MakeSocket(&second_listener);
    Winsock2Address taken = Loopback(ntohs(bound.sin_port));
    EXPECT_EQ(second->Bind(&taken), -1);
    EXPECT_EQ(second_listener.errors, std::vector<int>{kSocketFailureBadUse});
}

TEST_F(SocketTest, WithoutAListenerReportsGoToTheDefault) {
    Socket* socket = MakeSocket(nullptr);
    char buffer[4];
    std::uint32_t received = 0;
    // The socket is neither connected nor bound, so both calls fail; with a null listener the
    // failure must still come back as -1.
    EXPECT_EQ(socket->Recv(buffer, sizeof(buffer), received), -1);
    EXPECT_EQ(socket->Listen(1), -1);
}

}  // namespace
