/*
 * Links a chain object to the sink it owns and forwards connection calls down to it, with a fixed
 * answer where there is no sink. The layer's sink pointer and the sink's upper pointer belong
 * together, so the methods that change the sink set or clear both sides. ReadData takes data
 * straight from the sink until the layer is established and goes through ReadOwnData after that,
 * which derived layers can replace.
 */
#include "netbase/chain/protocol_layer.h"

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/secure_layer_port.h"

namespace velka {

ProtocolLayer::ProtocolLayer(MessageDispatcher* dispatcher, ConnectionBase* upper, ConnectionBase* sink)
    : ConnectionBase(dispatcher, upper), sink_(sink) {
    if (sink_) sink_->SetUpper(this);
}

ProtocolLayer::~ProtocolLayer() {
    // The member is cleared first, so a call that reaches this layer while the sink is being
    // deleted finds no sink.
    ConnectionBase* sink = sink_;
    sink_ = nullptr;
    SafeDeleteProtocolObject(sink);
}

int ProtocolLayer::SetCallbacks(MessageTarget* owner, ConnectionBase*) {
    // The sink gets this layer as its upper object, whatever upper object the caller passed.
    return sink_ ? sink_->SetCallbacks(owner, this) : 0;
}

int ProtocolLayer::Load() {
    return sink_ ? sink_->Load() : 1;
}

int ProtocolLayer::StartSending() {
    return sink_ ? sink_->StartSending() : 1;
}

int ProtocolLayer::SendData(char* buffer, std::uint32_t length) {
    if (sink_) return sink_->SendData(buffer, length);
    // Ownership of the buffer came with the call, so without a sink to take it the buffer is freed
    // here.
    Deallocate(buffer);
    return 0;
}

std::uint32_t ProtocolLayer::ReadData(char* buffer, std::uint32_t size) {
    if (!IsEstablished() && sink_) return sink_->ReadData(buffer, size);
    return ReadOwnData(buffer, size);
}

std::uint32_t ProtocolLayer::ReadOwnData(char* buffer, std::uint32_t size) {
    return sink_ ? sink_->ReadData(buffer, size) : 0;
}

int ProtocolLayer::GetSecurityLevel() {
    return sink_ ? sink_->GetSecurityLevel() : 0;
}

const char16_t* ProtocolLayer::GetSecurityText() {
    return sink_ ? sink_->GetSecurityText() : nullptr;
}

void ProtocolLayer::CloseConnection() {
    if (sink_) sink_->CloseConnection();
}

bool ProtocolLayer::IsConnected() {
    return sink_ && sink_->IsConnected();
}

bool ProtocolLayer::IsClosed() {
    return !sink_ || sink_->IsClosed();
}

void ProtocolLayer::Stop() {
    if (sink_) sink_->Stop();
    ConnectionBase::Stop();
}

void ProtocolLayer::SetSendProgress(int code) {
    if (sink_) sink_->SetSendProgress(code);
}

void ProtocolLayer::SetSendProgressCode(int code) {
    if (sink_) sink_->SetSendProgressCode(code);
}

bool ProtocolLayer::SafeToDelete() {
    // A call running further down blocks the deletion too, because the destructor hands the sink
    // on for deletion as well.
    return ConnectionBase::SafeToDelete() && (!sink_ || sink_->SafeToDelete());
}

ConnectionBase* ProtocolLayer::GetSink() {
    return sink_;
}

bool ProtocolLayer::HasId(std::uint32_t id) {
    return ConnectionBase::HasId(id) || (sink_ && sink_->HasId(id));
}

void ProtocolLayer::SetNoReconnect(bool flag) {
    if (sink_) sink_->SetNoReconnect(flag);
}

bool ProtocolLayer::IsClosedByPeer() {
    return !sink_ || sink_->IsClosedByPeer();
}

void ProtocolLayer::SetSink(ConnectionBase* sink) {
    ConnectionBase* old = sink_;
    sink_ = nullptr;
    SafeDeleteProtocolObject(old);
    sink_ = sink;
    if (sink_) sink_->SetUpper(this);
}

ConnectionBase* ProtocolLayer::DetachSink() {
    ConnectionBase* sink = sink_;
    sink_ = nullptr;
    if (sink) sink->SetUpper(nullptr);
    return sink;
}

bool ProtocolLayer::InsertSecureLayer(HostRecord* host, std::uint16_t port) {
    if (!host || !GlobalSecureLayerMakers) return false;
    // The layer is made before the chain is touched, so a failure here leaves the old sink in
    // place.
    ProtocolLayer* secure = GlobalSecureLayerMakers->CreateSslConnection(OwnDispatcher(), host, port);
    if (!secure) return false;
    ConnectionBase* old = DetachSink();
    // This layer stops listening to the old sink, whose upper object is about to become the secure
    // layer.
    if (old && Dispatcher()) Dispatcher()->UnsubscribeId(this, old->Id());
    secure->SetSink(old);
    sink_ = secure;
    secure->SetUpper(this);
    // From here on a failure leaves the chain as it now is: the old sink
    // below the secure layer, which the layer owns.
    if (secure->SetCallbacks(nullptr, this) < 0) return false;
    if (secure->ConnectionEstablished() != 1) return false;
    // The secure layer starts its handshake.
    (void)secure->RequestMoreData();
    return true;
}

}  // namespace velka
