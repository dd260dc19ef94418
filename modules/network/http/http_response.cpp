/*
 * Clears a response's fields between uses, in one variant that forgets the version and one that
 * keeps it.
 */
#include "network/http/http_response.h"

namespace velka {

void HttpResponse::Reset() {
    headers.Clear();
    reason.Empty();
    status = 0;
    content_length = 0;
    http11 = false;
    close = false;
    has_trailers = false;
    length_known = false;
    body_cut = false;
}

// Unlike Reset, clears request_time and leaves headers alone.
void HttpResponse::ResetKeepingVersion() {
    status = 0;
    content_length = 0;
    request_time = 0;
    close = false;
    has_trailers = false;
    length_known = false;
    body_cut = false;
    reason.Empty();
}

}  // namespace velka
