/*
 * Makes host values outlive the engine's own by giving each copy its own string or a protection on
 * its object, and undoes both on release. Each successful copy needs exactly one release.
 */
#include "dom/scheduler/host_value_copy.h"

#include <cstring>
#include <new>
#include <string>

#include "dom/runtime/script_engine_manager.h"

namespace velka {

bool CopyHostValue(const HostValue& value, HostValue* copy) {
    *copy = value;
    // The plain assignment shares the source's string, so a failing copy is reset to undefined;
    // releasing it would otherwise free text it does not own.
    if (value.type == kHostString) {
        size_t length = std::char_traits<char16_t>::length(value.payload.string);
        auto* text = new (std::nothrow) char16_t[length + 1];
        if (!text) {
            *copy = HostValue::Undefined();
            return false;
        }
        std::memcpy(text, value.payload.string, (length + 1) * sizeof(char16_t));
        copy->payload.string = text;
    } else if (value.type == kHostObject) {
        if (!GlobalScriptEngineManager || !GlobalScriptEngineManager->Protect(value.payload.object)) {
            *copy = HostValue::Undefined();
            return false;
        }
    }
    return true;
}

void ReleaseHostValue(HostValue* value) {
    if (value->type == kHostString) {
        delete[] value->payload.string;
    } else if (value->type == kHostObject && GlobalScriptEngineManager) {
        GlobalScriptEngineManager->Unprotect(value->payload.object);
    }
    *value = HostValue::Undefined();
}

HostValue* CopyHostValues(const HostValue* values, int32_t count) {
    // A count of 0 still gets one element, so null always means failure.
    auto* copies = new (std::nothrow) HostValue[static_cast<size_t>(count > 0 ? count : 1)];
    if (!copies) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (!CopyHostValue(values[i], &copies[i])) {
            // A failure at index 2 releases copies 0 and 1; the failed one is undefined already.
            ReleaseHostValues(copies, i);
            return nullptr;
        }
    }
    return copies;
}

void ReleaseHostValues(HostValue* values, int32_t count) {
    if (!values) return;
    for (int32_t i = 0; i < count; ++i) ReleaseHostValue(&values[i]);
    delete[] values;
}

}  // namespace velka
