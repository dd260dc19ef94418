#pragma once

#include "url/records/url_allocated.h"

namespace velka {

// The reader of a multipart response body, kept in the loading information
// while the body is read. The network layer implements it; it posts
// MSG_MULTIPART_NEW_PART, MSG_MULTIPART_DATA and MSG_MULTIPART_FINISHED to
// the URL's record.
class MultipartParser : public UrlAllocated {
public:
    virtual ~MultipartParser() = default;
    // The next part's content-type text, null while no part is ready; without
    // peek the current part ends.
    virtual const char* EndPart(bool peek) = 0;
    // Whether the whole body was read.
    virtual bool IsBodyComplete() const = 0;
    // The Content-Encoding of the current part (null: none).
    virtual const char* PartContentCoding() const = 0;
};

}  // namespace velka
