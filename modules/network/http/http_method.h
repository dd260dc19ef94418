#pragma once

#include <cstdint>

namespace velka {

// The methods of HTTP requests, by their codes.
enum class HttpMethod : std::int16_t { kGet, kPost, kHead, kConnect, kPut, kOptions, kDelete, kTrace };

// "GET", "POST" and so on.
const char* HttpMethodName(HttpMethod method);

// POST, PUT and DELETE: never sent again once sending started, never put
// on a connection that carries other requests.
constexpr bool IsBodyMethod(HttpMethod method) {
    return method == HttpMethod::kPost || method == HttpMethod::kPut || method == HttpMethod::kDelete;
}

}  // namespace velka
