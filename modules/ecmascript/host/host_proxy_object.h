#pragma once

#include <cstdint>

#include "ecmascript/objects/script_object.h"

namespace velka {

class HostObject;

// An engine object that stands for a host object (header bit 0x800): reads,
// writes, deletes and enumeration combine its own property table with the
// host's answers, under the host's access check. Class id 10 unless the
// creator sets another; the global object is one too (cell type 13).
class HostProxyObject : public ScriptObject {
public:
    HostProxyObject(ScriptObject* prototype, HostObject* host, const char* className)
        : ScriptObject(prototype), host(host), className(className) {}
    // Deletes the host object when the sweep frees this object.
    ~HostProxyObject() override;

    ScriptObject* ResolveTarget() override;
    const char* GetClassName() override;
    void GcTrace() override;

    HostObject* host;
    const char* className;
};

// A callable host proxy (class id 4) whose argument signature selects the
// conversions of the arguments before the host is called.
class HostFunctionProxy : public HostProxyObject {
public:
    HostFunctionProxy(ScriptObject* prototype, HostObject* host, const char* className, const char* signature);

    const char* signature;
    uint32_t signatureLength;
};

// The host object behind an engine object, or null when it has none.
HostObject* HostOfObject(ScriptObject* object);

// Out of memory throws -2.
HostProxyObject* NewHostProxyObject(HostObject* host, ScriptObject* prototype, const char* className);
HostFunctionProxy* NewHostFunctionProxy(HostObject* host, ScriptObject* prototype, const char16_t* name,
                                        const char* className, const char* signature);

}  // namespace velka
