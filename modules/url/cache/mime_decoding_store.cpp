/*
 * Turns the raw bytes of a MIME document into display markup, which becomes the content that
 * readers get. Decode feeds the bytes to the decoder and has it write its markup back into the
 * same store; decoding_now_ is set meanwhile, so that StoreData can tell markup from raw bytes.
 * MimeDocumentStore can keep the raw bytes in inner_ and decode them in slices as readers ask.
 * Ending such a document takes two steps: the raw content is finished first, then the rest is
 * decoded and the markup closed.
 */
#include "url/cache/mime_decoding_store.h"

#include <cstdint>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The most raw bytes one retrieval decodes: reading pages stays in slices.
constexpr std::uint32_t kDecodeSlice = 4u << 20;
// The attachment URL types of the decoder.
constexpr int kNewsKind = 15;
constexpr int kSecureNewsKind = 16;
constexpr int kAttachmentKind = 17;

}  // namespace

MimeDecodingStore::MimeDecodingStore(UrlRecord* record) : TemporaryFileStore(record) {
    if (record) record->SetFlags(UrlRecord::kMimeDocument, true);
}

MimeDecodingStore::~MimeDecodingStore() {
    decoder_.reset();
    DropPartUrls();
}

// Balances the one IncUsed that AddPartUrl made for each entry. The alias is cleared while the
// record is still in use, and the handles go last.
void MimeDecodingStore::DropPartUrls() {
    for (PartUrlReference& part : parts_) {
        UrlRecord* record = part.url.Record();
        // An alias stops pointing at a part that goes away.
        if (record->Flags() & UrlRecord::kAttachedUrl) (void)record->SetAlias(UrlHandle());
        record->DecUsed();
    }
    parts_.clear();
}

void MimeDecodingStore::AddPartUrl(const UrlHandle& url, bool shown, bool hidden) {
    if (url.IsEmpty()) return;
    for (PartUrlReference& part : parts_) {
        // A repeated URL gets no second IncUsed, because DropPartUrls gives back one use per
        // entry. Its hidden mark stays as first given.
        if (part.url.Record() == url.Record()) {
            part.shown = shown;
            return;
        }
    }
    try {
        parts_.push_back({url, shown, hidden});
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    // Counted only once the entry is stored, so running out of memory leaves no use that nothing
    // would give back.
    url.Record()->IncUsed();
}

// Hidden entries do not use up an index: with A hidden, then B and C, index 0 gives B, 1 gives C
// and 2 the empty handle. False alone does not mean the end, since a listed part may be not shown;
// the handle tells the two apart.
bool MimeDecodingStore::GetPartUrl(std::size_t index, UrlHandle& out) const {
    for (const PartUrlReference& part : parts_) {
        if (part.hidden) continue;
        if (index-- == 0) {
            out = part.url;
            return part.shown;
        }
    }
    out = UrlHandle();
    return false;
}

void MimeDecodingStore::Decode(const char* bytes, std::uint32_t length) {
    // The preference and the no-store mark are read only here, so a change after the first bytes
    // does not reach this decoder.
    if (!decoder_) {
        const int type = record_->Name().GetType();
        const int kind = type == kUrlTypeNews ? kNewsKind : type == kUrlTypeSnews ? kSecureNewsKind : kAttachmentKind;
        decoder_.reset(GlobalMimeDecoderMaker ? GlobalMimeDecoderMaker(kind) : nullptr);
        if (!decoder_) {
            Fail(kErrorNoDecoder);
            return;
        }
        decoder_->SetPreferPlainText(decoder_preference_);
        const UrlLoadState* state = record_->LoadState();
        decoder_->SetNoStore(state && state->HasFlags(UrlLoadState::kNoStore));
        decoder_->SetDefaultBaseUrl(UrlHandle(record_, nullptr));
    }
    decoder_->AppendData(bytes, length);
    if (parts_only_) return;
    decoding_now_ = true;
    try {
        decoder_->WriteDisplayDocument(UrlHandle(record_, nullptr), this);
    } catch (int status) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
    }
    decoding_now_ = false;
}

void MimeDecodingStore::Finish() {
    // A Finish that arrives while markup is being written leaves the decoder alone and only ends
    // the content. The outer call then finds the store finished and does not end it twice.
    if (decoder_ && !decoding_now_ && !TemporaryFileStore::IsFinished()) {
        decoder_->FinishDecoding();
        if (parts_only_) {
            decoder_->AddPartUrlsToStore(this);
        } else {
            decoding_now_ = true;
            try {
                decoder_->WriteDisplayDocument(UrlHandle(record_, nullptr), this);
            } catch (int status) {
                if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
            }
            decoding_now_ = false;
        }
        // The decoder holds the message's own URL as its base: it goes once
        // the document is written, and the part URLs stay listed here.
        decoder_.reset();
    }
    if (!TemporaryFileStore::IsFinished()) TemporaryFileStore::Finish();
    // Only a load still in progress becomes loaded; a status set by a failure stays.
    if (record_ && record_->GetLoadStatus() == kUrlLoading) record_->SetLoadStatus(kUrlLoaded);
}

int MimeDecodingStore::MoveContentToFile() {
    if (!IsFinished()) return 0;
    decoder_.reset();
    return TemporaryFileStore::MoveContentToFile();
}

void MimeDecodingStore::ReleaseContent() {
    decoder_.reset();
    DropPartUrls();
    TemporaryFileStore::ReleaseContent();
}

MimeDocumentStore* MimeDocumentStore::Create(UrlRecord* record, CacheStore* inner) {
    auto* store = NewOrNull<MimeDocumentStore>(record);
    if (!store) {
        delete inner;
        return nullptr;
    }
    store->inner_.reset(inner);
    record->SetContentType(kContentXml);
    return store;
}

MimeDocumentStore::~MimeDocumentStore() {
    // The reader takes its bytes from inner_, so it goes while that store still exists.
    inner_reader_.reset();
}

void MimeDocumentStore::StoreData(const void* data, std::uint32_t length) {
    if (decoding_now_) {
        TemporaryFileStore::StoreData(data, length);
    } else if (inner_) {
        // The bytes are only kept here; decoding waits for a reader or for Finish. Without an
        // inner store they are decoded at once and the raw form is not kept.
        inner_->StoreData(data, length);
    } else {
        Decode(static_cast<const char*>(data), length);
    }
}

bool MimeDocumentStore::DecodeInner(std::uint32_t limit) {
    if (!inner_reader_) {
        inner_reader_.reset(inner_->CreateContentReader(nullptr, true, true, nullptr));
        if (!inner_reader_) {
            Fail(kErrorNoDecoder);
            return false;
        }
    }
    bool more = true;
    std::uint32_t decoded = 0;
    // The limit is tested between buffers, so the last one may pass it: with a limit of 100 and
    // buffers of 64 bytes, 128 are decoded. The loop also stops when decoding has ended the
    // document.
    while (more && decoded < limit && !TemporaryFileStore::IsFinished()) {
        const std::uint32_t count = inner_reader_->RetrieveData(more);
        // A count of 0 with more still true means that the raw content is waiting for data;
        // leaving the loop avoids spinning on it.
        if (count == 0) break;
        Decode(inner_reader_->Buffer(), count);
        // Consumed only after Decode, which reads straight from the reader's buffer.
        inner_reader_->ConsumeData(count);
        decoded += count;
    }
    return !more;
}

void MimeDocumentStore::DecodeMore() {
    if (!inner_ || IsFinished()) return;
    // The document ends here only when the raw content is complete and used up and the load is
    // over; during the load, ending it is left to Finish. The base Finish is called directly
    // because nothing is left to decode.
    if (DecodeInner(kDecodeSlice) && inner_->IsFinished() && record_->GetLoadStatus() != kUrlLoading)
        MimeDecodingStore::Finish();
}

std::uint32_t MimeDocumentStore::RetrieveData(ContentReader* reader, bool& more) {
    if (!IsFinished()) DecodeMore();
    const std::uint32_t count = TemporaryFileStore::RetrieveData(reader, more);
    // Running out of markup is not the end of the document while it is unfinished.
    if (!IsFinished() && !more) {
        // The raw document holds more to decode: the reader comes back.
        more = true;
        // The notified mark keeps repeated reads from posting a message each.
        if (reader->Consumer() && !reader->IsNotified()) {
            const UrlLoadState* state = record_->LoadState();
            reader->Consumer()->PostMessage(MSG_URL_DATA_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                                            state ? state->InlineFlag() : 0);
            reader->SetNotified(true);
        }
    }
    return count;
}

void MimeDocumentStore::Finish() {
    if (inner_ && !decoding_now_) {
        // The raw content is complete first; then whatever is left of it is
        // decoded and the display document ends.
        if (!inner_->IsFinished()) {
            inner_->Finish();
            return;
        }
        // No slice limit applies: the whole remainder has to be decoded before the markup is
        // closed.
        if (!TemporaryFileStore::IsFinished()) DecodeInner(UINT32_MAX);
    }
    MimeDecodingStore::Finish();
}

int MimeDocumentStore::SaveToFile(const char16_t* path) {
    return inner_ ? inner_->SaveToFile(path) : MimeDecodingStore::SaveToFile(path);
}

int MimeDocumentStore::MoveContentToFile() {
    if (!IsFinished()) return 0;
    // A file-backed store drops its memory only when it has no readers, so this one goes before
    // the inner content is moved.
    inner_reader_.reset();
    const int moved = MimeDecodingStore::MoveContentToFile();
    // The markup is moved as well, but with an inner store the result tells whether the raw
    // content is in a file.
    return inner_ ? inner_->MoveContentToFile() : moved;
}

void MimeDocumentStore::ReleaseContent() {
    inner_reader_.reset();
    if (inner_) inner_->ReleaseContent();
    MimeDecodingStore::ReleaseContent();
}

}  // namespace velka
