#pragma once

#include "core/containers/list_link.h"
#include "core/heap_object.h"

namespace velka {

class HttpRequest;

// How many slots a connection's queue has and how many of them hold a
// request, kept by the slots themselves so that a long queue is not walked
// for each request added to the connection.
struct RequestSlotCounts {
    int slots = 0;
    int filled = 0;
};

// One place in a connection's queue. A slot whose request was handed back
// may stay empty while that request's answer can still arrive: the
// connection then takes no further request.
class RequestSlot : public ListLink, public HeapObject {
public:
    RequestSlot(HttpRequest* request, RequestSlotCounts& counts) : counts_(counts), request_(request) {
        ++counts_.slots;
        if (request_) ++counts_.filled;
    }
    ~RequestSlot() override {
        Unlink();
        --counts_.slots;
        if (request_) --counts_.filled;
    }
    RequestSlot(const RequestSlot&) = delete;
    RequestSlot& operator=(const RequestSlot&) = delete;

    RequestSlot* Next() const { return static_cast<RequestSlot*>(ListLink::Next()); }
    RequestSlot* Prev() const { return static_cast<RequestSlot*>(ListLink::Prev()); }

    HttpRequest* Request() const { return request_; }
    void SetRequest(HttpRequest* request) {
        counts_.filled += (request ? 1 : 0) - (request_ ? 1 : 0);
        request_ = request;
    }

private:
    RequestSlotCounts& counts_;
    HttpRequest* request_;
};

}  // namespace velka
