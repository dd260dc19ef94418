#pragma once

#include "dom/host/host_object.h"

namespace velka {

class ScriptGlobalContext;

// The host object whose engine object holds a runtime's global object and
// kept objects, and that every engine object of the runtime refers to.
// Deleting it (the sweep does, once it is unreachable) deletes the runtime.
class RuntimeKeepAlive : public HostObject {
public:
    RuntimeKeepAlive() = default;
    ~RuntimeKeepAlive() override;

    // From here on deleting this object deletes the runtime.
    void SetOwner(ScriptGlobalContext* owner) { owner_ = owner; }

private:
    ScriptGlobalContext* owner_ = nullptr;
};

}  // namespace velka
