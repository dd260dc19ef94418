#pragma once

// Secure connections in tests: a real socket below, a small layer above
// that sends one request and reads the answer, and the server on a free
// port (the SSL 2.0 peer of tests/security/peers or openssl s_server).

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

namespace velka::testing {


// Python with its crypto library starts slowly on a busy machine.
inline constexpr int kPeerStartMs = 30000;

inline constexpr char kPage[] = "<html><head><title>Old server</title></head><body><p>Served over SSL 2.0.</p></body></html>\n";

// The SSL 2.0 kinds by the peer's names.
inline const std::map<std::string, Bytes> kKinds = {
    {"rc4-128", {0x01, 0x00, 0x80}},
    {"rc4-export", {0x02, 0x00, 0x80}},
    {"des-64", {0x06, 0x00, 0x40}},
    {"des-ede3", {0x07, 0x00, 0xC0}},
};

inline Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The value of a key in one JSON line of the peer's log: a string without
// its quotes, or the literal as written.
inline std::string Field(const std::string& line, const std::string& key) {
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
        // The secure layer asks whether the request may go again on a new
        // connection, and the answer goes where the text points.
        if (code == kProgressReload && text) {
            ++resend_questions;
            *reinterpret_cast<int*>(const_cast<char16_t*>(text)) = allow_resend ? 1 : 0;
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
    std::u16string error_text;
    bool allow_resend = true;
    int resend_questions = 0;

private:
    std::string path_;
    bool closed_ = false;
};

// The peer on a free port with a certificate made here, its log, and the
// browser's store with the versions and kinds each test chooses.
class SecureConnectionTest : public NetworkTest {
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
            ::RunCommand("openssl req -x509 -newkey rsa:" + std::to_string(bits) + " -nodes -keyout '" + base +
                           ".key' -out '" + base + ".pem' -days 30 -subj /CN=localhost 2>&1 && openssl x509 -in '" +
                           base + ".pem' -outform DER -out '" + base + ".der' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << output;
        return base;
    }

    // Starts the peer (a script of tests/security/peers) with a certificate
    // of that many bits, which the user accepted before.
    bool StartPeer(const std::vector<std::string>& options, int bits = 1024,
                   const std::string& script = "ssl2_server.py") {
        const std::string certificate = Certificate(bits);
        if (!StartPeerWith(certificate + ".pem", certificate + ".key", options, script)) return false;
        AcceptCertificate(certificate);
        return true;
    }
    // Starts the peer with the certificate and key (PEM).
    bool StartPeerWith(const std::string& certificate, const std::string& key,
                       const std::vector<std::string>& options, const std::string& script = "ssl2_server.py") {
        folder_.Write("page.html", kPage);
        port_ = FreePort();
        std::vector<std::string> arguments = {"python3",
                                              std::string(VELKA_SOURCE_DIR) + "/tests/security/peers/" + script,
                                              std::to_string(port_),
                                              certificate,
                                              key,
                                              folder_.Path(),
                                              "--log",
                                              folder_.Path() + "/peer.log"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return peer_.Start(arguments, false) && WaitForPort(port_, kPeerStartMs);
    }
    // openssl s_server over TLS 1.0 with the self-signed certificate of
    // 1024 bits, serving the page (with the options added).
    bool StartTlsServer(const std::string& options = "") {
        return StartTlsServerWith(Certificate(1024) + ".pem", Certificate(1024) + ".key", "AES128-SHA", options);
    }
    // The same with the certificate and key (PEM) and the suites given;
    // the options replace -WWW (the folder's files) when they name another
    // way of serving.
    bool StartTlsServerWith(const std::string& certificate, const std::string& key, const std::string& suites,
                            const std::string& options = "") {
        folder_.Write("page.html", kPage);
        port_ = FreePort();
        const std::string serving = options.find("-www") == std::string::npos ? " -WWW" : "";
        return peer_.Start({"/bin/sh", "-c",
                            "cd '" + folder_.Path() + "' && exec openssl s_server -quiet -accept 127.0.0.1:" +
                                std::to_string(port_) + serving + " -tls1 -cipher '" + suites +
                                ":@SECLEVEL=0' -cert '" + certificate + "' -key '" + key + "' " + options},
                           false) &&
               WaitForPort(port_, kPeerStartMs);
    }
    // Ann's certificate and key, made as a certificate authority would have
    // issued them, go into the store: the key under the security password
    // the prompt of these tests answers. Answers the path of her
    // certificate in PEM.
    std::string StoreAnnsCertificate() {
        int status = -1;
        const std::string base = folder_.Path() + "/ann";
        const std::string output = ::RunCommand(
            "openssl req -x509 -newkey rsa:1024 -nodes -keyout '" + base + ".pem' -out '" + base +
                ".crt' -days 30 -subj /CN=Ann 2>&1 && openssl x509 -in '" + base + ".crt' -outform DER -out '" + base +
                ".der' && openssl pkcs8 -topk8 -nocrypt -in '" + base + ".pem' -outform DER -out '" + base +
                ".key' 2>&1",
            status);
        EXPECT_EQ(status, 0) << output;
        SetPasswordPrompt(AnswerPassword);
        SecurityStore& store = *GlobalSecurityStore();
        EXPECT_EQ(store.Load(kLoadPersonal | kLoadAuthorities), 0);
        const Bytes key = ReadFileBytes(base + ".key");
        SslSecretVector32 key_der;
        key_der.Assign(key.data(), static_cast<std::uint32_t>(key.size()));
        SslSecretVector32 identifier;
        identifier.Assign("twenty bytes of id..");
        EXPECT_EQ(store.AddPrivateKey(StoredKeyType::kRsa, 1024, key_der, identifier, u"localhost"), 1);
        CertificateListEntry* entry = store.GetEntry(true, 0);
        EXPECT_NE(entry, nullptr);
        if (!entry) return base + ".crt";
        const Bytes certificate = ReadFileBytes(base + ".der");
        entry->certificate.Assign(certificate.data(), static_cast<std::uint32_t>(certificate.size()));
        EXPECT_NE(entry->Certificate(), nullptr);
        if (entry->Certificate()) entry->Certificate()->GetSubjectName(0, entry->subject_name);
        return base + ".crt";
    }
    // The password prompt of these tests: always the password of the store.
    static bool AnswerPassword(int /*text_id*/, SslByteVector& password) {
        password.Assign("secret1");
        return true;
    }
    // The user confirms the client certificate the dialog offers first; the
    // dialogs shown, the line of that certificate and the summary are kept.
    void ConfirmClientCertificates() {
        host::SetDialogAnswerer([this](host::WindowHandle dialog) {
            ++shown_;
            if (auto* context = dynamic_cast<CertificateDialogContext*>(OpenCertificateDialogState())) {
                EXPECT_EQ(context->Kind(), kDialogClientCertificate);
                (void)context->GetCertificateListText(0, line_);
                summary_ = context->FormatSecuritySummary();
            }
            host::SendMessage(dialog, host::kWmCommand, 1, 0);
            return 0;
        });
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
    // What ConfirmClientCertificates saw.
    int shown_ = 0;
    std::u16string line_;
    std::u16string summary_;
};

}  // namespace velka::testing
