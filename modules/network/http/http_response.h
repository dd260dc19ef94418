#pragma once

#include <cstdint>

#include "core/heap_object.h"
#include "core/text/byte_string.h"
#include "core/text/counted_object.h"
#include "netbase/headers/received_header_list.h"

namespace velka {

// One HTTP response as the connection reads it: shared by counted
// references between the request, its connection and the load handler.
class HttpResponse : public CountedObject, public HeapObject {
public:
    // Empties it for the next response of a connection: headers, reason,
    // status, length and flags; the trailers stay.
    void Reset();
    // A request reset for sending again keeps only the version.
    void ResetKeepingVersion();

    ReceivedHeaderList headers;
    ReceivedHeaderList trailers;
    ByteString reason;
    int status = 0;
    std::uint64_t content_length = 0;
    std::uint32_t request_time = 0;
    bool http11 = false;
    bool close = false;
    bool has_trailers = false;
    bool length_known = false;
    // The connection ended inside the body (short of its length or of its
    // last chunk) and the response ends with what came.
    bool body_cut = false;
};

// A counted reference to a response: holds one use while it points at it.
class HttpResponseRef {
public:
    HttpResponseRef() = default;
    ~HttpResponseRef() { Set(nullptr); }
    HttpResponseRef(const HttpResponseRef&) = delete;
    HttpResponseRef& operator=(const HttpResponseRef&) = delete;

    void Set(HttpResponse* response) { AssignCountedRef(response_, response); }
    HttpResponse* Get() const { return response_; }
    HttpResponse* operator->() const { return response_; }
    explicit operator bool() const { return response_ != nullptr; }

private:
    HttpResponse* response_ = nullptr;
};

}  // namespace velka
