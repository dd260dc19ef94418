/*
 * Fills the browser object's function list in the native function registry from a fixed table.
 * EnsureScriptEngine triggers this right after the engine has started. None of the functions reads
 * its arguments or the caller's origin: each writes a result record and answers kCallValue, and
 * collect also posts a message before doing so.
 */
#include "dom/runtime/browser_object_functions.h"

#include "dom/runtime/native_function_registry.h"
#include "dom/runtime/script_engine_manager.h"
#include "ecmascript/embedding/host_results.h"

namespace velka {

namespace {

constexpr char16_t kVersionText[] = u"7.0";
constexpr char16_t kBuildNumberText[] = u"0";

unsigned BuildNumber(HostValue*, int32_t, HostValue* result, const NativeCallOrigin&) {
    *result = HostValue::String(kBuildNumberText);
    return kCallValue;
}

unsigned Version(HostValue*, int32_t, HostValue* result, const NativeCallOrigin&) {
    *result = HostValue::String(kVersionText);
    return kCallValue;
}

// Posting with delay 0 leaves the collection to the dispatcher, so it does not run inside this
// call while the script is still executing. A failed post is ignored, and the script gets
// undefined either way.
unsigned Collect(HostValue*, int32_t, HostValue* result, const NativeCallOrigin&) {
    (void)PostScriptCollect(0);
    *result = HostValue::Undefined();
    return kCallValue;
}

// A hook of out-of-memory tests: takes one number and does nothing.
unsigned OomMetaOperation(HostValue*, int32_t, HostValue* result, const NativeCallOrigin&) {
    *result = HostValue::Null();
    return kCallValue;
}

}  // namespace

int RegisterBrowserObjectFunctions() {
    struct Row {
        NativeExtensionFunction function;
        const char* name;
        const char* signature;
    };
    static constexpr Row kRows[] = {
        {BuildNumber, "buildNumber", "s"},
        {Version, "version", ""},
        {Collect, "collect", ""},
        {OomMetaOperation, "oomMetaOperation", "n"},
    };
    for (const Row& row : kRows) {
        if (int status =
                RegisterNativeFunction(row.function, kBrowserObjectFunctions, row.name, row.signature);
            status < 0) {
            return status;
        }
    }
    return 0;
}

}  // namespace velka
