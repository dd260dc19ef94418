#pragma once

#include <cstdint>

#include "url/upload/upload_encoded_element.h"

namespace velka {

// How SetData takes its bytes.
enum class UploadDataMode {
    kAdopt = 0,        // the buffer (from the program's allocation function) is taken over
    kCopy = 1,         // the bytes are copied
    kBorrow = 2,       // the caller's buffer is used and stays the caller's
    kWithHeaders = 3,  // header lines at the start are taken over, the rest copied
};

// A body held in memory. Bytes it owns are overwritten with zeros before
// they are freed.
class UploadStringElement : public UploadEncodedElement {
public:
    UploadStringElement() = default;
    ~UploadStringElement() override { ForgetData(); }

    // Replaces the data (see UploadDataMode); the encoding, content type and
    // charset are set as given. Throws -2 when a copy cannot be made.
    void SetData(char* data, std::uint32_t length, UploadDataMode how, const char* content_type,
                 const char* charset, TransferEncodingCode encoding, const char* const* header_names = nullptr);

    void Reset() override;
    void Release() override;

protected:
    std::uint32_t ReadSource(char* buffer, std::uint32_t size, bool& more) override;
    std::uint64_t GetSourceLength() override { return length_; }
    void RewindSource() override { read_position_ = 0; }

private:
    void ForgetData();

    char* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint32_t read_position_ = 0;
    bool owned_ = false;
};

// The value of one form field.
class UploadFormFieldElement : public UploadStringElement {
public:
    // The value is copied. Throws -2.
    void Init(const char* value, const char* content_type, const char* charset, TransferEncodingCode encoding,
              const char* const* header_names = nullptr);
};

}  // namespace velka
