/*
 * Puts an interface object on a window for each row of a table and for each HTML element class, so
 * that scripts reach the prototypes and constants by name. DefineWindowConstructors walks both
 * lists, fetches the prototype from the runtime and passes it to DefineInterface, which makes,
 * binds and publishes the object; PutNumber then adds the constants. Both helpers throw on
 * failure, so the loops carry no status checks, and what was defined before a throw stays on the
 * window.
 */
#include "dom/window/window_constructors.h"

#include <new>
#include <string>

#include "core/status.h"
#include "core/text/width_conversion.h"
#include "dom/html/html_element_classes.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/window/dom_window.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/property_attributes.h"

namespace velka {

namespace {

// Row value of an interface that gets no prototype property; DefineWindowConstructors also takes
// it as the sign to add the exception codes.
constexpr int kNoPrototypeRow = -1;

struct Constant {
    const char* name;
    int value;
};

// The entry with the null name ends the list. The loop that reads it has no count and would run
// past the array without that entry.
constexpr Constant kPhaseConstants[] = {
    {"CAPTURING_PHASE", 1}, {"AT_TARGET", 2}, {"BUBBLING_PHASE", 3}, {nullptr, 0}};

constexpr Constant kNodeConstants[] = {
    {"ELEMENT_NODE", 1},        {"ATTRIBUTE_NODE", 2},
    {"TEXT_NODE", 3},           {"CDATA_SECTION_NODE", 4},
    {"ENTITY_REFERENCE_NODE", 5}, {"ENTITY_NODE", 6},
    {"PROCESSING_INSTRUCTION_NODE", 7}, {"COMMENT_NODE", 8},
    {"DOCUMENT_NODE", 9},       {"DOCUMENT_TYPE_NODE", 10},
    {"DOCUMENT_FRAGMENT_NODE", 11}, {"NOTATION_NODE", 12},
    {nullptr, 0},
};

struct Interface {
    const char* name;
    int row;
    const Constant* constants;
};

// The row selects the prototype in the runtime, and null constants mean that the interface has
// none. A further row with kNoPrototypeRow would receive the exception codes too.
constexpr Interface kInterfaces[] = {
    {"Node", kProtoNode, kNodeConstants},
    {"Element", kProtoElement, nullptr},
    {"Document", kProtoDocument, nullptr},
    {"DocumentFragment", kProtoDocumentFragment, nullptr},
    {"Attr", kProtoAttr, nullptr},
    {"CharacterData", kProtoCharacterData, nullptr},
    {"Text", kProtoText, nullptr},
    {"Comment", kProtoComment, nullptr},
    {"CDATASection", kProtoCdataSection, nullptr},
    {"DocumentType", kProtoDocumentType, nullptr},
    {"Notation", kProtoNotation, nullptr},
    {"Entity", kProtoEntity, nullptr},
    {"EntityReference", kProtoEntityReference, nullptr},
    {"ProcessingInstruction", kProtoProcessingInstruction, nullptr},
    {"NodeList", kProtoNodeList, nullptr},
    {"NamedNodeMap", kProtoNamedNodeMap, nullptr},
    {"HTMLCollection", kProtoHtmlCollection, nullptr},
    {"HTMLOptionsCollection", kProtoOptionsCollection, nullptr},
    {"HTMLDocument", kProtoHtmlDocument, nullptr},
    {"HTMLElement", kProtoHtmlElement, nullptr},
    {"Event", kProtoEvent, kPhaseConstants},
    {"DOMException", kNoPrototypeRow, nullptr},
};

// The DOMException codes.
constexpr int kExceptionCodes = 17;

// An interface object: readable from every runtime.
class InterfaceObject : public DomObject {
public:
    int SecurityCheck(ScriptGlobalContext*) override { return 1; }
};

// The constants can be neither changed nor deleted, but they stay enumerable, as
// kAttributeDontEnum is not among the flags.
void PutNumber(HostObject* object, const char* name, int value) {
    if (object->PutEngineProperty(WidenedString(name).c_str(), HostValue::Number(value),
                                  kAttributeReadOnly | kAttributeDontDelete) < 0)
        throw kStatusOutOfMemory;
}

}  // namespace

namespace {

// An interface object on the window under the name, with the prototype
// (none: null); answers the object. Throws -2 when out of memory.
InterfaceObject* DefineInterface(DomWindow* window, DomGlobalContext* runtime, const char* name,
                                 ScriptObject* object_prototype, ScriptObject* prototype, bool with_prototype) {
    auto* made = new (std::nothrow) InterfaceObject;
    if (!made) throw kStatusOutOfMemory;
    if (made->Bind(runtime, object_prototype, name, false) < 0) {
        // Only a wrapper without an engine object is deleted here; one that already has it is left
        // alone, since the engine object may still refer to it.
        if (!made->EngineObject()) delete made;
        throw kStatusOutOfMemory;
    }
    // Not enumerable, so a for-in loop over the window does not list the interface names.
    if (window->PutEngineProperty(WidenedString(name).c_str(), HostValue::Object(made->EngineObject()), kAttributeDontEnum) < 0)
        throw kStatusOutOfMemory;
    // A prototype that is wanted but missing counts as out of memory, like a failed put. For
    // DOMException with_prototype is false, so its null prototype is no error.
    if (with_prototype &&
        (!prototype || made->PutEngineProperty(u"prototype", HostValue::Object(prototype), 0) < 0))
        throw kStatusOutOfMemory;
    return made;
}

}  // namespace

void DefineWindowConstructors(DomWindow* window, DomGlobalContext* runtime) {
    // Without a runtime or its global object nothing is defined and nothing is thrown.
    if (!runtime || !runtime->global_object) return;
    ScriptObject* object_prototype = EsGetStandardPrototype(runtime->global_object, kObjectPrototype);
    for (const Interface& entry : kInterfaces) {
        const bool with_prototype = entry.row != kNoPrototypeRow;
        InterfaceObject* made = DefineInterface(window, runtime, entry.name, object_prototype,
                                                with_prototype ? runtime->GetPrototype(entry.row) : nullptr,
                                                with_prototype);
        // The first test skips interfaces without constants, the second stops at the closing
        // entry.
        for (const Constant* constant = entry.constants; constant && constant->name; ++constant)
            PutNumber(made, constant->name, constant->value);
        if (entry.row == kNoPrototypeRow) {
            // Codes run from 1 to 17 inclusive; each becomes a property named by DomExceptionName
            // with the code as its value.
            for (int code = 1; code <= kExceptionCodes; ++code) PutNumber(made, DomExceptionName(code), code);
        }
    }
    // HTMLDivElement and the other HTML element classes.
    for (int element_class = 0; element_class < kHtmlClassCount; ++element_class)
        (void)DefineInterface(window, runtime, DomHtmlClassName(element_class), object_prototype,
                              runtime->GetElementPrototype(element_class), true);
}

}  // namespace velka
