/*
 * Wraps the methods of a host object in free functions that take the host as first parameter, so
 * they can be stored as plain function pointers. The property adaptors hand over their arguments
 * and return the host's result code unchanged; the existence tests pass a null record, and the
 * call pair reorders its arguments. The adaptors hold no state and, except for HostDeleteObject,
 * do not test the host for null, so the caller must pass a live object. HostAccessAllowed and
 * HostDeleteObject add a decision of their own.
 */
#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_object_interface.h"
#include "ecmascript/embedding/host_results.h"

namespace velka {

// The engine reaches host objects only through these functions; each calls
// one method of the host object's interface, and they fit the engine's
// tables of access routines.

[[nodiscard]] inline int HostEnsureInitAdaptor(HostObjectInterface* host) {
    return host->EnsureInit();
}

// The return value is the host's result code; the object itself comes back through out.
[[nodiscard]] inline int HostGetTargetAdaptor(HostObjectInterface* host, ScriptObject** out) {
    return host->GetTargetObject(out);
}

inline void HostGcTraceAdaptor(HostObjectInterface* host) {
    host->GcTrace();
}

// The result code is separate from the value in out, and nodiscard makes the compiler warn when a
// caller drops it.
[[nodiscard]] inline int HostGetIndexAdaptor(HostObjectInterface* host, uint32_t index, HostValue* out, ScriptObject* origin,
                               ScriptGlobalContext* runtime) {
    return host->GetIndex(index, out, origin, runtime);
}

// The restart object is one more parameter, so this form has another function type and cannot
// share a table column with the plain read.
[[nodiscard]] inline int HostGetIndexRestartAdaptor(HostObjectInterface* host, uint32_t index, HostValue* out, ScriptObject* origin,
                                      ScriptGlobalContext* runtime, ScriptObject* restart) {
    return host->GetIndexRestart(index, out, origin, runtime, restart);
}

// The engine's existence tests: the read without a value record.
[[nodiscard]] inline int HostHasIndexAdaptor(HostObjectInterface* host, uint32_t index, ScriptObject* origin,
                               ScriptGlobalContext* runtime) {
    // The result code alone carries the answer, so an implementation of GetIndex has to accept a
    // null out.
    return host->GetIndex(index, nullptr, origin, runtime);
}

// The name is passed on without a copy and must stay valid for the length of the call.
[[nodiscard]] inline int HostGetNameAdaptor(HostObjectInterface* host, const char16_t* name, HostValue* out, ScriptObject* origin,
                              ScriptGlobalContext* runtime) {
    return host->GetName(name, out, origin, runtime);
}

[[nodiscard]] inline int HostGetNameRestartAdaptor(HostObjectInterface* host, const char16_t* name, HostValue* out, ScriptObject* origin,
                                     ScriptGlobalContext* runtime, ScriptObject* restart) {
    return host->GetNameRestart(name, out, origin, runtime, restart);
}

[[nodiscard]] inline int HostHasNameAdaptor(HostObjectInterface* host, const char16_t* name, ScriptObject* origin,
                              ScriptGlobalContext* runtime) {
    // Puts the same demand on GetName: null here means that no value is wanted.
    return host->GetName(name, nullptr, origin, runtime);
}

// The value record is neither copied nor released here; it remains a matter between the caller and
// the host.
[[nodiscard]] inline int HostPutIndexAdaptor(HostObjectInterface* host, uint32_t index, HostValue* value, ScriptObject* origin,
                               ScriptGlobalContext* runtime) {
    return host->PutIndex(index, value, origin, runtime);
}

[[nodiscard]] inline int HostPutIndexRestartAdaptor(HostObjectInterface* host, uint32_t index, HostValue* value, ScriptObject* origin,
                                      ScriptGlobalContext* runtime, ScriptObject* restart) {
    return host->PutIndexRestart(index, value, origin, runtime, restart);
}

[[nodiscard]] inline int HostPutNameAdaptor(HostObjectInterface* host, const char16_t* name, HostValue* value, ScriptObject* origin,
                              ScriptGlobalContext* runtime) {
    return host->PutName(name, value, origin, runtime);
}

[[nodiscard]] inline int HostPutNameRestartAdaptor(HostObjectInterface* host, const char16_t* name, HostValue* value,
                                     ScriptObject* origin, ScriptGlobalContext* runtime, ScriptObject* restart) {
    return host->PutNameRestart(name, value, origin, runtime, restart);
}

// Deleting takes no origin object, unlike reading and writing.
[[nodiscard]] inline int HostDeleteIndexAdaptor(HostObjectInterface* host, uint32_t index, ScriptGlobalContext* runtime) {
    return host->DeleteIndex(index, runtime);
}

[[nodiscard]] inline int HostDeleteNameAdaptor(HostObjectInterface* host, const char16_t* name, ScriptGlobalContext* runtime) {
    return host->DeleteName(name, runtime);
}

// Call and Construct share one signature, so the engine's call routine
// takes either as its function.
using HostCallFunction = unsigned (*)(HostObjectInterface* host, ScriptObject* this_object, ScriptGlobalContext* runtime,
                                      HostValue* arguments, int32_t count, HostValue* result);

// The runtime comes third here but last in the interface method. The parameter order has to match
// HostCallFunction exactly, or the address no longer fits that type.
inline unsigned HostConstructAdaptor(HostObjectInterface* host, ScriptObject* this_object, ScriptGlobalContext* runtime,
                                     HostValue* arguments, int32_t count, HostValue* result) {
    return host->Construct(this_object, arguments, count, result, runtime);
}

// Must keep the same signature as HostConstructAdaptor, since a caller picks one of the two by
// address.
inline unsigned HostCallAdaptor(HostObjectInterface* host, ScriptObject* this_object, ScriptGlobalContext* runtime,
                                HostValue* arguments, int32_t count, HostValue* result) {
    return host->Call(this_object, arguments, count, result, runtime);
}

// Gives the number of names, which HostGetNameAtAdaptor then fetches by position.
[[nodiscard]] inline int HostGetNameCountAdaptor(HostObjectInterface* host, uint32_t* count, ScriptGlobalContext* runtime) {
    return host->GetNameCount(count, runtime);
}

// Hands out a pointer to the text and no copy, so how long the name stays valid is up to the host.
[[nodiscard]] inline int HostGetNameAtAdaptor(HostObjectInterface* host, uint32_t position, const char16_t** name,
                                ScriptGlobalContext* runtime) {
    return host->GetNameAt(position, name, runtime);
}

[[nodiscard]] inline int HostGetIndexCountAdaptor(HostObjectInterface* host, uint32_t* count, ScriptGlobalContext* runtime) {
    return host->GetIndexCount(count, runtime);
}

// The position counts through the host's list, while the value written to index is the property's
// own number; the two need not agree.
[[nodiscard]] inline int HostGetIndexAtAdaptor(HostObjectInterface* host, uint32_t position, uint32_t* index,
                                 ScriptGlobalContext* runtime) {
    return host->GetIndexAt(position, index, runtime);
}

// 1 for the object's own runtime (without asking the object), else the
// object's security check.
inline int HostAccessAllowed(HostObjectInterface* host, ScriptGlobalContext* runtime) {
    // Runtimes are compared by address. For a foreign one the host's answer is returned as it is,
    // so it need not be 0 or 1.
    return runtime == host->Runtime() ? 1 : host->SecurityCheck(runtime);
}

// The sweep freed the engine object of a host object: delete the host object.
inline void HostDeleteObject(HostObjectInterface* host) {
    // A cell without a host object needs no work.
    if (!host) return;
    // Must come before the delete: the engine object is already gone, and a destructor that still
    // knew it could reach into freed memory. The caller's own pointer is dead after this call.
    host->ForgetEngineObject();
    delete host;
}

}  // namespace velka
