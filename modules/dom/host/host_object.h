#pragma once

#include <cstdint>

#include "dom/host/host_results.h"
#include "dom/host/host_value.h"

namespace velka {

class ScriptGlobalContext;
class ScriptObject;

// The base of every object that page scripts see and that the browser
// implements. It is bound to one engine object (a host proxy); the engine
// forwards reads, writes, deletes, enumeration, calls and construction on
// that object to the virtual methods below through the adaptors of
// host_adaptors.h. Origin is the engine object through which an access came
// (it differs from the bound one when the property was found on a prototype
// chain); runtime is the calling runtime.
//
// An access that cannot answer at once suspends: it hands back a restart
// object, and the engine later calls the Restart variant with it (Call and
// Construct are called again with a null argument array, count -1 and the
// restart object in the result record).
class HostObject {
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    // Unprotects and unbinds the engine object, so that it no longer
    // points at this object.
    virtual ~HostObject();

    virtual void Init(ScriptGlobalContext* runtime);
    virtual int IsOfType(int32_t type);

    virtual int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime);
    virtual int GetIndexRestart(uint32_t index, HostValue* out, ScriptObject* origin,
                                ScriptGlobalContext* runtime, ScriptObject* restart);
    // A null out only asks whether the property exists.
    virtual int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime);
    virtual int GetNameRestart(const char16_t* name, HostValue* out, ScriptObject* origin,
                               ScriptGlobalContext* runtime, ScriptObject* restart);
    // The value record is handed back changed by PutSuspend (a restart
    // object) and PutException (the exception).
    virtual int PutIndex(uint32_t index, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime);
    virtual int PutIndexRestart(uint32_t index, HostValue* value, ScriptObject* origin,
                                ScriptGlobalContext* runtime, ScriptObject* restart);
    virtual int PutName(const char16_t* name, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime);
    virtual int PutNameRestart(const char16_t* name, HostValue* value, ScriptObject* origin,
                               ScriptGlobalContext* runtime, ScriptObject* restart);
    // 1 deleted, 0 not.
    virtual int DeleteIndex(uint32_t index, ScriptGlobalContext* runtime);
    virtual int DeleteName(const char16_t* name, ScriptGlobalContext* runtime);
    // Call flags.
    virtual unsigned Construct(ScriptObject* thisObject, HostValue* arguments, int32_t count, HostValue* result,
                               ScriptGlobalContext* runtime);
    virtual unsigned Call(ScriptObject* thisObject, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime);
    // Enumeration of the host's own names and indexes; statuses.
    virtual int GetNameCount(uint32_t* count, ScriptGlobalContext* runtime);
    virtual int GetNameAt(uint32_t position, const char16_t** name, ScriptGlobalContext* runtime);
    virtual int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime);
    virtual int GetIndexAt(uint32_t position, uint32_t* index, ScriptGlobalContext* runtime);
    // The engine object accesses really go to; its own bound one by default.
    virtual int GetTargetObject(ScriptObject** out);
    // Marks the engine objects this object holds (EsMarkObject).
    virtual void GcTrace();
    // Nonzero when the runtime may use this object.
    virtual int SecurityCheck(ScriptGlobalContext* runtime);

    // Runs Init once, the first time the engine touches a bound object; a
    // status Init throws is answered. Inline: the engine calls it.
    int EnsureInit() {
        if (IsInitialised() || !Runtime()) return 0;
        runtimeWord_ |= kInitialisedFlag;
        try {
            Init(Runtime());
        } catch (int status) {
            return status;
        }
        return 0;
    }

    // Binds this object to a new engine object of the prototype and class
    // name (or gives an already bound one the prototype), then links the
    // runtime's keep-alive object into it. 0, or -2.
    [[nodiscard]] int Bind(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* className,
                           bool surviveOnce);
    // The same with a callable engine object; the name is also the class
    // name and the signature letters select the argument conversions.
    [[nodiscard]] int BindFunction(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* name,
                                   const char* signature);
    // A callable engine object with the Function prototype of the engine
    // object's realm (functionPrototype).
    [[nodiscard]] int BindNativeFunction(ScriptGlobalContext* runtime, ScriptObject* functionPrototype,
                                         const char16_t* name, const char* className, const char* signature);

    // Binds this object to an engine object made elsewhere (a runtime's
    // global object) for the runtime.
    void BindToEngineObject(ScriptGlobalContext* runtime, ScriptObject* object);

    // Work on the bound engine object's own properties; an unbound object
    // answers the absent-object default.
    int PutEngineProperty(const char16_t* name, const HostValue& value, unsigned flags);
    void PutEngineObject(const char16_t* name, ScriptObject* object, unsigned flags);
    void PutEngineObjectOrThrow(const char16_t* name, ScriptObject* object, unsigned flags);
    // 3 found, 2 absent.
    int GetEngineProperty(const char16_t* name, HostValue* out);
    int GetEngineIndex(uint32_t index, HostValue* out);
    int PutEngineIndex(uint32_t index, const HostValue& value);
    int PutEngineIndexObject(uint32_t index, ScriptObject* object);
    // 0 marked now, 1 null or already marked.
    int MarkEngineObject();

    ScriptObject* EngineObject() const { return engineObject_; }
    // The owning runtime (without the initialised flag).
    ScriptGlobalContext* Runtime() const {
        return reinterpret_cast<ScriptGlobalContext*>(runtimeWord_ & ~kInitialisedFlag);
    }
    bool IsInitialised() const { return (runtimeWord_ & kInitialisedFlag) != 0; }

    // Called by the engine when it unlinks the engine object.
    void ForgetEngineObject() { engineObject_ = nullptr; }

private:
    static constexpr uintptr_t kInitialisedFlag = 1;

    [[nodiscard]] int Attach(ScriptGlobalContext* runtime, ScriptObject* prototype, ScriptObject* created);

    ScriptObject* engineObject_ = nullptr;
    uintptr_t runtimeWord_ = 0;
};

}  // namespace velka
