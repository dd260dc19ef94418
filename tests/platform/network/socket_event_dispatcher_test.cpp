/*
 * Tests that events on sockets registered with RegisterSocketEvents come back as core messages. A
 * registration names the handle, the message to post and a mask of event bits; zero for both
 * message and mask ends it. A thread waits on the registered sockets, and its messages pass
 * through the queue to sink_, so a test has to pump before it counts them. Most tests watch
 * pair_[0] and act on its peer, pair_[1].
 */
#include "platform/network/socket_event_dispatcher.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "network_fixture.h"
#include "platform/network/socket_events.h"
#include "core/messages/message_ids.h"

namespace {

using namespace velka;

class SocketEventDispatcherTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair_), 0);
    }
    void TearDown() override {
        // Unregistered before it is closed, since the system may give the same descriptor number
        // to another socket. After a failed SetUp the handles are still -1 and are not closed.
        for (int& handle : pair_) {
            (void)RegisterSocketEvents(handle, 0, 0);
            if (handle >= 0) close(handle);
        }
        NetworkTest::TearDown();
    }

    // The event bits posted for a handle, in order.
    std::vector<std::pair<unsigned, unsigned>> EventsOf(int handle) const {
        std::vector<std::pair<unsigned, unsigned>> events;
        // The sink records every core message, so they are filtered by handle, which travels in
        // the first value; the second packs the event bit together with an error.
        for (const RecordedCoreMessage& m : sink_.messages)
            if (m.first == static_cast<std::uintptr_t>(handle)) events.push_back({m.message, SocketEventBit(m.second)});
        return events;
    }
    bool WaitForEvents(int handle, std::size_t count) {
        // Satisfied by more events than asked for, so tests that need an exact number check the
        // size themselves.
        return PumpUntil([&] { return EventsOf(handle).size() >= count; }, 3000);
    }

    int pair_[2] = {-1, -1};
};

TEST_F(SocketEventDispatcherTest, ReportsReadAndCloseTogetherReadFirst) {
    ASSERT_EQ(write(pair_[1], "data", 4), 4);
    // Data and end of stream are both in place before the registration, so both events are due at
    // once and their order can be checked.
    shutdown(pair_[1], SHUT_WR);
    ASSERT_EQ(RegisterSocketEvents(pair_[0], MSG_SOCKET_EVENT, kSocketEventRead | kSocketEventClose), 0);
    ASSERT_TRUE(WaitForEvents(pair_[0], 2));
    auto events = EventsOf(pair_[0]);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(MSG_SOCKET_EVENT, kSocketEventRead));
    EXPECT_EQ(events[1], std::make_pair(MSG_SOCKET_EVENT, kSocketEventClose));
    // Each event is reported once until the socket re-arms it.
    PumpFor(50);
    EXPECT_EQ(EventsOf(pair_[0]).size(), 2u);
}

TEST_F(SocketEventDispatcherTest, ReadIsReportedAgainOnlyAfterRearming) {
    ASSERT_EQ(RegisterSocketEvents(pair_[0], MSG_SOCKET_EVENT, kSocketEventRead), 0);
    PumpFor(30);
    // Registering alone reports nothing while there is no data to read.
    EXPECT_TRUE(EventsOf(pair_[0]).empty());
    ASSERT_EQ(write(pair_[1], "x", 1), 1);
    ASSERT_TRUE(WaitForEvents(pair_[0], 1));
    // The first byte is never read, so the socket stays readable; neither that nor the new byte
    // brings a second event.
    ASSERT_EQ(write(pair_[1], "y", 1), 1);
    PumpFor(30);
    EXPECT_EQ(EventsOf(pair_[0]).size(), 1u);
    // Nothing is written after this: the bytes already waiting must be enough for the second
    // event.
    RearmSocketEvents(pair_[0], kSocketEventRead);
    ASSERT_TRUE(WaitForEvents(pair_[0], 2));
}

TEST_F(SocketEventDispatcherTest, ASecondSocketIsWatchedWhileTheThreadWaits) {
    // A pair of the test's own, which TearDown does not know, so it is unregistered and closed at
    // the end of the test.
    int other[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, other), 0);
    ASSERT_EQ(RegisterSocketEvents(pair_[0], MSG_SOCKET_EVENT, kSocketEventRead), 0);
    PumpFor(20);  // the thread now waits on the first socket only
    // The first socket stays silent, so the thread has to take up the new one without being woken
    // by an event.
    ASSERT_EQ(RegisterSocketEvents(other[0], MSG_SOCKET_EVENT, kSocketEventRead), 0);
    ASSERT_EQ(write(other[1], "z", 1), 1);
    EXPECT_TRUE(WaitForEvents(other[0], 1));
    (void)RegisterSocketEvents(other[0], 0, 0);
    close(other[0]);
    close(other[1]);
}

TEST_F(SocketEventDispatcherTest, ChangingTheRegistrationKeepsItAndUnregisteringEndsIt) {
    SocketEventDispatcher& dispatcher = SocketEventDispatcher::Instance();
    // The dispatcher is a shared instance, so its count is compared with this starting value and
    // not with 0.
    int before = dispatcher.RegistrationCount();
    ASSERT_EQ(RegisterSocketEvents(pair_[0], MSG_SOCKET_CONNECT_EVENT, kSocketConnectMask), 0);
    ASSERT_TRUE(WaitForEvents(pair_[0], 1));  // a connected socket is writable at once
    EXPECT_EQ(EventsOf(pair_[0])[0], std::make_pair(MSG_SOCKET_CONNECT_EVENT, kSocketEventConnect));
    // A second registration of the same handle replaces the first: the count stays at before + 1,
    // and the new message and mask apply. The socket is still writable, which is now reported as a
    // write instead of a connect.
    ASSERT_EQ(RegisterSocketEvents(pair_[0], MSG_SOCKET_EVENT, kSocketDataMask), 0);
    EXPECT_EQ(dispatcher.RegistrationCount(), before + 1);
    ASSERT_TRUE(WaitForEvents(pair_[0], 2));
    EXPECT_EQ(EventsOf(pair_[0])[1], std::make_pair(MSG_SOCKET_EVENT, kSocketEventWrite));

    ASSERT_EQ(RegisterSocketEvents(pair_[0], 0, 0), 0);
    EXPECT_FALSE(dispatcher.IsRegistered(pair_[0]));
    EXPECT_EQ(dispatcher.RegistrationCount(), before);
    ASSERT_EQ(write(pair_[1], "after", 5), 5);
    PumpFor(50);
    // Still the connect and the write from before; the data sent after unregistering adds nothing.
    EXPECT_EQ(EventsOf(pair_[0]).size(), 2u);
}

TEST_F(SocketEventDispatcherTest, ABrokenConnectionReportsItsError) {
    PlainSocket server = PlainSocket::Listen(1);
    ASSERT_TRUE(server);
    int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.Port());
    (void)connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // The client's connect does not block and may still be under way; an accepted peer shows that
    // the connection stands before its events are registered.
    PlainSocket peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_EQ(RegisterSocketEvents(client, MSG_SOCKET_EVENT, kSocketEventClose), 0);
    // An abortive close: the connection is reset.
    linger abort{1, 0};
    // Lingering for zero seconds makes close() reset the connection instead of ending it in order,
    // which is what gives the close event an error to carry.
    setsockopt(peer.Handle(), SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    peer.Reset();
    ASSERT_TRUE(WaitForEvents(client, 1));
    const RecordedCoreMessage* event = nullptr;
    // Runs to the end of the list, so the last message for the client is the one examined.
    for (const RecordedCoreMessage& m : sink_.messages)
        if (m.first == static_cast<std::uintptr_t>(client)) event = &m;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(SocketEventBit(event->second), kSocketEventClose);
    EXPECT_EQ(SocketEventError(event->second), 10054);
    (void)RegisterSocketEvents(client, 0, 0);
    close(client);
}

}  // namespace
