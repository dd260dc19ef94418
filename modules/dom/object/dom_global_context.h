#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dom/object/dom_origin.h"
#include "dom/runtime/script_global_context.h"

namespace velka {

class DocumentScripting;
class DomObject;
class HostObject;

// Prototype rows: the prototype objects of the DOM classes, by number.
enum DomPrototypeRow : int {
    kProtoNavigator = 0,
    kProtoHistory = 1,
    kProtoLocation = 2,
    kProtoPluginArray = 3,
    kProtoDocument = 4,
    kProtoDocumentFragment = 5,
    kProtoNode = 6,
    kProtoNodeList = 7,
    kProtoNamedNodeMap = 8,
    kProtoCharacterData = 9,
    kProtoAttr = 10,
    kProtoElement = 11,
    kProtoText = 12,
    kProtoComment = 13,
    kProtoCdataSection = 14,
    kProtoDocumentType = 15,
    kProtoNotation = 16,
    kProtoEntity = 17,
    kProtoEntityReference = 18,
    kProtoProcessingInstruction = 19,
    kProtoEvent = 20,
    kProtoUiEvent = 21,
    kProtoMouseEvent = 22,
    kProtoHtmlCollection = 23,
    kProtoOptionsCollection = 24,
    kProtoHtmlDocument = 25,
    kProtoHtmlElement = 26,
    kProtoStyleDeclaration = 27,
    kDomPrototypeCount = 28,
};
// HTML element classes that have prototypes of their own.
inline constexpr int kDomElementClassCount = 53;

// The DOM runtime of one document: a script runtime that knows the
// document's scripting environment and origin, and makes the prototype
// objects of the DOM classes on first use.
class DomGlobalContext : public ScriptGlobalContext {
public:
    DomGlobalContext() = default;
    // Deletes the environment still attached to it.
    ~DomGlobalContext() override;

    // The runtime of the environment with the window host object bound to
    // its global object. 0, -2, or the engine's failing status.
    [[nodiscard]] int Create(DocumentScripting* owner, HostObject* window, const char* class_name);
    // A runtime without document (global class "Global").
    [[nodiscard]] int CreateWithoutDocument();
    // Closes the runtime and forgets the environment.
    void Detach();

    // The origin the same-origin test uses; SetOrigin answers -2 (keeping
    // the old origin) when the host cannot be copied.
    [[nodiscard]] int SetOrigin(const char16_t* host, int url_type, int port);
    // Takes another origin as it is, an opaque one too; 0 or -2.
    [[nodiscard]] int SetOrigin(const DomOrigin& origin);
    // From the document's address (the address it moved to, when it did):
    // a data: address gives a new opaque origin; an unknown origin without
    // document.
    [[nodiscard]] int SetOriginFromDocument(TopLevelDocument* document);
    DomOrigin GetOrigin() const { return {origin_host_, origin_type_, origin_port_, origin_opaque_}; }

    // The prototype object of a row or HTML element class, made and kept
    // alive on first use; null when it cannot be made.
    ScriptObject* GetPrototype(int row);
    ScriptObject* GetElementPrototype(int element_class);

    DocumentScripting* GetEnvironment() const { return environment_; }

private:
    ScriptObject* MakePrototype(DomObject* prototype, ScriptObject* parent);

    DocumentScripting* environment_ = nullptr;
    std::u16string origin_host_;
    int origin_type_ = 36;
    int origin_port_ = 0;
    unsigned origin_opaque_ = 0;
    std::array<DomObject*, kDomPrototypeCount> prototypes_{};
    std::array<DomObject*, kDomElementClassCount> element_prototypes_{};
};

// The runtime as a DOM runtime; null for another runtime.
[[nodiscard]] DomGlobalContext* AsDomRuntime(ScriptGlobalContext* runtime);
// The same-origin test of the calling runtime against the object's: the
// same runtime passes, a trusted caller passes, else the origins decide
// (a runtime that is not the DOM's matches none but itself).
[[nodiscard]] bool DomCheckSameOrigin(ScriptGlobalContext* own, ScriptGlobalContext* caller);

}  // namespace velka
