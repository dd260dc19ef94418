#include <cstring>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "core/text/uni_format.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/pages/generated_page.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

// Documents the system writes into a URL itself: internal pages, directory
// listings, error and redirect pages, text that scripts write.

namespace velka {

namespace {

// Formatted writes use the first scratch buffer and keep at most this many
// units of the result.
constexpr int kFormattedUnits = 1024;
// The type of URLs whose writer announces the document itself.
constexpr int kUrlTypeSelfAnnounced = 30;

}  // namespace

void UrlLoadState::WriteDocumentData(const void* bytes, std::uint32_t count) {
    if (!bytes || !count) return;
    if (!EnsureStore()) {
        AbortHandler();
        return;
    }
    store_->KeepStreamOpen();
    store_->StoreData(bytes, count);
}

void UrlLoadState::WriteDocumentText(const char* text) {
    if (text) WriteDocumentData(text, static_cast<std::uint32_t>(std::strlen(text)));
}

void UrlLoadState::WriteDocumentUniText(const char16_t* text) {
    if (!text || !*text) return;
    // The code units are stored as they are in memory; the document is read
    // back with the matching decoder.
    if (!Charset()) {
        if (int status = SetCharset("utf-16le"); status < 0) MemoryManager::ReportStatus(status);
    }
    WriteDocumentData(text, static_cast<std::uint32_t>(std::char_traits<char16_t>::length(text) * 2));
}

void UrlLoadState::FinishDocumentData() {
    record_->SetLoadStatus(kUrlLoaded);
    const int type = record_->Name().GetType();
    const bool announce = type != kUrlTypeInternal && type != kUrlTypeSelfAnnounced;
    const auto url = reinterpret_cast<std::uintptr_t>(record_);
    if (store_) {
        store_->Finish();
        for (ListLink* link = store_->Readers().First(); announce && link; link = link->Next()) {
            auto* reader = static_cast<ContentReader*>(link);
            if (reader->IsNotified() || !reader->Consumer()) continue;
            reader->Consumer()->PostMessage(MSG_URL_DATA_LOADED, url, InlineFlag());
            reader->SetNotified(true);
        }
    }
    // Each reader above has its one message: the broadcast passes it over.
    if (announce) BroadcastMessage(MSG_URL_DATA_LOADED, url, InlineFlag(), kToAll);
}

const char* UrlRecord::GetCharset() const {
    return load_state_ ? load_state_->Charset() : nullptr;
}

int UrlRecord::SetCharset(const char* name) {
    return load_state_ ? load_state_->SetCharset(name) : kStatusOk;
}

void UrlRecord::WriteDocumentFormatted(const char16_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteDocumentFormattedV(format, arguments);
    va_end(arguments);
}

void UrlRecord::WriteDocumentFormattedV(const char16_t* format, va_list arguments) {
    char16_t* buffer = GlobalMemoryManager ? GlobalMemoryManager->ScratchBuffer(0) : nullptr;
    if (!buffer || !format || !*format) return;
    FormatUni(buffer, kFormattedUnits, format, arguments);
    if (EnsureLoadState()) load_state_->WriteDocumentUniText(buffer);
    SetFlags(kDocumentWritten, true);
}

void UrlRecord::WriteDocumentFromReader(ContentReader* reader, std::uint32_t limit) {
    if (!reader || !EnsureLoadState()) return;
    std::uint32_t written = 0;
    try {
        for (;;) {
            bool more = false;
            std::uint32_t count = reader->RetrieveData(more);
            if (limit && count > limit - written) count = limit - written;
            if (count) {
                load_state_->WriteDocumentData(reader->Buffer(), count);
                SetFlags(kDocumentWritten, true);
                reader->ConsumeData(count);
                written += count;
            }
            // Nothing delivered now ends the copy too: what arrives later
            // comes with its own data message.
            if ((limit && written >= limit) || !more || !count) return;
        }
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    }
}

void UrlHandle::WriteDocumentFormatted(const char16_t* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    record_->WriteDocumentFormattedV(format, arguments);
    va_end(arguments);
}

void UrlHandle::WriteDocumentChars(const char16_t* text, std::size_t count) const {
    if (record_->EnsureLoadState() && text)
        record_->LoadState()->WriteDocumentData(text, static_cast<std::uint32_t>(count * 2));
    record_->SetFlags(UrlRecord::kDocumentWritten, true);
}

void UrlHandle::WriteDocumentText(const char* text) const {
    if (record_->EnsureLoadState()) record_->LoadState()->WriteDocumentText(text);
    record_->SetFlags(UrlRecord::kDocumentWritten, true);
}

void WriteToGeneratedPage(const UrlHandle& url, const char16_t* text) {
    UrlRecord* record = url.Record();
    if (record->EnsureLoadState()) record->LoadState()->WriteDocumentUniText(text);
    record->SetFlags(UrlRecord::kDocumentWritten, true);
}

}  // namespace velka
