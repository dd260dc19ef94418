/*
 * Asks the URL's record for its final record on each call and stores nothing between calls.
 */
#include "documents/document/inline_load_record.h"

#include "url/records/url_record.h"

namespace velka {

UrlRecord* InlineLoadTarget(const UrlHandle& url) {
    return url.IsEmpty() ? nullptr : url.Record()->GetFinalRecord(true);
}

UrlRecord* InlineLoadRecord::TargetRecord() const { return InlineLoadTarget(url_); }

}  // namespace velka
