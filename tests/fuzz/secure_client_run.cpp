// OpenSSL's RAND_METHOD is deprecated, and still the one way to make every
// draw of libcrypto (RSA padding included) repeatable.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "secure_client_run.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "core/allocation.h"
#include "core/files/folder_table.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/pumped_message_queue.h"
#include "fuzz_environment.h"
#include "netbase/chain/deferred_delete_list.h"
#include "netbase/chain/progress_codes.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_port_info.h"
#include "security/store/security_store.h"
#include "url/hosts/host_record.h"

// The hello random begins with the time in seconds: the run's clock stands
// at a moment inside the fixed certificate's validity. Other clocks run.
extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
    // Only the wall clock is replaced. The others go straight to the kernel, since calling
    // clock_gettime from here would enter this same function again.
    if (clock == CLOCK_REALTIME) {
        now->tv_sec = 1800000000;  // 2027-01-15
        now->tv_nsec = 0;
        return 0;
    }
    return static_cast<int>(::syscall(SYS_clock_gettime, clock, now));
}

namespace velka::fuzz {

namespace {

constexpr std::uint16_t kPort = 443;

// A linear congruential generator, restarted for each run; what is fed in
// is ignored.
std::uint64_t generator_state = 0;

// Each byte is the top eight bits of the state, because the low bits of such a generator repeat
// quickly (the lowest one merely alternates). The output depends on how many bytes were drawn
// since the restart, so an extra draw shifts all later ones.
int FixedBytes(unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        generator_state = generator_state * 6364136223846793005ULL + 1442695040888963407ULL;
        out[i] = static_cast<unsigned char>(generator_state >> 56);
    }
    return 1;
}
int IgnoreSeed(const void*, int) { return 1; }
int IgnoreAdd(const void*, int, double) { return 1; }
int AlwaysReady() { return 1; }

// FixedBytes fills both the bytes and the pseudo-random slot, so both kinds of draw advance one
// shared state.
RAND_METHOD fixed_method = {IgnoreSeed, FixedBytes, nullptr, IgnoreAdd, FixedBytes, AlwaysReady};

struct Environment {
    Environment() {
        SetUpEnvironment();
        GlobalMessageQueuePort = &queue;
        GlobalDispatcher = new MessageDispatcher();
        CreateDeferredDeleteList();
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\");
        // Installed before the providers load and the store is written, so that draws made there
        // already come from the generator.
        RAND_set_rand_method(&fixed_method);
        // The store is written with its defaults, then read again: its
        // versions come from the switches, all on without preferences.
        ready = LoadCryptoProviders() && EnsureSecurityStore();
        ReleaseSecurityStore();
        ready = ready && EnsureSecurityStore();
        BIO* file = BIO_new_file(VELKA_FUZZ_SERVER_PEM, "r");
        X509* certificate = file ? PEM_read_bio_X509(file, nullptr, nullptr, nullptr) : nullptr;
        unsigned char* der = nullptr;
        const int length = certificate ? i2d_X509(certificate, &der) : 0;
        if (length > 0) certificate_der.Assign(der, static_cast<std::uint32_t>(length));
        // i2d_X509 allocated this buffer because der was null. The three free calls accept null,
        // so a step that failed above needs no branch.
        OPENSSL_free(der);
        X509_free(certificate);
        BIO_free(file);
    }
    PumpedMessageQueue queue;
    SslVector24 certificate_der;
    bool ready = false;
};

// Built on first use and shared by all runs in the process, so whatever a run leaves in the queue
// or the dispatcher would reach the next one.
Environment& SharedEnvironment() {
    static Environment environment;
    return environment;
}

// Above the secure connection: a GET once it is up, then everything read
// and dropped; a request may always go again on a new connection.
class PageReader : public ProtocolLayer {
public:
    explicit PageReader(SslConnection* connection) : ProtocolLayer(nullptr, nullptr, connection) {}
    ~PageReader() override { GlobalDispatcher->UnsubscribeAll(this); }

    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == MSG_COMM_FAILED || message == MSG_COMM_FINISHED) ended = true;
        return 0;
    }
    int ConnectionEstablished() override {
        static constexpr char kRequest[] = "GET /page.html HTTP/1.1\r\nHost: localhost\r\n\r\n";
        // Allocated rather than sent from the array because a buffer given to SendData changes
        // owner: FlightTransport::SendData releases its own with Deallocate. The size less one
        // leaves out the terminating zero, 44 bytes.
        auto* buffer = static_cast<char*>(AllocateOrThrow(sizeof kRequest - 1));
        std::memcpy(buffer, kRequest, sizeof kRequest - 1);
        (void)ProtocolLayer::SendData(buffer, sizeof kRequest - 1);
        return 1;
    }
    void ProcessReceivedData() override {
        char buffer[4096];
        while (ReadData(buffer, sizeof buffer) > 0) {
        }
    }
    void ProgressInformation(int code, std::int32_t, const char16_t* text) override {
        // For this code the text argument carries the address of an int that takes the answer, and
        // 1 means yes.
        if (code == kProgressReload && text) *reinterpret_cast<int*>(const_cast<char16_t*>(text)) = 1;
    }

    bool ended = false;
};

}  // namespace

// A reconnect comes through here too, so the old flight's rest and the closed mark are cleared
// first. The hook runs before the chain hears of the connection, so a real socket is open by the
// time the hello is sent.
int FlightTransport::Load() {
    closed = false;
    left = 0;
    if (on_load) on_load();
    (void)ConnectionEstablished();
    return 1;
}

int FlightTransport::SendData(char* buffer, std::uint32_t length) {
    sent.insert(sent.end(), buffer, buffer + length);
    Deallocate(buffer);
    return 0;
}

// Hands out the flight piecemeal: with 10 bytes left and a size of 4, calls return 4, 4, 2 and
// then 0.
std::uint32_t FlightTransport::ReadOwnData(char* buffer, std::uint32_t size) {
    const std::uint32_t count = size < left ? size : left;
    if (count) std::memcpy(buffer, flight, count);
    flight += count;
    left -= count;
    return count;
}

void FlightTransport::Stop() {
    if (on_stop) on_stop();
    ConnectionBase::Stop();
}

SecureClientRun::SecureClientRun(PortHistory history) : history_(history) {
    Environment& environment = SharedEnvironment();
    // Must follow SharedEnvironment(), whose first call may draw numbers during setup; restarted
    // earlier, the first run would differ from later ones.
    generator_state = 0x5EC0DE;
    if (!environment.ready || HostRecord::Create("localhost", host_) != 0) return;
    AddAcceptedServerCertificate(host_, environment.certificate_der);
    SslPortInfo* port = SslPortInfo::FindOrCreate(host_, kPort);
    if (!port) return;
    // A port marked for the fallback counts as seen as well; kNew clears both marks.
    port->seen = history != PortHistory::kNew;
    port->version_fallback = history == PortHistory::kFallback;
    transport_ = new FlightTransport();
    connection_ = CreateSslConnection(nullptr, host_, kPort);
    if (!connection_) return;
    connection_->SetSink(transport_);
    reader_ = new PageReader(connection_);
}

// The transport is deleted directly only when no connection was made to take it as its sink.
// Queued messages run before the deferred deletions, and sessions are forgotten so that the next
// run cannot resume one and shorten its handshake.
SecureClientRun::~SecureClientRun() {
    if (reader_) {
        reader_->Stop();
        SafeDeleteProtocolObject(reader_);
    } else if (!connection_) {
        delete transport_;
    }
    Pump();
    GlobalDeferredDeleteList->ProcessPass();
    ForgetSslSessions();
    delete host_;
}

void SecureClientRun::Start() {
    if (!reader_) return;
    if (reader_->SetCallbacks(nullptr, nullptr) != 0 || connection_->SetCallbacks(nullptr, reader_) != 0) return;
    (void)reader_->Load();
    Pump();
}

// The bytes are borrowed, not copied, and must last until the return. Zeroing left at the end
// drops what was not read, so the pointer is not followed later.
void SecureClientRun::Arrive(const std::uint8_t* bytes, std::uint32_t length) {
    if (Ended()) return;
    transport_->flight = bytes;
    transport_->left = length;
    transport_->ProcessReceivedData();
    Pump();
    transport_->left = 0;
}

void SecureClientRun::ServerCloses() {
    if (Ended()) return;
    // Posted after closed is set, so whoever handles the message already finds the transport
    // closed.
    transport_->closed = true;
    (void)GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, transport_->Id(), 0);
    Pump();
}

bool SecureClientRun::Ended() const {
    // A run whose constructor gave up has no reader and counts as ended, which also keeps
    // connection_ from being followed when null. The cast holds because the constructor stores
    // nothing but a PageReader.
    return !reader_ || static_cast<PageReader*>(reader_)->ended || connection_->GetSink() != transport_;
}

void SecureClientRun::Pump() { SharedEnvironment().queue.Pump(10000); }

// For example, 00 03 41 42 43 00 00 delivers three bytes and then closes. The loop goes on after a
// close because the client may have connected again; a single leftover byte is ignored.
void RunFlights(SecureClientRun& run, const std::vector<std::uint8_t>& bytes) {
    run.Start();
    std::size_t at = 0;
    while (at + 2 <= bytes.size() && !run.Ended()) {
        std::size_t length = std::size_t{bytes[at]} << 8 | bytes[at + 1];
        at += 2;
        if (length == 0) {
            run.ServerCloses();
            continue;
        }
        // The loop condition keeps at within the input, so the subtraction cannot wrap: 00 05 41
        // 42 delivers two bytes.
        if (length > bytes.size() - at) length = bytes.size() - at;
        run.Arrive(bytes.data() + at, static_cast<std::uint32_t>(length));
        at += length;
    }
    // Closes a connection the input left open; does nothing if the run has ended.
    run.ServerCloses();
}

}  // namespace velka::fuzz
