/*
 * Reads and writes one record in wire form and turns plaintext records into protected ones and
 * back. BeginProtect or BeginUnprotect arms the work, and Protect or Unprotect is then called with
 * the same cipher state until it answers a record or an error is raised. Between calls progress_
 * holds the counts and output_ the half-made record, whose errors climb to this one through its
 * parent link. The cipher state's sequence number enters each MAC and advances once per finished
 * record, so records must pass through a state in wire order and one at a time.
 */
#include "security/protocol/ssl_record.h"

#include <algorithm>
#include <cstring>

#include "security/objects/ssl_cipher.h"
#include "security/objects/ssl_fields.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"

namespace velka {

SslRecord::SslRecord(bool mac_first) : SslByteVector(0xFFFF, 2, true), mac_first_(mac_first) {
    SetNoPrefix(true);
    mac_.SetParent(this);
}

SslRecord::~SslRecord() {
    Unlink();
    delete output_;
    // The padding was part of the plaintext under encryption, so it does not stay behind in freed
    // memory.
    WipeBytes(padding_, sizeof padding_);
}

std::uint32_t SslRecord::GetLength() const {
    return HeaderLength() + Length();
}

const unsigned char* SslRecord::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (!header_done_) {
        header_started_ = true;
        input = ReadHeader(input, remaining);
        // A header that is still incomplete ends the call here; the next call goes on with it, and
        // once it is whole later calls go straight to the fragment.
        if (!header_done_ || IsRaised()) return input;
    }
    return SslByteVector::ReadFrom(input, remaining);
}

unsigned char* SslRecord::WriteTo(unsigned char* output) const {
    output = WriteHeader(output, Length());
    return CopyOut(output);
}

bool SslRecord::IsComplete() const {
    return header_done_ && SslByteVector::IsComplete();
}

// Also serves as the reset before arming and after success. On success output_ has been taken out
// first, so the finished record is not deleted here.
void SslRecord::Stop() {
    delete output_;
    output_ = nullptr;
    progress_ = Progress();
    protect_armed_ = unprotect_armed_ = started_ = false;
}

bool SslRecord::RunCipher(SslCipher& cipher, bool decrypt, const unsigned char* input, std::uint32_t count) {
    std::size_t produced = 0;
    unsigned char* at = output_->Data() + progress_.produced;
    // The room left in the output bounds the cipher. Bytes consumed and produced are counted apart
    // because a block cipher may hold input back until more arrives.
    const std::size_t capacity = output_->Length() - progress_.produced;
    if (decrypt) (void)cipher.DecryptUpdate(input, count, at, produced, capacity);
    else (void)cipher.EncryptUpdate(input, count, at, produced, capacity);
    if (cipher.IsRaised()) {
        RaiseFrom(cipher);
        return false;
    }
    progress_.produced += static_cast<std::uint32_t>(produced);
    return true;
}

void SslRecord::BeginProtect() {
    Stop();
    protect_armed_ = true;
}

// The first call sizes the output, fills the padding and computes the MAC; each call then encrypts
// up to budget bytes of the fragment, and the last adds the rest. The order in the output is data,
// MAC, padding, or MAC, data, padding when mac_first_ is set. Null without a raised error means
// that more calls are needed.
SslRecord* SslRecord::Protect(SslCipherState& state, std::uint32_t budget) {
    if (!protect_armed_) return nullptr;
    SslCipher& cipher = state.Cipher();
    SslMac* mac = state.Mac();
    if (!started_) {
        started_ = true;
        cipher.ClearError();
        progress_.source_length = Length();
        progress_.mac_size = mac ? mac->GetSize() : 0;
        std::uint64_t total = cipher.GetOutputSize(std::size_t{progress_.source_length} + progress_.mac_size);
        output_ = CreateProtectedRecord();
        if (!output_) {
            Raise(kSslClassInternal, kSslOutOfMemory);
            Stop();
            return nullptr;
        }
        output_->SetParent(this);
        const std::uint32_t block = cipher.GetInputBlockSize();
        if (block == 0) {
            Raise(kSslClassFatal, kSslInternalError);
            Stop();
            return nullptr;
        }
        if (block > 1) {
            // If the cipher answers 120 for 100 bytes of data and a MAC of 16, 4 bytes of padding
            // are wanted. The remainder by 256 keeps the request within padding_. FillPadding may
            // settle on another length, so the total is added up again from its answer.
            const auto wanted = static_cast<std::uint32_t>((total - progress_.source_length - progress_.mac_size) % 256);
            progress_.padding = output_->FillPadding(wanted, block, padding_);
            total = std::uint64_t{progress_.source_length} + progress_.mac_size + progress_.padding;
        }
        if (total > output_->MaxLength()) {
            Raise(kSslClassInternal, kSslIllegalParameter);
            Stop();
            return nullptr;
        }
        progress_.total = static_cast<std::uint32_t>(total);
        output_->Resize(progress_.total);
        // A failed Resize raises on the output, and the error shows here through the parent link.
        if (IsRaised()) {
            Stop();
            return nullptr;
        }
        output_->SetContentType(GetContentType());
        output_->SetVersion(GetVersion());
        cipher.BeginEncrypt();
        if (progress_.mac_size > 0) {
            mac->ClearError();
            // The padding had to be filled before this step, because the MAC computation is handed
            // its bytes as well.
            mac->ComputeRecordMac(state.SequenceNumber(), GetVersion(), GetContentType(), Data(),
                                  progress_.source_length, progress_.padding, padding_, mac_);
            // The output was sized for mac_size bytes, so a MAC of another length cannot be used.
            if (mac->IsRaised() || mac_.Length() != progress_.mac_size) {
                if (mac->IsRaised()) RaiseFrom(*mac);
                else Raise(kSslClassInternal, kSslInternalError);
                Stop();
                return nullptr;
            }
            if (mac_first_ && !RunCipher(cipher, false, mac_.Data(), mac_.Length())) {
                Stop();
                return nullptr;
            }
        }
    }
    // A fragment of 40 bytes with a budget of 16 goes in calls of 16, 16 and 8 bytes, and the
    // third call also finishes the record.
    const std::uint32_t count = std::min(budget, progress_.source_length - progress_.consumed);
    if (count > 0 && !RunCipher(cipher, false, Data() + progress_.consumed, count)) {
        Stop();
        return nullptr;
    }
    progress_.consumed += count;
    if (progress_.consumed < progress_.source_length) return nullptr;

    if (progress_.mac_size > 0 && !mac_first_ && !RunCipher(cipher, false, mac_.Data(), mac_.Length())) {
        Stop();
        return nullptr;
    }
    if (progress_.padding > 0 && !RunCipher(cipher, false, padding_, progress_.padding)) {
        Stop();
        return nullptr;
    }
    std::size_t produced = 0;
    (void)cipher.EncryptFinal(output_->Data() + progress_.produced, produced, output_->Length() - progress_.produced);
    if (cipher.IsRaised()) {
        RaiseFrom(cipher);
        Stop();
        return nullptr;
    }
    progress_.produced += static_cast<std::uint32_t>(produced);
    // Each byte of the resized output must have been written, or the record would carry bytes that
    // the cipher did not produce.
    if (progress_.produced != progress_.total) {
        Raise(kSslClassInternal, kSslInternalError);
        Stop();
        return nullptr;
    }
    // A record that failed earlier does not reach this line and uses up no number.
    state.IncrementSequenceNumber();
    SslRecord* protected_record = output_;
    // The slot is cleared and the parent link cut before Stop, so the record survives both Stop
    // and the deletion of this one.
    output_ = nullptr;
    protected_record->SetParent(nullptr);
    Stop();
    return protected_record;
}

void SslRecord::BeginUnprotect() {
    Stop();
    unprotect_armed_ = true;
}

SslRecord* SslRecord::Unprotect(SslCipherState& state, std::uint32_t budget) {
    if (!unprotect_armed_) return nullptr;
    SslCipher& cipher = state.Cipher();
    if (!started_) {
        started_ = true;
        cipher.ClearError();
        const std::uint32_t block = cipher.GetInputBlockSize();
        // Checked before the remainder below, which would otherwise divide by zero.
        if (block == 0) {
            Raise(kSslClassFatal, kSslInternalError);
            Stop();
            return nullptr;
        }
        // A fragment of part of a block cannot have been encrypted whole.
        if (Length() % block != 0) {
            Raise(kSslClassFatal, kSslDecryptionFailed);
            Stop();
            return nullptr;
        }
        progress_.total = Length();
        output_ = CreatePlaintextRecord();
        if (!output_) {
            Raise(kSslClassInternal, kSslOutOfMemory);
            Stop();
            return nullptr;
        }
        output_->SetParent(this);
        output_->Resize(progress_.total);
        if (IsRaised()) {
            Stop();
            return nullptr;
        }
        cipher.BeginDecrypt();
    }
    const std::uint32_t count = std::min(budget, progress_.total - progress_.consumed);
    if (count > 0 && !RunCipher(cipher, true, Data() + progress_.consumed, count)) {
        Stop();
        return nullptr;
    }
    progress_.consumed += count;
    if (progress_.consumed < progress_.total) return nullptr;
    return FinishUnprotect(state);
}

SslRecord* SslRecord::FinishUnprotect(SslCipherState& state) {
    SslCipher& cipher = state.Cipher();
    std::size_t produced = 0;
    // An empty fragment has no last block to finish.
    if (progress_.total > 0)
        (void)cipher.DecryptFinal(output_->Data() + progress_.produced, produced,
                                  output_->Length() - progress_.produced);
    if (cipher.IsRaised()) {
        RaiseFrom(cipher);
        Stop();
        return nullptr;
    }
    // Decryption keeps the length, so anything other than the full total means that the cipher did
    // not finish. Padding and MAC are cut off only afterwards.
    std::uint32_t length = progress_.produced + static_cast<std::uint32_t>(produced);
    const std::uint32_t block = cipher.GetInputBlockSize();
    if (length != progress_.total || length % block != 0) {
        Raise(kSslClassFatal, kSslDecryptionFailed);
        Stop();
        return nullptr;
    }
    // The decrypted bytes stand in the output; its length is cut below.
    bool bad_padding = false;
    std::uint32_t padding = 0;
    if (block > 1 || output_->HasHeaderPadding()) {
        // The output is asked, not this record, because the decrypted bytes stand there.
        padding = output_->GetPaddingLength();
        if (padding >= length) {
            bad_padding = true;
            padding = 0;
        }
        length -= padding;
    }
    output_->SetContentType(GetContentType());
    output_->SetVersion(GetVersion());

    SslMac* mac = state.Mac();
    const std::uint32_t mac_size = mac ? mac->GetSize() : 0;
    if (mac_size > 0) {
        if (length < mac_size) {
            Raise(kSslClassInternal, kSslIllegalParameter);
            Stop();
            return nullptr;
        }
        // With 40 decrypted bytes, 4 of padding and a MAC of 16, length is 36 and data_length 20.
        // The padding then starts at bytes + length, on either side of the mac_first_ choice.
        const std::uint32_t data_length = length - mac_size;
        unsigned char* bytes = output_->Data();
        unsigned char* data = mac_first_ ? bytes + mac_size : bytes;
        unsigned char* received = mac_first_ ? bytes : bytes + data_length;
        mac->ClearError();
        mac->ComputeRecordMac(state.SequenceNumber(), GetVersion(), GetContentType(), data, data_length, padding,
                              bytes + length, mac_);
        if (mac->IsRaised()) {
            RaiseFrom(*mac);
            Stop();
            return nullptr;
        }
        if (mac_.Length() != mac_size || std::memcmp(mac_.Data(), received, mac_size) != 0 || bad_padding)
            output_->Raise(kSslClassFatal, kSslBadRecordMac);
        // The data moves to the front over the MAC; the two ranges may overlap, hence memmove.
        if (mac_first_) std::memmove(bytes, data, data_length);
        length = data_length;
    }
    if (bad_padding) {
        Raise(kSslClassInternal, kSslIllegalParameter);
        Stop();
        return nullptr;
    }
    // What is cut off holds padding and MAC remains, so it is wiped while the length still covers
    // it.
    if (output_->Length() > length) WipeBytes(output_->Data() + length, output_->Length() - length);
    output_->Resize(length);
    state.IncrementSequenceNumber();
    SslRecord* plaintext = output_;
    output_ = nullptr;
    plaintext->SetParent(nullptr);
    Stop();
    return plaintext;
}

}  // namespace velka
