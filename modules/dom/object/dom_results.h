#pragma once

#include <cstdint>
#include <string>

#include "ecmascript/embedding/host_value.h"

namespace velka {

class HostObject;

// DOMException codes.
enum class DomExceptionCode : int {
    kIndexSize = 1,
    kDomStringSize = 2,
    kHierarchyRequest = 3,
    kWrongDocument = 4,
    kInvalidCharacter = 5,
    kNoDataAllowed = 6,
    kNoModificationAllowed = 7,
    kNotFound = 8,
    kNotSupported = 9,
    kInUseAttribute = 10,
    kInvalidState = 11,
    kSyntax = 12,
    kInvalidModification = 13,
    kNamespace = 14,
    kInvalidAccess = 15,
    kValidation = 16,
    kTypeMismatch = 17,
};

// The name of a code ("NOT_FOUND_ERR"); null outside the table.
[[nodiscard]] const char* DomExceptionName(int code);

// Fill a returned value (each does nothing for a null record).
void DomSetReturnBoolean(HostValue* out, bool value);
void DomSetReturnNumber(HostValue* out, double value);
// A null text becomes the empty text.
void DomSetReturnString(HostValue* out, const char16_t* text);
// A text made for the answer: the record borrows it from the module's
// scratch text, which takes it over and keeps it until the next text
// answered this way (the engine copies it first).
void DomSetReturnText(HostValue* out, std::u16string&& text);
// The engine object, or null.
void DomSetReturnEngineObject(HostValue* out, ScriptObject* object);
// The host object's engine object, or null.
void DomSetReturnObject(HostValue* out, HostObject* object);

// Builds a DOMException (or EventException) in the object's runtime into
// the record and answers kCallException (kPutException for the put twin),
// or kCallNoMemory (kPutNoMemory) when it cannot be made.
[[nodiscard]] unsigned DomThrowExceptionForCall(HostObject* object, DomExceptionCode code, HostValue* out);
[[nodiscard]] int DomThrowExceptionForPut(HostObject* object, DomExceptionCode code, HostValue* out);
// The put answer to a script that sets a read-only property: a
// NO_MODIFICATION_ALLOWED_ERR DOMException.
[[nodiscard]] int DomRefuseReadOnlyPut(HostObject* object, HostValue* out);
[[nodiscard]] unsigned DomThrowEventExceptionForCall(HostObject* object, int code, HostValue* out);

// Conversions between the answers of gets, calls and puts; a status of
// a tree operation as call flags (out of memory, else a call without
// value).
[[nodiscard]] unsigned DomStatusToCallFlags(int status);
[[nodiscard]] unsigned DomGetResultToCallFlags(int get_result);
[[nodiscard]] int DomCallFlagsToPutResult(unsigned call_flags);

}  // namespace velka
