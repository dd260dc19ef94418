/*
 * Builds the value of a Basic Authorization header once, when the secret is set, and hands out
 * copies of it afterwards. Set stores the names first because SetSecret reads the user name back.
 * The temporary texts that hold the password are overwritten on success and failure alike.
 */
#include "url/auth/basic_auth_credential.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/status.h"
#include "netbase/encoding/base64.h"

namespace velka {

namespace {

// Overwrites the text before it goes.
void WipeText(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

int BasicAuthCredential::Set(const char* realm, const char* user_name, const char* password) {
    if (int status = SetNames(realm, user_name); status != kStatusOk) return status;
    return SetSecret(password);
}

int BasicAuthCredential::SetSecret(const char* password) {
    // Cleared first, so the early returns below leave no value; GetAuthorizationFor then answers
    // kStatusOutOfMemory although SetSecret answered kStatusOk.
    header_value_.Wipe();
    const char* user_name = GetUserName();
    if (!user_name || !*user_name) return kStatusOk;
    if (!password) password = "";
    const std::size_t user_length = std::strlen(user_name);
    const std::size_t password_length = std::strlen(password);
    if (user_length + password_length + 2 > kLongestPair) return kStatusOk;
    // The tighter limit: 1531 bytes of name and password give 1535 * 4 / 3 = 2046 and pass, 1532
    // give 2048 and are refused.
    if ((user_length + password_length + 1 + 3) * 4 / 3 > kLongestEncoded) return kStatusOk;
    std::string pair;
    std::string encoded;
    int status = kStatusOk;
    try {
        // Reserving the full length keeps append from reallocating, which would free a copy of the
        // password that WipeText cannot reach.
        pair.reserve(user_length + password_length + 1);
        pair.append(user_name).append(1, ':').append(password);
        encoded.assign(Base64EncodedCapacity(pair.size()), '\0');
        const std::size_t length =
            EncodeBase64(reinterpret_cast<const unsigned char*>(pair.data()), pair.size(), encoded.data());
        if (header_value_.SetText("Basic ") != kStatusOk ||
            header_value_.AppendText(encoded.data(), static_cast<int>(length)) != kStatusOk) {
            header_value_.Wipe();
            status = kStatusOutOfMemory;
        }
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    WipeText(pair);
    WipeText(encoded);
    return status;
}

int BasicAuthCredential::GetAuthorizationFor(ByteString& value, const AuthorizationInput&) {
    value.Wipe();
    if (header_value_.IsEmpty()) return kStatusOutOfMemory;
    return value.Set(header_value_);
}

}  // namespace velka
