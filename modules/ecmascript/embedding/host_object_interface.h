#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

// The embedder's runtime that an access comes from: opaque to the engine,
// which only hands it back to host objects.
class ScriptGlobalContext;
class ScriptObject;

// What the engine asks of an object that the embedder implements and binds
// to an engine object (a host proxy). The engine forwards reads, writes,
// deletes, enumeration, calls and construction on the bound object to these
// methods through the adaptors of host_adaptors.h. Origin is the engine
// object through which an access came (it differs from the bound one when
// the property was found on a prototype chain); runtime is the calling
// runtime. Answers are those of host_results.h.
//
// An access that cannot answer at once suspends: it hands back a restart
// object, and the engine later calls the Restart variant with it (Call and
// Construct are called again with a null argument array, count -1 and the
// restart object in the result record).
class HostObjectInterface {
public:
    // The engine deletes a host object when it frees the bound engine
    // object.
    virtual ~HostObjectInterface() = default;

    // Runs the object's set-up once, the first time the engine touches it;
    // 0 or the status the set-up failed with.
    [[nodiscard]] virtual int EnsureInit() = 0;
    // The owning runtime.
    virtual ScriptGlobalContext* Runtime() const = 0;
    // Called by the engine when it unlinks the engine object.
    virtual void ForgetEngineObject() = 0;

    [[nodiscard]] virtual int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin,
                                       ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int GetIndexRestart(uint32_t index, HostValue* out, ScriptObject* origin,
                                              ScriptGlobalContext* runtime, ScriptObject* restart) = 0;
    // A null out only asks whether the property exists.
    [[nodiscard]] virtual int GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                                      ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int GetNameRestart(const char16_t* name, HostValue* out, ScriptObject* origin,
                                             ScriptGlobalContext* runtime, ScriptObject* restart) = 0;
    // The value record is handed back changed by PutSuspend (a restart
    // object) and PutException (the exception).
    [[nodiscard]] virtual int PutIndex(uint32_t index, HostValue* value, ScriptObject* origin,
                                       ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int PutIndexRestart(uint32_t index, HostValue* value, ScriptObject* origin,
                                              ScriptGlobalContext* runtime, ScriptObject* restart) = 0;
    [[nodiscard]] virtual int PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                                      ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int PutNameRestart(const char16_t* name, HostValue* value, ScriptObject* origin,
                                             ScriptGlobalContext* runtime, ScriptObject* restart) = 0;
    // 1 deleted, 0 not.
    [[nodiscard]] virtual int DeleteIndex(uint32_t index, ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int DeleteName(const char16_t* name, ScriptGlobalContext* runtime) = 0;
    // Call flags.
    virtual unsigned Construct(ScriptObject* this_object, HostValue* arguments, int32_t count,
                               HostValue* result, ScriptGlobalContext* runtime) = 0;
    virtual unsigned Call(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime) = 0;
    // Enumeration of the host's own names and indexes; statuses.
    [[nodiscard]] virtual int GetNameCount(uint32_t* count, ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int GetNameAt(uint32_t position, const char16_t** name,
                                        ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) = 0;
    [[nodiscard]] virtual int GetIndexAt(uint32_t position, uint32_t* index,
                                         ScriptGlobalContext* runtime) = 0;
    // The engine object accesses really go to.
    [[nodiscard]] virtual int GetTargetObject(ScriptObject** out) = 0;
    // Marks the engine objects this object holds (EsMarkObject).
    virtual void GcTrace() = 0;
    // Nonzero when the runtime may use this object.
    [[nodiscard]] virtual int SecurityCheck(ScriptGlobalContext* runtime) = 0;
};

}  // namespace velka
