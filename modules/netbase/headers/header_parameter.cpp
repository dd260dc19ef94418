/*
 * Gives parsed header items their value length and in-place unquoting, and sets up the parameter
 * that owns its texts. Both Unquote methods share one template for 8-bit and 16-bit characters.
 */
#include "netbase/headers/header_parameter.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace velka {

namespace {

// Drops the quotes of a terminated text in place and resolves its escapes.
template <typename Char>
void UnquoteInPlace(Char* text) {
    if (!text) return;
    Char* out = text;
    for (const Char* in = text; *in; ++in) {
        if (*in == '"') continue;
        // The unsigned cast makes bytes from 128 up count as above 31. A final backslash sees the
        // terminator and is kept.
        if (*in == '\\' && static_cast<std::make_unsigned_t<Char>>(in[1]) > 31) ++in;
        *out++ = *in;
    }
    *out = 0;
}

}  // namespace

int HeaderParameter::ValueLength() const {
    return value_ ? static_cast<int>(std::strlen(value_)) : 0;
}

void HeaderParameter::Unquote() {
    UnquoteInPlace(value_);
}

void WideHeaderParameter::Unquote() {
    UnquoteInPlace(value_);
}

ExtendedHeaderParameter::ExtendedHeaderParameter(ByteString&& name, ByteString&& value, ByteString&& charset,
                                                 ByteString&& language)
    : own_name_(std::move(name)),
      own_value_(std::move(value)),
      charset_(std::move(charset)),
      language_(std::move(language)) {
    name_ = own_name_.Text() ? own_name_.Text() : "";
    // An empty value points at a member, not a literal, because Unquote writes a terminator
    // through value_.
    value_ = own_value_.Text() ? own_value_.Text() : empty_;
    has_value_ = true;
}

}  // namespace velka
