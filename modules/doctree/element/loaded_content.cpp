#include "doctree/element/loaded_content.h"

#include <cstdint>

#include "core/status.h"
#include "doctree/element/attribute_values.h"
#include "url/loading/content_reader.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// More reads than any stored content needs: a reader that never ends
// cannot hold the caller.
constexpr int kMaxReads = 100000;

}  // namespace

int ReadLoadedContent(ContentPieceList& list, const UrlHandle& url) {
    UrlLoadState* state = url.Record()->LoadState();
    if (!state) return kStatusOk;
    list.DeleteAll();
    // Sheets and scripts sent gzip or deflate coded are read decoded.
    ContentReader* reader = state->CreateContentReader(nullptr, false, true, nullptr);
    if (!reader) return kStatusOk;
    int status = kStatusOk;
    try {
        for (int read = 0; read < kMaxReads; ++read) {
            bool more = false;
            const std::uint32_t bytes = reader->RetrieveData(more);
            const int units = static_cast<int>(bytes / 2);
            if (units > 0) {
                ContentPiece* piece = ContentPiece::Create(reinterpret_cast<const char16_t*>(reader->Buffer()), units);
                if (!piece) {
                    status = kStatusOutOfMemory;
                    break;
                }
                piece->AppendTo(&list);
                reader->ConsumeData(static_cast<std::uint32_t>(units) * 2);
            }
            if (!more || (units == 0 && reader->IsComplete())) break;
        }
    } catch (int thrown) {
        status = thrown;
    }
    delete reader;
    return status;
}

}  // namespace velka
