#pragma once

#include <cstdint>

#include "core/text/byte_text.h"
#include "core/text/uni_string.h"
#include "url/records/url_allocated.h"
#include "url/records/url_handle.h"

namespace velka {

class AliasInfo;
class LocalFileInfo;
class MailtoFields;
class UploadElement;

// The kind-specific data of a load state: one owned object of one of three
// kinds. The kind queries answer the object itself or null.
class LoadStateExtras : public UrlAllocated {
public:
    virtual ~LoadStateExtras() = default;
    virtual LocalFileInfo* AsLocalFile() { return nullptr; }
    virtual MailtoFields* AsMailto() { return nullptr; }
    virtual AliasInfo* AsAlias() { return nullptr; }
};

// Local-file content restored from the cache index: one text kept there.
class LocalFileInfo : public LoadStateExtras {
public:
    LocalFileInfo* AsLocalFile() override { return this; }
    ByteText text;
};

// The fields of a mailto: URL that are handed on with the mail.
class MailtoFields : public LoadStateExtras {
public:
    ~MailtoFields() override;
    MailtoFields* AsMailto() override { return this; }
    void SetUpload(UploadElement* upload);
    UploadElement* Upload() const { return upload_; }

    ByteText sender;  // set by the document holder before the mail goes out
    ByteText to;
    ByteText subject;
    ByteText body;

private:
    UploadElement* upload_ = nullptr;
};

// An alias record's target, or a record's attached text (lines ending in
// CR LF), and the number handed to MIME document stores.
class AliasInfo : public LoadStateExtras {
public:
    AliasInfo* AsAlias() override { return this; }
    UrlHandle target;
    UniString attached_text;
    std::int32_t number = 0;
};

}  // namespace velka
