#pragma once

#include <cstdint>

#include "ecmascript/objects/script_object.h"

namespace velka {

class HostObjectInterface;

// An engine object that stands for a host object (header bit 0x800): reads,
// writes, deletes and enumeration combine its own property table with the
// host's answers, under the host's access check. Class id 10 unless the
// creator sets another; the global object is one too (cell type 13).
class HostProxyObject : public ScriptObject {
public:
    HostProxyObject(ScriptObject* prototype, HostObjectInterface* host, const char* class_name)
        : ScriptObject(prototype), host(host), class_name(class_name) {}
    // Deletes the host object when the sweep frees this object.
    ~HostProxyObject() override;

    PutAnswer PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    PutAnswer PutName(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    // Own entries first, then the host's.
    bool GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) override;
    bool GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) override;
    void SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes, const ScriptValue* value) override;
    // The plain forms never suspend (a host that would answer later leaves
    // kLater with nothing read); the restartable ones hand the host the
    // pending restart object and suspend the context when it asks to.
    GetAnswer GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) override;
    GetAnswer GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) override;
    GetAnswer GetIndexRestartable(uint32_t index, ScriptValue* out, ScriptObject* receiver) override;
    GetAnswer GetNameRestartable(InternedName* name, ScriptValue* out, ScriptObject* receiver) override;
    PutAnswer PutIndexRestartable(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    PutAnswer PutNameRestartable(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    int HasIndex(uint32_t index, ScriptObject* receiver, PropertySlot* out) override;
    int HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) override;
    int DeleteIndex(uint32_t index) override;
    int DeleteName(InternedName* name) override;
    // Own count plus the host's; 0 when the host refuses the caller.
    uint32_t CountNames() override;
    uint32_t CountIndexes() override;
    // Follows the host's forwarding until an object answers itself.
    ScriptObject* ResolveTarget() override;
    const char* GetClassName() override;
    void GcTrace() override;

    HostObjectInterface* host;
    const char* class_name;
};

// The host object behind an engine object, or null when it has none.
HostObjectInterface* HostOfObject(ScriptObject* object);

// Out of memory throws -2.
HostProxyObject* NewHostProxyObject(HostObjectInterface* host, ScriptObject* prototype, const char* class_name);

}  // namespace velka
