#pragma once

#include <cstdint>

#include "security/objects/ssl_error_status.h"

namespace velka {

// Base of every object of the secure layer that has a wire or file encoding.
// Input arrives from the network in pieces of any size and is fed to ReadFrom
// as it comes: each call consumes what it can and remembers where it stopped,
// and IsComplete tells when the object has been read whole.
//
// A fixed-size record keeps its bytes in a buffer of its own (handed to the
// constructor) and counts as complete when constructed; a variable record
// has no fixed buffer and steps through its fields with the read state.
class SslLoadableRecord : public SslErrorStatus {
public:
    // Run when a fixed-size read has just filled the buffer.
    virtual void OnLoaded() {}
    // The encoded length in bytes.
    [[nodiscard]] virtual std::uint32_t GetLength() const { return fixed_length_; }
    // Consumes input and answers the advanced position; never reads past
    // remaining, which goes down by what was consumed. Input is left over only
    // when the record became complete or an error was raised.
    virtual const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining);
    // Writes exactly GetLength bytes and answers the position after them.
    virtual unsigned char* WriteTo(unsigned char* output) const;
    // True when no read is pending.
    [[nodiscard]] virtual bool IsComplete() const;
    // True when the record may be used: no error and complete. Subclasses add
    // their checks and store the pair of the first problem in the alert (when
    // given); a successful check leaves the alert as it was.
    [[nodiscard]] virtual bool IsValid(SslAlert* alert) const;

    // A new buffer (free it with Deallocate) holding the encoding; null with
    // length 0 when it cannot be allocated.
    [[nodiscard]] unsigned char* WriteToNewBuffer(std::uint32_t& length) const;

protected:
    SslLoadableRecord() = default;
    // A fixed-size record over its own buffer of length bytes.
    SslLoadableRecord(std::uint32_t fixed_length, unsigned char* fixed_buffer)
        : fixed_length_(fixed_length), fixed_buffer_(fixed_buffer), bytes_read_(fixed_length) {}

    std::uint32_t fixed_length_ = 0;
    unsigned char* fixed_buffer_ = nullptr;
    // Progress of a fixed-size read.
    std::uint32_t bytes_read_ = 0;
    // 0 when no read is pending, otherwise the step of the read.
    int read_state_ = 0;
};

}  // namespace velka
