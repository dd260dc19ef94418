#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/byte_text.h"
#include "core/text/uni_string.h"
#include "url/records/url_allocated.h"
#include "url/records/url_handle.h"

namespace velka {

class MultipartParser;
class ProxyAuthRecord;
class UploadElement;
class UrlRecord;

// What one URL's load needs beyond its content: the request (method, body,
// referrer, proxy, reload options, user-agent identity) and the response
// (status, dates, validators, moved-to URL, Refresh, Content-Location,
// Content-Disposition, multipart parser, Link headers). Made by the load
// state on first use.
class LoadingInformation : public UrlAllocated {
public:
    // Bits of the flags word.
    static constexpr std::uint32_t kMethodMask = 0x7;
    static constexpr std::uint32_t kHasBody = 1u << 3;
    static constexpr std::uint32_t kBodyOption = 1u << 4;
    static constexpr int kServerAuthShift = 5;
    static constexpr std::uint32_t kServerAuthMask = 3u << kServerAuthShift;
    static constexpr int kProxyAuthShift = 7;
    static constexpr std::uint32_t kProxyAuthMask = 3u << kProxyAuthShift;
    static constexpr std::uint32_t kConditionalReload = 1u << 9;
    static constexpr std::uint32_t kNoCacheReload = 1u << 10;
    static constexpr std::uint32_t kMustRevalidate = 1u << 11;
    static constexpr int kUserAgentModeShift = 12;
    static constexpr std::uint32_t kUserAgentModeMask = 7u << kUserAgentModeShift;
    static constexpr int kUserAgentVersionShift = 15;
    static constexpr std::uint32_t kUserAgentVersionMask = 0xFu << kUserAgentVersionShift;
    static constexpr std::uint32_t kHeaderSent = 1u << 19;
    static constexpr std::uint32_t kRequestUnderWay = 1u << 20;
    static constexpr std::uint32_t kMultipartActive = 1u << 21;
    static constexpr std::uint32_t kReplacementPending = 1u << 22;
    static constexpr std::uint32_t kHoldNextPart = 1u << 23;
    static constexpr std::uint32_t kAttachment = 1u << 24;
    static constexpr std::uint32_t kRequestOption = 1u << 25;
    static constexpr std::uint32_t kSameServerRedirects = 1u << 26;
    // The content ended before its announced end (the connection closed
    // inside the body): what is stored is only a part.
    static constexpr std::uint32_t kContentCut = 1u << 27;

    // HTTP method codes.
    enum Method : int { kGet, kPost, kHead, kConnect, kPut, kOptions, kDelete, kTrace };

    // Every text empty, no pointers, range start 0, refresh delay -1,
    // response code 0, method GET, the request option on and the current
    // user-agent identity.
    LoadingInformation();
    // Deletes what it owns; the body bytes are cleared before they are
    // freed.
    ~LoadingInformation();
    LoadingInformation(const LoadingInformation&) = delete;
    LoadingInformation& operator=(const LoadingInformation&) = delete;

    std::uint32_t Flags() const { return flags_; }
    bool HasFlags(std::uint32_t bits) const { return (flags_ & bits) != 0; }
    void SetFlags(std::uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    int Method() const { return static_cast<int>(flags_ & kMethodMask); }
    void SetMethod(int method) { flags_ = (flags_ & ~kMethodMask) | (static_cast<std::uint32_t>(method) & kMethodMask); }
    int GetUserAgentMode() const { return static_cast<int>((flags_ & kUserAgentModeMask) >> kUserAgentModeShift); }
    int GetUserAgentVersion() const {
        return static_cast<int>((flags_ & kUserAgentVersionMask) >> kUserAgentVersionShift);
    }
    void SetUserAgent(int mode, int version);
    // 1 when mode and version are those of the current identity.
    bool IsUserAgentUnchanged() const;

    // The request body.
    // Clears the body bytes and frees them.
    void ClearBodyData();
    // Takes a copy of the body (the old one cleared first); 0 or -2.
    [[nodiscard]] int SetBodyData(const char* data);
    const char* BodyData() const { return body_data_.Text(); }
    // Takes over the upload element (deleting the one it had).
    void SetUpload(UploadElement* upload);
    UploadElement* Upload() const { return upload_; }
    UploadElement* TakeUpload();

    // The moved-to URL: the handle, or null.
    UrlHandle* MovedTo() const { return moved_to_; }
    // Keeps a copy of the handle (null or empty: none); 0 or -2.
    [[nodiscard]] int SetMovedTo(const UrlHandle* target);
    // The moved-to handle for the record, a kept moved-to text resolved
    // first (Part of the redirect rules of the load state).
    UrlHandle* GetMovedTo(UrlRecord* record);

    void SetMultipartParser(MultipartParser* parser);
    MultipartParser* Multipart() const { return multipart_; }

    // The challenge record of authentication: 1 when the record exists
    // afterwards; Release deletes it.
    int EnsureProxyAuthRecord();
    void ReleaseProxyAuthRecord();
    ProxyAuthRecord* ProxyAuth() const { return proxy_auth_; }

    const ListHead& Links() const { return links_; }
    ListHead& Links() { return links_; }

    // Request side.
    UniString proxy;
    ByteText body_content_type;
    std::uint32_t range_start = 0;
    UrlHandle referrer;
    std::uint32_t request_counter = 0;
    // Response side.
    ByteText date;
    std::uint32_t expiry = 0;
    std::uint32_t age = 0;
    ByteText last_modified;
    ByteText content_type;
    ByteText content_coding;
    ByteText entity_tag;
    ByteText moved_to_text;
    ByteText location;
    ByteText content_location;
    ByteText content_language;
    ByteText reason;
    ByteText refresh_url;
    std::int16_t refresh_delay = -1;
    std::uint16_t response_code = 0;
    UniString disposition_file_name;
    // The Set-Cookie headers while a response is processed (not owned).
    const void* cookie_headers = nullptr;
    // A copy of every response header when the load asks for it.
    ByteText kept_headers;

private:
    std::uint32_t flags_;
    ByteText body_data_;
    UploadElement* upload_ = nullptr;
    UrlHandle* moved_to_ = nullptr;
    MultipartParser* multipart_ = nullptr;
    ListHead links_;
    ProxyAuthRecord* proxy_auth_ = nullptr;
};

}  // namespace velka
