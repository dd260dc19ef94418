/*
 * Gives the host its entry points for making proxy objects and functions, and for working with the
 * host pointer, prototype and class name of an object. The creating functions turn a thrown int
 * status into null.
 */
#include "ecmascript/embedding/host_interface.h"

#include "ecmascript/gc/cell_header.h"
#include "ecmascript/host/host_function_proxy.h"
#include "ecmascript/host/host_proxy_object.h"

namespace velka {

namespace {

// The cast is valid only for cells whose header carries the host-backed bit; null and objects
// without the bit give null.
HostProxyObject* AsProxy(ScriptObject* object) {
    return object && (*HeaderOfCell(object) & kHeaderHostBacked) ? static_cast<HostProxyObject*>(object) : nullptr;
}

}  // namespace

ScriptObject* EsCreateHostObject(HostObjectInterface* host, ScriptObject* prototype, const char* class_name,
                                 bool survive_once) {
    try {
        HostProxyObject* object = NewHostProxyObject(host, prototype, class_name);
        if (survive_once) *HeaderOfCell(object) |= kHeaderSurviveOnce;
        return object;
    } catch (int) {
        return nullptr;
    }
}

ScriptObject* EsCreateHostFunction(ScriptObject* prototype, HostObjectInterface* host, const char16_t* name,
                                   const char* class_name, const char* signature) {
    try {
        return NewHostFunctionProxy(host, prototype, name, class_name, signature);
    } catch (int) {
        return nullptr;
    }
}

void EsSetHostObject(ScriptObject* object, HostObjectInterface* host) {
    // Null and objects that are not host-backed are left as they are.
    if (HostProxyObject* proxy = AsProxy(object)) proxy->host = host;
}

HostObjectInterface* EsGetHostObject(ScriptObject* object) {
    return HostOfObject(object);
}

void EsClearHostObject(ScriptObject* object) {
    // The proxy itself stays in place with a null host.
    EsSetHostObject(object, nullptr);
}

void EsSetObjectPrototype(ScriptObject* object, ScriptObject* prototype) {
    object->prototype = prototype;
}

const char* EsGetClassName(ScriptObject* object) {
    return object->GetClassName();
}

}  // namespace velka
