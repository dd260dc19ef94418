/*
 * Drives real socket connections over the loopback interface and checks what the layer above them
 * hears. Open puts an UpperLayer over a new SocketConnection and loads it. From then on the
 * connection calls back into the layer, which records progress codes, errors, received bytes and
 * times for the tests to compare. Callbacks and timers run while a test pumps messages, so a
 * result is awaited with PumpUntil, and a check made straight after Open sees just what loading
 * did at once. The open socket counts and the pending list are global, so the fixture has to leave
 * them empty for the next test.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/chain/protocol_layer.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_connection.h"
#include "network/chain/socket_errors.h"
#include "network/chain/socket_event_pool.h"
#include "network_fixture.h"
#include "platform/network/socket_address.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/host_lookup.h"
#include "url/hosts/host_record.h"
#include "url/records/url_manager.h"

namespace {

using namespace velka;
using Clock = std::chrono::steady_clock;

// The object above a socket connection: hands down what it is given to
// send, reads what arrives and records what it hears.
class UpperLayer : public ProtocolLayer {
public:
    // The layer is built on its socket as sink, so deleting the layer through
    // SafeDeleteProtocolObject also lets go of the connection, unless DetachSink has taken it away
    // first.
    explicit UpperLayer(SocketConnection* socket) : ProtocolLayer(nullptr, nullptr, socket) {}

    // For a failure the second parameter carries the error code. Failures are kept in a list and
    // not as a flag, so that a test comparing the whole list also notices an error reported twice.
    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t second) override {
        if (message == MSG_COMM_FAILED) failures.push_back(static_cast<int>(second));
        if (message == MSG_COMM_FINISHED) ++finished;
        return 0;
    }
    int ConnectionEstablished() override {
        ++established;
        return 1;
    }
    // Everything in to_send goes down on one request, but one_at_a_time gives up just its first
    // piece, so 60 pieces there need 60 requests. That is how a test feeds the connection at the
    // pace it asks for.
    int RequestMoreData() override {
        for (std::string& piece : to_send) Send(piece);
        to_send.clear();
        if (!one_at_a_time.empty()) {
            Send(one_at_a_time.front());
            one_at_a_time.erase(one_at_a_time.begin());
        }
        return 0;
    }
    void ProcessReceivedData() override {
        // The hook runs before the read, while the connection is still inside its data notice. A
        // test can use it to take the connection away in the middle of the call.
        if (on_data) on_data();
        char buffer[256];
        while (std::uint32_t count = ReadData(buffer, sizeof buffer)) received.append(buffer, count);
    }
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override {
        progress.push_back(code);
        if (code == kProgressConnecting) connect_times.push_back(Clock::now());
        if (code == kProgressUploadBytes) sent_counts.push_back(value);
        // Reports without text leave the last one in place, so a test can still read the host name
        // after later reports.
        if (text) last_text = text;
    }
    // The piece is copied into a buffer of its own, because SendData may queue it beyond this
    // call. The buffer is handed down and not freed here.
    void Send(const std::string& piece) {
        auto* buffer = static_cast<char*>(AllocateOrThrow(piece.size()));
        std::memcpy(buffer, piece.data(), piece.size());
        (void)SendData(buffer, static_cast<std::uint32_t>(piece.size()));
    }
    int Count(int code) const { return static_cast<int>(std::count(progress.begin(), progress.end(), code)); }

    std::vector<std::string> to_send;
    // Handed down one for each request for more data.
    std::vector<std::string> one_at_a_time;
    // The byte counts of the sends, reported while uploading.
    std::vector<std::int32_t> sent_counts;
    std::string received;
    std::vector<int> failures;
    std::vector<int> progress;
    std::vector<Clock::time_point> connect_times;
    std::u16string last_text;
    std::function<void()> on_data;
    int finished = 0;
    int established = 0;
};

class SocketConnectionTest : public NetworkTest {
protected:
    // The order matters: connections hold plain pointers to their hosts, and one that is busy when
    // released stays on the pending list until a later pass deletes it. So the layers go first,
    // then the list is pumped empty for up to two seconds, and only then are the hosts freed.
    void TearDown() override {
        for (UpperLayer* upper : uppers_) SafeDeleteProtocolObject(upper);
        uppers_.clear();
        PumpUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
        hosts_.clear();
        NetworkTest::TearDown();
    }

    // The fixture owns the host; callers get a plain pointer that is good until TearDown.
    HostRecord* Host(const char* name) {
        HostRecord* host = nullptr;
        EXPECT_EQ(HostRecord::Create(name, host), 0);
        hosts_.emplace_back(host);
        return host;
    }
    // A connection to the host and port under a new upper layer, loaded.
    UpperLayer* Open(HostRecord* host, std::uint16_t port, int* load = nullptr) {
        SocketConnection* socket = SocketConnection::Create(nullptr, host, port);
        EXPECT_NE(socket, nullptr);
        auto* upper = new UpperLayer(socket);
        uppers_.push_back(upper);
        // Callbacks are set before loading, since Load can already report progress, such as
        // waiting for a free connection.
        EXPECT_EQ(upper->SetCallbacks(nullptr, nullptr), 0);
        const int status = upper->Load();
        // The status is 0 or more for a usable connection; the tests below expect 1 from one that
        // has to wait.
        if (load) *load = status;
        return upper;
    }
    // The cast holds because Open puts a SocketConnection directly below the layer. After
    // DetachSink the result is null.
    static SocketConnection* SocketOf(UpperLayer* upper) { return static_cast<SocketConnection*>(upper->GetSink()); }
    void Close(UpperLayer* upper) {
        // Taken off the list first, or TearDown would delete the layer a second time.
        std::erase(uppers_, upper);
        SafeDeleteProtocolObject(upper);
    }
    static SocketAddress* Address(const char16_t* text) {
        SocketAddress* address = GlobalSocketAddressFactory->CreateAddress();
        address->FromString(text);
        return address;
    }
    // A port of 127.0.0.x on which nothing listens.
    static std::uint16_t ClosedPort() {
        // The number comes from a listener that lives just for this call, so connects to it are
        // refused at once instead of timing out.
        PlainSocket listener = PlainSocket::Listen(1);
        return listener.Port();
    }

    std::vector<UpperLayer*> uppers_;
    std::vector<std::unique_ptr<HostRecord>> hosts_;
};

TEST_F(SocketConnectionTest, ConnectsSendsAQueueReadsAndSeesThePeerClose) {
    PlainSocket server = PlainSocket::Listen(4);
    // "localhost" in any case is this machine without a lookup.
    UpperLayer* upper = Open(Host("LocalHost"), server.Port());
    EXPECT_EQ(upper->Count(kProgressLookingUp), 0);
    PlainSocket peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil([&] { return upper->established == 1; }));
    EXPECT_TRUE(SocketOf(upper)->IsLoopback());
    EXPECT_TRUE(upper->IsConnected());
    EXPECT_EQ(upper->last_text, u"LocalHost");

    upper->Send("one ");
    upper->Send("two ");
    // This piece waits until the connection asks for more, so it follows the two queued blocks.
    // The empty block after it must neither end the stream nor disturb the order: 4 + 4 + 5 bytes
    // make the 13 awaited below.
    upper->to_send = {"three"};
    upper->Send("");
    std::string arrived;
    ASSERT_TRUE(PumpUntil([&] {
        char buffer[64];
        pollfd ready{peer.Handle(), POLLIN, 0};
        // Polling with no timeout keeps recv from blocking, as this same thread has to go on
        // pumping for the connection to send.
        if (poll(&ready, 1, 0) == 1) {
            ssize_t count = recv(peer.Handle(), buffer, sizeof buffer, 0);
            if (count > 0) arrived.append(buffer, static_cast<std::size_t>(count));
        }
        return arrived.size() >= 13;
    }));
    EXPECT_EQ(arrived, "one two three");

    ASSERT_EQ(send(peer.Handle(), "reply", 5, 0), 5);
    ASSERT_TRUE(PumpUntil([&] { return upper->received == "reply"; }));
    // The peer has read everything by now, so its close should arrive as a normal end and not as
    // an error.
    peer.Reset();
    ASSERT_TRUE(PumpUntil([&] { return upper->finished == 1; }));
    EXPECT_TRUE(upper->IsClosedByPeer());
    EXPECT_TRUE(upper->failures.empty());
}

TEST_F(SocketConnectionTest, SmallBlocksGoOutJoinedInTheirOrder) {
    PlainSocket server = PlainSocket::Listen(4);
    UpperLayer* upper = Open(Host("127.0.0.1"), server.Port());
    PlainSocket peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil([&] { return upper->established == 1; }));
    SocketOf(upper)->SetSendProgress(kProgressUploading);
    // Blocks of 3 000 bytes, as an upload hands them down one at a time,
    // then one larger than a joined send.
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        // The number in front tells blocks with the same letter apart: 0 and 26 both use 'a'.
        // Block 0 is "0:" and 2990 letters, 2992 bytes, filled up with 8 dots to 3000.
        std::string piece = std::to_string(i) + ":" + std::string(2990, static_cast<char>('a' + i % 26));
        piece.resize(3000, '.');
        upper->one_at_a_time.push_back(piece);
        expected += piece;
    }
    upper->one_at_a_time.push_back(std::string(SocketConnection::kJoinedSendBytes + 5, 'z'));
    expected += upper->one_at_a_time.back();
    // Sent directly while the other blocks wait to be asked for, so it leads the stream.
    upper->Send("start:");
    expected = "start:" + expected;
    std::string arrived;
    ASSERT_TRUE(PumpUntil([&] {
        char buffer[65536];
        pollfd ready{peer.Handle(), POLLIN, 0};
        // The peer reads all that is there on each pass, so that a full receive buffer does not
        // hold up the sender.
        while (poll(&ready, 1, 0) == 1) {
            const ssize_t count = recv(peer.Handle(), buffer, sizeof buffer, 0);
            if (count <= 0) break;
            arrived.append(buffer, static_cast<std::size_t>(count));
        }
        return arrived.size() >= expected.size();
    }));
    // Compared as a plain condition, so that a failure does not print both strings of over 180,000
    // bytes.
    EXPECT_TRUE(arrived == expected) << "the bytes arrived out of order";
    // Far fewer sends than blocks, none larger than a joined send except
    // the block that was larger itself.
    EXPECT_LT(upper->sent_counts.size(), 10u);
    // There were 62 blocks: the start, 60 of 3000 bytes and the large one. However they were
    // joined, the reported counts must add up to each byte sent once.
    std::int32_t total = 0;
    for (std::int32_t count : upper->sent_counts) {
        total += count;
        if (count != static_cast<std::int32_t>(SocketConnection::kJoinedSendBytes + 5)) {
            EXPECT_LE(count, static_cast<std::int32_t>(SocketConnection::kJoinedSendBytes));
        }
    }
    EXPECT_EQ(total, static_cast<std::int32_t>(expected.size()));
    EXPECT_TRUE(upper->failures.empty());
}

TEST_F(SocketConnectionTest, BadHostNamesFailWithoutALookup) {
    struct Case {
        const char* name;
        int error;
    };
    // A slash, plain or written as %2f, makes a name that cannot be found, while three numbers
    // with dots are taken for an incomplete numeric address and get an error of their own.
    const Case cases[] = {{"a/b", kErrorHostNotFound}, {"x%2fy", kErrorHostNotFound}, {"1.2.3", kErrorBadNumericHost}};
    for (const Case& c : cases) {
        UpperLayer* upper = Open(Host(c.name), 80);
        ASSERT_TRUE(PumpUntil([&] { return !upper->failures.empty(); })) << c.name;
        EXPECT_EQ(upper->failures, std::vector<int>{c.error}) << c.name;
        EXPECT_EQ(upper->Count(kProgressLookingUp), 0) << c.name;
    }
}

TEST_F(SocketConnectionTest, RefusedConnectsTryTheNextAddressesFiveSecondsApart) {
    const std::uint16_t port = ClosedPort();
    // Without further addresses the first refusal is final.
    HostRecord* single = Host("127.0.0.2");
    UpperLayer* once = Open(single, port);
    ASSERT_TRUE(PumpUntil([&] { return !once->failures.empty(); }));
    EXPECT_EQ(once->failures, std::vector<int>{kErrorConnectionRefused});
    EXPECT_EQ(once->Count(kProgressConnecting), 1);

    // Two addresses: each is tried, then the name itself once more.
    HostRecord* host = Host("127.0.0.2");
    SocketAddress* first = Address(u"127.0.0.2");
    // SetAddress leaves the address with the caller, which deletes it on the next line. The one
    // given to AddAddress below is not deleted here.
    ASSERT_EQ(host->SetAddress(first), 0);
    GlobalSocketAddressFactory->DeleteAddress(first);
    host->AddAddress(Address(u"127.0.0.3"));
    UpperLayer* upper = Open(host, port);
    // The limit has to cover two full retry delays, as three connects have two gaps between them.
    ASSERT_TRUE(PumpUntil([&] { return !upper->failures.empty(); }, 15000));
    EXPECT_EQ(upper->failures, std::vector<int>{kErrorConnectionRefused});
    ASSERT_EQ(upper->connect_times.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(upper->connect_times[i] -
                                                                         upper->connect_times[i - 1]);
        // A refusal on loopback comes at once, so the gap is nearly all retry delay. The 50 ms
        // below and 2 s above allow for timer grain and a busy machine.
        EXPECT_GE(gap.count(), SocketConnection::kRetryDelayMs - 50);
        EXPECT_LT(gap.count(), SocketConnection::kRetryDelayMs + 2000);
    }
    // The count is 6 after three reported connects, so it does not stand for connects one to one.
    EXPECT_EQ(SocketOf(upper)->Attempts(), 6);
    // The owners let go of the failed connections: their sockets are free.
    Close(once);
    Close(upper);
    EXPECT_EQ(GlobalOpenSocketCount, 0);
    EXPECT_EQ(host->OpenSockets(), 0u);
}

TEST_F(SocketConnectionTest, TheSeventhConnectionWaitsUntilOneIsGivenBack) {
    PlainSocket server = PlainSocket::Listen(16);
    HostRecord* host = Host("127.0.0.1");
    std::vector<UpperLayer*> open;
    for (int i = 0; i < 6; ++i) open.push_back(Open(host, server.Port()));
    int status = 0;
    UpperLayer* seventh = Open(host, server.Port(), &status);
    // Waiting is not a failure: Load returns 1, and the socket is not counted as open until the
    // connection starts.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seventh->Count(kProgressWaitingForConnection), 1);
    EXPECT_EQ(GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting), 1);
    EXPECT_EQ(host->OpenSockets(), 6u);
    ASSERT_TRUE(PumpUntil([&] {
        int count = 0;
        for (UpperLayer* upper : open) count += upper->established;
        return count == 6;
    }));
    // The ticks of the main timer start it only once a socket is free.
    PumpFor(250);
    EXPECT_EQ(seventh->established, 0);
    // The vector keeps the pointer to the deleted layer, so from here on the test touches just its
    // last entry.
    Close(open.front());
    ASSERT_TRUE(PumpUntil([&] { return seventh->established == 1; }));
    EXPECT_EQ(GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting), 0);

    // The total counts the sockets to every host.
    HostRecord* other = Host("localhost");
    UpperLayer* beyond = Open(other, server.Port());
    EXPECT_EQ(beyond->Count(kProgressWaitingForConnection), 1);
    // This host has no socket of its own, yet its connection waits: five of the first six and the
    // seventh already fill the total of six.
    EXPECT_EQ(other->OpenSockets(), 0u);
    Close(open.back());
    ASSERT_TRUE(PumpUntil([&] { return beyond->established == 1; }));
    EXPECT_EQ(GlobalOpenSocketCount, 6);
}

// Lookups of "shared.test" (this machine), counted; they run on the
// resolver's worker threads.
std::atomic<int> GlobalSharedLookups{0};

// Stands in for getaddrinfo and answers one name, through a numeric address that needs no name
// server. Other names fail and are not counted.
int LookUpSharedName(const char* name, const char* service, const addrinfo* hints, addrinfo** results) {
    if (std::strcmp(name, "shared.test") != 0) return EAI_NONAME;
    ++GlobalSharedLookups;
    return getaddrinfo("127.0.0.1", service, hints, results);
}

TEST_F(SocketConnectionTest, TwoConnectionsToOneHostShareOneLookup) {
    GlobalSharedLookups = 0;
    SetAddressLookupFunction(&LookUpSharedName);
    PlainSocket server = PlainSocket::Listen(4);
    HostRecord* host = Host("shared.test");
    UpperLayer* first = Open(host, server.Port());
    UpperLayer* second = Open(host, server.Port());
    EXPECT_EQ(first->Count(kProgressLookingUp), 1);
    // The second waits for the first one's lookup.
    EXPECT_EQ(second->Count(kProgressLookingUp), 1);
    EXPECT_EQ(GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting), 1);
    const bool both = PumpUntil([&] { return first->established == 1 && second->established == 1; });
    // The usual lookup is put back before the assertion, because a failed ASSERT leaves the test
    // and would keep the replacement for those that follow.
    SetAddressLookupFunction(nullptr);
    ASSERT_TRUE(both);
    EXPECT_EQ(GlobalSharedLookups, 1);
    EXPECT_EQ(host->OpenSockets(), 2u);
    EXPECT_TRUE(first->failures.empty());
    EXPECT_TRUE(second->failures.empty());
}

TEST_F(SocketConnectionTest, ConnectionsWaitWhileTheNetworkIsHeld) {
    UrlManager* made = nullptr;
    ASSERT_EQ(UrlManager::Create(made), 0);
    std::unique_ptr<UrlManager> manager(made);
    PlainSocket server = PlainSocket::Listen(4);
    HostRecord* host = Host("127.0.0.1");
    // Holds nest: the connection starts when the last one ends.
    manager->SetNetworkHold(true);
    manager->SetNetworkHold(true);
    int status = 0;
    UpperLayer* upper = Open(host, server.Port(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(upper->Count(kProgressWaitingForConnection), 1);
    EXPECT_EQ(upper->last_text, u"127.0.0.1");
    EXPECT_EQ(host->OpenSockets(), 0u);
    // The main timer's passes find it still held.
    PumpFor(250);
    EXPECT_EQ(host->OpenSockets(), 0u);
    // One of two holds ends, so one is left and nothing may start.
    manager->SetNetworkHold(false);
    EXPECT_TRUE(manager->IsNetworkHeld());
    EXPECT_EQ(host->OpenSockets(), 0u);
    // Ending the hold starts it at once, without waiting for a tick.
    manager->SetNetworkHold(false);
    EXPECT_FALSE(manager->IsNetworkHeld());
    // Checked without pumping in between, which proves that the start happens inside
    // SetNetworkHold itself.
    EXPECT_EQ(host->OpenSockets(), 1u);
    EXPECT_EQ(GlobalPendingSocketList->CountEntries(PendingSocketEntry::kWaiting), 0);
    ASSERT_TRUE(PumpUntil([&] { return upper->established == 1; }));
    // Closed here and not left to TearDown, because the manager is destroyed when the test body
    // ends, before TearDown runs.
    Close(upper);
}

TEST_F(SocketConnectionTest, AConnectionBusyInACallIsDeletedByTheNextPass) {
    PlainSocket server = PlainSocket::Listen(4);
    UpperLayer* upper = Open(Host("127.0.0.1"), server.Port());
    PlainSocket peer = server.Accept();
    ASSERT_TRUE(PumpUntil([&] { return upper->established == 1; }));
    // The owner lets go of the connection while its data notice runs.
    upper->on_data = [&] { SafeDeleteProtocolObject(upper->DetachSink()); };
    ASSERT_EQ(send(peer.Handle(), "x", 1, 0), 1);
    ASSERT_TRUE(PumpUntil([&] { return !upper->GetSink(); }));
    // The connection is still on the call stack when it is released, so it is only marked for
    // deletion. Its socket counts as open until a later pass removes it.
    EXPECT_EQ(GlobalPendingSocketList->CountEntries(PendingSocketEntry::kDeletionRequested), 1);
    EXPECT_EQ(GlobalOpenSocketCount, 1);
    ASSERT_TRUE(PumpUntil([&] { return GlobalPendingSocketList->IsEmpty(); }));
    EXPECT_EQ(GlobalOpenSocketCount, 0);
}

}  // namespace
