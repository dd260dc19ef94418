#include "dom/host/host_object.h"

#include <string>

#include "dom/runtime/script_global_context.h"
#include "ecmascript/engine/engine_collection.h"
#include "ecmascript/engine/engine_control.h"
#include "ecmascript/engine/host_interface.h"
#include "ecmascript/engine/property_interface.h"

namespace velka {

HostObject::~HostObject() {
    if (!engineObject_) return;
    EsControlRequest unprotect{kEsControlUnprotect, HostValue::Object(engineObject_)};
    (void)EsControl(&unprotect);
    EsClearHostObject(engineObject_);
    engineObject_ = nullptr;
}

void HostObject::Init(ScriptGlobalContext*) {}

int HostObject::IsOfType(int32_t) {
    return 0;
}

int HostObject::GetIndex(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return GetNotFound;
}

int HostObject::GetIndexRestart(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return GetNotFound;
}

int HostObject::GetName(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return GetNotFound;
}

int HostObject::GetNameRestart(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return GetNotFound;
}

int HostObject::PutIndex(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return PutNotHandled;
}

int HostObject::PutIndexRestart(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return PutNotHandled;
}

int HostObject::PutName(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return PutNotHandled;
}

int HostObject::PutNameRestart(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return PutNotHandled;
}

int HostObject::DeleteIndex(uint32_t, ScriptGlobalContext*) {
    return 0;
}

int HostObject::DeleteName(const char16_t*, ScriptGlobalContext*) {
    return 0;
}

unsigned HostObject::Construct(ScriptObject*, HostValue*, int32_t, HostValue*, ScriptGlobalContext*) {
    return 0;
}

unsigned HostObject::Call(ScriptObject*, HostValue*, int32_t, HostValue*, ScriptGlobalContext*) {
    return 0;
}

int HostObject::GetNameCount(uint32_t* count, ScriptGlobalContext*) {
    *count = 0;
    return 0;
}

int HostObject::GetNameAt(uint32_t, const char16_t** name, ScriptGlobalContext*) {
    *name = nullptr;
    return 0;
}

int HostObject::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    *count = 0;
    return 0;
}

int HostObject::GetIndexAt(uint32_t, uint32_t* index, ScriptGlobalContext*) {
    *index = 0;
    return 0;
}

int HostObject::GetTargetObject(ScriptObject** out) {
    *out = engineObject_;
    return 0;
}

void HostObject::GcTrace() {}

int HostObject::SecurityCheck(ScriptGlobalContext* runtime) {
    return runtime == Runtime() ? 1 : 0;
}

int HostObject::Attach(ScriptGlobalContext* runtime, ScriptObject* prototype, ScriptObject* created) {
    runtimeWord_ = reinterpret_cast<uintptr_t>(runtime);
    if (engineObject_) {
        EsSetObjectPrototype(engineObject_, prototype);
    } else {
        engineObject_ = created;
        if (!engineObject_) return -2;
    }
    return runtime ? runtime->LinkKeepAlive(this) : 0;
}

void HostObject::BindToEngineObject(ScriptGlobalContext* runtime, ScriptObject* object) {
    EsSetHostObject(object, this);
    runtimeWord_ = reinterpret_cast<uintptr_t>(runtime);
    engineObject_ = object;
}

int HostObject::Bind(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* className,
                     bool surviveOnce) {
    ScriptObject* created = engineObject_ ? nullptr : EsCreateHostObject(this, prototype, className, surviveOnce);
    return Attach(runtime, prototype, created);
}

int HostObject::BindFunction(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* name,
                             const char* signature) {
    ScriptObject* created = nullptr;
    if (!engineObject_) {
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        created = EsCreateHostFunction(prototype, this, wide.c_str(), name, signature);
    }
    return Attach(runtime, prototype, created);
}

int HostObject::BindNativeFunction(ScriptGlobalContext* runtime, ScriptObject* functionPrototype,
                                   const char16_t* name, const char* className, const char* signature) {
    ScriptObject* created =
        engineObject_ ? nullptr : EsCreateHostFunction(functionPrototype, this, name, className, signature);
    return Attach(runtime, functionPrototype, created);
}

int HostObject::PutEngineProperty(const char16_t* name, const HostValue& value, unsigned flags) {
    return engineObject_ ? EsPutProperty(engineObject_, name, value, flags) : 0;
}

void HostObject::PutEngineObject(const char16_t* name, ScriptObject* object, unsigned flags) {
    (void)PutEngineProperty(name, HostValue::Object(object), flags);
}

void HostObject::PutEngineObjectOrThrow(const char16_t* name, ScriptObject* object, unsigned flags) {
    int status = PutEngineProperty(name, HostValue::Object(object), flags);
    if (status < 0) throw status;
}

int HostObject::GetEngineProperty(const char16_t* name, HostValue* out) {
    if (engineObject_) return EsGetProperty(engineObject_, name, out);
    if (out) *out = HostValue::Undefined();
    return kPropertyAbsent;
}

int HostObject::GetEngineIndex(uint32_t index, HostValue* out) {
    return engineObject_ ? EsGetIndex(engineObject_, index, out) : kPropertyAbsent;
}

int HostObject::PutEngineIndex(uint32_t index, const HostValue& value) {
    return engineObject_ ? EsPutIndex(engineObject_, index, value) : 0;
}

int HostObject::PutEngineIndexObject(uint32_t index, ScriptObject* object) {
    return PutEngineIndex(index, HostValue::Object(object));
}

int HostObject::MarkEngineObject() {
    return engineObject_ ? EsMarkObject(engineObject_, true) : 1;
}

}  // namespace velka
