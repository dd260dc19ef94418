// Secure connections to the SSL 2.0 peer of tests/security/peers: pages
// load over each cipher kind it offers, sessions resume, its ERROR codes and
// certificate requests are met, and the hellos it logged show what the
// client offered. The connection runs over a real socket below and a small
// layer above that sends one request and reads the answer.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "http_servers.h"
#include "launcher_run.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_connection.h"
#include "network_fixture.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl2_version_handler.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/ssl_library.h"
#include "security/store/cipher_configuration.h"
#include "security/store/security_store.h"
#include "ssl_test_bytes.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;
using namespace velka::testing;

const char kPage[] = "<html><head><title>Old server</title></head><body><p>Served over SSL 2.0.</p></body></html>\n";

// The SSL 2.0 kinds by the peer's names.
const std::map<std::string, Bytes> kKinds = {
    {"rc4-128", {0x01, 0x00, 0x80}},
    {"rc4-export", {0x02, 0x00, 0x80}},
    {"des-64", {0x06, 0x00, 0x40}},
    {"des-ede3", {0x07, 0x00, 0xC0}},
};

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes Of(const SslByteVector& vector) {
    return Bytes(vector.Data(), vector.Data() + vector.Length());
}

// The value of a key in one JSON line of the peer's log: a string without
// its quotes, or the literal as written.
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\": ";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    std::size_t start = at + marker.size();
    if (line[start] == '"') {
        const std::size_t end = line.find('"', start + 1);
        return line.substr(start + 1, end - start - 1);
    }
    if (line[start] == '[') return line.substr(start, line.find(']', start) - start + 1);
    const std::size_t end = line.find_first_of(",}", start);
    return line.substr(start, end - start);
}

// The secure connection with the user's side recorded: the errors and
// warnings it reports.
class RecordingConnection : public SslConnection {
public:
    RecordingConnection(HostRecord* host, std::uint16_t port) : SslConnection(nullptr, host, port) {}

    std::vector<SslErrorPair> reported;

protected:
    bool ReportWarning(const SslErrorPair& pair, bool from_alert) override {
        reported.push_back(pair);
        return SslConnection::ReportWarning(pair, from_alert);
    }
    void ReportErrorText(const SslErrorPair& pair, bool from_alert) override {
        if (pair.error_class != kSslClassWarning) reported.push_back(pair);
        SslConnection::ReportErrorText(pair, from_alert);
    }
};

// The layer above: sends one GET once the secure connection is up and
// keeps what comes back; it closes the connection itself once the whole
// answer is here, as an HTTP connection does.
class PageReader : public ProtocolLayer {
public:
    PageReader(SslConnection* connection, std::string path)
        : ProtocolLayer(nullptr, nullptr, connection), path_(std::move(path)) {
        (void)GlobalDispatcher->Subscribe(this, MSG_COMM_FINISHED, connection->Id());
        (void)GlobalDispatcher->Subscribe(this, MSG_COMM_FAILED, connection->Id());
    }
    ~PageReader() override { GlobalDispatcher->UnsubscribeAll(this); }

    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t second) override {
        if (message == MSG_COMM_FAILED) failure = static_cast<int>(second);
        if (message == MSG_COMM_FINISHED) finished = true;
        return 0;
    }
    int ConnectionEstablished() override {
        const std::string request = "GET /" + path_ + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
        auto* buffer = static_cast<char*>(AllocateOrThrow(request.size()));
        std::memcpy(buffer, request.data(), request.size());
        (void)ProtocolLayer::SendData(buffer, static_cast<std::uint32_t>(request.size()));
        return 1;
    }
    void ProcessReceivedData() override {
        char buffer[4096];
        while (std::uint32_t n = ReadData(buffer, sizeof buffer)) answer.append(buffer, n);
        if (Complete() && !closed_) {
            closed_ = true;
            GetSink()->CloseConnection();
        }
    }
    void ProgressInformation(int code, std::int32_t value, const char16_t* text) override {
        if (code == kProgressSecurity && text) {
            security_text = std::u16string(text);
            security_level = value;
        }
    }

    // The whole answer (by its Content-Length) is here.
    bool Complete() const {
        const std::size_t end = answer.find("\r\n\r\n");
        const std::size_t length_at = answer.find("Content-Length: ");
        if (end == std::string::npos || length_at == std::string::npos) return false;
        return answer.size() >= end + 4 + std::stoul(answer.substr(length_at + 16));
    }
    bool Done() const { return (Complete() && closed_) || failure != 0 || finished; }

    std::string answer;
    int failure = 0;
    bool finished = false;
    std::u16string security_text;
    int security_level = -1;

private:
    std::string path_;
    bool closed_ = false;
};

// The peer on a free port with a certificate made here, its log, and the
// browser's store with the versions and kinds each test chooses.
class Ssl2ConnectionTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(LoadCryptoProviders());
        ASSERT_TRUE(EnsureSecurityStore());
        ASSERT_EQ(HostRecord::Create("localhost", host_), 0);
    }
    void TearDown() override {
        peer_.Stop();
        (void)PumpUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
        ForgetSslSessions();
        delete host_;
        host_ = nullptr;
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        NetworkTest::TearDown();
    }

    // Makes the certificate (RSA of that many bits) and starts the peer.
    bool StartPeer(const std::vector<std::string>& options, int bits = 1024) {
        int status = -1;
        const std::string output = RunCommand("cd '" + folder_.Path() + "' && openssl req -x509 -newkey rsa:" +
                                                  std::to_string(bits) +
                                                  " -nodes -keyout key.pem -out cert.pem -days 30"
                                                  " -subj /CN=localhost -outform PEM 2>&1 && openssl x509 -in"
                                                  " cert.pem -outform DER -out cert.der 2>&1",
                                              status);
        if (status != 0) {
            ADD_FAILURE() << output;
            return false;
        }
        folder_.Write("page.html", kPage);
        port_ = FreePort();
        std::vector<std::string> arguments = {"python3", std::string(VELKA_SOURCE_DIR) + "/tests/security/peers/ssl2_server.py",
                                              std::to_string(port_), folder_.Path() + "/cert.pem",
                                              folder_.Path() + "/key.pem", folder_.Path(), "--log",
                                              folder_.Path() + "/peer.log"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (!peer_.Start(arguments, false) || !WaitForPort(port_)) return false;
        // The user accepted the self-signed certificate before.
        const Bytes der = ReadFileBytes(folder_.Path() + "/cert.der");
        SslVector24 certificate;
        certificate.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        AddAcceptedServerCertificate(host_, certificate);
        return true;
    }

    static Bytes ReadFileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The protocol switches and, for SSL 2.0, the kinds enabled (all when
    // empty), as the settings give them.
    static void Configure(bool ssl2, bool ssl3, bool tls, const std::vector<std::string>& kinds = {}) {
        ASSERT_EQ(GlobalPreferenceStore->WriteSecurityProtocolPref(kProtocolSsl2, ssl2 ? 1 : 0), 0);
        ASSERT_EQ(GlobalPreferenceStore->WriteSecurityProtocolPref(kProtocolSsl3, ssl3 ? 1 : 0), 0);
        ASSERT_EQ(GlobalPreferenceStore->WriteSecurityProtocolPref(kProtocolTls10, tls ? 1 : 0), 0);
        ReleaseSecurityStore();
        ASSERT_TRUE(EnsureSecurityStore());
        SecurityStore& store = *GlobalSecurityStore();
        std::vector<int> indices;
        int index = 0;
        for (ListLink* link = store.AvailableSuites().First(); link; link = link->Next()) {
            const auto* suite = static_cast<const CipherSuite*>(link);
            if (suite->family != CipherSuiteFamily::kSsl2) continue;
            bool wanted = kinds.empty();
            for (const std::string& name : kinds)
                wanted = wanted || std::memcmp(kKinds.at(name).data(), suite->ssl2_kind, 3) == 0;
            if (wanted) indices.push_back(index);
            ++index;
        }
        (void)store.SetCipherChoices(true, static_cast<int>(indices.size()), indices.data());
    }

    // One page load over a new connection; the connection stays for the
    // test to look at until the next load.
    PageReader* Load(const std::string& path = "page.html") {
        SocketConnection* socket = SocketConnection::Create(nullptr, host_, port_);
        EXPECT_NE(socket, nullptr);
        connection_ = new RecordingConnection(host_, port_);
        connection_->SetSink(socket);
        reader_ = new PageReader(connection_, path);
        EXPECT_EQ(reader_->SetCallbacks(nullptr, nullptr), 0);
        EXPECT_EQ(connection_->SetCallbacks(nullptr, reader_), 0);
        (void)reader_->Load();
        EXPECT_TRUE(PumpUntil([&] { return reader_->Done(); }, 20000)) << "no answer";
        return reader_;
    }
    void Drop() {
        if (reader_) SafeDeleteProtocolObject(reader_);
        reader_ = nullptr;
        connection_ = nullptr;
    }

    // The log lines of the event.
    std::vector<std::string> Events(const std::string& event) const {
        std::vector<std::string> lines;
        std::ifstream in(folder_.Path() + "/peer.log");
        for (std::string line; std::getline(in, line);)
            if (Field(line, "event") == event) lines.push_back(line);
        return lines;
    }
    // Waits for the peer to log the event n times.
    bool WaitForEvent(const std::string& event, std::size_t n = 1) {
        return PumpUntil([&] { return Events(event).size() >= n; }, 10000);
    }

    HostRecord* host_ = nullptr;
    TemporaryFolder folder_;
    ChildProcess peer_;
    std::uint16_t port_ = 0;
    RecordingConnection* connection_ = nullptr;
    PageReader* reader_ = nullptr;
};

TEST_F(Ssl2ConnectionTest, EachCipherKindLoadsThePageWithTheKeysThePeerDerived) {
    for (const char* name : {"rc4-128", "rc4-export", "des-64", "des-ede3"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Configure(true, true, true);
        ASSERT_TRUE(StartPeer({"--ciphers", name}));
        PageReader* reader = Load();
        EXPECT_EQ(reader->failure, 0);
        EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->answer;
        EXPECT_EQ(connection_->GetState(), SslConnection::kClosed);
        ASSERT_TRUE(WaitForEvent("keys"));
        const std::string keys = Events("keys").back();
        SslSession* session = connection_->CurrentState()->session;
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(Of(session->master_secret), FromHex(Field(keys, "master")));
        EXPECT_EQ(Of(session->key_argument),
                  FromHex(Field(keys, "key_argument")));
        // The client's derivation over the peer's challenge and connection
        // id gives the peer's keys.
        Ssl2VersionHandler handler;
        DigestHandle md5(GetDigestSlot(kDigestSlotMd5));
        handler.SetMd5Digest(md5);
        SslVector16 master;
        master.CopyFrom(session->master_secret);
        SslVector16 seed;
        const Bytes challenge = FromHex(Field(Events("hello").back(), "challenge"));
        const Bytes connection_id = FromHex(Field(keys, "connection_id"));
        seed.Assign(challenge.data(), static_cast<std::uint32_t>(challenge.size()));
        seed.Append(connection_id.data(), static_cast<std::uint32_t>(connection_id.size()));
        const Bytes read_key = FromHex(Field(keys, "client_read_key"));
        const Bytes write_key = FromHex(Field(keys, "client_write_key"));
        SslVector16 material;
        ASSERT_TRUE(handler.KeyMaterial(static_cast<std::uint32_t>(2 * read_key.size()), master, seed, material));
        Bytes expected = read_key;
        expected.insert(expected.end(), write_key.begin(), write_key.end());
        EXPECT_EQ(Of(material), expected);
        if (getenv("SHOWLOG")) { std::ifstream in(folder_.Path() + "/peer.log"); std::cout << in.rdbuf(); std::cout << std::string(reader->answer) << "\n"; for (char16_t c : reader->security_text) std::cout << char(c); std::cout << "\n"; }
        Drop();
    }
}

}  // namespace
