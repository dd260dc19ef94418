// Secure connections to the SSL 2.0 peer of tests/security/peers: pages
// load over each cipher kind it offers, sessions resume, its ERROR codes and
// certificate requests are met, and the hellos it logged show what the
// client offered. The connection runs over a real socket below and a small
// layer above that sends one request and reads the answer.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "http_servers.h"
#include "launcher_run.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_connection.h"
#include "network_fixture.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl2_version_handler.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/security_dialog_queue.h"
#include "security/setup/ssl_library.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/password_protection.h"
#include "security/store/cipher_configuration.h"
#include "security/store/security_store.h"
#include "ssl_test_bytes.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;
using namespace velka::testing;

// Python with its crypto library starts slowly on a busy machine.
constexpr int kPeerStartMs = 30000;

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
// answer is here, as an HTTP connection does. It hears how the connection
// ended through the subscription the connection makes for it.
class PageReader : public ProtocolLayer {
public:
    PageReader(SslConnection* connection, std::string path)
        : ProtocolLayer(nullptr, nullptr, connection), path_(std::move(path)) {}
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
        if (code == kProgressErrorText && text) error_text = std::u16string(text);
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
    std::u16string error_text;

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

    // The certificate and key of that many bits, made once for the suite.
    static std::string Certificate(int bits) {
        static TemporaryFolder made;
        const std::string base = made.Path() + "/rsa" + std::to_string(bits);
        if (std::ifstream(base + ".der").good()) return base;
        int status = -1;
        const std::string output =
            RunCommand("openssl req -x509 -newkey rsa:" + std::to_string(bits) + " -nodes -keyout '" + base +
                           ".key' -out '" + base + ".pem' -days 30 -subj /CN=localhost 2>&1 && openssl x509 -in '" +
                           base + ".pem' -outform DER -out '" + base + ".der' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << output;
        return base;
    }

    // Starts the peer with a certificate of that many bits, which the user
    // accepted before.
    bool StartPeer(const std::vector<std::string>& options, int bits = 1024) {
        const std::string certificate = Certificate(bits);
        folder_.Write("page.html", kPage);
        port_ = FreePort();
        std::vector<std::string> arguments = {"python3",
                                              std::string(VELKA_SOURCE_DIR) + "/tests/security/peers/ssl2_server.py",
                                              std::to_string(port_),
                                              certificate + ".pem",
                                              certificate + ".key",
                                              folder_.Path(),
                                              "--log",
                                              folder_.Path() + "/peer.log"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (!peer_.Start(arguments, false) || !WaitForPort(port_, kPeerStartMs)) return false;
        AcceptCertificate(certificate);
        return true;
    }
    // openssl s_server over TLS 1.0 with the self-signed certificate of
    // 1024 bits, serving the page.
    bool StartTlsServer() {
        folder_.Write("page.html", kPage);
        port_ = FreePort();
        return peer_.Start({"/bin/sh", "-c",
                            "cd '" + folder_.Path() + "' && exec openssl s_server -quiet -accept 127.0.0.1:" +
                                std::to_string(port_) + " -WWW -tls1 -cipher 'AES128-SHA:@SECLEVEL=0' -cert '" +
                                Certificate(1024) + ".pem' -key '" + Certificate(1024) + ".key'"},
                           false) &&
               WaitForPort(port_, kPeerStartMs);
    }
    // The user accepted the certificate for the host before.
    void AcceptCertificate(const std::string& certificate) {
        const Bytes der = ReadFileBytes(certificate + ".der");
        SslVector24 accepted;
        accepted.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        AddAcceptedServerCertificate(host_, accepted);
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
        Begin(path);
        EXPECT_TRUE(PumpUntil([&] { return reader_->Done(); }, 20000)) << "no answer";
        return reader_;
    }
    // Starts a load without waiting for it.
    void Begin(const std::string& path = "page.html") {
        SocketConnection* socket = SocketConnection::Create(nullptr, host_, port_);
        EXPECT_NE(socket, nullptr);
        connection_ = new RecordingConnection(host_, port_);
        connection_->SetSink(socket);
        reader_ = new PageReader(connection_, path);
        EXPECT_EQ(reader_->SetCallbacks(nullptr, nullptr), 0);
        EXPECT_EQ(connection_->SetCallbacks(nullptr, reader_), 0);
        (void)reader_->Load();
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
    ASSERT_TRUE(StartPeer({}));
    std::size_t loads = 0;
    for (const char* name : {"rc4-128", "rc4-export", "des-64", "des-ede3"}) {
        SCOPED_TRACE(name);
        ForgetSslSessions();
        Configure(true, true, true, {name});
        PageReader* reader = Load();
        EXPECT_EQ(reader->failure, 0);
        EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->answer;
        EXPECT_EQ(connection_->GetState(), SslConnection::kClosed);
        ASSERT_TRUE(WaitForEvent("keys", ++loads));
        const std::string keys = Events("keys").back();
        EXPECT_EQ(Field(keys, "kind"), name);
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
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, ASecondConnectionResumesTheSession) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "des-ede3"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    const Bytes first_id = Of(connection_->CurrentState()->session->session_id);
    EXPECT_EQ(first_id.size(), 16u);
    Drop();
    PageReader* again = Load();
    EXPECT_NE(again->answer.find(kPage), std::string::npos);
    ASSERT_TRUE(WaitForEvent("keys", 2));
    EXPECT_EQ(FromHex(Field(Events("hello").back(), "session_id")), first_id);
    EXPECT_EQ(Field(Events("keys").back(), "resumed"), "true");
    EXPECT_EQ(Events("master key").size(), 1u);
    Drop();
}

TEST_F(Ssl2ConnectionTest, TheHelloOffersWhatTheSettingsEnable) {
    struct Case {
        bool ssl3;
        bool tls;
        const char* version;
        bool newer_suites;
        const char* rollback_marks;
    };
    const Case cases[] = {
        {false, false, "2", false, "false"},
        {true, false, "768", true, "true"},
        {true, true, "769", true, "true"},
    };
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "rc4-128"}));
    std::size_t loads = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.version);
        Configure(true, item.ssl3, item.tls, {"rc4-128", "des-ede3"});
        ForgetSslSessions();
        EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
        ASSERT_TRUE(WaitForEvent("master key", ++loads));
        const std::string hello = Events("hello").back();
        EXPECT_EQ(Field(hello, "version"), item.version);
        const std::string specs = Field(hello, "specs");
        // The SSL 3.0 / TLS suites come first as 0, code; then the kinds.
        const std::string kinds = "\"010080\", \"0700c0\"]";
        EXPECT_EQ(specs.substr(specs.size() - kinds.size()), kinds) << specs;
        EXPECT_EQ(specs.find("\"00") != std::string::npos, item.newer_suites) << specs;
        EXPECT_EQ(specs.find("\"0000") == 1, item.newer_suites) << specs;
        EXPECT_EQ(Field(Events("master key").back(), "rollback_marks"), item.rollback_marks);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, AnSsl2AnswerFailsWhenSsl2IsDisabled) {
    Configure(false, true, true);
    ASSERT_TRUE(StartPeer({}));
    PageReader* reader = Load();
    EXPECT_NE(reader->failure, 0);
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslV2Disabled}));
    // The hello offered no SSL 2.0 kind.
    ASSERT_TRUE(WaitForEvent("hello"));
    EXPECT_EQ(Field(Events("hello").back(), "specs").find("\"01"), std::string::npos);
    Drop();
}

TEST_F(Ssl2ConnectionTest, EachErrorCodeGivesItsError) {
    struct Case {
        int code;
        bool ssl2;
        SslErrorPair pair;
    };
    const Case cases[] = {
        {1, true, {kSslClassFatal, kSslV2NoCipher}},
        {1, false, {kSslClassFatal, kSslV2Disabled}},
        {2, true, {kSslClassWarning, kSslNoCertificate}},
        {4, true, {kSslClassWarning, kSslBadCertificate}},
        {6, true, {kSslClassWarning, kSslUnsupportedCertificate}},
        {0, true, {kSslClassFatal, kSslIllegalParameter}},
        {3, true, {kSslClassFatal, kSslIllegalParameter}},
    };
    std::string codes;
    for (const Case& item : cases) codes += (codes.empty() ? "" : ",") + std::to_string(item.code);
    ASSERT_TRUE(StartPeer({"--errors", codes}));
    for (const Case& item : cases) {
        SCOPED_TRACE(item.code);
        Configure(item.ssl2, true, true);
        PageReader* reader = Load();
        EXPECT_NE(reader->failure, 0);
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, TheExportKindWithA512BitKeyIsDescribedAsExportable) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "rc4-export"}, 512));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    EXPECT_EQ(reader->security_text, u"SSL v2.0 40 bit C4 (512 bit RSA_EXPORT/MD5)Exportable");
    EXPECT_EQ(reader->security_level, 1);
    Drop();
}

TEST_F(Ssl2ConnectionTest, ACertificateRequestWithoutOwnCertificateIsAnsweredWithNone) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    ASSERT_TRUE(WaitForEvent("client certificate"));
    EXPECT_EQ(Field(Events("client certificate").back(), "result"), "none");
    EXPECT_EQ(Field(Events("client certificate").back(), "code"), "2");
    Drop();
}

// openssl s_server over TLS 1.0 takes the SSL 2.0-form hello and answers in
// TLS 1.0, which the connection then speaks.
TEST_F(Ssl2ConnectionTest, ATlsServerStillNegotiatesTls10) {
    Configure(true, true, true);
    AcceptCertificate(Certificate(1024));
    ASSERT_TRUE(StartTlsServer());
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->answer;
    EXPECT_EQ(reader->security_text.substr(0, 8), u"TLS v1.0");
    EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->seen);
    Drop();
}

// A certificate nobody vouches for is shown in the warning dialog as the
// server sent it, with the connection and what is wrong with it. Refused,
// the connection fails with the warning's error; accepted, the page comes
// and the host is not asked about that certificate again.
TEST_F(Ssl2ConnectionTest, TheWarningDialogShowsTheServersCertificateAndItsProblem) {
    Configure(true, true, true);
    ASSERT_TRUE(StartTlsServer());
    CreateSecurityDialogQueue();
    struct Shown {
        int kind = 0;
        std::u16string line;
        std::u16string summary;
        std::u16string comment;
    };
    std::vector<Shown> shown;
    bool accept = false;
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        Shown seen;
        if (auto* context = dynamic_cast<CertificateDialogContext*>(OpenCertificateDialogState())) {
            seen.kind = context->Kind();
            (void)context->GetCertificateListText(0, seen.line);
            seen.summary = context->FormatSecuritySummary();
            if (const char16_t* comment = context->GetDialogComment(0)) seen.comment = comment;
        }
        shown.push_back(seen);
        host::SendMessage(dialog, host::kWmCommand, accept ? 1 : 2, 0);
        return 0;
    });
    PageReader* reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslUnknownCa}));
    // The layer above hears the failure, after the text for the user.
    EXPECT_EQ(reader->failure, 70376);
    EXPECT_NE(reader->error_text.find(u"localhost"), std::u16string::npos);
    Drop();
    accept = true;
    reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    Drop();
    reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    Drop();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& seen : shown) {
        EXPECT_EQ(seen.kind, 7);
        EXPECT_EQ(seen.line, u"localhost");
        EXPECT_NE(seen.summary.find(u"TLS v1.0"), std::u16string::npos);
        EXPECT_NE(seen.summary.find(u"localhost"), std::u16string::npos);
        EXPECT_FALSE(seen.comment.empty());
    }
}

// A hostile server of the test's own: it takes the hello and answers with
// one crafted SSL 2.0 record (2-byte header), and the connection fails with
// the pair of the fault.
TEST_F(Ssl2ConnectionTest, HostileMessagesFailWithTheirErrors) {
    const Bytes id(16, 0x1D);
    const Bytes certificate = ReadFileBytes(Certificate(1024) + ".der");
    auto server_hello = [&](int hit, const Bytes& cert, const Bytes& specs, const Bytes& connection_id) {
        Bytes body = {4, static_cast<unsigned char>(hit), 1, 0, 2};
        for (const Bytes* part : {&cert, &specs, &connection_id}) {
            body.push_back(static_cast<unsigned char>(part->size() >> 8));
            body.push_back(static_cast<unsigned char>(part->size()));
        }
        for (const Bytes* part : {&cert, &specs, &connection_id}) body.insert(body.end(), part->begin(), part->end());
        return body;
    };
    const Bytes rc4 = {1, 0, 0x80};
    struct Case {
        const char* name;
        Bytes message;
        SslErrorPair pair;
    };
    Bytes cut = server_hello(0, certificate, rc4, id);
    cut.resize(cut.size() - 20);
    const Case cases[] = {
        {"two messages in one record", {0, 0, 1, 0, 0, 1}, {kSslClassFatal, kSslDecodeError}},
        {"cut short", cut, {kSslClassFatal, kSslDecodeError}},
        {"specs not in threes", server_hello(0, certificate, {1, 0, 0x80, 7}, id), {kSslClassFatal, kSslIllegalParameter}},
        {"hit with a certificate", server_hello(1, certificate, {}, id), {kSslClassFatal, kSslIllegalParameter}},
        {"empty connection id", server_hello(0, certificate, rc4, {}), {kSslClassFatal, kSslIllegalParameter}},
        {"verify before the hello", Bytes{5, 1, 2, 3}, {kSslClassFatal, kSslUnexpectedMessage}},
        {"an unknown kind", Bytes{11}, {kSslClassFatal, kSslIllegalParameter}},
        {"hit without an offered session", server_hello(1, {}, {}, id), {kSslClassFatal, kSslHandshakeFailure}},
    };
    Configure(true, true, true);
    PlainSocket listener = PlainSocket::Listen(1);
    ASSERT_TRUE(listener);
    port_ = listener.Port();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Begin();
        PlainSocket peer = listener.Accept();
        ASSERT_TRUE(peer);
        unsigned char hello[1024];
        ssize_t got = 0;
        ASSERT_TRUE(PumpUntil([&] {
            got = recv(peer.Handle(), hello, sizeof hello, MSG_DONTWAIT);
            return got > 0;
        }));
        EXPECT_EQ(hello[2], 1) << "an SSL 2.0 CLIENT-HELLO";
        Bytes record = {static_cast<unsigned char>(0x80 | (item.message.size() >> 8)),
                        static_cast<unsigned char>(item.message.size())};
        record.insert(record.end(), item.message.begin(), item.message.end());
        ASSERT_EQ(send(peer.Handle(), record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
        ASSERT_TRUE(PumpUntil([&] { return reader_->Done(); }));
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        EXPECT_EQ(reader_->failure, 70376);
        Drop();
    }
}

// The password prompt of these tests: always the password of the store.
bool AnswerPassword(int /*text_id*/, SslByteVector& password) {
    password.Assign("secret1");
    return true;
}

TEST_F(Ssl2ConnectionTest, ACertificateRequestIsAnsweredWithTheChosenPersonalCertificate) {
    Configure(true, true, true);
    // Ann's certificate and key, made as a certificate authority would have
    // issued them, go into the store: the key under the security password.
    int status = -1;
    const std::string base = folder_.Path() + "/ann";
    const std::string output = RunCommand(
        "openssl req -x509 -newkey rsa:1024 -nodes -keyout '" + base + ".pem' -out '" + base +
            ".crt' -days 30 -subj /CN=Ann 2>&1 && openssl x509 -in '" + base + ".crt' -outform DER -out '" + base +
            ".der' && openssl pkcs8 -topk8 -nocrypt -in '" + base + ".pem' -outform DER -out '" + base + ".key' 2>&1",
        status);
    ASSERT_EQ(status, 0) << output;
    SetPasswordPrompt(AnswerPassword);
    SecurityStore& store = *GlobalSecurityStore();
    ASSERT_EQ(store.Load(kLoadPersonal | kLoadAuthorities), 0);
    const Bytes key = ReadFileBytes(base + ".key");
    SslSecretVector32 key_der;
    key_der.Assign(key.data(), static_cast<std::uint32_t>(key.size()));
    SslSecretVector32 identifier;
    identifier.Assign("twenty bytes of id..");
    ASSERT_EQ(store.AddPrivateKey(StoredKeyType::kRsa, 1024, key_der, identifier, u"localhost"), 1);
    CertificateListEntry* entry = store.GetEntry(true, 0);
    ASSERT_NE(entry, nullptr);
    const Bytes certificate = ReadFileBytes(base + ".der");
    entry->certificate.Assign(certificate.data(), static_cast<std::uint32_t>(certificate.size()));
    ASSERT_NE(entry->Certificate(), nullptr);
    entry->Certificate()->GetSubjectName(0, entry->subject_name);
    // The user confirms the choice the dialog offers.
    CreateSecurityDialogQueue();
    int shown = 0;
    std::u16string line;
    std::u16string summary;
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        ++shown;
        if (auto* context = dynamic_cast<CertificateDialogContext*>(OpenCertificateDialogState())) {
            EXPECT_EQ(context->Kind(), kDialogClientCertificate);
            (void)context->GetCertificateListText(0, line);
            summary = context->FormatSecuritySummary();
        }
        host::SendMessage(dialog, host::kWmCommand, 1, 0);
        return 0;
    });
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    PageReader* reader = Load();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    SetPasswordPrompt(nullptr);
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(line, u"Ann");
    EXPECT_NE(summary.find(u"SSL v2.0"), std::u16string::npos);
    ASSERT_TRUE(WaitForEvent("client certificate"));
    const std::string answer = Events("client certificate").back();
    EXPECT_EQ(Field(answer, "result"), "verified");
    EXPECT_EQ(Field(answer, "subject"), "CN=Ann");
    Drop();
}

// Requests the client cannot answer: an authentication type other than 1,
// and a request in a resumed session, where no server certificate was
// evaluated.
TEST_F(Ssl2ConnectionTest, UnanswerableCertificateRequestsFail) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--request-certificate", "--authentication-type", "2"}));
    PageReader* reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslIllegalParameter}));
    Drop();

    peer_.Stop();
    ForgetSslSessions();
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    Drop();
    reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslHandshakeFailure}));
    ASSERT_TRUE(WaitForEvent("keys", 2));
    EXPECT_EQ(Field(Events("keys").back(), "resumed"), "true");
    Drop();
}

// A server that closes on a hello offering TLS 1.0 gets a second hello on a
// new socket offering 3.0, and so does every later connection to the port.
TEST_F(Ssl2ConnectionTest, AServerClosingOnTls10GetsAnOlderHelloOnANewSocket) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--refuse-version", "769"}));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    ASSERT_TRUE(WaitForEvent("hello", 2));
    std::vector<std::string> hellos = Events("hello");
    EXPECT_EQ(Field(hellos[0], "version"), "769");
    EXPECT_EQ(Field(hellos[1], "version"), "768");
    EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
    Drop();
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    EXPECT_EQ(Field(Events("hello").back(), "version"), "768");
    EXPECT_EQ(Events("hello").size(), 3u);
    Drop();
}

}  // namespace
