/*
 * Sends the content of a URL, often a local file, as one part of an upload. Initialization takes a
 * use of the record and derives the headers; preparation adds the file name in the form the mode
 * needs and measures the content; ReadSource then copies from a reader it creates on first need.
 * source_length_, taken at measuring, limits what is read, so GetSourceLength has to run before
 * the first read. Reset drops the reader to start over, while Release also gives back the use.
 */
#include "url/upload/upload_url_element.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/names/typed_address.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

// Files above this size read through a larger working buffer.
constexpr std::uint32_t kLargeFile = 1000000;
const char* const kFileHeaderOrder[] = {"Content-Disposition", "Content-Type", nullptr};

// The MIME type the viewers give the extension of a file name; nothing when
// none does.
void TypeOfFileName(const char16_t* name, ByteString& type) {
    const std::u16string_view text(name ? name : u"");
    const std::size_t dot = text.rfind(u'.');
    const std::size_t separator = text.find_last_of(u"/\\");
    // A dot before the last separator belongs to a directory: "/home/a.b/readme" has no extension,
    // while "/home/a.b/notes.txt" gives "txt". A null name ends here too, as its text is empty.
    if (dot == std::u16string_view::npos || (separator != std::u16string_view::npos && separator > dot)) return;
    const char16_t* extension = name + dot + 1;
    if (!*extension) return;
    const char16_t* wide = nullptr;
    if (GlobalViewerList) {
        const int index = GlobalViewerList->FindViewerByExtension(extension);
        if (index >= 0) wide = GlobalViewerList->GetViewerType(index);
    }
    if (wide) {
        type.SetNarrowedOrThrow(wide);
        return;
    }
    // No viewer knows the extension, so the general extension table is asked.
    ByteString narrow;
    narrow.SetNarrowedOrThrow(extension);
    type.SetTextOrThrow(MimeTypeOfExtension(narrow.Text()));
}

}  // namespace

UploadUrlElement::~UploadUrlElement() {
    DeleteReader();
    ReleaseUse();
}

void UploadUrlElement::DeleteReader() {
    delete reader_;
    reader_ = nullptr;
}

// holds_use_ pairs one DecUsed with the IncUsed of InitFromUrl, however often this is called.
void UploadUrlElement::ReleaseUse() {
    if (holds_use_ && url_.Record()) url_.Record()->DecUsed();
    holds_use_ = false;
}

void UploadUrlElement::InitFromUrl(const UrlHandle& url, const char16_t* file_name, const char* disposition,
                                   const char* field_name, const char* file_name_charset,
                                   TransferEncodingCode encoding, const char* const* header_names) {
    DeleteReader();
    // The use must be given back while url_ still names the old record; after the assignment
    // below, DecUsed would reach the wrong one.
    ReleaseUse();
    url_ = url;
    UrlRecord* record = url_.IsEmpty() ? nullptr : url_.Record();
    if (record) {
        record->IncUsed();
        holds_use_ = true;
        const int type = record->Name().GetType();
        // File and data URLs can be loaded on the spot; content of other types is taken as the
        // record has it.
        if ((type == kUrlTypeFile || type == kUrlTypeData) && record->GetLoadStatus() != kUrlLoaded)
            (void)record->LoadLocalContent(false);
    }
    SetTransferEncoding(encoding, header_names ? header_names : kFileHeaderOrder);
    file_name_.SetTextOrThrow(file_name);
    file_name_charset_.SetTextOrThrow(file_name_charset);

    ByteString type;
    const UrlLoadState* state = record ? record->LoadState() : nullptr;
    // The type is looked for in falling order of preference: what loading found, the record's
    // suggested name, the caller's file name, and at last the general binary type.
    if (state && state->GetMimeType() && *state->GetMimeType()) type.SetTextOrThrow(state->GetMimeType());
    if (type.IsEmpty() && record) TypeOfFileName(record->GetSuggestedFileName(true).Text(), type);
    if (type.IsEmpty()) TypeOfFileName(file_name, type);
    ThrowIfFailed(SetContentType(type.IsEmpty() ? "application/octet-stream" : type.Text()));
    ThrowIfFailed(SetContentDisposition(disposition && *disposition ? disposition : "attachment"));
    if (field_name && *field_name) ThrowIfFailed(SetDispositionParameter("name", field_name, true));
    if (record && record->GetContentSize(true) > kLargeFile) SetMinimumBuffer(kLargeBuffer);
}

void UploadUrlElement::InitFromFileName(const char16_t* file_name, const char* disposition, const char* field_name,
                                        const char* file_name_charset, TransferEncodingCode encoding,
                                        const char* const* header_names) {
    UrlHandle url;
    UniText text;
    // When the name cannot be completed to an address, url stays empty and the element is set up
    // with an empty body.
    if (file_name && GlobalUrlManager && CompleteTypedAddress(file_name, text) == 1)
        GlobalUrlManager->GetUrl(text.Text(), url);
    InitFromUrl(url, nullptr, disposition, field_name, file_name_charset, encoding, header_names);
}

// The caller's name wins, then the record's suggestion, then the last component of the cache
// file's path, so "/tmp/c/photo.jpg" gives "photo.jpg". Without a record the name is empty.
std::u16string UploadUrlElement::ChooseFileName() {
    if (!file_name_.IsEmpty()) return file_name_.Text();
    UrlRecord* record = url_.IsEmpty() ? nullptr : url_.Record();
    if (!record) return {};
    UniText suggested = record->GetSuggestedFileName(true);
    if (!suggested.IsEmpty()) return suggested.Text();
    std::u16string path = record->GetCacheFilePath(true);
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::uint32_t UploadUrlElement::PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) {
    const std::u16string name = ChooseFileName();
    const char* charset = file_name_charset_.Text();
    if (mode != UploadMode::kHttp) {
        // This has to precede the base class's preparation, which settles the encoding. A type
        // such as "application/pdf" goes straight to Base64; "text/plain" stays automatic.
        if (Encoding() == TransferEncodingCode::kAutomatic && ContentType() &&
            strncasecmp(ContentType(), "application/", 12) == 0)
            SetTransferEncoding(TransferEncodingCode::kBase64);
        // Preparation can run several times, so the old parameters are removed before they are
        // added again.
        headers_.RemoveHeaderParameter("Content-Disposition", "filename");
        headers_.AddHeaderParameter2231("Content-Disposition", "filename", name.c_str(), charset);
        headers_.RemoveHeaderParameter("Content-Type", "name");
        headers_.AddHeaderParameter2231("Content-Type", "name", name.c_str(), charset);
    } else {
        // The name goes into the header as a byte string ended by zero, which UTF-16 cannot be,
        // since its ASCII characters contain zero bytes; UTF-8 stands in for it.
        const char* used = !charset || !*charset || strcasecmp(charset, "utf-16") == 0 ? "utf-8" : charset;
        ByteString encoded;
        (void)encoded.SetEncoded(used, name.c_str());
        ThrowIfFailed(SetDispositionParameter("filename", encoded.Text() ? encoded.Text() : "", true));
    }
    return UploadEncodedElement::PrepareBody(boundaries, mode);
}

void UploadUrlElement::Reset() {
    UploadEncodedElement::Reset();
    // The next ReadSource creates a new reader and takes source_left_ from source_length_ again.
    // The use of the record is kept.
    DeleteReader();
}

void UploadUrlElement::Release() {
    UploadEncodedElement::Release();
    // The reader goes before the use is given back, because it reads the record's content.
    DeleteReader();
    ReleaseUse();
}

int UploadUrlElement::CountFilePartsStarted() const {
    // A file counts once its reader reports completion, not at its first byte; before reading and
    // after Reset the answer is 0.
    return reader_ && reader_->IsComplete() ? 1 : 0;
}

std::uint64_t UploadUrlElement::GetSourceLength() {
    UrlRecord* record = url_.IsEmpty() ? nullptr : url_.Record();
    if (!record) return source_length_ = 0;
    // A file sent before may have changed since: its length is taken now.
    UrlLoadState* state = record->GetFinalRecord(true)->LoadState();
    // The store is measured before the size is asked for, so that the size below reflects the file
    // as it is now.
    if (state && state->Store()) state->Store()->MeasureAgain();
    return source_length_ = record->GetContentSize(true);
}

std::uint32_t UploadUrlElement::ReadSource(char* buffer, std::uint32_t size, bool& more) {
    more = false;
    UrlRecord* record = url_.IsEmpty() ? nullptr : url_.Record();
    if (!record) return 0;
    if (!reader_) {
        UrlLoadState* state = record->GetFinalRecord(true)->LoadState();
        reader_ = state ? state->CreateContentReader(nullptr, true, false, nullptr) : nullptr;
        // Without a reader the body ends here, as more is already false.
        if (!reader_) return 0;
        // A large file is read in large pieces: every read of the store is
        // a system call. Without the memory the usual buffer serves.
        if (source_length_ > kLargeFile) (void)reader_->GrowBuffer(kLargeBuffer);
        source_left_ = source_length_;
        reader_more_ = true;
    }
    // A file that grew since it was measured gives no more than its length
    // announced: the rest would reach the server as a request of its own.
    if (size > source_left_) size = static_cast<std::uint32_t>(source_left_);
    std::uint32_t copied = 0;
    while (copied < size) {
        // What the reader holds is taken first: a retrieval fills the
        // reader's whole room, moving what is left to its front.
        std::uint32_t available = reader_->BufferedCount();
        if (available < size - copied) available = reader_->RetrieveData(reader_more_);
        // Bytes beyond the request stay in the reader for the next call.
        const std::uint32_t count = std::min(available, size - copied);
        if (count) {
            std::memcpy(buffer + copied, reader_->Buffer(), count);
            reader_->ConsumeData(count);
            copied += count;
        }
        more = reader_more_ || reader_->BufferedCount() > 0;
        // A retrieval that brings nothing ends the loop instead of spinning; more may still be
        // true then, so the caller can ask again.
        if (available == 0 || !more) break;
    }
    source_left_ -= copied;
    if (source_left_ == 0) more = false;
    return copied;
}

}  // namespace velka
