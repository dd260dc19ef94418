/*
 * Keeps two program-wide lists of native functions and turns their entries into callable objects
 * on a runtime's global object. RegisterNativeFunction fills a list, DefineNativeFunctions wraps
 * each entry in a NativeExtensionObject, and a script's call then lands in its Call, which
 * forwards to the stored function pointer. A runtime gets only the entries present when its
 * definitions are made.
 */
#include "dom/runtime/native_function_registry.h"

#include <new>
#include <string>
#include <vector>

#include "core/status.h"
#include "dom/host/host_object.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

constexpr int kListCount = 2;
// The URL type of a runtime whose origin is not known yet.
constexpr int kUnknownUrlType = 36;

struct NativeFunctionEntry {
    std::string name;
    std::string signature;
    NativeExtensionFunction function;
};

std::vector<NativeFunctionEntry>& List(int list) {
    // Built on the first call, so registration does not depend on the order of static
    // initialisation. The index is not checked here; callers test the range first.
    static std::vector<NativeFunctionEntry> lists[kListCount];
    return lists[list];
}

// The callable host object of one entry. The engine deletes it with its
// engine object.
class NativeExtensionObject : public HostObject {
public:
    explicit NativeExtensionObject(NativeExtensionFunction function) : function_(function) {}

    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext*) override {
        // Runtimes learn their document's origin with the document objects;
        // until then every caller's origin is unknown.
        const NativeCallOrigin origin{u"", kUnknownUrlType, 0};
        return function_(arguments, count, result, origin);
    }

private:
    NativeExtensionFunction function_;
};

}  // namespace

int RegisterNativeFunction(NativeExtensionFunction function, int list, const char* name,
                           const char* signature) {
    if (list < 0 || list >= kListCount) return 0;
    try {
        // A null signature becomes empty text, because a std::string must not be built from a null
        // pointer.
        List(list).push_back({name, signature ? signature : "", function});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return 0;
}

int CountNativeFunctions(int list) {
    return list < 0 || list >= kListCount ? 0 : static_cast<int>(List(list).size());
}

int DefineNativeFunctions(int list, ScriptGlobalContext* runtime) {
    if (list < 0 || list >= kListCount || !runtime->global_object) return 0;
    ScriptObject* prototype = EsGetStandardPrototype(runtime->global_object, kFunctionPrototype);
    for (const NativeFunctionEntry& entry : List(list)) {
        auto* object = new (std::nothrow) NativeExtensionObject(entry.function);
        if (!object) return kStatusOutOfMemory;
        if (object->BindFunction(runtime, prototype, entry.name.c_str(), entry.signature.c_str()) < 0) {
            // Before a successful bind the engine does not own the object, so it is deleted here;
            // a failed put further down leaves it to the engine.
            delete object;
            return kStatusOutOfMemory;
        }
        // Widens char by char without decoding, so names have to be plain ASCII.
        std::u16string name(entry.name.begin(), entry.name.end());
        if (EsPutProperty(runtime->global_object, name.c_str(), HostValue::Object(object->EngineObject()),
                          0) < 0) {
            return kStatusOutOfMemory;
        }
    }
    return 0;
}

void ClearNativeFunctions() {
    for (int list = 0; list < kListCount; ++list) List(list).clear();
}

}  // namespace velka
