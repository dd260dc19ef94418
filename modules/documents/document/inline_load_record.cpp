#include "documents/document/inline_load_record.h"

#include "url/records/url_record.h"

namespace velka {

UrlRecord* InlineLoadRecord::TargetRecord() const {
    return url_.IsEmpty() ? nullptr : url_.Record()->GetFinalRecord(true);
}

}  // namespace velka
