// What the load state keeps of a response: the MIME type and charset of a
// Content-Type text, the content coding and the last modification time.
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "core/dates/date_parser.h"
#include "core/status.h"
#include "platform/host/file_system.h"
#include "url/cache/cache_store.h"
#include "url/records/content_type.h"
#include "netbase/headers/header_parameter_list.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

int UrlLoadState::SetMimeType(const char* content_type) {
    HeaderParameterList parameters;
    VELKA_RETURN_IF_FAILED(parameters.Parse(
        content_type, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues));
    const HeaderParameter* first = parameters.First();
    if (!first) return kStatusOk;
    // The type itself is the name of the first parameter: "text/html; charset=utf-8" gives the
    // name "text/html", and the charset follows as a parameter with a value.
    const char* type = first->Name();
    VELKA_RETURN_IF_FAILED(mime_type_.SetText(type));
    // The extension is left out of this decision (false), so the code rests on the header's type;
    // an empty name is marked undecided without a lookup.
    record_->SetContentType(*type ? DecideContentTypeOf(type, false) : kContentUndecided);
    // The charset counts for text types alone. For other types charset_ keeps what it held before.
    if (strncasecmp(type, "text/", 5) != 0) return kStatusOk;
    const HeaderParameter* charset = parameters.GetParameter("charset", HeaderParameterList::kAny, first);
    if (!charset) return kStatusOk;
    return charset_.SetText(charset->HasValue() ? charset->Value() : "");
}

const char* UrlLoadState::GetMimeType() const {
    // The type set on this load state wins; the header's own text is the fallback while none is
    // set or it is empty.
    if (mime_type_.Text() && *mime_type_.Text()) return mime_type_.Text();
    return info_ ? info_->content_type.Text() : nullptr;
}

const char* UrlLoadState::GetContentCoding() const {
    if (store_ && store_->ContentCodings() && *store_->ContentCodings()) return store_->ContentCodings();
    return info_ ? info_->content_coding.Text() : nullptr;
}

// Answers 0 when no time is known. HTTP and HTTPS take it from the response header, a file URL
// from the file system, and other types have none.
std::uint32_t UrlLoadState::GetLastModified() {
    int type = record_->Name().GetType();
    if (type == kUrlTypeHttp || type == kUrlTypeHttps) {
        const char* text = info_ ? info_->last_modified.Text() : nullptr;
        return text ? static_cast<std::uint32_t>(ParseHttpDate8(text)) : 0;
    }
    if (type != kUrlTypeFile || !store_) return 0;
    std::string host_path;
    struct stat status {};
    // GetCacheFilePath moves stored content to its file on the way, so this query can change the
    // store.
    if (!host::MapDevicePath(GetCacheFilePath(), host_path) || ::stat(host_path.c_str(), &status) != 0) return 0;
    return static_cast<std::uint32_t>(status.st_mtime);
}

}  // namespace velka
