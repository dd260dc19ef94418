#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_object_interface.h"
#include "ecmascript/embedding/host_results.h"
#include "ecmascript/embedding/host_value.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

// The base of every object that page scripts see and that the browser
// implements. It is bound to one engine object (a host proxy) and answers
// the engine's host-object interface; by default every access is refused
// or finds nothing.
class HostObject : public HostObjectInterface {
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    // Unprotects and unbinds the engine object, so that it no longer
    // points at this object.
    ~HostObject() override;

    virtual void Init(ScriptGlobalContext* runtime);
    virtual bool IsOfType(int32_t type);

    [[nodiscard]] int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin,
                               ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetIndexRestart(uint32_t index, HostValue* out, ScriptObject* origin,
                                      ScriptGlobalContext* runtime, ScriptObject* restart) override;
    // A null out only asks whether the property exists.
    [[nodiscard]] int GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                              ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetNameRestart(const char16_t* name, HostValue* out, ScriptObject* origin,
                                     ScriptGlobalContext* runtime, ScriptObject* restart) override;
    // The value record is handed back changed by PutSuspend (a restart
    // object) and PutException (the exception).
    [[nodiscard]] int PutIndex(uint32_t index, HostValue* value, ScriptObject* origin,
                               ScriptGlobalContext* runtime) override;
    [[nodiscard]] int PutIndexRestart(uint32_t index, HostValue* value, ScriptObject* origin,
                                      ScriptGlobalContext* runtime, ScriptObject* restart) override;
    [[nodiscard]] int PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                              ScriptGlobalContext* runtime) override;
    [[nodiscard]] int PutNameRestart(const char16_t* name, HostValue* value, ScriptObject* origin,
                                     ScriptGlobalContext* runtime, ScriptObject* restart) override;
    // 1 deleted, 0 not.
    [[nodiscard]] int DeleteIndex(uint32_t index, ScriptGlobalContext* runtime) override;
    [[nodiscard]] int DeleteName(const char16_t* name, ScriptGlobalContext* runtime) override;
    // Call flags.
    unsigned Construct(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                       ScriptGlobalContext* runtime) override;
    unsigned Call(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime) override;
    // Enumeration of the host's own names and indexes; statuses.
    [[nodiscard]] int GetNameCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetNameAt(uint32_t position, const char16_t** name,
                                ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetIndexAt(uint32_t position, uint32_t* index, ScriptGlobalContext* runtime) override;
    // The engine object accesses really go to; its own bound one by default.
    [[nodiscard]] int GetTargetObject(ScriptObject** out) override;
    // Marks the engine objects this object holds (EsMarkObject).
    void GcTrace() override;
    // Nonzero when the runtime may use this object.
    [[nodiscard]] int SecurityCheck(ScriptGlobalContext* runtime) override;

    // Runs Init once, the first time the engine touches a bound object; a
    // status Init throws is answered.
    [[nodiscard]] int EnsureInit() override {
        if (IsInitialised() || !Runtime()) return 0;
        runtime_word_ |= kInitialisedFlag;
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
    [[nodiscard]] int Bind(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* class_name,
                           bool survive_once);
    // The same with a callable engine object; the name is also the class
    // name and the signature letters select the argument conversions.
    [[nodiscard]] int BindFunction(ScriptGlobalContext* runtime, ScriptObject* prototype, const char* name,
                                   const char* signature);
    // A callable engine object with the Function prototype of the engine
    // object's realm (functionPrototype).
    [[nodiscard]] int BindNativeFunction(ScriptGlobalContext* runtime, ScriptObject* function_prototype,
                                         const char16_t* name, const char* class_name, const char* signature);

    // Binds this object to an engine object made elsewhere (a runtime's
    // global object) for the runtime.
    void BindToEngineObject(ScriptGlobalContext* runtime, ScriptObject* object);

    // Work on the bound engine object's own properties; an unbound object
    // answers the absent-object default.
    [[nodiscard]] int PutEngineProperty(const char16_t* name, const HostValue& value, unsigned flags);
    void PutEngineObject(const char16_t* name, ScriptObject* object, unsigned flags);
    void PutEngineObjectOrThrow(const char16_t* name, ScriptObject* object, unsigned flags);
    // kPropertyFound or kPropertyAbsent.
    [[nodiscard]] int GetEngineProperty(const char16_t* name, HostValue* out);
    [[nodiscard]] int GetEngineIndex(uint32_t index, HostValue* out);
    [[nodiscard]] IndexPutAnswer PutEngineIndex(uint32_t index, const HostValue& value);
    [[nodiscard]] IndexPutAnswer PutEngineIndexObject(uint32_t index, ScriptObject* object);
    // 0 marked now, 1 null or already marked.
    [[nodiscard]] int MarkEngineObject();
    // Gives the bound engine object a reference to the keep-alive object's,
    // so that a runtime lives as long as the engine object does. 0 (also
    // when either is not bound), -2.
    [[nodiscard]] int LinkKeepAlive(const HostObject* keep_alive);

    ScriptObject* EngineObject() const { return engine_object_; }
    // The owning runtime (without the initialised flag).
    ScriptGlobalContext* Runtime() const override {
        return reinterpret_cast<ScriptGlobalContext*>(runtime_word_ & ~kInitialisedFlag);
    }
    bool IsInitialised() const { return (runtime_word_ & kInitialisedFlag) != 0; }

    void ForgetEngineObject() override { engine_object_ = nullptr; }

private:
    static constexpr uintptr_t kInitialisedFlag = 1;

    [[nodiscard]] int Attach(ScriptGlobalContext* runtime, ScriptObject* prototype, ScriptObject* created);

    ScriptObject* engine_object_ = nullptr;
    uintptr_t runtime_word_ = 0;
};

}  // namespace velka
