/*
 * Ties an HTTP connection to its place in a server entry's list, and answers for a missing
 * connection with fixed values: not idle, takes nothing, safe to delete, id 0.
 */
#include "network/chain/http_connection_element.h"

#include "network/http/http_connection.h"

namespace velka {

HttpConnectionElement::HttpConnectionElement(HttpConnection* connection) : connection_(connection) {
    if (connection_) connection_->SetElement(this);
}

HttpConnectionElement::~HttpConnectionElement() {
    Unlink();
    HttpConnection* connection = connection_;
    // The pointer is cleared before Stop, so calls that reach this element while the connection
    // stops find none. The connection's own pointer back goes before its deletion, which may
    // outlast this element.
    connection_ = nullptr;
    if (!connection) return;
    connection->Stop();
    connection->SetElement(nullptr);
    SafeDeleteProtocolObject(connection);
}

bool HttpConnectionElement::IsIdle() const {
    return connection_ && connection_->IsIdle();
}

bool HttpConnectionElement::CanTakeRequest() const {
    return connection_ && connection_->CanTakeRequest();
}

bool HttpConnectionElement::HasId(std::uint32_t id) const {
    return connection_ && connection_->HasId(id);
}

bool HttpConnectionElement::SafeToDelete() const {
    return !connection_ || connection_->SafeToDelete();
}

void HttpConnectionElement::MarkNoReuse() {
    if (connection_) connection_->MarkNoReuse();
}

std::uint32_t HttpConnectionElement::Id() const {
    return connection_ ? connection_->Id() : 0;
}

}  // namespace velka
