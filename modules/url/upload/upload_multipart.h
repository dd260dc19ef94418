#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "url/upload/upload_boundary.h"
#include "url/upload/upload_encoded_element.h"

namespace velka {

// A multipart body: its parts in sending order, each written after a
// delimiter line of the multipart's boundary, the closing delimiter after
// the last. A form is sent as multipart/form-data, several files of one
// field as a nested multipart/mixed. It owns its parts.
class UploadMultipart : public UploadEncodedElement {
public:
    UploadMultipart() = default;
    ~UploadMultipart() override { parts_.DeleteAll(); }

    // No transfer encoding; the content type, "multipart/mixed" when empty.
    [[nodiscard]] int Init(const char* content_type, const char* const* header_names = nullptr);
    // Takes the element out of any list it is in and appends it; null is
    // ignored.
    void AddPart(UploadElement* element);

    std::uint32_t PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) override;
    void Reset() override;
    void Release() override;
    int CountFileParts() const override;
    int CountFilePartsStarted() const override;
    bool IsMultipart() const override { return true; }

    UploadElement* FirstPart() const { return static_cast<UploadElement*>(parts_.First()); }
    const UploadBoundary& Boundary() const { return boundary_; }

protected:
    std::uint32_t ReadSource(char* buffer, std::uint32_t size, bool& more) override;
    std::uint64_t GetSourceLength() override;
    void RewindSource() override;
    bool CanScanSource() const override { return false; }

private:
    ListHead parts_;
    UploadBoundary boundary_;
    UploadElement* cursor_ = nullptr;
    bool first_delimiter_written_ = false;
    bool closing_written_ = false;
    bool has_boundary_parameter_ = false;
};

}  // namespace velka
