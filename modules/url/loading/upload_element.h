#pragma once

#include "url/records/url_allocated.h"

namespace velka {

// A request body made of parts (multipart form data). The form and network
// layers build the parts; the URL layer only owns the element and hands it
// on (to a redirect target, or with the fields of a mailto: URL).
class UploadElement : public UrlAllocated {
public:
    virtual ~UploadElement() = default;
};

}  // namespace velka
