#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

class ScriptGlobalContext;

// The origin of the runtime that calls a native extension function.
struct NativeCallOrigin {
    const char16_t* host;
    int url_type;
    int port;
};

// A function the browser adds to scripts: the arguments, the result record
// and the caller's origin; answers call flags.
using NativeExtensionFunction = unsigned (*)(HostValue* arguments, int32_t count, HostValue* result,
                                             const NativeCallOrigin& origin);

// The two lists of native extension functions: those of the window object
// and those of the browser's own scripting object.
enum NativeFunctionList : int {
    kWindowFunctions = 0,
    kBrowserObjectFunctions = 1,
};

// Appends a function to a list (another list number is ignored with 0);
// the name and signature are copied. 0, or -2.
[[nodiscard]] int RegisterNativeFunction(NativeExtensionFunction function, int list, const char* name,
                                         const char* signature);
// Number of functions in a list.
[[nodiscard]] int CountNativeFunctions(int list);
// Defines every function of the list on the runtime's global object: a
// callable host object named by the entry, with its signature. 0, or -2.
[[nodiscard]] int DefineNativeFunctions(int list, ScriptGlobalContext* runtime);
// Empties both lists.
void ClearNativeFunctions();

}  // namespace velka
