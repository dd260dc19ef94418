/*
 * Copies what the window's current document and its URL record report into a PageInformation of
 * owned strings, so the result does not depend on their buffers.
 */
#include "documents/window/page_information.h"

#include "core/text/width_conversion.h"
#include "documents/document/document_base.h"
#include "documents/window/browser_window.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

std::u16string Copied(const char16_t* text) {
    // A null text becomes an empty string, because constructing a u16string from null is
    // undefined.
    return text ? std::u16string(text) : std::u16string();
}

std::u16string Widened(const char* text) {
    return Copied(text ? WidenToScratch(text) : nullptr);
}

}  // namespace

bool DescribeCurrentPage(const BrowserWindow& window, PageInformation& out) {
    DocumentBase* document = window.GetCurrentDocument();
    if (!document) return false;
    out = PageInformation();
    out.title = Copied(document->GetTitle());
    // A document without a URL still counts as a page: the title alone is filled in.
    if (document->Url().IsEmpty()) return true;
    UrlRecord* record = document->Url().Record();
    out.url = Copied(record->Name().GetUniName(kUrlNameMaskedPassword, document->Url().GetFragmentName()));
    out.encoding = Widened(record->GetCharset());
    out.size = record->GetContentSize(true);
    // Without a load state, MIME type and security text stay empty from the reset above.
    if (const UrlLoadState* state = record->GetFinalRecord(true)->LoadState()) {
        out.mime_type = Widened(state->GetMimeType());
        out.security = Copied(state->ProgressText());
    }
    return true;
}

}  // namespace velka
