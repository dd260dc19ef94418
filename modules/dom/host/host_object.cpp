/*
 * Ties a browser-implemented object to the engine object that scripts hold, and gives the default
 * answers for whatever a derived class does not override. Bind, BindFunction and
 * BindNativeFunction create an engine object only when none is bound yet and pass it to Attach,
 * which records the runtime, keeps the pointer and links the keep-alive object. The property
 * helpers then work on that engine object, or answer a fixed default while there is none. The two
 * objects point at each other, so whichever goes first must have its pointer cleared in the other.
 */
#include "dom/host/host_object.h"

#include <string>

#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/engine_collection.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

HostObject::~HostObject() {
    // After ForgetEngineObject the pointer is null and there is nothing left to undo.
    if (!engine_object_) return;
    EsControlRequest unprotect{kEsControlUnprotect, HostValue::Object(engine_object_)};
    (void)EsControl(&unprotect);
    // Scripts may still hold the engine object; without this call it would keep pointing at freed
    // memory.
    EsClearHostObject(engine_object_);
    engine_object_ = nullptr;
}

void HostObject::Init(ScriptGlobalContext*) {}

bool HostObject::IsOfType(int32_t) {
    return false;
}

int HostObject::GetIndex(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kGetNotFound;
}

int HostObject::GetIndexRestart(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kGetNotFound;
}

int HostObject::GetName(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kGetNotFound;
}

int HostObject::GetNameRestart(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kGetNotFound;
}

int HostObject::PutIndex(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kPutNotHandled;
}

int HostObject::PutIndexRestart(uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kPutNotHandled;
}

int HostObject::PutName(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kPutNotHandled;
}

int HostObject::PutNameRestart(const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kPutNotHandled;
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

// The returned 0 is the status, not the count, so by default an enumeration succeeds and finds no
// names.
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
    *out = engine_object_;
    return 0;
}

void HostObject::GcTrace() {}

// Runtime() masks off the initialised flag, so the comparison gives the same answer before and
// after EnsureInit.
int HostObject::SecurityCheck(ScriptGlobalContext* runtime) {
    return runtime == Runtime() ? 1 : 0;
}

int HostObject::Attach(ScriptGlobalContext* runtime, ScriptObject* prototype, ScriptObject* created) {
    // Storing the bare pointer clears the initialised flag in its lowest bit, so after a rebind
    // the next EnsureInit runs Init again. For a runtime at 0x1000 the word is 0x1000 here and
    // 0x1001 once initialised.
    runtime_word_ = reinterpret_cast<uintptr_t>(runtime);
    if (engine_object_) {
        EsSetObjectPrototype(engine_object_, prototype);
    } else {
        engine_object_ = created;
        if (!engine_object_) return -2;
    }
    // A failed link also answers -2, but the engine object is bound by then and stays so; callers
    // can tell the two failures apart through EngineObject().
    return runtime ? LinkKeepAlive(runtime->keep_alive) : 0;
}

// Unlike Attach, this leaves the object's prototype alone and makes no keep-alive link.
void HostObject::BindToEngineObject(ScriptGlobalContext* runtime, ScriptObject* object) {
    EsSetHostObject(object, this);
    runtime_word_ = reinterpret_cast<uintptr_t>(runtime);
    engine_object_ = object;
}

int HostObject::Bind(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* class_name,
                     bool survive_once) {
    // An already bound object keeps its engine object, so the class name and survive_once have no
    // effect on a second call.
    ScriptObject* created = engine_object_ ? nullptr : EsCreateHostObject(this, prototype, class_name, survive_once);
    return Attach(runtime, prototype, created);
}

int HostObject::BindFunction(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* name,
                             const char* signature) {
    ScriptObject* created = nullptr;
    if (!engine_object_) {
        // Widens the name one char at a time, which is right only for ASCII names.
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        created = EsCreateHostFunction(prototype, this, wide.c_str(), name, signature);
    }
    return Attach(runtime, prototype, created);
}

int HostObject::BindNativeFunction(ScriptGlobalContext* runtime, ScriptObject* function_prototype,
                                   const char16_t* name, const char* class_name, const char* signature) {
    ScriptObject* created =
        engine_object_ ? nullptr : EsCreateHostFunction(function_prototype, this, name, class_name, signature);
    return Attach(runtime, function_prototype, created);
}

int HostObject::PutEngineProperty(const char16_t* name, const HostValue& value, unsigned flags) {
    // Unbound counts as success, so a 0 does not prove that anything was stored.
    return engine_object_ ? EsPutProperty(engine_object_, name, value, flags) : 0;
}

void HostObject::PutEngineObject(const char16_t* name, ScriptObject* object, unsigned flags) {
    (void)PutEngineProperty(name, HostValue::Object(object), flags);
}

// The thrown int is what EnsureInit catches and returns as its status, which lets an Init override
// stop at the first failed put.
void HostObject::PutEngineObjectOrThrow(const char16_t* name, ScriptObject* object, unsigned flags) {
    int status = PutEngineProperty(name, HostValue::Object(object), flags);
    if (status < 0) throw status;
}

int HostObject::GetEngineProperty(const char16_t* name, HostValue* out) {
    if (engine_object_) return EsGetProperty(engine_object_, name, out);
    if (out) *out = HostValue::Undefined();
    return kPropertyAbsent;
}

int HostObject::GetEngineIndex(uint32_t index, HostValue* out) {
    // When unbound, out is left untouched, whereas GetEngineProperty sets it to undefined.
    return engine_object_ ? EsGetIndex(engine_object_, index, out) : kPropertyAbsent;
}

IndexPutAnswer HostObject::PutEngineIndex(uint32_t index, const HostValue& value) {
    return engine_object_ ? EsPutIndex(engine_object_, index, value) : IndexPutAnswer::kStored;
}

IndexPutAnswer HostObject::PutEngineIndexObject(uint32_t index, ScriptObject* object) {
    return PutEngineIndex(index, HostValue::Object(object));
}

int HostObject::LinkKeepAlive(const HostObject* keep_alive) {
    if (!engine_object_ || !keep_alive || !keep_alive->EngineObject()) return 0;
    IndexPutAnswer answer = PutEngineIndexObject(ScriptGlobalContext::kKeepAliveIndex, keep_alive->EngineObject());
    // Only running out of memory is reported; every other answer counts as linked.
    return answer == IndexPutAnswer::kNoMemory ? -2 : 0;
}

int HostObject::MarkEngineObject() {
    return engine_object_ ? EsMarkObject(engine_object_, true) : 1;
}

}  // namespace velka
