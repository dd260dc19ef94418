#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "netbase/chain/protocol_layer.h"
#include "security/objects/ssl_error_status.h"

namespace velka {

class HostRecord;
class SslCipherState;
class SslConnectionState;
class SslRecord;

// The part of a secure connection that deals in records. Upward it reads the
// socket below into a receive buffer, cuts the bytes into SSL 2.0 or SSL
// 3.0 / TLS records (telling from the first answer which form the server
// speaks), has protected records unprotected and hands each complete
// plaintext record to the connection (DispatchRecord). Downward it queues
// what the connection sends (alerts ahead of other control blocks,
// application data only once allowed), cuts it into records of at most the
// buffer size, has them protected and writes them, one record per turn of
// the message loop, so that a large upload never holds the main thread long.
//
// The connection derives from it: it supplies DispatchRecord and may accept
// records of another version. Errors of the records, cipher states and
// handlers climb to the layer's error status for the connection to handle.
class SslRecordLayer : public ProtocolLayer, public SslErrorStatus {
public:
    using ProtocolLayer::operator new;
    using ProtocolLayer::operator delete;

    // Flags of the layer.
    static constexpr std::uint32_t kFirstRecord = 0x1;
    static constexpr std::uint32_t kConnected = 0x2;
    static constexpr std::uint32_t kChangeCipherSpecRead = 0x4;
    static constexpr std::uint32_t kChangeCipherSpecWriting = 0x8;
    static constexpr std::uint32_t kWritePending = 0x10;
    static constexpr std::uint32_t kRecordComplete = 0x20;
    static constexpr std::uint32_t kApplicationDataAllowed = 0x40;
    static constexpr std::uint32_t kInsideProcess = 0x800;
    static constexpr std::uint32_t kInsideRead = 0x1000;

    // Raises (511, 336) when memory runs out, (511, 848) when the security
    // store did not load and (511, 1104) when no protocol version is
    // enabled; the creator looks at the error status.
    SslRecordLayer(MessageDispatcher* dispatcher, ConnectionBase* upper, ConnectionBase* sink, HostRecord* server,
                   std::uint16_t port);
    ~SslRecordLayer() override;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    int ConnectionEstablished() override;
    // Writes the record waiting to be sent and asks above for more
    // application data while little is queued.
    int RequestMoreData() override;
    // Decrypted application data for the layer above.
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    // Also once the connection has ended: the bytes of the chain below never
    // go up as they came.
    std::uint32_t ReadData(char* buffer, std::uint32_t size) override { return ReadOwnData(buffer, size); }
    // The chain below has data.
    void ProcessReceivedData() override;
    bool IsClosed() override;

    // A complete plaintext record of the type is current (its bytes through
    // CurrentRecordBytes); the connection releases or keeps it.
    virtual void DispatchRecord(int content_type) = 0;
    // A record of another version than the one expected on reads: true takes
    // it. Refused by default.
    virtual bool AcceptRecordVersion(const SslRecord& /*record*/) { return false; }

    // Queues bytes of the content type for sending (owned from now on; from
    // the program's allocation function).
    void QueueRecord(int content_type, unsigned char* bytes, std::uint32_t length);
    // Runs the write steps until nothing of the control queue or the
    // pipeline is left.
    void FlushAll();
    // The pending state's cipher state of the direction becomes current.
    void SwitchCipherState(bool write);
    // The state at a new handshake; false after raising (511, 336).
    bool ResetBuffers();
    // Drops the queues, and with all the records in progress too.
    void DropQueues(bool all);
    // While held nothing is written; dropping deletes queued application
    // data and control blocks other than alerts.
    void HoldOutput(int value, bool drop);
    void AllowApplicationData() { flags_ |= kApplicationDataAllowed; }
    // The current plaintext record joins the application data for above.
    void KeepApplicationData();
    // Deletes the current plaintext record; reading goes on.
    void ReleaseCurrentRecord();
    // Nothing left to read (ignoring a partly read record with the flag).
    [[nodiscard]] bool IsDrained(bool ignore_partial) const;
    [[nodiscard]] bool HasNoWork() const;

    // The current plaintext record's bytes from the read position, how many
    // are left, and the advance of the position (clamped).
    [[nodiscard]] const unsigned char* CurrentRecordBytes() const;
    [[nodiscard]] std::uint32_t CurrentRecordLeft() const;
    void AdvanceCurrentRecord(std::uint32_t count);
    // 511 when there is no current record.
    [[nodiscard]] int CurrentRecordType() const;

    [[nodiscard]] std::uint32_t Flags() const { return flags_; }
    [[nodiscard]] std::uint32_t BufferSize() const { return buffer_size_; }
    [[nodiscard]] SslConnectionState* CurrentState() const { return current_; }
    [[nodiscard]] SslConnectionState* PendingState() const { return pending_; }
    // The receive buffer size of a "Network Buffer Size" preference value.
    [[nodiscard]] static std::uint32_t BufferSizeOf(std::uint32_t preference);

protected:
    // The write step a MSG_SSL_WRITE_RECORDS runs: one protection, then
    // WriteStep.
    void WriteStepEntry();

    int dialog_count_ = 0;
    int nesting_ = 0;
    bool restart_requested_ = false;

private:
    [[nodiscard]] int ReadProtection() const { return static_cast<int>((flags_ >> 7) & 3); }
    [[nodiscard]] int WriteProtection() const { return static_cast<int>((flags_ >> 9) & 3); }
    void SetProtection(bool write, int kind);
    // The socket below can still be read.
    [[nodiscard]] bool ChainBelowOpen() const;
    // The socket below is closed, by this side or by the peer: no more data
    // comes.
    [[nodiscard]] bool ChainBelowClosed() const;
    // A state with a cipher state for each direction, or null.
    [[nodiscard]] SslConnectionState* NewConnectionState();
    [[nodiscard]] SslCipherState* NewCipherState();
    std::uint32_t ParseRecords(const unsigned char* bytes, std::uint32_t length);
    void DecryptStep();
    // The plaintext record becomes current and goes to the connection.
    void Dispatch(SslRecord* record);
    void Kick();
    void WriteStep();
    [[nodiscard]] SslRecord* BuildPlaintextRecord(ListHead& queue);
    // Sends the record waiting to be sent.
    void SendWaitingRecord();
    [[nodiscard]] bool ApplicationDataWritable() const;
    [[nodiscard]] bool PipelineBusy() const;
    void PostWriteStep();

    std::uint32_t flags_ = 0;
    std::uint32_t application_position_ = 0;
    ListHead received_data_;
    ListHead received_protected_;
    std::uint32_t buffer_size_ = 0;
    std::uint32_t held_ = 0;
    unsigned char* receive_buffer_ = nullptr;
    unsigned char* assembly_buffer_ = nullptr;
    SslRecord* reading_ = nullptr;
    SslRecord* unprotecting_ = nullptr;
    SslRecord* current_record_ = nullptr;
    std::uint32_t current_position_ = 0;
    SslRecord* protecting_ = nullptr;
    SslRecord* protected_ = nullptr;
    SslRecord* sending_ = nullptr;
    ListHead outgoing_data_;
    ListHead outgoing_control_;
    HostRecord* server_ = nullptr;
    std::uint16_t port_ = 0;
    SslConnectionState* current_ = nullptr;
    SslConnectionState* pending_ = nullptr;
    bool supply_ssl2_header_ = false;
    bool inside_write_ = false;
    int hold_ = 0;
};

}  // namespace velka
