#pragma once

#include <cstdint>

#include "dom/host/host_object.h"

namespace velka {

class DomGlobalContext;

// Host type codes of DOM objects (HostObject::IsOfType): each class answers
// its own code and the codes of its bases; every DOM object answers kDomAny.
enum DomHostType : int32_t {
    kDomAny = 1024,
    kDomWindowProxy = 1025,
    kDomNativeMethod = 1026,
    kDomNode = 1027,
    kDomNamedNodeMap = 1029,
    kDomElement = 1030,
    kDomHtmlElement = 1031,
    kDomAttr = 1032,
    kDomCharacterData = 1033,
    kDomText = 1034,
    kDomComment = 1035,
    kDomCdataSection = 1036,
    kDomDocument = 1037,
    kDomPendingDocument = 1038,
    kDomHtmlDocument = 1039,
    kDomDocumentFragment = 1040,
    kDomDocumentType = 1041,
    kDomProcessingInstruction = 1042,
    kDomImplementation = 1043,
    kDomHtmlImplementation = 1048,
    kDomNodeList = 1049,
    kDomOptionsCollection = 1050,
    kDomFormElement = 1051,
    kDomSelectElement = 1052,
    kDomOptionElement = 1053,
    kDomHtmlTable = 1054,
    kDomHtmlTableRow = 1055,
    kDomHtmlTableSection = 1056,
    kDomEvent = 1057,
    kDomUiEvent = 1058,
    kDomMouseEvent = 1059,
    kDomKeyEvent = 1060,
    kDomStyleDeclaration = 1074,
    kDomWindow = 1081,
    kDomPendingWindow = 1082,
    kDomHistory = 1083,
    kDomLocation = 1084,
    kDomBrowserObject = 1085,
};

// The base of every object of the DOM that scripts see. Its property names
// are atoms (dom_atoms.h): a name that is not an atom is the engine
// object's own business, an atom goes to GetAtom and PutAtom, and reads and
// writes from another runtime pass the same-origin test first.
class DomObject : public HostObject {
public:
    bool IsOfType(int32_t type) override { return type == kDomAny; }

    // Nonzero when the calling runtime may read (value null) or write the
    // atom: by default the same-origin test against the object's runtime.
    [[nodiscard]] virtual int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime);
    // A get result; a null out only asks whether the property exists.
    [[nodiscard]] virtual int GetAtom(int atom, HostValue* out, ScriptObject* origin,
                                      ScriptGlobalContext* runtime);
    [[nodiscard]] virtual int GetAtomRestart(int atom, HostValue* out, ScriptObject* origin,
                                             ScriptGlobalContext* runtime, ScriptObject* restart);
    // A put result (kPutNotHandled stores an ordinary engine property).
    [[nodiscard]] virtual int PutAtom(int atom, HostValue* value, ScriptObject* origin,
                                      ScriptGlobalContext* runtime);
    [[nodiscard]] virtual int PutAtomRestart(int atom, HostValue* value, ScriptObject* origin,
                                             ScriptGlobalContext* runtime, ScriptObject* restart);
    // Adds the names enumeration shows to the enumeration cache
    // (AddEnumeratedName): by default every atom GetAtom finds. 0 or -2.
    [[nodiscard]] virtual int EnumerateAtoms(ScriptGlobalContext* runtime);

    [[nodiscard]] int GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                              ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetNameRestart(const char16_t* name, HostValue* out, ScriptObject* origin,
                                     ScriptGlobalContext* runtime, ScriptObject* restart) override;
    [[nodiscard]] int PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                              ScriptGlobalContext* runtime) override;
    [[nodiscard]] int PutNameRestart(const char16_t* name, HostValue* value, ScriptObject* origin,
                                     ScriptGlobalContext* runtime, ScriptObject* restart) override;
    // Enumeration through the module's one cache: the cache is filled when
    // another object asks; the last name empties it.
    [[nodiscard]] int GetNameCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetNameAt(uint32_t position, const char16_t** name,
                                ScriptGlobalContext* runtime) override;
    [[nodiscard]] int GetIndexAt(uint32_t position, uint32_t* index, ScriptGlobalContext* runtime) override;
    [[nodiscard]] int SecurityCheck(ScriptGlobalContext* runtime) override;

    DomGlobalContext* GetDomRuntime() const;

protected:
    // Appends a copy of the name to the enumeration cache; 0 or -2.
    [[nodiscard]] static int AddEnumeratedName(const char* name);
};

// HostObject::IsOfType that answers 0 for a null object.
[[nodiscard]] bool DomIsOfType(HostObjectInterface* object, int32_t type);
// The DOM object bound to an engine object (through a window proxy, its
// current target's); null for other objects.
[[nodiscard]] DomObject* DomHostObjectOf(ScriptObject* object);
// Empties the enumeration cache (module shut-down).
void ClearDomEnumerationCache();

}  // namespace velka
