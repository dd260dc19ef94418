#pragma once

#include <string>

namespace velka {

class UrlHandle;

// Decides how the data of an OBJECT, EMBED or APPLET, or of an inline load,
// is shown, through the viewers table: action is the viewer's action
// (ViewerList::kNoAction when no viewer decides). The MIME type the server
// sent decides when it is set and either "Trust Server Types" is on (and
// ignore_trust clear) or it is a specific type, not
// application/octet-stream or text/plain. Failing that, the extension of
// the URL's last path segment (its first three characters) names the
// viewer, whose MIME type then replaces mime_type. The handler (an
// application or plug-in name, null without) is set for the plug-in action
// or when wants_handler is set. 0, or -2 when out of memory.
[[nodiscard]] int DecideEmbedAction(const UrlHandle& url, const char16_t*& handler, std::u16string& mime_type,
                                    bool wants_handler, int& action, bool ignore_trust);

}  // namespace velka
