#include "dom/runtime/script_global_context.h"

#include <new>

#include "dom/host/host_object.h"
#include "dom/runtime/runtime_keep_alive.h"
#include "dom/script/vbscript_rewriter.h"
#include "ecmascript/engine/context_interface.h"
#include "ecmascript/engine/engine_control.h"
#include "ecmascript/engine/host_interface.h"
#include "ecmascript/engine/property_interface.h"

namespace velka {

namespace {

// EsPutIndex's answer when out of memory.
constexpr int kPutIndexNoMemory = 6;
// Kind of EsGetStandardPrototype that answers the Object prototype.
constexpr int kObjectPrototype = 0;

bool SetProtection(ScriptObject* object, bool on) {
    EsControlRequest request{on ? kEsControlProtect : kEsControlUnprotect, HostValue::Object(object)};
    return EsControl(&request) != 0;
}

}  // namespace

int ScriptGlobalContext::Create(HostObject* window, const char* className) {
    if ((window == nullptr) != (className == nullptr)) return -1;
    RegisterVbScriptRewriter();
    globalObject = EsCreateGlobalObject(className ? className : "Global");
    if (!globalObject) return -2;

    auto* keeper = new (std::nothrow) RuntimeKeepAlive;
    if (!keeper) return -2;
    if (keeper->Bind(this, EsGetStandardPrototype(globalObject, kObjectPrototype), "reaper", true) < 0 ||
        !SetProtection(keeper->EngineObject(), true)) {
        delete keeper;
        return -2;
    }
    keeper->SetOwner(this);
    keepAlive = keeper;

    if (keeper->PutEngineIndexObject(kGlobalObjectIndex, globalObject) == kPutIndexNoMemory) {
        globalObject = nullptr;
        Close();
        return -2;
    }
    if (window) {
        window->BindToEngineObject(this, globalObject);
        if (int status = LinkKeepAlive(window); status < 0) {
            Close();
            return status;
        }
    }
    ready = 1;
    return 0;
}

void ScriptGlobalContext::Close() {
    if (globalObject) (void)EsPutProperty(globalObject, u"closed", HostValue::Boolean(true), 0);
    if (keepAlive && keepAlive->EngineObject()) (void)SetProtection(keepAlive->EngineObject(), false);
}

int ScriptGlobalContext::LinkKeepAlive(HostObject* host) {
    if (!host->EngineObject() || !keepAlive || !keepAlive->EngineObject()) return 0;
    int answer = host->PutEngineIndexObject(kKeepAliveIndex, keepAlive->EngineObject());
    return answer == kPutIndexNoMemory ? -2 : 0;
}

int ScriptGlobalContext::KeepAlive(HostObject* host) {
    if (!host->EngineObject() || !keepAlive) return 0;
    int answer = keepAlive->PutEngineIndexObject(nextKeepAliveIndex++, host->EngineObject());
    return answer == kPutIndexNoMemory ? -2 : 0;
}

}  // namespace velka
