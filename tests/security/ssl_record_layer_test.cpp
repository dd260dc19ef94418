#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "direct_records.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_connection.h"
#include "network_fixture.h"
#include "security/objects/crypto_library.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_record.h"
#include "security/protocol/ssl_record_layer.h"
#include "security/protocol/ssl_version_handler.h"
#include "security/setup/ssl_library.h"
#include "security/store/security_store.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;
using namespace velka::testing;

struct Dispatched {
    int type;
    Bytes bytes;
};

// Stands for the secure connection: keeps what the layer dispatches and
// answers as the test asks.
class TestConnection : public SslRecordLayer {
public:
    explicit TestConnection(SocketConnection* socket) : SslRecordLayer(nullptr, nullptr, socket, nullptr, 443) {}

    int ConnectionEstablished() override {
        established = true;
        return SslRecordLayer::ConnectionEstablished();
    }

    // Each notice of the socket that data waits.
    void ProcessReceivedData() override {
        ++notices;
        SslRecordLayer::ProcessReceivedData();
    }

    void DispatchRecord(int type) override {
        dispatched.push_back({type, Bytes(CurrentRecordBytes(), CurrentRecordBytes() + CurrentRecordLeft())});
        if (type == 23) {
            KeepApplicationData();
            return;
        }
        if (type == 20 && !switch_at_once) return;
        ReleaseCurrentRecord();
        if (type == 20) SwitchCipherState(false);
    }
    bool AcceptRecordVersion(const SslRecord& record) override { return record.GetVersion().Major() == 3; }

    // A handler of the version in the current state.
    void Speak(const SslProtocolVersion& version) { CreateSslVersionHandler(*this, *CurrentState(), version); }

    std::vector<Dispatched> dispatched;
    bool switch_at_once = true;
    bool established = false;
    int notices = 0;
};

// The main window's core (folders, dispatcher, sockets); the layer over a
// socket connection to a peer listening on 127.0.0.1.
class SslRecordLayerTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(LoadCryptoProviders());
        PlainSocket listener = PlainSocket::Listen(1);
        ASSERT_TRUE(listener);
        ASSERT_EQ(HostRecord::Create("localhost", host_), 0);
        SocketConnection* socket = SocketConnection::Create(nullptr, host_, listener.Port());
        ASSERT_NE(socket, nullptr);
        layer_ = new TestConnection(socket);
        ASSERT_FALSE(layer_->IsRaised()) << layer_->Pair().code;
        ASSERT_EQ(layer_->SetCallbacks(nullptr, nullptr), 0);
        (void)layer_->Load();
        peer_ = listener.Accept();
        ASSERT_TRUE(peer_);
        ASSERT_TRUE(PumpUntil([&] { return layer_->established; }));
    }

    void TearDown() override {
        SafeDeleteProtocolObject(layer_);
        layer_ = nullptr;
        peer_.Reset();
        (void)PumpUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
        delete host_;
        host_ = nullptr;
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        NetworkTest::TearDown();
    }

    void PeerSends(const Bytes& bytes) const {
        ASSERT_EQ(send(peer_.Handle(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

    // What the peer has received so far, without waiting.
    Bytes PeerReceived() {
        unsigned char buffer[65536];
        for (;;) {
            const ssize_t n = recv(peer_.Handle(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            received_.insert(received_.end(), buffer, buffer + n);
        }
        return received_;
    }

    // The SSL 3.0 / TLS records in bytes, as (type, fragment).
    static std::vector<Dispatched> Records(const Bytes& bytes) {
        std::vector<Dispatched> records;
        for (std::size_t at = 0; at + 5 <= bytes.size();) {
            const std::size_t length = (std::size_t{bytes[at + 3]} << 8) | bytes[at + 4];
            if (at + 5 + length > bytes.size()) break;
            records.push_back({bytes[at], Bytes(bytes.begin() + static_cast<long>(at + 5),
                                                bytes.begin() + static_cast<long>(at + 5 + length))});
            at += 5 + length;
        }
        return records;
    }

    // The peer sends two records of application data and the tail, and
    // closes once the layer above has read the data.
    void ReadThenClose(const Bytes& tail) {
        layer_->Speak(SslProtocolVersion(3, 1));
        Bytes wire = {23, 3, 1, 0, 5, 'h', 'e', 'l', 'l', 'o', 23, 3, 1, 0, 1, '!'};
        wire.insert(wire.end(), tail.begin(), tail.end());
        PeerSends(wire);
        ASSERT_TRUE(PumpUntil([&] { return layer_->dispatched.size() == 2; }));
        EXPECT_EQ(ReadAll(), "hello!");
        peer_.Reset();
    }

    std::string ReadAll() {
        char buffer[4];
        std::string read;
        while (std::uint32_t n = layer_->ReadOwnData(buffer, sizeof buffer)) read.append(buffer, n);
        return read;
    }

    unsigned char* Copy(const Bytes& bytes) const {
        auto* buffer = static_cast<unsigned char*>(AllocateOrThrow(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        return buffer;
    }

    HostRecord* host_ = nullptr;
    PlainSocket peer_;
    TestConnection* layer_ = nullptr;
    Bytes received_;
};

TEST(SslRecordLayerBuffers, BufferSizesFollowThePreference) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {6, 6144}, {0, 4096}, {64, 4096}, {40, 32768}, {1, 1024}, {9999, 15360}, {31, 31744},
    };
    for (const auto& [preference, size] : cases) EXPECT_EQ(SslRecordLayer::BufferSizeOf(preference), size) << preference;
}

TEST_F(SslRecordLayerTest, AnSsl3AnswerToAnSsl2HelloSwitchesTheFraming) {
    layer_->Speak(SslProtocolVersion(2, 0));
    PeerSends({0x16, 3, 1, 0, 4, 0x0e, 0, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return !layer_->dispatched.empty() || layer_->IsRaised(); }));
    ASSERT_FALSE(layer_->IsRaised()) << layer_->Pair().code;
    EXPECT_EQ(layer_->dispatched[0].type, 22);
    EXPECT_EQ(layer_->dispatched[0].bytes, (Bytes{0x0e, 0, 0, 0}));
    SslProtocolVersion version;
    EXPECT_EQ(layer_->CurrentState()->VersionHandler()->GetVersion(version), SslProtocolVersion(3, 0));
}

TEST_F(SslRecordLayerTest, Ssl2AnswersAreReadAsSsl2Records) {
    layer_->Speak(SslProtocolVersion(2, 0));
    PeerSends({0x80, 0x05, 4, 1, 2, 3, 4});
    ASSERT_TRUE(PumpUntil([&] { return !layer_->dispatched.empty() || layer_->IsRaised(); }));
    EXPECT_EQ(layer_->dispatched[0].type, kSslContentSsl2Message);
    EXPECT_EQ(layer_->dispatched[0].bytes, (Bytes{4, 1, 2, 3, 4}));
    SslProtocolVersion version;
    EXPECT_EQ(layer_->CurrentState()->VersionHandler()->GetVersion(version), SslProtocolVersion(2, 0));
}

TEST_F(SslRecordLayerTest, AnSsl2MessageLongerThanTheBufferIsNotSent) {
    layer_->Speak(SslProtocolVersion(2, 0));
    const Bytes message(layer_->BufferSize() + 1, 8);
    layer_->QueueRecord(kSslContentSsl2Message, Copy(message), static_cast<std::uint32_t>(message.size()));
    EXPECT_EQ(layer_->Pair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
    PumpFor(50);
    EXPECT_TRUE(PeerReceived().empty());
}

TEST_F(SslRecordLayerTest, AThreeByteAnswerIsAnSsl2Error) {
    layer_->Speak(SslProtocolVersion(2, 0));
    PeerSends({0x00, 0x00, 0x01});
    ASSERT_TRUE(PumpUntil([&] { return !layer_->dispatched.empty() || layer_->IsRaised(); }));
    EXPECT_EQ(layer_->dispatched[0].type, kSslContentSsl2Message);
    EXPECT_EQ(layer_->dispatched[0].bytes, (Bytes{0, 0, 1}));
}

TEST_F(SslRecordLayerTest, TheReadCipherSwitchesAfterAChangeCipherSpecInTheSameRead) {
    layer_->Speak(SslProtocolVersion(3, 1));
    // The pending read state: TLS 1.0 with AES-128 and HMAC-SHA-1 under
    // keys the peer knows too.
    const Algorithms& algorithms = kSuiteAlgorithms[7];
    const DirectionKeys keys = KeysFor(algorithms);
    std::unique_ptr<SslCipherState> pending = MakeState(algorithms, keys, true, true);
    pending->Version() = SslProtocolVersion(3, 1);
    layer_->PendingState()->SetReadState(pending.release());
    layer_->switch_at_once = false;

    DirectEnd peer(algorithms, keys, true, true);
    const Bytes finished = Pattern(16, 0x14);
    const Bytes fragment = peer.Protect(0, 22, finished);
    Bytes wire = {20, 3, 1, 0, 1, 1, 22, 3, 1, static_cast<unsigned char>(fragment.size() >> 8),
                  static_cast<unsigned char>(fragment.size())};
    wire.insert(wire.end(), fragment.begin(), fragment.end());
    PeerSends(wire);
    ASSERT_TRUE(PumpUntil([&] { return !layer_->dispatched.empty(); }));
    // Reading waits for the change-cipher-spec to be processed.
    PumpFor(20);
    ASSERT_EQ(layer_->dispatched.size(), 1u);
    EXPECT_EQ(layer_->dispatched[0].type, 20);
    EXPECT_TRUE(layer_->Flags() & SslRecordLayer::kChangeCipherSpecRead);

    layer_->ReleaseCurrentRecord();
    layer_->SwitchCipherState(false);
    ASSERT_TRUE(PumpUntil([&] { return layer_->dispatched.size() == 2 || layer_->IsRaised(); }));
    ASSERT_FALSE(layer_->IsRaised()) << layer_->Pair().error_class << " " << layer_->Pair().code;
    EXPECT_EQ(layer_->dispatched[1].type, 22);
    EXPECT_EQ(layer_->dispatched[1].bytes, finished);
    EXPECT_EQ(layer_->CurrentState()->ReadState()->SequenceNumber(), 1u);
}

TEST_F(SslRecordLayerTest, AnUploadLeavesAsRecordsOfTheBufferSize) {
    layer_->Speak(SslProtocolVersion(3, 1));
    ASSERT_EQ(layer_->BufferSize(), 6144u);
    // Application data waits for the handshake to end.
    layer_->HoldOutput(1, false);
    const Bytes upload = Pattern(20000, 3);
    for (std::size_t at = 0; at < upload.size(); at += 4000)
        layer_->QueueRecord(23, Copy(Bytes(upload.begin() + static_cast<long>(at),
                                           upload.begin() + static_cast<long>(at + 4000))), 4000);
    layer_->QueueRecord(22, Copy({20, 0, 0, 0}), 4);
    layer_->QueueRecord(21, Copy({1, 0}), 2);
    layer_->QueueRecord(21, Copy({2, 40}), 2);
    layer_->HoldOutput(0, false);
    ASSERT_TRUE(PumpUntil([&] { return Records(PeerReceived()).size() == 2; }));
    PumpFor(20);
    std::vector<Dispatched> records = Records(PeerReceived());
    ASSERT_EQ(records.size(), 2u);
    // The alerts went first, merged, then the handshake message.
    EXPECT_EQ(records[0].type, 21);
    EXPECT_EQ(records[0].bytes, (Bytes{1, 0, 2, 40}));
    EXPECT_EQ(records[1].type, 22);

    layer_->AllowApplicationData();
    layer_->HoldOutput(0, false);
    ASSERT_TRUE(PumpUntil([&] { return Records(PeerReceived()).size() == 6; }));
    records = Records(PeerReceived());
    std::vector<std::size_t> lengths;
    Bytes uploaded;
    for (std::size_t i = 2; i < records.size(); ++i) {
        EXPECT_EQ(records[i].type, 23);
        lengths.push_back(records[i].bytes.size());
        uploaded.insert(uploaded.end(), records[i].bytes.begin(), records[i].bytes.end());
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{6144, 6144, 6144, 1568}));
    EXPECT_EQ(uploaded, upload);
    EXPECT_TRUE(layer_->HasNoWork());
}

TEST_F(SslRecordLayerTest, RecordsAfterTheChangeCipherSpecAreProtected) {
    layer_->Speak(SslProtocolVersion(3, 1));
    const Algorithms& algorithms = kSuiteAlgorithms[6];  // DES-CBC3-SHA
    const DirectionKeys keys = KeysFor(algorithms);
    std::unique_ptr<SslCipherState> pending = MakeState(algorithms, keys, true, false);
    pending->Version() = SslProtocolVersion(3, 1);
    layer_->PendingState()->SetWriteState(pending.release());
    const Bytes finished = Pattern(16, 0x14);
    const Bytes data = Pattern(7000, 0x30);
    layer_->HoldOutput(1, false);
    layer_->QueueRecord(20, Copy({1}), 1);
    layer_->QueueRecord(22, Copy(finished), 16);
    layer_->QueueRecord(23, Copy(data), 7000);
    layer_->AllowApplicationData();
    layer_->HoldOutput(0, false);
    ASSERT_TRUE(PumpUntil([&] { return Records(PeerReceived()).size() == 4 || layer_->IsRaised(); }));
    ASSERT_FALSE(layer_->IsRaised());
    const std::vector<Dispatched> records = Records(PeerReceived());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].type, 20);
    EXPECT_EQ(records[0].bytes, Bytes{1});
    DirectEnd peer(algorithms, keys, true, false);
    const std::vector<Bytes> plains = {finished, Bytes(data.begin(), data.begin() + 6144),
                                       Bytes(data.begin() + 6144, data.end())};
    for (std::size_t i = 0; i < plains.size(); ++i) {
        const Bytes opened = peer.Crypt(records[i + 1].bytes);
        const std::size_t padding = std::size_t{opened.back()} + 1;
        ASSERT_EQ(opened.size(), plains[i].size() + 20 + padding) << i;
        EXPECT_EQ(Bytes(opened.begin(), opened.begin() + static_cast<long>(plains[i].size())), plains[i]) << i;
        const Bytes mac(opened.begin() + static_cast<long>(plains[i].size()),
                        opened.begin() + static_cast<long>(plains[i].size() + 20));
        EXPECT_EQ(mac, peer.Mac(i, records[i + 1].type, plains[i])) << i;
    }
    EXPECT_EQ(layer_->CurrentState()->WriteState()->SequenceNumber(), 3u);
}

TEST_F(SslRecordLayerTest, RecordsLongerThanTheBufferArriveWhole) {
    layer_->Speak(SslProtocolVersion(3, 1));
    Bytes wire;
    for (unsigned first : {1u, 2u, 3u}) {
        const Bytes data = Pattern(8000, first);
        wire.insert(wire.end(), {23, 3, 1, 8000 >> 8, 8000 & 255});
        wire.insert(wire.end(), data.begin(), data.end());
    }
    PeerSends(wire);
    ASSERT_TRUE(PumpUntil([&] { return layer_->dispatched.size() == 3 || layer_->IsRaised(); }));
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(layer_->dispatched[i].bytes, Pattern(8000, i + 1)) << i;
}

// Data already waiting in the socket is read at one notice, many buffers of
// it, not one buffer per notice (each a round trip through the socket
// thread): twenty records of 4000 bytes, over thirteen 6 KB buffers.
TEST_F(SslRecordLayerTest, WhatWaitsInTheSocketIsReadAtOneNotice) {
    constexpr int kRecords = 20;
    layer_->Speak(SslProtocolVersion(3, 1));
    Bytes wire;
    for (int i = 0; i < kRecords; ++i) {
        const Bytes data = Pattern(4000, static_cast<unsigned>(i));
        wire.insert(wire.end(), {23, 3, 1, 4000 >> 8, 4000 & 255});
        wire.insert(wire.end(), data.begin(), data.end());
    }
    PeerSends(wire);
    // Everything has reached the layer's socket before the layer hears of it.
    ASSERT_TRUE(PumpUntil([&] {
        int unsent = 0;
        return ioctl(peer_.Handle(), SIOCOUTQ, &unsent) == 0 && unsent == 0;
    }));
    ASSERT_TRUE(PumpUntil([&] { return layer_->dispatched.size() == kRecords || layer_->IsRaised(); }));
    for (int i = 0; i < kRecords; ++i) EXPECT_EQ(layer_->dispatched[i].bytes, Pattern(4000, static_cast<unsigned>(i)));
    EXPECT_LE(layer_->notices, 2);
}

TEST_F(SslRecordLayerTest, AnOverlongRecordFailsWithoutReadingIt) {
    layer_->Speak(SslProtocolVersion(3, 1));
    PeerSends({23, 3, 1, 0x40, 0x01, 1, 2, 3});
    ASSERT_TRUE(PumpUntil([&] { return layer_->IsRaised(); }));
    EXPECT_EQ(layer_->Pair(), (SslErrorPair{2, 47}));
    EXPECT_TRUE(layer_->dispatched.empty());
}

// Records what the layer reports on the global dispatcher.
class Reports : public MessageTarget {
public:
    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t second) override {
        reports.emplace_back(message, static_cast<int>(second));
        return 0;
    }
    std::vector<std::pair<unsigned, int>> reports;
};

TEST_F(SslRecordLayerTest, ApplicationDataReachesTheLayerAboveUntilThePeerCloses) {
    Reports reports;
    ASSERT_GE(GlobalDispatcher->Subscribe(&reports, MSG_COMM_FINISHED, layer_->Id()), 0);
    ASSERT_GE(GlobalDispatcher->Subscribe(&reports, MSG_COMM_FAILED, layer_->Id()), 0);
    ReadThenClose({});
    ASSERT_TRUE(PumpUntil([&] {
        (void)ReadAll();
        return !reports.reports.empty();
    }));
    EXPECT_EQ(reports.reports[0], std::make_pair(unsigned{MSG_COMM_FINISHED}, 0));
    EXPECT_TRUE(layer_->IsClosed());
    GlobalDispatcher->UnsubscribeAll(&reports);
}

TEST_F(SslRecordLayerTest, APeerClosingInsideARecordFailsTheConnection) {
    Reports reports;
    ASSERT_GE(GlobalDispatcher->Subscribe(&reports, MSG_COMM_FINISHED, layer_->Id()), 0);
    ASSERT_GE(GlobalDispatcher->Subscribe(&reports, MSG_COMM_FAILED, layer_->Id()), 0);
    ReadThenClose({23, 3, 1, 0, 9, 'x'});
    ASSERT_TRUE(PumpUntil([&] {
        (void)ReadAll();
        return !reports.reports.empty();
    }));
    EXPECT_EQ(reports.reports[0], std::make_pair(unsigned{MSG_COMM_FAILED}, 32864));
    GlobalDispatcher->UnsubscribeAll(&reports);
}

}  // namespace
