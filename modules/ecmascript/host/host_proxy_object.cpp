/*
 * Makes engine objects that stand for host objects, follows host forwarding, and ties the host's
 * tracing and deletion to the engine object's. The header bit set at creation is what later lets
 * HostOfObject reach the host.
 */
#include "ecmascript/host/host_proxy_object.h"

#include <new>

#include "ecmascript/host/host_adaptors.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

HostProxyObject::~HostProxyObject() {
    HostDeleteObject(host);
}

ScriptObject* HostProxyObject::ResolveTarget() {
    ScriptObject* object = this;
    // A target no host backs ends the loop and is itself the answer.
    for (HostObjectInterface* next = host; next; next = HostOfObject(object)) {
        // Each host is initialized before it is asked for its target; a negative status is thrown
        // as an int.
        int status = HostEnsureInitAdaptor(next);
        if (status < 0) throw status;
        ScriptObject* target = nullptr;
        status = HostGetTargetAdaptor(next, &target);
        if (status < 0) throw status;
        if (!target || target == object) break;
        object = target;
    }
    return object;
}

const char* HostProxyObject::GetClassName() {
    return class_name;
}

void HostProxyObject::GcTrace() {
    ScriptObject::GcTrace();
    if (host) HostGcTraceAdaptor(host);
}

HostObjectInterface* HostOfObject(ScriptObject* object) {
    // The bit must be tested before the downcast, which is valid only for a HostProxyObject.
    if (!object || !(*HeaderOfCell(object) & kHeaderHostBacked)) return nullptr;
    return static_cast<HostProxyObject*>(object)->host;
}

HostProxyObject* NewHostProxyObject(HostObjectInterface* host, ScriptObject* prototype, const char* class_name) {
    void* cell = AllocateCell(sizeof(HostProxyObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    // The name's pointer is kept, not its characters, so the string must outlive the object.
    auto* object = new (cell) HostProxyObject(prototype, host, class_name ? class_name : "Object");
    *HeaderOfCell(object) |= kHeaderHostBacked;
    return object;
}

}  // namespace velka
