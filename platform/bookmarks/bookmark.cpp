/*
 * Sets a bookmark's four texts in turn and stops at the first failure, so texts set before it keep
 * their new values.
 */
#include "platform/bookmarks/bookmark.h"

#include "core/status.h"

namespace velka {

int Bookmark::SetAll(const char16_t* name, const char16_t* short_name, const char16_t* url,
                     const char16_t* description) {
    int status = SetName(name);
    if (status >= 0) status = SetShortName(short_name);
    if (status >= 0) status = SetUrl(url);
    if (status >= 0) status = SetDescription(description);
    return status < 0 ? status : kStatusOk;
}

}  // namespace velka
