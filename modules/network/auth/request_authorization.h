#pragma once

#include "core/text/byte_string.h"

namespace velka {

class AuthElement;
class HttpRequest;
class UrlRecord;

// The element's header value for the request: what the credential needs of
// the request (method, request-URI, tunnel, body) is taken from it, and a
// Digest value records what it was made from in the request's checks. 0,
// -2 when out of memory, another negative status when the request cannot
// be answered.
[[nodiscard]] int GetRequestAuthorization(AuthElement& element, UrlRecord* url, HttpRequest& request,
                                          ByteString& value);

// Puts a proxy element's value on the request as its Proxy-Authorization
// and records the element's id there; the same answers.
[[nodiscard]] int SetRequestProxyCredential(AuthElement& element, UrlRecord* url, HttpRequest& request);

}  // namespace velka
