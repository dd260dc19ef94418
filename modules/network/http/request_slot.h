#pragma once

#include "core/containers/list_link.h"
#include "core/heap_object.h"

namespace velka {

class HttpRequest;

// One place in a connection's queue. A slot whose request was handed back
// may stay empty while that request's answer can still arrive: the
// connection then takes no further request.
class RequestSlot : public ListLink, public HeapObject {
public:
    explicit RequestSlot(HttpRequest* request) : request(request) {}
    ~RequestSlot() override { Unlink(); }

    RequestSlot* Next() const { return static_cast<RequestSlot*>(ListLink::Next()); }
    RequestSlot* Prev() const { return static_cast<RequestSlot*>(ListLink::Prev()); }

    HttpRequest* request;
};

}  // namespace velka
