/*
 * Holds one process-wide text, built on first use, and gives readers an empty string instead of
 * null when it has none.
 */
#include "url/hosts/built_in_host_suffix.h"

#include "core/text/byte_text.h"

namespace velka {

namespace {

ByteText& Suffix() {
    static ByteText suffix;
    return suffix;
}

}  // namespace

const char* BuiltInHostSuffix() {
    const char* text = Suffix().Text();
    return text ? text : "";
}

int SetBuiltInHostSuffix(const char* suffix) {
    return Suffix().SetText(suffix ? suffix : "");
}

}  // namespace velka
