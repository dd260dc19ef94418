#pragma once

namespace velka {

class HostObjectInterface;
class ScriptObject;

// A host-backed engine object of the class name ("Object" when null); with
// surviveOnce it outlives the next collection even when nothing refers to
// it. Null when out of memory.
ScriptObject* EsCreateHostObject(HostObjectInterface* host, ScriptObject* prototype, const char* class_name,
                                 bool survive_once);
// A host-backed function object (class name "Function" when null) whose
// name is kept as a hidden DontEnum string; the signature letters select the
// argument conversions. Null when out of memory.
ScriptObject* EsCreateHostFunction(ScriptObject* prototype, HostObjectInterface* host, const char16_t* name,
                                   const char* class_name, const char* signature);

// Links, reads and unlinks the host object of a host-backed engine object;
// null for other objects.
void EsSetHostObject(ScriptObject* object, HostObjectInterface* host);
HostObjectInterface* EsGetHostObject(ScriptObject* object);
void EsClearHostObject(ScriptObject* object);

void EsSetObjectPrototype(ScriptObject* object, ScriptObject* prototype);
const char* EsGetClassName(ScriptObject* object);

}  // namespace velka
