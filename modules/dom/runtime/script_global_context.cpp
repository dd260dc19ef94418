#include "dom/runtime/script_global_context.h"

#include <new>

#include "dom/host/host_object.h"
#include "dom/runtime/runtime_keep_alive.h"
#include "dom/script/vbscript_rewriter.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

// Kind of EsGetStandardPrototype that answers the Object prototype.
constexpr int kObjectPrototype = 0;

bool SetProtection(ScriptObject* object, bool on) {
    EsControlRequest request{on ? kEsControlProtect : kEsControlUnprotect, HostValue::Object(object)};
    return EsControl(&request) != 0;
}

}  // namespace

int ScriptGlobalContext::Create(HostObject* window, const char* class_name) {
    if ((window == nullptr) != (class_name == nullptr)) return -1;
    RegisterVbScriptRewriter();
    global_object = EsCreateGlobalObject(class_name ? class_name : "Global");
    if (!global_object) return -2;

    auto* keeper = new (std::nothrow) RuntimeKeepAlive;
    if (!keeper) return -2;
    if (keeper->Bind(this, EsGetStandardPrototype(global_object, kObjectPrototype), "reaper", true) < 0 ||
        !SetProtection(keeper->EngineObject(), true)) {
        delete keeper;
        return -2;
    }
    keeper->SetOwner(this);
    keep_alive = keeper;

    if (keeper->PutEngineIndexObject(kGlobalObjectIndex, global_object) == IndexPutAnswer::kNoMemory) {
        global_object = nullptr;
        Close();
        return -2;
    }
    if (window) {
        window->BindToEngineObject(this, global_object);
        if (int status = LinkKeepAlive(window); status < 0) {
            Close();
            return status;
        }
    }
    ready = 1;
    return 0;
}

void ScriptGlobalContext::Close() {
    if (global_object) (void)EsPutProperty(global_object, u"closed", HostValue::Boolean(true), 0);
    if (keep_alive && keep_alive->EngineObject()) (void)SetProtection(keep_alive->EngineObject(), false);
}

int ScriptGlobalContext::LinkKeepAlive(HostObject* host) {
    if (!host->EngineObject() || !keep_alive || !keep_alive->EngineObject()) return 0;
    IndexPutAnswer answer = host->PutEngineIndexObject(kKeepAliveIndex, keep_alive->EngineObject());
    return answer == IndexPutAnswer::kNoMemory ? -2 : 0;
}

int ScriptGlobalContext::KeepAlive(HostObject* host) {
    if (!host->EngineObject() || !keep_alive) return 0;
    IndexPutAnswer answer = keep_alive->PutEngineIndexObject(next_keep_alive_index++, host->EngineObject());
    return answer == IndexPutAnswer::kNoMemory ? -2 : 0;
}

}  // namespace velka
