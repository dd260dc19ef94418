/*
 * Turns an HTTP request into the input a credential needs, and puts the resulting proxy value back
 * on the request. GetRequestAuthorization gathers the input and starts the body digest for a
 * Digest value; SetRequestProxyCredential builds on it and stores the header text and element id.
 */
#include "network/auth/request_authorization.h"

#include "core/status.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "url/auth/auth_element.h"
#include "url/hosts/host_record.h"

namespace velka {

int GetRequestAuthorization(AuthElement& element, UrlRecord* url, HttpRequest& request, ByteString& value) {
    const RequestTarget* target = request.Target();
    AuthorizationInput input;
    input.url = url;
    input.method = static_cast<int>(request.Method());
    // A secure origin through a proxy is answered in the tunnel's CONNECT.
    input.tunnel = request.IsSecure() && target && target->proxied;
    // An empty request-URI is passed as null, the same as a missing target.
    input.request_uri = target && !target->request_uri.IsEmpty() ? target->request_uri.Text() : nullptr;
    input.origin_host = target && target->origin_host.Get() ? target->origin_host.Get()->GetName() : nullptr;
    input.origin_port = target ? target->origin_port : 0;
    input.body_text = request.HasTextBody() ? request.Body().Text() : nullptr;
    input.body_upload = request.Upload();
    input.server_use = &request.ServerDigestCheck();
    input.proxy_use = &request.ProxyDigestCheck();
    const int status = element.GetAuthorizationFor(value, input);
    if (status != kStatusOk) return status;
    // A Digest value starts the digest of the response body it may be
    // checked with.
    DigestCheck& check = (element.GetType() & kAuthProxyBit) ? request.ProxyDigestCheck() : request.ServerDigestCheck();
    // The proxy bit is masked off so that server and proxy Digest elements both match. An unfilled
    // check has no recorded value, so it needs no body digest.
    if ((element.GetType() & ~kAuthProxyBit) == kAuthDigest && check.filled && !check.StartBody()) return kStatusOutOfMemory;
    return kStatusOk;
}

int SetRequestProxyCredential(AuthElement& element, UrlRecord* url, HttpRequest& request) {
    ByteString value;
    int status = GetRequestAuthorization(element, url, request, value);
    if (status == kStatusOk) status = request.SetProxyAuthorization(value.Text());
    // The wipe comes before the status is looked at, so the text is cleared on failure too.
    value.Wipe();
    if (status == kStatusOk) request.SetProxyAuthId(element.Id());
    return status;
}

}  // namespace velka
