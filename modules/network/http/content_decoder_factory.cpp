/*
 * Turns a comma-separated Content-Encoding value into decoders appended to a content reader's
 * chain, stopping at the first parse or creation failure.
 */
#include "network/http/content_decoder_factory.h"

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/http/data_decoder.h"
#include "url/loading/content_reader.h"

namespace velka {

int ContentDecoderFactory::AddContentDecoders(ContentReader* reader, const char* codings) {
    if (!codings) return kStatusFailed;
    HeaderParameterList list;
    if (const int status = list.Parse(codings, HeaderParameterList::kSplitAtComma); status < 0) return status;
    for (const HeaderParameter* item = list.First(); item; item = item->Next()) {
        const ContentCoding coding = LookupContentCoding(item->Name());
        // Identity, chunked and unknown names add nothing and are no error: "identity, gzip" gives
        // one decoder.
        if (coding != ContentCoding::kDeflate && coding != ContentCoding::kGzip) continue;
        DataDecoder* decoder = nullptr;
        if (const int status = DataDecoder::Create(coding, decoder); status < 0) {
            MemoryManager::ReportStatus(status);
            return status;
        }
        // Appending happens item by item, so decoders of earlier items are already in the chain
        // when a later one fails.
        reader->AppendDecoder(decoder);
    }
    return kStatusOk;
}

}  // namespace velka
