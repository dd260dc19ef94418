/*
 * Turns the outcomes of DOM operations into the records and codes that the engine expects. The
 * DomSetReturn functions fill a value record, the throwing functions build an exception object
 * through MakeException and answer with the matching call or put code, and the last three
 * functions translate between get, call, put and status codes. The only state kept between calls
 * is the scratch text of DomSetReturnText.
 */
#include "dom/object/dom_results.h"

#include <new>
#include <string>

#include "dom/object/dom_object.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/host_results.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

// The order is the numbering: the name of code n stands at index n - 1, so an entry may not be
// moved or dropped.
constexpr const char* kExceptionNames[] = {
    "INDEX_SIZE_ERR",           "DOMSTRING_SIZE_ERR",  "HIERARCHY_REQUEST_ERR",       "WRONG_DOCUMENT_ERR",
    "INVALID_CHARACTER_ERR",    "NO_DATA_ALLOWED_ERR", "NO_MODIFICATION_ALLOWED_ERR", "NOT_FOUND_ERR",
    "NOT_SUPPORTED_ERR",        "INUSE_ATTRIBUTE_ERR", "INVALID_STATE_ERR",           "SYNTAX_ERR",
    "INVALID_MODIFICATION_ERR", "NAMESPACE_ERR",       "INVALID_ACCESS_ERR",          "VALIDATION_ERR",
    "TYPE_MISMATCH_ERR",
};
constexpr int kExceptionCount = static_cast<int>(sizeof kExceptionNames / sizeof kExceptionNames[0]);

// Makes the exception object in the object's runtime into the record:
// false when out of memory.
bool MakeException(HostObject* object, const char* class_name, const char* message, int code,
                   HostValue* out) {
    ScriptGlobalContext* runtime = object ? object->Runtime() : nullptr;
    // Without a runtime and its global object there is no prototype to bind to; callers report
    // this as out of memory too.
    if (!runtime || !runtime->global_object) return false;
    auto* exception = new (std::nothrow) DomObject;
    if (!exception) return false;
    // Until Bind succeeds the exception belongs to this function and must be deleted here.
    // Afterwards it belongs to its engine object, which is why the later failures return without
    // deleting it.
    if (exception->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype), class_name,
                        false) < 0) {
        delete exception;
        return false;
    }
    try {
        // A code outside the table has no name, and the exception then carries only its code
        // property.
        if (message) {
            const std::u16string text(message, message + std::char_traits<char>::length(message));
            if (exception->PutEngineProperty(u"message", HostValue::String(text.c_str()), 0) < 0)
                return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (exception->PutEngineProperty(u"code", HostValue::Number(code), 0) < 0) return false;
    *out = HostValue::Object(exception->EngineObject());
    return true;
}

}  // namespace

const char* DomExceptionName(int code) {
    // Code 8 reads index 7, NOT_FOUND_ERR, while 0 and 18 give null.
    return code >= 1 && code <= kExceptionCount ? kExceptionNames[code - 1] : nullptr;
}

void DomSetReturnText(HostValue* out, std::u16string&& text) {
    static std::u16string scratch;
    if (!out) return;
    // The swap keeps the characters alive after the caller's string is gone. The pointer in the
    // record holds until the next call with a record, which replaces the scratch text.
    scratch.swap(text);
    *out = HostValue::String(scratch.c_str());
}

void DomSetReturnBoolean(HostValue* out, bool value) {
    if (out) *out = HostValue::Boolean(value);
}

void DomSetReturnNumber(HostValue* out, double value) {
    if (out) *out = HostValue::Number(value);
}

void DomSetReturnString(HostValue* out, const char16_t* text) {
    if (out) *out = HostValue::String(text ? text : u"");
}

void DomSetReturnEngineObject(HostValue* out, ScriptObject* object) {
    if (out) *out = object ? HostValue::Object(object) : HostValue::Null();
}

void DomSetReturnObject(HostValue* out, HostObject* object) {
    DomSetReturnEngineObject(out, object ? object->EngineObject() : nullptr);
}

unsigned DomThrowExceptionForCall(HostObject* object, DomExceptionCode code, HostValue* out) {
    const int number = static_cast<int>(code);
    return MakeException(object, "DOMException", DomExceptionName(number), number, out) ? kCallException
                                                                                        : kCallNoMemory;
}

int DomThrowExceptionForPut(HostObject* object, DomExceptionCode code, HostValue* out) {
    const int number = static_cast<int>(code);
    return MakeException(object, "DOMException", DomExceptionName(number), number, out) ? kPutException
                                                                                        : kPutNoMemory;
}

int DomRefuseReadOnlyPut(HostObject* object, HostValue* out) {
    return DomThrowExceptionForPut(object, DomExceptionCode::kNoModificationAllowed, out);
}

unsigned DomThrowEventExceptionForCall(HostObject* object, int code, HostValue* out) {
    return MakeException(object, "EventException", "UNSPECIFIED_EVENT_TYPE_ERR", code, out) ? kCallException
                                                                                            : kCallNoMemory;
}

unsigned DomGetResultToCallFlags(int get_result) {
    switch (get_result) {
        case kGetFound:
            return kCallValue;
        case kGetNoMemory:
            return kCallNoMemory;
        case kGetException:
            return kCallException;
        default:
            // Not found, like the remaining get results, becomes a call without flags.
            return 0;
    }
}

int DomCallFlagsToPutResult(unsigned call_flags) {
    // The flags are compared as a whole, not bit by bit: kCallSuspend counts only together with
    // kCallYield, and a combination not listed here ends as kPutNotHandled.
    switch (call_flags) {
        case 0:
        case kCallValue:
            return kPutDone;
        case kCallNoMemory:
            return kPutNoMemory;
        case kCallSuspend | kCallYield:
            return kPutSuspend;
        case kCallException:
            return kPutException;
        default:
            return kPutNotHandled;
    }
}

unsigned DomStatusToCallFlags(int status) {
    // Only -2, out of memory, is told apart; other statuses, negative ones included, answer
    // kCallValue, and the value record is not touched here.
    return status == -2 ? kCallNoMemory : kCallValue;
}

}  // namespace velka
