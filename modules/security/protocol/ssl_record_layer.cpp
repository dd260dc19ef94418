/*
 * Carries records between the chain below and the protocol code above, in both directions.
 * Received bytes collect in receive_buffer_, grow into a record in reading_, are decrypted if read
 * protection is on, and reach DispatchRecord one at a time through current_record_; application
 * data then waits for ReadOwnData. Outgoing messages queue as blocks and pass through protecting_,
 * protected_ and sending_, one step per posted message. A filled slot holds up its own stage until
 * it is emptied. A change-cipher-spec stops its direction until SwitchCipherState has moved the
 * pending state into the current one.
 */
#include "security/protocol/ssl_record_layer.h"

#include <algorithm>
#include <cstring>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "netbase/chain/progress_codes.h"
#include "security/objects/ssl_fields.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_data_block.h"
#include "security/protocol/ssl_record.h"
#include "security/protocol/ssl_version_handler.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

constexpr std::uint32_t kDefaultBufferPreference = 6;
constexpr std::uint32_t kSmallestBuffer = 4096;
constexpr std::uint32_t kLargestBuffer = 32768;
// The most bytes that one write step encrypts, so that a long record does not hold up the
// dispatcher.
constexpr std::uint32_t kProtectBudget = 0x8000;
// More application data is asked for while fewer blocks or bytes wait.
constexpr int kQueuedBlockLimit = 16;
constexpr std::uint32_t kQueuedByteLimit = 65536;
// Reads of the chain below at most for one notice that it has data.
constexpr int kReadsPerNotice = 16;
constexpr int kDialogDelayMs = 500;
// The header a three-byte SSL 2.0 error answer lacks.
constexpr unsigned char kSsl2ErrorHeader[2] = {0x80, 0x03};
// The socket error of a connection that closed inside a record.
constexpr int kClosedInsideRecord = 32864;

std::uint32_t PreferredBufferSize() {
    const std::uint32_t preference = GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size
                                                           : kDefaultBufferPreference;
    return SslRecordLayer::BufferSizeOf(preference);
}

// Taking the pointer by reference lets the slot read as free afterwards, which the pipeline tests
// depend on.
void DeleteRecord(SslRecord*& record) {
    delete record;
    record = nullptr;
}

}  // namespace

std::uint32_t SslRecordLayer::BufferSizeOf(std::uint32_t preference) {
    // A preference of 6 gives 6144 bytes, 0 or 64 gives 4096, and 40 is cut from 40960 to 32768.
    // kSmallestBuffer only stands in for zero: a preference of 1 still gives 1024.
    const std::uint32_t size = (preference % 64) * 1024;
    if (size == 0) return kSmallestBuffer;
    return std::min(size, kLargestBuffer);
}

SslRecordLayer::SslRecordLayer(MessageDispatcher* dispatcher, ConnectionBase* upper, ConnectionBase* sink,
                               HostRecord* server, std::uint16_t port)
    : ProtocolLayer(dispatcher, upper, sink), server_(server), port_(port) {
    // Each failed step raises an error and leaves the rest undone, so current_ and pending_ can be
    // null in a layer that failed to start.
    if (!ResetBuffers()) return;
    if (!EnsureSecurityStore() || !GlobalSecurityStore()) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    SecurityStore* store = GlobalSecurityStore();
    if (store->HasFailed()) {
        Raise(kSslClassInternal, kSslStoreNotLoaded);
        return;
    }
    if (!store->IsVersionEnabled(0) && !store->IsVersionEnabled(1) && !store->IsVersionEnabled(2)) {
        Raise(kSslClassInternal, kSslNoSecurityStore);
        return;
    }
    current_ = NewConnectionState();
    pending_ = NewConnectionState();
    if (!current_ || !pending_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // Write steps come through the global dispatcher and data notices through the layer's own.
    // Both are posted with the same Id() that is subscribed here.
    if (GlobalDispatcher && (GlobalDispatcher->Subscribe(this, MSG_SSL_WRITE_RECORDS, Id()) < 0 ||
                             Dispatcher()->Subscribe(this, MSG_SSL_DATA_READY, Id()) < 0))
        Raise(kSslClassInternal, kSslOutOfMemory);
}

SslRecordLayer::~SslRecordLayer() {
    DropQueues(true);
    Deallocate(receive_buffer_);
    Deallocate(assembly_buffer_);
    delete current_;
    delete pending_;
    // The layer's own dispatcher may be gone before the layer, so it is tested before it is used.
    if (MessageDispatcher* dispatcher = OwnDispatcher(); dispatcher && MessageDispatcher::IsLive(dispatcher))
        dispatcher->UnsubscribeAll(this);
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
}

SslCipherState* SslRecordLayer::NewCipherState() {
    return NewOrNull<SslCipherState>();
}

SslConnectionState* SslRecordLayer::NewConnectionState() {
    auto* state = NewOrNull<SslConnectionState>();
    if (!state) return nullptr;
    state->SetParent(this);
    state->SetReadState(NewCipherState());
    state->SetWriteState(NewCipherState());
    // A connection state is handed out with both cipher states or not at all.
    if (!state->ReadState() || !state->WriteState()) {
        delete state;
        return nullptr;
    }
    return state;
}

// Each direction has two bits in flags_: 7 and 8 for reading, 9 and 10 for writing. Kind 2 for
// writing clears 0x600 and sets 0x400; kind 0 means that records go unprotected.
void SslRecordLayer::SetProtection(bool write, int kind) {
    const int shift = write ? 9 : 7;
    flags_ = (flags_ & ~(3u << shift)) | (static_cast<std::uint32_t>(kind & 3) << shift);
}

bool SslRecordLayer::ChainBelowOpen() const {
    ConnectionBase* sink = const_cast<SslRecordLayer*>(this)->GetSink();
    return sink && !sink->IsClosed();
}

// This is not the opposite of ChainBelowOpen: a chain that only the peer closed counts as both, so
// bytes that already arrived can still be read while nothing more is sent.
bool SslRecordLayer::ChainBelowClosed() const {
    ConnectionBase* sink = const_cast<SslRecordLayer*>(this)->GetSink();
    return !sink || sink->IsClosed() || sink->IsClosedByPeer();
}

bool SslRecordLayer::ResetBuffers() {
    DeleteRecord(reading_);
    DeleteRecord(unprotecting_);
    DeleteRecord(current_record_);
    DeleteRecord(protecting_);
    DeleteRecord(protected_);
    DeleteRecord(sending_);
    current_position_ = 0;
    // The low twelve bits include the protection bits of both directions, so the layer starts
    // again with unprotected records.
    flags_ &= ~0xFFFu;
    flags_ |= kFirstRecord;
    buffer_size_ = PreferredBufferSize();
    Deallocate(receive_buffer_);
    Deallocate(assembly_buffer_);
    receive_buffer_ = static_cast<unsigned char*>(AllocateOrNull(buffer_size_ + 1));
    assembly_buffer_ = static_cast<unsigned char*>(AllocateOrNull(buffer_size_ + 1));
    held_ = 0;
    application_position_ = 0;
    supply_ssl2_header_ = false;
    if (!receive_buffer_ || !assembly_buffer_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    return true;
}

int SslRecordLayer::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // While a dialog is open the message is put off by half a second rather than lost, and no
    // record is handled beneath the dialog.
    if (dialog_count_ > 0) {
        if (message && GlobalDispatcher)
            (void)GlobalDispatcher->PostDelayedMessage(message, first, second, kDialogDelayMs);
        return nesting_;
    }
    ++nesting_;
    if (message == MSG_SSL_WRITE_RECORDS) {
        WriteStepEntry();
    } else if (message == MSG_SSL_DATA_READY) {
        // The qualified call passes over this class's own override, which would read from the
        // chain below.
        ConnectionBase::ProcessReceivedData();
    }
    return nesting_--;
}

int SslRecordLayer::ConnectionEstablished() {
    // ParseRecords takes no record before this flag is set; bytes that come earlier stay in
    // receive_buffer_.
    flags_ |= kConnected;
    return 1;
}

void SslRecordLayer::ProcessReceivedData() {
    // Handling a record can lead back here, for example through SwitchCipherState. The inner call
    // returns at once and the outer loop goes on with the bytes that are left.
    if (flags_ & kInsideProcess) return;
    flags_ |= kInsideProcess;
    // A read that fills the buffer's room leaves more waiting below: it is
    // read now rather than one buffer per readiness notice, each a round
    // trip through the socket thread. A burst is bounded so that the rest
    // of the program still gets its turn.
    for (int reads = 0; reads < kReadsPerNotice; ++reads) {
        std::uint32_t room = 0;
        std::uint32_t got = 0;
        if (receive_buffer_ && held_ < buffer_size_ && ChainBelowOpen()) {
            // A full buffer is not read into; it must first be emptied by parsing, and room and
            // got then stay 0.
            room = buffer_size_ - held_;
            got = ProtocolLayer::ReadOwnData(reinterpret_cast<char*>(receive_buffer_) + held_, room);
            held_ += got;
        }
        if (receive_buffer_ && held_ > 0) {
            const std::uint32_t consumed = ParseRecords(receive_buffer_, held_);
            if (consumed > 0 && consumed <= held_) {
                // Bytes stay unconsumed when parsing stops early, for instance behind a
                // change-cipher-spec. They move to the front so that the next read appends to
                // them.
                std::memmove(receive_buffer_, receive_buffer_ + consumed, held_ - consumed);
                held_ -= consumed;
            }
        }
        // With room for 6144 bytes, a read of 6144 goes round again, while one of 1500 shows that
        // nothing more waits below.
        if (got == 0 || got < room || IsRaised()) break;
    }
    flags_ &= ~kInsideProcess;
    (void)OnMessage(0, 0, 0);
}

// Answers how many bytes were used up; the caller keeps the rest. The bytes of an incomplete
// record count as used, because reading_ holds them between calls.
std::uint32_t SslRecordLayer::ParseRecords(const unsigned char* bytes, std::uint32_t length) {
    if (length == 0 || dialog_count_ > 0) return 0;
    SslVersionHandler* handler = current_ ? current_->VersionHandler() : nullptr;
    if (!handler) {
        Raise(kSslClassFatal, kSslUnexpectedMessage);
        return 0;
    }
    const unsigned char* start = bytes;
    if (flags_ & kFirstRecord) {
        // The form of the answer is judged once, on the first bytes to arrive.
        flags_ &= ~kFirstRecord;
        SslProtocolVersion sent;
        if (handler->GetVersion(sent).Major() < 3) {
            // The answer to an SSL 2.0-form hello tells which form the
            // server speaks.
            if (bytes[0] == 0) {
                // An SSL 2.0 error is a zero type byte and a two-byte code. Only an answer of
                // exactly three bytes with two leading zeros is taken for one without its header.
                supply_ssl2_header_ = length == 3 && bytes[1] == 0;
            } else if (!(bytes[0] & 0x80)) {
                // The two-byte SSL 2.0 header has its top bit set, while SSL 3.0 content types
                // such as 21 or 22 do not, so a clear bit means that the server answered in the
                // newer form.
                CreateSslVersionHandler(*this, *current_, SslProtocolVersion(3, 0));
                if (IsRaised()) return 0;
            }
        }
    }
    // Parsing pauses while a record is still being handled. It also pauses after a
    // change-cipher-spec, because the bytes behind it need the new read state, which is not in
    // place yet.
    while (length > 0 && !current_record_ && (flags_ & kConnected) && !(flags_ & kChangeCipherSpecRead) &&
           !IsRaised()) {
        if (!reading_) {
            // The handler is asked for anew, as the one taken above may have been replaced since.
            reading_ = current_->VersionHandler()->CreateRecord(ReadProtection());
            if (!reading_) {
                Raise(kSslClassInternal, kSslOutOfMemory);
                break;
            }
            reading_->SetParent(this);
            flags_ &= ~kRecordComplete;
        }
        if (supply_ssl2_header_) {
            // The supplied header goes in ahead of the real bytes and is not counted as consumed,
            // since bytes does not move.
            supply_ssl2_header_ = false;
            std::uint32_t header = sizeof kSsl2ErrorHeader;
            (void)reading_->ReadFrom(kSsl2ErrorHeader, header);
        }
        std::uint32_t remaining = length;
        const unsigned char* after = reading_->ReadFrom(bytes, remaining);
        length -= static_cast<std::uint32_t>(after - bytes);
        bytes = after;
        if (IsRaised()) break;
        if (!reading_->IsComplete()) break;

        flags_ |= kRecordComplete;
        SslRecord* record = reading_;
        // The slot is freed before the record is handled, so that the next record can start in it.
        reading_ = nullptr;
        SslCipherState* read_state = current_->ReadState();
        if (read_state && !(record->GetVersion() == read_state->Version()) && !AcceptRecordVersion(*record)) {
            delete record;
            Raise(kSslClassFatal, kSslIllegalParameter);
            break;
        }
        // Set before the record is handled, because handling it may switch the read state and
        // clear the flag again.
        if (record->GetContentType() == 20) flags_ |= kChangeCipherSpecRead;
        if (ReadProtection() != 0) {
            record->AppendTo(&received_protected_);
            DecryptStep();
        } else {
            // Unprotected records are numbered too; for protected ones Unprotect advances the
            // number itself.
            if (read_state) read_state->IncrementSequenceNumber();
            Dispatch(record);
        }
    }
    return static_cast<std::uint32_t>(bytes - start);
}

// The slot and position are set first because the handler reads the record through
// CurrentRecordBytes and its companions. The record stays current until it is released or kept as
// application data.
void SslRecordLayer::Dispatch(SslRecord* record) {
    current_record_ = record;
    current_position_ = 0;
    record->dispatched = true;
    DispatchRecord(record->GetContentType());
}

void SslRecordLayer::DecryptStep() {
    // A filled unprotecting_ means that a decryption is already under way further up the call
    // stack.
    if (ReadProtection() == 0 || unprotecting_) return;
    // Only one plain record is handled at a time; the others wait in the queue, still encrypted,
    // until the current one is gone.
    while (!current_record_ && !received_protected_.IsEmpty()) {
        SslCipherState* state = current_ ? current_->ReadState() : nullptr;
        unprotecting_ = static_cast<SslRecord*>(received_protected_.First());
        unprotecting_->Unlink();
        SslRecord* plain = nullptr;
        unprotecting_->BeginUnprotect();
        // The budget is the whole fragment, so one call must finish it. No record and no error, as
        // without a read state, is therefore treated as an internal error.
        if (!unprotecting_->IsRaised() && state) plain = unprotecting_->Unprotect(*state, unprotecting_->Length());
        if (!plain && !unprotecting_->IsRaised()) unprotecting_->Raise(kSslClassInternal, kSslInternalError);
        if (unprotecting_->IsRaised() || (plain && plain->IsRaised())) {
            // The record's errors already reached this layer.
            const bool warning = unprotecting_->Pair().error_class == kSslClassWarning;
            delete plain;
            DeleteRecord(unprotecting_);
            // After anything worse than a warning the records queued behind are dropped, as they
            // must not be handled past a broken one.
            if (!warning) received_protected_.DeleteAll();
            return;
        }
        // The slot is emptied before the dispatch, so that a DecryptStep called from the handler
        // is not turned away.
        DeleteRecord(unprotecting_);
        plain->SetParent(this);
        Dispatch(plain);
    }
}

std::uint32_t SslRecordLayer::ReadOwnData(char* buffer, std::uint32_t size) {
    if (flags_ & kInsideRead) return 0;
    flags_ |= kInsideRead;
    std::uint32_t copied = 0;
    // For a read of 1000 bytes with records of 600 and 700 waiting, 600 and then 400 are copied;
    // application_position_ ends at 400 and the second record stays first in the list.
    while (copied < size && !received_data_.IsEmpty()) {
        auto* record = static_cast<SslRecord*>(received_data_.First());
        const std::uint32_t left = record->Length() - std::min(application_position_, record->Length());
        const std::uint32_t n = std::min(left, size - copied);
        if (n) std::memcpy(buffer + copied, record->Data() + application_position_, n);
        copied += n;
        application_position_ += n;
        // An empty record also meets this test and is removed without copying anything.
        if (application_position_ >= record->Length()) {
            delete record;
            application_position_ = 0;
        }
    }
    if (!ChainBelowClosed()) {
        DecryptStep();
    } else if (IsDrained(true)) {
        // Noted before the record is deleted: a close in the middle of a record is reported as a
        // failure, a close between records as a normal end.
        const bool partial = reading_ != nullptr;
        DeleteRecord(reading_);
        if (dialog_count_ == 0) Stop();
        (void)PostToDispatcher(partial ? MSG_COMM_FAILED : MSG_COMM_FINISHED, partial ? kClosedInsideRecord : 0);
    } else if (held_ > 0 && !OwnDispatcher()) {
        Stop();
    }
    // Data that did not fit is announced by a new message, so the reader comes back for it without
    // a loop here.
    if (!received_data_.IsEmpty()) (void)Dispatcher()->PostMessage(MSG_SSL_DATA_READY, Id(), 0);
    flags_ &= ~kInsideRead;
    return copied;
}

// Takes the bytes over from the caller; if no block can be made they are wiped and freed here.
// Handshake messages, change-cipher-specs and SSL 2.0 messages keep their order in the control
// queue, and application data has a queue of its own.
void SslRecordLayer::QueueRecord(int content_type, unsigned char* bytes, std::uint32_t length) {
    auto* block = NewOrNull<SslDataBlock>(content_type, bytes, length);
    if (!block) {
        WipeAndFree(bytes, length);
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    switch (content_type) {
        case 20:
        case 22:
        case 509:
            block->AppendTo(&outgoing_control_);
            break;
        case 21: {
            // An alert goes ahead of other messages but behind earlier alerts: a queue of 21, 22,
            // 22 becomes 21, 21, 22, 22.
            ListLink* first_other = outgoing_control_.First();
            while (first_other && static_cast<SslDataBlock*>(first_other)->ContentType() == 21)
                first_other = first_other->Next();
            if (first_other) block->InsertBefore(first_other);
            else block->AppendTo(&outgoing_control_);
            break;
        }
        case 23:
            block->AppendTo(&outgoing_data_);
            break;
        default:
            delete block;
            return;
    }
    Kick();
}

void SslRecordLayer::Kick() {
    // A step that is already posted or running will pick up the new block by itself.
    if (!(flags_ & kWritePending) && !inside_write_) WriteStep();
}

void SslRecordLayer::WriteStepEntry() {
    // Encrypts one budget's worth of the armed record. A null answer without an error leaves the
    // record in protecting_ for the next step; an error or a missing write state drops it and
    // frees the pipeline.
    if (WriteProtection() != 0 && protecting_ && !protected_) {
        SslCipherState* state = current_ ? current_->WriteState() : nullptr;
        if (state) protected_ = protecting_->Protect(*state, kProtectBudget);
        if (protected_) {
            protected_->SetParent(this);
            DeleteRecord(protecting_);
        } else if (protecting_->IsRaised() || !state) {
            DeleteRecord(protecting_);
        }
    }
    WriteStep();
}

bool SslRecordLayer::ApplicationDataWritable() const {
    return (flags_ & kApplicationDataAllowed) && !outgoing_data_.IsEmpty();
}

bool SslRecordLayer::PipelineBusy() const {
    // The two protection slots count only while write protection is on; sending_ counts in both
    // cases.
    return sending_ || (WriteProtection() != 0 && (protecting_ || protected_));
}

// Moves the pipeline on by one stage: it sends what is ready, completes a cipher switch, and if
// nothing is under way starts one new record. PostWriteStep then arranges the next step.
void SslRecordLayer::WriteStep() {
    if (inside_write_) return;
    inside_write_ = true;
    if (sending_) SendWaitingRecord();
    if (WriteProtection() != 0 && !sending_ && protected_) {
        sending_ = protected_;
        protected_ = nullptr;
    }
    if ((flags_ & kChangeCipherSpecWriting) && sending_ &&
        (sending_->GetContentType() == 20 || sending_->GetContentType() == 509)) {
        // The change-cipher-spec leaves under the old protection; what
        // follows goes under the new one.
        SendWaitingRecord();
        SwitchCipherState(true);
    }
    // No step is posted from here. SwitchCipherState and HoldOutput with 0 start the writer again
    // through Kick.
    if ((flags_ & kChangeCipherSpecWriting) || hold_ != 0) {
        flags_ &= ~kWritePending;
        inside_write_ = false;
        return;
    }
    if (PipelineBusy()) {
        SendWaitingRecord();
    } else {
        // Application data goes out only when no control message waits and the connection allows
        // it.
        ListHead* queue = !outgoing_control_.IsEmpty() ? &outgoing_control_
                          : ApplicationDataWritable()  ? &outgoing_data_
                                                       : nullptr;
        if (queue) {
            if (SslRecord* record = BuildPlaintextRecord(*queue)) {
                const bool change = record->GetContentType() == 20;
                if (WriteProtection() != 0) {
                    protecting_ = record;
                    if (change) flags_ |= kChangeCipherSpecWriting;
                    // The record is only armed here; its encryption happens in WriteStepEntry when
                    // the posted message arrives.
                    protecting_->BeginProtect();
                } else {
                    sending_ = record;
                    // Protect would count a protected record; an unprotected one is counted here.
                    if (SslCipherState* state = current_->WriteState()) state->IncrementSequenceNumber();
                    if (change) flags_ |= kChangeCipherSpecWriting;
                    SendWaitingRecord();
                    if (change) SwitchCipherState(true);
                }
            }
        }
        SendWaitingRecord();
    }
    inside_write_ = false;
    PostWriteStep();
}

void SslRecordLayer::PostWriteStep() {
    flags_ &= ~kWritePending;
    const bool work = PipelineBusy() || !outgoing_control_.IsEmpty() || ApplicationDataWritable();
    if (!work || !GlobalDispatcher) return;
    // The flag is set only if the message was really posted. Otherwise it would make Kick wait for
    // a step that is not coming.
    if (GlobalDispatcher->PostMessage(MSG_SSL_WRITE_RECORDS, Id(), 0) > 0) flags_ |= kWritePending;
}

SslRecord* SslRecordLayer::BuildPlaintextRecord(ListHead& queue) {
    SslVersionHandler* handler = current_ ? current_->VersionHandler() : nullptr;
    // Built with protection 0, since the record holds plaintext whatever the write protection is;
    // Protect makes the protected one from it.
    SslRecord* record = handler ? handler->CreateRecord(0) : nullptr;
    if (!record) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return nullptr;
    }
    record->SetParent(this);
    // Both the record's own limit and the size of assembly_buffer_ bound what is gathered.
    const std::uint32_t most = std::min(record->GetMaxSentFragment(), buffer_size_);
    auto* first = static_cast<SslDataBlock*>(queue.First());
    const int type = first->ContentType();
    std::uint32_t gathered = 0;
    if (type == 509) {
        // An SSL 2.0 message is one record of its own, never cut or merged.
        if (first->Left() > most) {
            delete first;
            delete record;
            Raise(kSslClassInternal, kSslInternalError);
            return nullptr;
        }
        gathered = first->Left();
        std::memcpy(assembly_buffer_, first->Unread(), gathered);
        delete first;
    } else {
        // Blocks of one type are merged and cut to fit. With a limit of 6144, two blocks of 4000
        // give a record of 6144, and 1856 bytes stay in the second block. A change of type ends
        // the record.
        for (auto* block = first; block && block->ContentType() == type && gathered < most;) {
            const std::uint32_t n = std::min(block->Left(), most - gathered);
            std::memcpy(assembly_buffer_ + gathered, block->Unread(), n);
            gathered += n;
            block->Take(n);
            auto* next = static_cast<SslDataBlock*>(block->Next());
            if (block->Left() == 0) delete block;
            block = next;
        }
    }
    // The queue held only empty blocks at its head; they are gone now, and no error is raised.
    if (gathered == 0) {
        delete record;
        return nullptr;
    }
    record->SetContentType(type);
    if (SslCipherState* state = current_->WriteState()) record->SetVersion(state->Version());
    record->Assign(assembly_buffer_, gathered);
    // The record has its own copy, so the plaintext does not linger in the shared buffer.
    WipeBytes(assembly_buffer_, gathered);
    if (record->IsRaised()) {
        delete record;
        return nullptr;
    }
    return record;
}

// Empties sending_ in every case: the record is written out and passed down, or dropped when the
// chain below is closed or memory runs out.
void SslRecordLayer::SendWaitingRecord() {
    if (!sending_) return;
    if (ChainBelowClosed()) {
        DeleteRecord(sending_);
        return;
    }
    std::uint32_t length = 0;
    unsigned char* buffer = sending_->WriteToNewBuffer(length);
    DeleteRecord(sending_);
    if (!buffer) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    (void)ProtocolLayer::SendData(reinterpret_cast<char*>(buffer), length);
}

int SslRecordLayer::RequestMoreData() {
    if (flags_ & kApplicationDataAllowed) {
        std::uint32_t bytes = 0;
        for (ListLink* link = outgoing_data_.First(); link; link = link->Next())
            bytes += static_cast<SslDataBlock*>(link)->Left();
        // More is asked for until both limits are reached: 20 blocks of 100 bytes or 3 blocks of
        // 30000 still let the layer above send.
        if (outgoing_data_.Count() < kQueuedBlockLimit || bytes < kQueuedByteLimit)
            (void)ConnectionBase::RequestMoreData();
    }
    if (sending_) {
        SendWaitingRecord();
        Kick();
    }
    return 0;
}

// Puts the pending cipher state of one direction into use and gives the pending side a fresh one
// for a later handshake. The direction that was stopped by the change-cipher-spec is then started
// again.
void SslRecordLayer::SwitchCipherState(bool write) {
    if (write) {
        flags_ |= kChangeCipherSpecWriting;
        // A record still being encrypted needs the old write state, so the switch waits and the
        // flag stays set.
        if (protecting_) return;
    }
    if (!current_ || !pending_) return;
    SslCipherState* old = write ? current_->TakeWriteState() : current_->TakeReadState();
    // Read before the old state is deleted; an SSL 2.0 state needs it below.
    const std::uint64_t old_sequence = old ? old->SequenceNumber() : 0;
    delete old;
    SslCipherState* moved = write ? pending_->TakeWriteState() : pending_->TakeReadState();
    if (write) current_->SetWriteState(moved);
    else current_->SetReadState(moved);
    SslCipherState* fresh = NewCipherState();
    if (write) pending_->SetWriteState(fresh);
    else pending_->SetReadState(fresh);
    flags_ &= ~(write ? kChangeCipherSpecWriting : kChangeCipherSpecRead);
    if (!fresh || !moved) {
        if (!fresh) Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    (void)fresh->Md5Template().CopyFrom(moved->Md5Template());
    (void)fresh->Sha1Template().CopyFrom(moved->Sha1Template());
    // A state with a cipher and a protection mark gives kind 3, one with a cipher alone 2, and one
    // with neither 0.
    SetProtection(write, (moved->HasCipher() ? 2 : 0) | (moved->ProtectionMark() ? 1 : 0));
    // SSL 2.0 numbers run on across the switch, while later versions keep the number that the new
    // state brings.
    if (moved->Version().Major() < 3) moved->SetSequenceNumber(old_sequence);
    // Queued output, or the bytes held back behind the change-cipher-spec, can now go on under the
    // new state.
    if (write) Kick();
    else ProcessReceivedData();
}

// A value other than 0 stops the writer until 0 is set again. With drop, queued output is thrown
// away except for alerts, which still go out once the hold ends.
void SslRecordLayer::HoldOutput(int value, bool drop) {
    if (drop) {
        outgoing_data_.DeleteAll();
        for (ListLink* link = outgoing_control_.First(); link;) {
            ListLink* next = link->Next();
            if (static_cast<SslDataBlock*>(link)->ContentType() != 21) delete link;
            link = next;
        }
    }
    hold_ = value;
    if (value == 0) Kick();
}

// Runs the write steps directly instead of waiting for posted messages, until control messages and
// the pipeline are empty. Application data left in its queue does not keep the loop going.
void SslRecordLayer::FlushAll() {
    while (!outgoing_control_.IsEmpty() || PipelineBusy()) {
        const bool before = PipelineBusy() || !outgoing_control_.IsEmpty();
        WriteStepEntry();
        // A held or switching writer makes no progress here.
        if (hold_ != 0 || (flags_ & kChangeCipherSpecWriting) || (before && IsRaised())) break;
    }
}

void SslRecordLayer::DropQueues(bool all) {
    received_data_.DeleteAll();
    received_protected_.DeleteAll();
    outgoing_data_.DeleteAll();
    outgoing_control_.DeleteAll();
    // Without all, only the queues are emptied; records already in a slot stay in work.
    if (!all) return;
    DeleteRecord(reading_);
    DeleteRecord(unprotecting_);
    DeleteRecord(current_record_);
    DeleteRecord(protecting_);
    DeleteRecord(protected_);
    DeleteRecord(sending_);
}

void SslRecordLayer::KeepApplicationData() {
    if (!current_record_) return;
    current_record_->AppendTo(&received_data_);
    current_record_ = nullptr;
    current_position_ = 0;
    // During a read no notice is needed, because ReadOwnData posts one itself when data is left
    // over.
    if (!(flags_ & kInsideRead)) ConnectionBase::ProcessReceivedData();
}

void SslRecordLayer::ReleaseCurrentRecord() {
    DeleteRecord(current_record_);
    current_position_ = 0;
}

bool SslRecordLayer::IsDrained(bool ignore_partial) const {
    if (restart_requested_ || dialog_count_ > 0 || !ChainBelowClosed()) return false;
    if (!received_data_.IsEmpty() || !received_protected_.IsEmpty() || unprotecting_ || current_record_) return false;
    // When partial records count, one that was begun and still has bytes held for it keeps the
    // layer from being drained.
    return ignore_partial || !(reading_ && held_ > 0);
}

bool SslRecordLayer::IsClosed() {
    // The layer reports itself closed only after the received records are used up, so the last
    // data can still be read after the peer has closed.
    return ChainBelowClosed() && IsDrained(true);
}

bool SslRecordLayer::HasNoWork() const {
    return received_data_.IsEmpty() && received_protected_.IsEmpty() && outgoing_data_.IsEmpty() &&
           outgoing_control_.IsEmpty() && !current_record_ && !unprotecting_ && !reading_;
}

const unsigned char* SslRecordLayer::CurrentRecordBytes() const {
    return current_record_ ? current_record_->Data() + current_position_ : nullptr;
}

std::uint32_t SslRecordLayer::CurrentRecordLeft() const {
    return current_record_ ? current_record_->Length() - current_position_ : 0;
}

void SslRecordLayer::AdvanceCurrentRecord(std::uint32_t count) {
    // The position stops at the end of the record: at 8 of 10 bytes, a count of 5 leads to 10.
    // CurrentRecordLeft therefore cannot wrap below zero.
    if (current_record_) current_position_ = std::min(current_position_ + count, current_record_->Length());
}

int SslRecordLayer::CurrentRecordType() const {
    return current_record_ ? current_record_->GetContentType() : kSslContentUnknown;
}

}  // namespace velka
