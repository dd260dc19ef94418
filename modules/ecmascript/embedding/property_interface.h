#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"
#include "ecmascript/embedding/property_lookup.h"

namespace velka {

class ScriptObject;

// Reads a property by name (prototypes included): kPropertyFound and the
// value, kPropertyAbsent, or the negative status thrown by the read.
[[nodiscard]] int EsGetProperty(ScriptObject* object, const char16_t* name, HostValue* out);
// On a host-backed object stores into its own table with the attributes;
// on any other object puts by name (attributes not used). 0, or -2.
[[nodiscard]] int EsPutProperty(ScriptObject* object, const char16_t* name, const HostValue& value,
                                unsigned attributes);

// Own properties of host-backed objects named by a decimal index; scripts
// cannot reach them (their index accesses go to the host). Runtimes keep
// objects alive this way.
[[nodiscard]] int EsGetIndex(ScriptObject* object, uint32_t index, HostValue* out);
// What EsPutIndex answers.
enum class IndexPutAnswer : int {
    kStored,  // also for an object that is not host-backed, which keeps nothing
    kNoMemory,
};

// DontEnum.
[[nodiscard]] IndexPutAnswer EsPutIndex(ScriptObject* object, uint32_t index, const HostValue& value);

}  // namespace velka
