/*
 * Turns native routines into function objects that scripts can call, and helps those routines read
 * their arguments. Create and CreateValued build a DomFunction from a table row, and Install binds
 * it to the runtime and stores it on the holder object; later calls arrive in Call, which passes
 * them to the routine. Properties kept apart from an object's ordinary ones go through HolderOf to
 * a second object stored at a reserved index. The holder object must have a runtime before methods
 * are installed on it.
 */
#include "dom/object/dom_function.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "core/status.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

// The engine-object index that holds an object's extra-property holder.
constexpr uint32_t kHolderIndex = 31;

// The holder: reachable from every runtime.
class ExtraPropertyHolder : public DomObject {
public:
    int SecurityCheck(ScriptGlobalContext*) override { return 1; }
};

bool Fits(char letter, const HostValue& value) {
    switch (letter) {
        case 's':
            return value.type == kHostString;
        case 'S':
            return value.type == kHostString || value.type == kHostNull || value.type == kHostUndefined;
        case 'o':
            return value.type == kHostObject;
        case 'O':
            return value.type == kHostObject || value.type == kHostNull || value.type == kHostUndefined;
        case 'b':
            return value.type == kHostBoolean;
        case 'n':
            return value.type == kHostNumber;
        // An unknown letter accepts every value but still uses up one argument position.
        default:
            return true;
    }
}

// With make false this is a pure lookup, so reading never creates a holder. An object without
// engine object or runtime cannot get one.
ScriptObject* HolderOf(DomObject* object, bool make) {
    HostValue found;
    if (object->GetEngineIndex(kHolderIndex, &found) == kPropertyFound && found.type == kHostObject)
        return found.payload.object;
    if (!make || !object->EngineObject() || !object->Runtime()) return nullptr;
    auto* holder = new (std::nothrow) ExtraPropertyHolder;
    if (!holder) return nullptr;
    ScriptGlobalContext* runtime = object->Runtime();
    if (holder->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype), "Object",
                     false) < 0) {
        delete holder;
        return nullptr;
    }
    // Storing the holder at the index ties it to the object, so later lookups find this same one.
    // On failure it is not deleted here, since it is bound by now and belongs to its engine
    // object.
    if (object->PutEngineIndexObject(kHolderIndex, holder->EngineObject()) == IndexPutAnswer::kNoMemory)
        return nullptr;
    return holder->EngineObject();
}

}  // namespace

unsigned DomFunction::Call(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                           ScriptGlobalContext* runtime) {
    DomObject* target = this_object ? DomHostObjectOf(this_object) : nullptr;
    // Each constructor sets just one of the two pointers, so at most one routine can run. With
    // neither set the call answers no flags.
    if (valued_) return valued_(target, arguments, count, result, runtime, value_);
    return function_ ? function_(target, arguments, count, result, runtime) : 0;
}

// Takes over the function: on every failure it is deleted here or left to the collector, so
// callers must not touch it after a throw.
void DomFunction::Install(DomObject* holder, DomFunction* function, const char* name, const char* signature) {
    // Example: "*item" is stored as "item" in the extra-property holder, "item" directly on the
    // object.
    const bool extra = name[0] == '*';
    if (extra) ++name;
    // Each char becomes one UTF-16 unit, so method names have to be plain ASCII.
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    ScriptGlobalContext* runtime = holder->Runtime();
    ScriptObject* function_prototype =
        runtime ? EsGetStandardPrototype(runtime->global_object, kFunctionPrototype) : nullptr;
    if (!function_prototype ||
        function->BindNativeFunction(runtime, function_prototype, wide.c_str(), "Function", signature) < 0) {
        // The binding failed, so no engine object will free the function.
        delete function;
        throw kStatusOutOfMemory;
    }
    const HostValue value = HostValue::Object(function->EngineObject());
    const int status = extra ? DomPutHolderProperty(holder, wide.c_str(), value)
                             : holder->PutEngineProperty(wide.c_str(), value, 0);
    // The engine object is garbage now and takes the function with it.
    if (status < 0) throw kStatusOutOfMemory;
}

void DomFunction::Create(DomObject* holder, const DomMethodRow& row) {
    auto* function = new (std::nothrow) DomFunction(row.function);
    if (!function) throw kStatusOutOfMemory;
    Install(holder, function, row.name, row.signature);
}

void DomFunction::CreateValued(DomObject* holder, const DomValuedMethodRow& row) {
    auto* function = new (std::nothrow) DomFunction(row.function, row.value);
    if (!function) throw kStatusOutOfMemory;
    Install(holder, function, row.name, row.signature);
}

// A null signature accepts any call, and arguments beyond the last letter are not looked at: "s"
// fits three arguments when the first is a string. For "sO" with one argument the answer is false,
// although O would take undefined, because the position itself is missing.
bool DomCheckArguments(const char* signature, int32_t count, const HostValue* arguments) {
    if (!signature) return true;
    int32_t at = 0;
    for (; *signature; ++signature, ++at) {
        if (at >= count || !Fits(*signature, arguments[at])) return false;
    }
    return true;
}

// The index must not be negative, as only the upper end is tested. The result points to the
// argument's own string, not to a copy.
const char16_t* DomStringArgument(const HostValue* arguments, int32_t count, int32_t index,
                                  const char16_t* fallback) {
    return index < count && arguments[index].type == kHostString ? arguments[index].payload.string : fallback;
}

int DomIntegerOf(double number) {
    if (std::isnan(number)) return 0;
    constexpr double kLargest = std::numeric_limits<int>::max();
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. The range is symmetric: 3e9 gives 2147483647, -3e9 gives -2147483647, and -3.9
    // gives -3.
    return static_cast<int>(std::trunc(std::clamp(number, -kLargest, kLargest)));
}

bool DomIsFunctionObject(ScriptObject* object) {
    const char* name = object ? EsGetClassName(object) : nullptr;
    return name && std::strcmp(name, "Function") == 0;
}

// Any failure, of making the holder or of the store itself, is answered as out of memory.
int DomPutHolderProperty(DomObject* object, const char16_t* name, const HostValue& value) {
    ScriptObject* holder = HolderOf(object, true);
    if (!holder) return kStatusOutOfMemory;
    return EsPutProperty(holder, name, value, 0) < 0 ? kStatusOutOfMemory : kStatusOk;
}

// An object that never had an extra property answers 0 and leaves out as it was.
int DomGetHolderProperty(DomObject* object, const char16_t* name, HostValue* out) {
    ScriptObject* holder = HolderOf(object, false);
    return holder && EsGetProperty(holder, name, out) == kPropertyFound ? 1 : 0;
}

}  // namespace velka
