// SSL 2.0 messages as a server sends them, fed to a secure connection in its
// SSL 2.0 states. The connection sent its SSL 2.0-form hello (state 3);
// with the input's first flag the server answers with a good SERVER-HELLO
// for RC4 128 first, the client sends its master key, and every later
// message goes under the keys of that handshake (state 4), with the second
// flag after a correct SERVER-VERIFY. The input is a list of messages, each
// behind a 2-byte length, each sent as one record; the connection must
// fail or go on without reading beyond them.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/allocation.h"
#include "core/files/folder_table.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "netbase/chain/deferred_delete_list.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl2_record.h"
#include "security/protocol/ssl2_version_handler.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "security/store/security_store.h"
#include "url/hosts/host_record.h"

using namespace velka;

namespace {

// Plays an SSL 2.0 server against the client's connection code, with an in-memory transport in
// place of a socket. Each input gets a fresh connection, whose captured hello later supplies the
// challenge for the server's keys. Server bytes go in through Deliver, and the queue is pumped
// after each delivery so that the client can act on a record before the next one is built. The
// order matters: the client must have made its master key before the server's write state can be
// derived, and sealed records must be delivered in the order they were sealed.
constexpr std::size_t kMaxMessages = 16;
constexpr std::size_t kChallengeSize = 16;
const unsigned char kConnectionId[16] = {0x43, 0x4F, 0x4E, 0x4E, 0x45, 0x43, 0x54, 0x49,
                                         0x4F, 0x4E, 0x20, 0x49, 0x44, 0x21, 0x21, 0x21};

// The bottom of the chain: keeps what the client sends, and hands out the
// current slice of the server's bytes.
class ServerTransport : public ConnectionBase {
public:
    ServerTransport() : ConnectionBase(nullptr, nullptr) {}
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    int SetCallbacks(MessageTarget*, ConnectionBase*) override { return 0; }
    // There is nothing to wait for: loading reports the connection as established inside the call
    // itself.
    int Load() override { return ConnectionEstablished(); }
    int StartSending() override { return 1; }
    // The buffer is this method's to free once its bytes are appended. The vector keeps growing
    // for the whole connection, so the caller copies the hello out of it before the client sends
    // more.
    int SendData(char* buffer, std::uint32_t length) override {
        sent.insert(sent.end(), buffer, buffer + length);
        Deallocate(buffer);
        return 0;
    }
    // Hands out at most what is left: with 5 bytes left and a size of 3, successive calls return
    // 3, 2 and 0. A zero count skips the copy, as the slice may then be null.
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        const std::uint32_t count = size < left ? size : left;
        if (count) std::memcpy(buffer, slice, count);
        slice += count;
        left -= count;
        return count;
    }
    void CloseConnection() override { closed = true; }
    bool IsConnected() override { return true; }
    // Unread bytes hold back the closed state, so data delivered before a close can still be read;
    // IsClosedByPeer reports the close at once.
    bool IsClosed() override { return closed && left == 0; }
    bool IsClosedByPeer() override { return closed; }
    void SetNoReconnect(bool) override {}

    // Hands the bytes to the connection.
    void Deliver(const std::vector<unsigned char>& bytes) {
        // The bytes are borrowed, not copied, and a new delivery replaces whatever the last one
        // left unread.
        slice = bytes.data();
        left = static_cast<std::uint32_t>(bytes.size());
        ProcessReceivedData();
    }

    std::vector<unsigned char> sent;
    const unsigned char* slice = nullptr;
    std::uint32_t left = 0;
    bool closed = false;
};

// A self-signed 512-bit RSA certificate of the server, made once.
std::vector<unsigned char> MakeCertificate() {
    EVP_PKEY* key = EVP_RSA_gen(512);
    X509* certificate = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                               -1, 0);
    // Using the subject as issuer and signing with the certificate's own key makes it self-signed.
    // The signature covers the fields above, so they must be set before it.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    // The first call only measures the encoding. The second writes it and moves the pointer it is
    // given, hence the separate variable beside the vector's own pointer.
    const int size = i2d_X509(certificate, nullptr);
    std::vector<unsigned char> der(static_cast<std::size_t>(size > 0 ? size : 0));
    unsigned char* out = der.data();
    if (size > 0) (void)i2d_X509(certificate, &out);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return der;
}

// State shared by all inputs, built once through the static in the entry point. The global queue
// port points at the member queue, so this object must outlive the connections. A failed step
// aborts, as no input could be judged without it.
struct Environment {
    Environment() {
        fuzz::SetUpEnvironment();
        GlobalMessageQueuePort = &queue;
        GlobalDispatcher = new MessageDispatcher();
        CreateDeferredDeleteList();
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\");
        if (!LoadCryptoProviders() || !EnsureSecurityStore()) std::abort();
        // The store written with its defaults; read again, its versions
        // come from the switches, which are all on without preferences.
        ReleaseSecurityStore();
        if (!EnsureSecurityStore() || !GlobalSecurityStore()->IsVersionEnabled(0)) std::abort();
        if (HostRecord::Create("localhost", host) != 0) std::abort();
        certificate = MakeCertificate();
        SslVector24 accepted;
        accepted.Assign(certificate.data(), static_cast<std::uint32_t>(certificate.size()));
        // Nothing vouches for a self-signed certificate, so it is accepted for this host in
        // advance.
        AddAcceptedServerCertificate(host, accepted);
    }
    PumpedMessageQueue queue;
    HostRecord* host = nullptr;
    std::vector<unsigned char> certificate;
};

// Puts the two-byte header without padding before the message: the top bit is set and the other 15
// bits hold the length. A message of 300 bytes (0x12C) gets the header 0x81 0x2C.
std::vector<unsigned char> PlainRecord(const std::vector<unsigned char>& message) {
    std::vector<unsigned char> record = {static_cast<unsigned char>(0x80 | ((message.size() >> 8) & 0x7F)),
                                         static_cast<unsigned char>(message.size())};
    record.insert(record.end(), message.begin(), message.end());
    return record;
}

// The fixed part holds the message type, no session hit, an X.509 certificate, version 2 and three
// lengths: certificate, cipher list (3) and connection id (16). The three fields follow in that
// same order, so a change to one needs its length changed too.
std::vector<unsigned char> ServerHello(const std::vector<unsigned char>& certificate) {
    std::vector<unsigned char> hello = {4, 0, 1, 0, 2, static_cast<unsigned char>(certificate.size() >> 8),
                                        static_cast<unsigned char>(certificate.size()), 0, 3, 0, 16};
    hello.insert(hello.end(), certificate.begin(), certificate.end());
    hello.insert(hello.end(), {1, 0, 0x80});
    hello.insert(hello.end(), kConnectionId, kConnectionId + 16);
    return hello;
}

// The server's write state of the handshake: RC4 and the MAC under
// KEY-MATERIAL-0, its sequence after the SERVER-HELLO.
SslCipherState* ServerWriteState(SslConnection& connection, const std::vector<unsigned char>& hello_record) {
    SslSession* session = connection.CurrentState()->session;
    // The master secret exists only after the client has handled the SERVER-HELLO, so this fails
    // when called too early. The size check keeps the challenge read below within the hello.
    if (!session || session->master_secret.Length() != 16 || hello_record.size() < 2 + kChallengeSize) return nullptr;
    static MessageDigest md5(EVP_md5());
    DigestHandle handle(&md5);
    Ssl2VersionHandler handler;
    handler.SetMd5Digest(handle);
    SslVector16 seed;
    // The challenge is the last field of the client's hello, so it is taken from the end of the
    // record. Challenge and connection id together make the 32-byte seed, in that order.
    seed.Assign(hello_record.data() + hello_record.size() - kChallengeSize, kChallengeSize);
    seed.Append(kConnectionId, sizeof kConnectionId);
    SslVector16 material;
    if (!handler.KeyMaterial(32, session->master_secret, seed, material)) return nullptr;
    auto* state = new SslCipherState();
    auto* cipher = new SslSymmetricCipher(EVP_rc4());
    (void)cipher->SetKey(material.Data());
    state->SetCipher(cipher);
    auto* mac = new Ssl2Mac();
    (void)mac->SetAlgorithm(&md5);
    (void)mac->SetKey(material.Data(), 16);
    state->SetMac(mac);
    // The plaintext SERVER-HELLO counted as record 0, so the first sealed record is number 1.
    state->SetSequenceNumber(1);
    return state;
}

// Seals one message and returns its wire bytes, or an empty vector if sealing fails. The RC4
// stream in the state moves on with each record, so a sealed record that is not delivered would
// put the client out of step.
std::vector<unsigned char> ProtectedRecord(SslCipherState& state, const std::vector<unsigned char>& message) {
    Ssl2Record plain;
    plain.Assign(message.data(), static_cast<std::uint32_t>(message.size()));
    plain.BeginProtect();
    SslRecord* sealed = plain.Protect(state, 0x10000);
    std::vector<unsigned char> bytes;
    if (sealed) {
        std::uint32_t length = 0;
        unsigned char* buffer = sealed->WriteToNewBuffer(length);
        if (buffer) bytes.assign(buffer, buffer + length);
        Deallocate(buffer);
        delete sealed;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Environment environment;
    fuzz::FuzzInput input(data, size);
    // Gives 0 to 3, read as two bits. The second bit counts only together with the first, so 2
    // behaves like 0.
    const unsigned flags = input.TakeChoice(3);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    std::vector<std::vector<unsigned char>> messages;
    for (std::size_t at = 0; at + 2 <= bytes.size() && messages.size() < kMaxMessages;) {
        // A length beyond the input is cut to what remains: 00 02 AA BB 00 05 CC gives the
        // messages AA BB and CC. The mask keeps a message within 0x3FFF bytes, which leaves room
        // for the MAC in a 15-bit record length.
        const std::size_t length = std::min<std::size_t>((bytes[at] << 8 | bytes[at + 1]) & 0x3FFF, bytes.size() - at - 2);
        messages.emplace_back(bytes.begin() + static_cast<long>(at + 2), bytes.begin() + static_cast<long>(at + 2 + length));
        at += 2 + length;
    }

    // A session kept from an earlier input could change the handshake, so each run starts without
    // any.
    ForgetSslSessions();
    auto* transport = new ServerTransport();
    auto* connection = new SslConnection(nullptr, environment.host, 443);
    connection->SetSink(transport);
    (void)connection->SetCallbacks(nullptr, nullptr);
    (void)transport->Load();
    environment.queue.Pump(10000);
    const std::vector<unsigned char> hello = transport->sent;

    SslCipherState* server = nullptr;
    if (flags & 1) {
        transport->Deliver(PlainRecord(ServerHello(environment.certificate)));
        environment.queue.Pump(10000);
        server = ServerWriteState(*connection, hello);
        if (server && (flags & 2)) {
            std::vector<unsigned char> verify = {5};
            // Reading 16 bytes back from the end is in range because a non-null server state
            // implies a hello of at least 18 bytes.
            verify.insert(verify.end(), hello.end() - kChallengeSize, hello.end());
            transport->Deliver(ProtectedRecord(*server, verify));
            environment.queue.Pump(10000);
        }
    }
    for (const std::vector<unsigned char>& message : messages) {
        // The connection may have let go of this transport after a failure, so the pointer is
        // compared before it is used again.
        if (connection->GetSink() != transport) break;
        transport->Deliver(server ? ProtectedRecord(*server, message) : PlainRecord(message));
        environment.queue.Pump(10000);
    }
    delete server;
    if (connection->GetSink() == transport) {
        transport->closed = true;
        (void)GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, transport->Id(), 0);
        environment.queue.Pump(10000);
    }
    connection->Stop();
    // Deletion is deferred, so the queue is pumped and the delete list processed here, before the
    // next input starts.
    SafeDeleteProtocolObject(connection);
    environment.queue.Pump(10000);
    GlobalDeferredDeleteList->ProcessPass();
    return 0;
}
