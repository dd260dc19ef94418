#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "security/objects/digest_handle.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/protocol/ssl_protocol_version.h"
#include "security/protocol/ssl_record_layer.h"

namespace velka {

class CipherConfiguration;
class CertificateDialogContext;
class ClientCertificateCandidate;
class Ssl2Message;
class SslHandshakeMessage;
class SslPortInfo;
class SslSession;

// The secure layer of an https chain: between the HTTP connection above
// and the socket below it runs the client side of an SSL 2.0, SSL 3.0 or
// TLS 1.0 handshake over the record layer (a full one, or the resumption of
// the port's session), asks the user about a certificate with problems, then
// carries application data both ways until either side closes. The first
// contact with a port sends the SSL 2.0-form hello, which also opens an SSL
// 3.0 or TLS 1.0 handshake; the server's answer decides the version.
class SslConnection : public SslRecordLayer {
public:
    // Connection states.
    enum State : int {
        kIdle = 0,
        kStarting = 1,
        kWaitingForSession = 2,
        kHelloSent = 3,
        kServerHelloTaken = 4,
        kFlightSent = 5,
        kResumed = 6,
        kChangeCipherSpecTaken = 7,
        kResumedChangeCipherSpecTaken = 8,
        kConnected = 9,
        kFailed = 10,
        kClosing = 11,
        kClosed = 12,
        kRestarting = 14,
        kRestartPending = 17,
        kStartFailed = 18,
        kHelloFailed = 19,
        kHandshakeFailed = 20,
        kFlightFailed = 23,
        kResumedFailed = 24,
        kChangeCipherSpecFailed = 25,
        kResumedChangeCipherSpecFailed = 26,
        kCertificateWarning = 27,
        kCertificateChoice = 28,
        kSsl2CertificateChoice = 29,
        kSsl2CertificateWarning = 30,
    };

    // Connection flags.
    static constexpr std::uint32_t kClientFinishedSent = 0x1;
    static constexpr std::uint32_t kServerFinishedReceived = 0x2;
    static constexpr std::uint32_t kCloseNotifySent = 0x4;
    static constexpr std::uint32_t kFailedFlag = 0x8;
    static constexpr std::uint32_t kFailedWithText = 0x10;
    static constexpr std::uint32_t kErrorTextMade = 0x20;
    static constexpr std::uint32_t kSsl2Established = 0x40;
    // A failure of this handshake may retry with an older version.
    static constexpr std::uint32_t kFallbackArmed = 0x80;
    static constexpr std::uint32_t kShutdownRunning = 0x100;
    static constexpr std::uint32_t kCloseNotifyReceived = 0x800;
    static constexpr std::uint32_t kHandshakeComplete = 0x1000;

    SslConnection(MessageDispatcher* dispatcher, HostRecord* server, std::uint16_t port);
    ~SslConnection() override;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    [[nodiscard]] int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override;
    int ConnectionEstablished() override;
    int SendData(char* buffer, std::uint32_t length) override;
    int GetSecurityLevel() override;
    const char16_t* GetSecurityText() override;
    void CloseConnection() override;
    void Stop() override;
    bool SafeToDelete() override;

    void DispatchRecord(int content_type) override;
    bool AcceptRecordVersion(const SslRecord& record) override;

    [[nodiscard]] int GetState() const { return state_; }
    [[nodiscard]] std::uint32_t ConnectionFlags() const { return connection_flags_; }
    // The warning waiting for the user's answer, null when none waits.
    [[nodiscard]] CertificateDialogContext* PendingWarning() const { return warning_; }

protected:
    // The user hears of a warning of the secure layer; true when the
    // connection may go on. A warning from the peer's alert goes on.
    virtual bool ReportWarning(const SslErrorPair& pair, bool from_alert);
    // The text of an error goes upward for the user (progress 30).
    virtual void ReportErrorText(const SslErrorPair& pair, bool from_alert);

public:
    // The error-pending state of a handshake state (1 -> 18, 3 -> 19,
    // 4 -> 20, 5 to 8 -> 23 to 26); others stand for themselves.
    [[nodiscard]] static int SuspendedState(int state);

private:
    // A row of the SSL 2.0 dispatch table: in the state (kAnyState: any)
    // a message of the kind runs the handler, which answers the next state
    // (the argument on success).
    struct Ssl2DispatchRow;
    static const Ssl2DispatchRow kSsl2DispatchTable[];

    [[nodiscard]] bool Failed() const { return (connection_flags_ & (kFailedFlag | kFailedWithText)) != 0; }
    void Start();
    int SendClientHello(int next_state, int retries);
    // Serialises and queues a handshake body of the type (22), hashed.
    void SendHandshake(int type, const unsigned char* body, std::uint32_t length);
    void SendMessage(SslHandshakeMessage& message);
    void QueueBytes(int content_type, const unsigned char* bytes, std::uint32_t length);
    void SendAlert(int error_class, int code);
    void HashHandshakeBytes(const unsigned char* bytes, std::uint32_t length);
    int ProcessHandshakeRecord(int state);
    int RunHandshakeAction(SslHandshakeMessage& message, int state);
    int ProcessServerHello(SslHandshakeMessage& message);
    int ResumeSession();
    int ProcessKeyExchangeMessage(SslHandshakeMessage& message, int state);
    int SendClientFlight();
    int ProcessChangeCipherSpec(int next_state);
    int ProcessFinished(SslHandshakeMessage* message, int state);
    int ProcessAlertRecord(int state);
    // Makes the pending state ready for the negotiated suite; false after
    // raising.
    bool ApplyCipherSuite();
    bool DeriveMasterSecret();
    bool DeriveKeys();
    void NewSession();
    // 2 when the handshake goes on, 0 when the user is asked (state 27).
    int EvaluateServerCertificate();
    void DialogAnswered(std::intptr_t answer);
    int HandlePendingError(int state, bool from_alert);
    int HandleError(SslErrorPair pair, int state, bool from_alert);
    int Fail(int error_class, int code, int state) { return HandleError(SslErrorPair{error_class, code}, state, false); }
    int Shutdown(int state);
    // The connection ends; report: the layer above hears how.
    void Finish(bool report);
    // A handshake that offered TLS 1.0 ended: the server closed (closed),
    // or it sent a fatal alert or failed the handshake after answering in
    // SSL 3.0. The port is marked to offer 3.0 and the handshake starts
    // again on a new socket (state 17). False when the conditions do not
    // hold.
    bool TryVersionFallback(bool closed);
    // The server closed a TLS handshake in which the client sent an empty
    // certificate list: when the layer above allows it, the port is marked
    // to answer certificate requests with SSL 3.0's no_certificate alert
    // and the handshake starts again on a new socket. False when the
    // conditions do not hold.
    bool TryCompatibilityRestart();
    // The handshake starts again on a new socket (state 17).
    void RequestRestart();
    // The restart: the first step stops the chain below, the second (once
    // what the old socket posted has been handled) builds a new one.
    void Restart(bool below_stopped);
    // The version the server answered in: that of its first record while
    // the ServerHello is awaited, else the negotiated one.
    [[nodiscard]] SslProtocolVersion AnsweredVersion();
    [[nodiscard]] static bool InHandshake(int state) {
        return state == kHelloSent || state == kServerHelloTaken || state == kFlightSent ||
               state == kChangeCipherSpecTaken;
    }

    // The SSL 2.0 handshake: each step takes the message and the state to
    // answer on success, and answers the suspended state after raising.
    int DispatchSsl2Message();
    int SendSsl2ClientHello(int state);
    int ProcessSsl2ServerHello(Ssl2Message& message, int state);
    int ContinueSsl2Handshake(int state);
    int SendSsl2ClientMasterKey(int state);
    int SwitchBothCipherStates(int state);
    int SendSsl2ClientFinished(int state);
    int ProcessSsl2ServerVerify(Ssl2Message& message, int state);
    int ProcessSsl2RequestCertificate(Ssl2Message& message, int state);
    int SendSsl2ClientCertificate(int state);
    // Opens the dialog in which the user chooses among the candidates
    // (owned from now on); false when it could not be opened.
    bool RequestClientCertificate(ListHead* candidates);
    // The user's choice is kept for the port and goes to the key exchange
    // with its private key; false after raising the error of the key's
    // load.
    bool TakeClientCertificate(CertificateDialogContext& choice);
    // The candidate goes to the key exchange with its private key (the
    // password may be asked for); false after raising the load's error.
    bool GiveClientCertificate(ClientCertificateCandidate* candidate);
    // A CertificateRequest of SSL 3.0 / TLS: the certificate kept for the
    // port, else the user's choice among the candidates (state 28).
    int AnswerCertificateRequest(int state);
    int ProcessSsl2ServerFinished(Ssl2Message& message, int state);
    int ProcessSsl2Error(Ssl2Message& message, int state);
    int RejectSsl2Message(Ssl2Message& message, int state);
    void SendSsl2Message(Ssl2Message& message);
    void SendSsl2Error(const SslErrorPair& pair);
    // The SSL 2.0 session's description text and security level.
    bool DescribeSsl2Security(std::uint32_t server_key_bits);
    // A handshake record that is not expected fails the connection (once).
    int Unexpected(int state);
    // The server's name as the user sees it: the layers above name it by
    // the URL (its password masked), else the host's name.
    [[nodiscard]] std::u16string ServerName();

    HostRecord* server_;
    std::uint16_t port_;
    SslPortInfo* port_info_ = nullptr;
    CipherConfiguration* configuration_ = nullptr;
    int state_ = kIdle;
    std::uint32_t connection_flags_ = 0;
    bool hello_subscribed_ = false;
    bool ended_ = false;
    bool fallback_tried_ = false;
    SslHandshakeMessage* reader_ = nullptr;
    std::vector<unsigned char> message_bytes_;
    std::vector<unsigned char> unhashed_;
    SslVector8 offered_session_id_;
    SslVector16 expected_finished_;
    SslCipherSuiteCode chosen_suite_;
    int chosen_compression_ = 0;
    unsigned char alert_bytes_[2] = {};
    std::uint32_t alert_held_ = 0;
    DigestHandle md5_;
    DigestHandle sha1_;
    // SSL 2.0: the challenge of the hello, the server's connection id and
    // its certificate request (authentication type, then its challenge).
    SslVector16 challenge_;
    SslVector16 connection_id_;
    SslVector16 certificate_request_;
    // The open certificate warning or client-certificate choice.
    CertificateDialogContext* warning_ = nullptr;
    CertificateDialogContext* choice_ = nullptr;
};

// A secure connection for the server and port (0: 443) on the dispatcher;
// null when it cannot be made.
[[nodiscard]] SslConnection* CreateSslConnection(MessageDispatcher* dispatcher, HostRecord* server,
                                                 std::uint16_t port);

}  // namespace velka
