#pragma once

#include <cstdint>

#include "ecmascript/host/host_proxy_object.h"

namespace velka {

struct ScriptFrame;

// A callable host proxy (class id 4). Calls and construction go to the
// host's Call and Construct, after the arguments are converted by the
// signature letters; the host's call flags become the call's result, a
// suspension, a yield, an exception or the end of the script.
class HostFunctionProxy : public HostProxyObject {
public:
    HostFunctionProxy(ScriptObject* prototype, HostObjectInterface* host, const char* class_name, const char* signature);

    InstanceAnswer HasInstance(ScriptValue value) override;
    [[nodiscard]] int Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    int CallRestart(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    [[nodiscard]] int Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    int ConstructRestart(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;

    const char* signature;
    uint32_t signature_length;
};

// The name is kept as a hidden DontEnum string. Out of memory throws -2.
HostFunctionProxy* NewHostFunctionProxy(HostObjectInterface* host, ScriptObject* prototype, const char16_t* name,
                                        const char* class_name, const char* signature);

}  // namespace velka
