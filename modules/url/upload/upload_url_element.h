#pragma once

#include <cstdint>
#include <string>

#include "core/text/byte_text.h"
#include "core/text/uni_text.h"
#include "url/records/url_handle.h"
#include "url/upload/upload_encoded_element.h"

namespace velka {

class ContentReader;

// A body read from a URL's content, in practice a local file chosen for
// upload. The content is read through a reader as it is sent, so a file of
// any size streams from where it is stored.
class UploadUrlElement : public UploadEncodedElement {
public:
    UploadUrlElement() = default;
    ~UploadUrlElement() override;

    // Keeps the URL (raising its store use) and starts loading a file: or
    // data: URL not loaded yet; the content type comes from the content
    // (else from the extension, else application/octet-stream); the
    // disposition ("attachment" when empty) and, when given, the quoted
    // field name as its "name". The file name (may be empty) is what the
    // body is called; its charset encodes it. Throws -2.
    void InitFromUrl(const UrlHandle& url, const char16_t* file_name, const char* disposition, const char* field_name,
                     const char* file_name_charset, TransferEncodingCode encoding = TransferEncodingCode::kAutomatic,
                     const char* const* header_names = nullptr);
    // The same for a file name as the user typed or chose it (a path, or a
    // URL). Throws -2.
    void InitFromFileName(const char16_t* file_name, const char* disposition, const char* field_name,
                          const char* file_name_charset,
                          TransferEncodingCode encoding = TransferEncodingCode::kAutomatic,
                          const char* const* header_names = nullptr);

    std::uint32_t PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) override;
    void Reset() override;
    void Release() override;
    int CountFileParts() const override { return 1; }
    int CountFilePartsStarted() const override;

    const UrlHandle& Url() const { return url_; }

protected:
    std::uint32_t ReadSource(char* buffer, std::uint32_t size, bool& more) override;
    std::uint64_t GetSourceLength() override;
    void RewindSource() override { DeleteReader(); }

private:
    void DeleteReader();
    void ReleaseUse();
    // The name the body goes by: the given one, else the one suggested for
    // saving the content, else that of the file that holds it.
    std::u16string ChooseFileName();

    UrlHandle url_;
    ContentReader* reader_ = nullptr;
    // The length announced for the content, and what of it the present
    // reader has still to give: never more than was announced.
    std::uint64_t source_length_ = 0;
    std::uint64_t source_left_ = 0;
    // Whether the reader's last retrieval said more content follows.
    bool reader_more_ = false;
    bool holds_use_ = false;
    ByteText file_name_charset_;
    UniText file_name_;
};

}  // namespace velka
