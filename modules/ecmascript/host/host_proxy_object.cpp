#include "ecmascript/host/host_proxy_object.h"

#include <cstring>
#include <new>

#include "dom/host/host_adaptors.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

HostProxyObject::~HostProxyObject() {
    HostDeleteObject(host);
}

ScriptObject* HostProxyObject::ResolveTarget() {
    ScriptObject* object = this;
    for (HostObject* next = host; next; next = HostOfObject(object)) {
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
    return className;
}

void HostProxyObject::GcTrace() {
    ScriptObject::GcTrace();
    if (host) HostGcTraceAdaptor(host);
}

HostFunctionProxy::HostFunctionProxy(ScriptObject* prototype, HostObject* host, const char* className,
                                     const char* signature)
    : HostProxyObject(prototype, host, className),
      signature(signature),
      signatureLength(signature ? static_cast<uint32_t>(std::strlen(signature)) : 0) {}

HostObject* HostOfObject(ScriptObject* object) {
    if (!object || !(*HeaderOfCell(object) & kHeaderHostBacked)) return nullptr;
    return static_cast<HostProxyObject*>(object)->host;
}

HostProxyObject* NewHostProxyObject(HostObject* host, ScriptObject* prototype, const char* className) {
    void* cell = AllocateCell(sizeof(HostProxyObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    auto* object = new (cell) HostProxyObject(prototype, host, className ? className : "Object");
    *HeaderOfCell(object) |= kHeaderHostBacked;
    return object;
}

HostFunctionProxy* NewHostFunctionProxy(HostObject* host, ScriptObject* prototype, const char16_t* name,
                                        const char* className, const char* signature) {
    void* cell =
        AllocateCell(sizeof(HostFunctionProxy), CellType::kObject, static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) HostFunctionProxy(prototype, host, className ? className : "Function", signature);
    *HeaderOfCell(function) |= kHeaderHostBacked;
    if (name) {
        ScriptValue text = ScriptValue::String(NewString(name));
        function->ScriptObject::PutName(Predefined(PredefinedName::kFunctionName), text, function,
                                        kAttributeDontEnum);
    }
    return function;
}

}  // namespace velka
