#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/heap_object.h"

namespace velka {

class HttpConnection;

// One open HTTP connection of a server entry; it owns the connection.
class HttpConnectionElement : public ListLink, public HeapObject {
public:
    explicit HttpConnectionElement(HttpConnection* connection);
    // Stops the connection and deletes it safely.
    ~HttpConnectionElement() override;

    HttpConnection* Connection() const { return connection_; }
    void ForgetConnection() { connection_ = nullptr; }
    // No queued request and it can take one.
    bool IsIdle() const;
    bool CanTakeRequest() const;
    bool HasId(std::uint32_t id) const;
    bool SafeToDelete() const;
    void MarkNoReuse();
    std::uint32_t Id() const;
    HttpConnectionElement* Next() const { return static_cast<HttpConnectionElement*>(ListLink::Next()); }

private:
    HttpConnection* connection_;
};

}  // namespace velka
