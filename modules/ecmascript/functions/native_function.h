#pragma once

#include <cstddef>
#include <cstdint>

#include "ecmascript/functions/function_object.h"
#include "ecmascript/functions/native_convention.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

struct ObjectScopeNode;

// The magic that runs a routine in the caller's scope.
inline constexpr int kMagicCallerScope = -1;

// A function whose body is a native routine (cell type 10). A magic other
// than kMagicCallerScope makes the routine run with the function's own
// global object as the current scope chain (its realm).
class NativeFunction : public FunctionObject {
public:
    NativeFunction(ScriptObject* prototype, NativeRoutine call, NativeRoutine construct, PredefinedName name_slot,
                   int magic);

    [[nodiscard]] int Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    int Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    StringValue* GetSourceText(StringValue* string) override;
    void GcTrace() override;

    NativeRoutine call_routine;
    NativeRoutine construct_routine;
    int16_t magic;
    PredefinedName name_slot;
    // The global object the function belongs to (also kept under its
    // hidden name), and the scope node that makes it the current chain
    // while the routine runs, made on the first call that needs it.
    ScriptObject* realm = nullptr;
    ObjectScopeNode* realm_node = nullptr;
    // Tried first by calls from script code, when set.
    QuickRoutine quick_routine = nullptr;

private:
    [[nodiscard]] int RunRoutine(NativeRoutine routine, ScriptFrame* caller_frame, ScriptFrame* own_frame, bool own_scope);
};

// Out of memory throws -2.
NativeFunction* NewNativeFunction(ScriptObject* global, ScriptObject* prototype, NativeRoutine call,
                                  NativeRoutine construct, PredefinedName name_slot, int length, int magic);
// A native function with the global object's Function prototype whose
// "prototype" is the given object.
NativeFunction* NewNativeConstructor(ScriptObject* global, ScriptObject* prototype_object, NativeRoutine call,
                                     NativeRoutine construct, PredefinedName name_slot, int length, int magic);

// One method of a library table; a null routine installs undefined.
struct NativeFunctionEntry {
    PredefinedName name;
    NativeRoutine routine;
    int length;
    int magic;
    QuickRoutine quick = nullptr;
};

// Stores a native function for each entry under its name (DontEnum).
void InstallNativeFunctions(ScriptObject* object, ScriptObject* global, const NativeFunctionEntry* entries,
                            size_t count);

// The global object a native function belongs to.
ScriptObject* NativeFunctionGlobal(ScriptObject* function);

}  // namespace velka
