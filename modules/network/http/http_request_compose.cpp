/*
 * Turns the state of an HttpRequest into the text that goes to the server or proxy. ComposeRequest
 * settles the version first, then the body and whether it waits for a 100 Continue, then the
 * header values, and hands a table of name and value pairs to BuildRequestText; a CONNECT branches
 * off at once to its own shorter table. A null value in the table means that the line is left out.
 * Composing also changes the request: wait_for_continue, body_may_go, fully_sent and close_ tell
 * the later sending steps what is still to go out.
 */
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/allocation.h"
#include "core/prefs/preference_store.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/headers/user_agent_info.h"
#include "network/http/http_clock.h"
#include "network/http/http_connection.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"
#include "url/upload/upload_element.h"

namespace velka {

namespace {

constexpr std::uint32_t kContinueThreshold = 10240;
constexpr const char* kDefaultAccept =
    "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, image/jpeg, image/gif, image/x-xbitmap, "
    "*/*;q=0.1";
constexpr const char* kWapAccept = "text/vnd.wap.wml, image/vnd.wap.wbmp; level=0, ";
constexpr const char* kAcceptEncoding = "deflate, gzip, x-gzip, identity, *;q=0";
constexpr const char* kTransferCodings = "deflate, gzip, chunked, identity, trailers";
constexpr const char* kFallbackUserAgent = "Mozilla/4.0 (Windows 98; US) Velka 5.50 [en]";
constexpr const char* kFallbackConnectUserAgent = "Mozilla/4.0 (Windows 98; US) Velka 4.0 [en]";
constexpr int kUserAgentBuffer = 128;

struct HeaderPair {
    const char* name;
    const char* value;
};

// The request text: the request line, every pair with a value, the blank
// line when asked for, the body, then the header lines of an upload element
// with the blank line that ends them. Allocated with the program's
// allocation function; null when memory runs out.
char* BuildRequestText(const char* request_line, const HeaderPair* pairs, int count, bool end_of_header,
                       std::string_view body, UploadElement* upload, std::uint32_t& length) {
    // Measures first and writes second, so the conditions here must match those of the writing
    // pass below or the copy would overrun. A pair "Host" and "a.b" counts 4 + 2 + 3 + 2 = 11
    // bytes: name, ": ", value and line end.
    std::size_t size = std::strlen(request_line);
    for (int i = 0; i < count; ++i)
        if (pairs[i].value) size += std::strlen(pairs[i].name) + 2 + std::strlen(pairs[i].value) + 2;
    if (end_of_header) size += 2;
    size += body.size();
    // One byte more than the upload's header lines; the same figure is passed to WriteHeaders as
    // the room it has.
    const std::uint32_t upload_room = upload ? upload->GetHeadersLength() + 1 : 0;
    size += upload_room;
    // The extra byte holds the closing null, which the returned length does not count.
    auto* text = static_cast<char*>(AllocateOrNull(size + 1));
    if (!text) return nullptr;
    char* at = text;
    auto put = [&at](std::string_view part) {
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (part.empty()) return;
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    };
    put(request_line);
    for (int i = 0; i < count; ++i) {
        if (!pairs[i].value) continue;
        // A pair with an empty name writes its value alone as a line; the size pass still counts
        // two bytes for the ": ", which only leaves slack.
        if (*pairs[i].name) {
            put(pairs[i].name);
            put(": ");
        }
        put(pairs[i].value);
        put("\r\n");
    }
    if (end_of_header) put("\r\n");
    put(body);
    if (upload) {
        std::uint32_t room = upload_room;
        bool done = false;
        at = upload->WriteHeaders(at, room, done);
    }
    *at = '\0';
    length = static_cast<std::uint32_t>(at - text);
    return text;
}

// Null both without a preference store and for an empty preference, so that the header line is
// dropped or the caller's default is used.
const char* PrefText(const ByteString NetworkPrefs::*field) {
    if (!GlobalPreferenceStore) return nullptr;
    const ByteString& text = GlobalPreferenceStore->GetNetworkPrefs().*field;
    return text.IsEmpty() ? nullptr : text.Text();
}

}  // namespace

// Gives HTTP/1.1 except through a proxy that is not known to speak it. In that case the connection
// is marked for no reuse, and touch_close decides whether close_ is set too. With the proxy
// preference off, HTTP/1.0 is also recorded on the connection and in the server flags, so later
// requests see a known version.
const char* HttpRequest::ChooseVersion(bool touch_close) {
    HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
    const bool proxy_known11 = flags && flags->version_known && flags->may_speak_http11;
    if (!via_proxy_ || proxy_known11) return "HTTP/1.1";
    if (touch_close) close_ = true;
    if (connection_) connection_->MarkNoReuse();
    if (!HttpIntegerPref(kPrefEnableHTTP11ForProxy)) {
        if (connection_) connection_->LearnHttp10();
        if (flags) {
            flags->version_known = true;
            flags->may_speak_http11 = false;
        }
    }
    return "HTTP/1.0";
}

char* HttpRequest::ComposeRequest(std::uint32_t& length) {
    length = 0;
    // Leaves before request_time_ and wait_for_continue are touched, so a CONNECT keeps whatever
    // values they had.
    if (IsConnect()) return ComposeConnectRequest(length);
    request_time_ = HttpNow();
    wait_for_continue = false;
    // Must come before the connection headers are chosen, because it may set close_, which they
    // depend on.
    const char* version = ChooseVersion(true);
    const bool proxy_http10 = via_proxy_ && std::strcmp(version, "HTTP/1.0") == 0;

    // Body.
    const bool has_body_method = method_ == HttpMethod::kPost || method_ == HttpMethod::kPut;
    // Stays empty when no Content-Length is to be sent. A 64-bit number has at most 20 digits, so
    // 24 bytes hold it with its null.
    char content_length[24] = "";
    const char* content_type = nullptr;
    std::string_view body;
    bool end_of_header = true;
    bool body_appended = false;
    if (has_body_method) {
        // Each composing holds the body back anew; HandleCompleteHeader of the connection sets
        // this again when a 100 arrives.
        body_may_go = false;
        const auto body_length = static_cast<std::uint32_t>(body_.Length());
        const HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
        if (upload_) {
            // The element's header lines end the block; its body follows
            // them, held back for a 100 Continue when it is large.
            upload_->Reset();
            // The element's own header lines travel inside the request's header block, so they
            // don't count as body. With 5000 bytes in all and 200 of headers, Content-Length is
            // 4800.
            const std::uint64_t upload_length = upload_->GetLength() - upload_->GetHeadersLength();
            std::snprintf(content_length, sizeof content_length, "%llu",
                          static_cast<unsigned long long>(upload_length));
            end_of_header = false;
            // Waiting needs a server entry and a body that is not empty, and is never asked of a
            // proxy addressed with HTTP/1.0. The non_compliant_continue flag forces it at any
            // size; otherwise the size must pass the threshold and the server must be flagged for
            // HTTP/1.1 and for a working continue.
            if (!proxy_http10 && upload_length > 0 && flags &&
                (flags->non_compliant_continue ||
                 (upload_length > kContinueThreshold && flags->may_speak_http11 && flags->continue_works)))
                wait_for_continue = true;
        } else if (raw_body_) {
            // No blank line, Content-Type or Content-Length is written on this path, so body_ must
            // itself bring the end of the header block and any such lines before its data.
            body = std::string_view(body_.Text() ? body_.Text() : "", body_length);
            end_of_header = false;
            body_appended = true;
        } else {
            std::snprintf(content_length, sizeof content_length, "%lu", static_cast<unsigned long>(body_length));
            // A stored type without a slash cannot be a media type, so it is replaced by the form
            // default.
            content_type = content_type_.IsEmpty() || content_type_.FindChar('/') < 0
                               ? "application/x-www-form-urlencoded"
                               : content_type_.Text();
            if (!proxy_http10 && body_length > 0 && flags &&
                (flags->non_compliant_continue ||
                 (body_length >= kContinueThreshold && flags->may_speak_http11 && flags->continue_works)))
                wait_for_continue = true;
            // A body that waits is left out of the text; body_appended then stays false and
            // fully_sent comes out false below.
            if (!wait_for_continue) {
                body = std::string_view(body_.Text() ? body_.Text() : "", body_length);
                body_appended = true;
            }
        }
    }

    // User-Agent, Host, Range.
    const HostRecord* origin = target_ ? target_->origin_host.Get() : nullptr;
    char user_agent[kUserAgentBuffer + 1] = "";
    if (GlobalUserAgentInfo)
        (void)GlobalUserAgentInfo->GetUserAgentString(user_agent, kUserAgentBuffer,
                                                      origin ? origin->UserAgentIdentity() : 0, 0);
    char range[32] = "";
    // An open range from the first byte wanted: range_first_ 500 gives "bytes=500-".
    if (range_from_) std::snprintf(range, sizeof range, "bytes=%lu-", static_cast<unsigned long>(range_first_));
    const char* host_name = origin && origin->GetName() ? origin->GetName() : "";
    // The port is written only when it differs from the scheme's default: 8080 gives "name:8080",
    // while 443 on a secure request gives the name alone.
    const std::uint16_t default_port = secure_ ? 443 : 80;
    char host[300];
    if (target_ && target_->origin_port != default_port)
        std::snprintf(host, sizeof host, "%s:%d", host_name, static_cast<int>(target_->origin_port));
    else
        std::snprintf(host, sizeof host, "%s", host_name);

    // Request line.
    const char* uri = target_ && !target_->request_uri.IsEmpty() ? target_->request_uri.Text() : "/";
    ByteString request_line;
    // Any failed append gives up with null; length is still 0 from the start of the method.
    if (request_line.SetText(HttpMethodName(method_)) != 0 || request_line.AppendText(" ") != 0 ||
        request_line.AppendText(uri) != 0 || request_line.AppendText(" ") != 0 ||
        request_line.AppendText(version) != 0 || request_line.AppendText("\r\n") != 0)
        return nullptr;

    // Header values.
    ByteString accept;
    const char* accept_pref = PrefText(&NetworkPrefs::http_accept);
    // Hosts whose name begins with "wap." get the WAP types in front of the usual list; kWapAccept
    // ends in a comma and blank so that the two join.
    if (std::strncmp(host_name, "wap.", 4) == 0) {
        if (accept.SetText(kWapAccept) != 0 || accept.AppendText(accept_pref ? accept_pref : kDefaultAccept) != 0)
            return nullptr;
    } else if (accept.SetText(accept_pref ? accept_pref : kDefaultAccept) != 0) {
        return nullptr;
    }
    const bool seen11 = connection_ && connection_->HasSeenHttp11();
    const bool seen_any = connection_ && connection_->HasSeenResponse();
    const char* proxy_connection = nullptr;
    const char* connection = nullptr;
    // Until an HTTP/1.1 response has been seen, a proxy gets Proxy-Connection instead of
    // Connection. The TE token is added only once the connection has seen a response, and it must
    // be named in Connection because TE applies to a single hop.
    if (via_proxy_) {
        if (!seen11) proxy_connection = close_ ? "close" : "Keep-Alive";
        else connection = close_ ? "close, TE" : "Keep-Alive, TE";
    } else if (seen_any) {
        connection = close_ ? "close, TE" : "Keep-Alive, TE";
    } else {
        connection = close_ ? "close" : "Keep-Alive";
    }
    const bool referrer_on = !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_referrer;
    const HeaderPair pairs[] = {
        {"User-Agent", *user_agent ? user_agent : kFallbackUserAgent},
        {"Host", host},
        {"Accept", accept.Text()},
        {"Accept-Language", PrefText(&NetworkPrefs::http_accept_language)},
        {"Accept-Charset", PrefText(&NetworkPrefs::http_accept_charset)},
        {"Accept-Encoding", accept_codings_ ? kAcceptEncoding : nullptr},
        {"Expect", wait_for_continue ? "100-continue" : nullptr},
        {"Authorization", authorization_.IsEmpty() ? nullptr : authorization_.Text()},
        {"Proxy-Authorization",
         !parent_ && !secure_ && !proxy_authorization_.IsEmpty() ? proxy_authorization_.Text() : nullptr},
        {"Referer", referrer_on && !referer_.IsEmpty() ? referer_.Text() : nullptr},
        {"If-Modified-Since", if_modified_since_.IsEmpty() ? nullptr : if_modified_since_.Text()},
        {"If-None-Match", if_none_match_.IsEmpty() ? nullptr : if_none_match_.Text()},
        {"If-Range", if_range_.IsEmpty() ? nullptr : if_range_.Text()},
        {"Cookie", cookie_.IsEmpty() ? nullptr : cookie_.Text()},
        {"Cookie2", !cookie_.IsEmpty() && cookie_version_ != 1 ? "$Version=1" : nullptr},
        {"Pragma", no_cache_ && !seen11 ? "no-cache" : nullptr},
        {"Cache-Control", no_cache_ ? "no-cache" : nullptr},
        {"Proxy-Connection", proxy_connection},
        {"Connection", connection},
        {"TE", connection && std::strstr(connection, "TE") ? kTransferCodings : nullptr},
        {"Range", range_from_ ? range : nullptr},
        {"Content-Type", content_type},
        {"Content-Length", *content_length ? content_length : nullptr},
    };
    char* text = BuildRequestText(request_line.Text(), pairs, static_cast<int>(std::size(pairs)), end_of_header,
                                  body, has_body_method ? upload_ : nullptr, length);
    if (!text) return nullptr;
    // True for a GET, for a raw body and for a form sent at once; false for an upload, whose data
    // follows later, and for a form that waits.
    fully_sent = !(has_body_method && upload_) && (body_appended || !wait_for_continue);
    const HostRecord* server_host = server_ ? server_->Host() : nullptr;
    ProtocolLayer::ProgressInformation(kProgressSending, 0, server_host ? server_host->GetUniName() : nullptr);
    return text;
}

// Asks the proxy for a tunnel. The port is always written, the user agent is chosen without a
// host's identity, and ChooseVersion is told to leave close_ alone since both connection headers
// say "close" anyway.
char* HttpRequest::ComposeConnectRequest(std::uint32_t& length) {
    char user_agent[kUserAgentBuffer + 1] = "";
    if (GlobalUserAgentInfo) (void)GlobalUserAgentInfo->GetUserAgentString(user_agent, kUserAgentBuffer, 0, 0);
    const char* version = ChooseVersion(false);
    const char* host_name = GetHostName() ? GetHostName() : "";
    char request_line[400];
    std::snprintf(request_line, sizeof request_line, "CONNECT %s:%u %s\r\n", host_name,
                  static_cast<unsigned>(GetPort()), version);
    const char* proxy_authorization = proxy_authorization_.IsEmpty() ? nullptr : proxy_authorization_.Text();
    const HeaderPair pairs[] = {
        {"User-Agent", *user_agent ? user_agent : kFallbackConnectUserAgent},
        {"Proxy-Authorization", proxy_authorization},
        {"Host", host_name},
        {"Proxy-Connection", "close"},
        {"Connection", "close"},
    };
    char* text = BuildRequestText(request_line, pairs, static_cast<int>(std::size(pairs)), true, {}, nullptr, length);
    // There is no body to follow, so the text is the whole request.
    if (text) fully_sent = true;
    return text;
}

}  // namespace velka
