/*
 * Answers script calls on the object that tests for features and makes documents and document
 * types. Init turns each row of kImplementationMethods into a function on the object, and these
 * functions enter CallImplementationMethod, which picks the operation by the row's id. The two
 * operations that make documents use the result slot to carry new elements back from
 * DomCreateElementIn, so they write the finished document into it last. Negative statuses from the
 * DOM layer are turned into call flags before they leave.
 */
#include "dom/document/dom_implementation.h"

#include <new>
#include <string>

#include "core/status.h"
#include "dom/document/dom_document.h"
#include "dom/document/dom_document_type.h"
#include "dom/text/dom_character_data.h"
#include "dom/node/dom_node.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "ecmascript/embedding/context_interface.h"

namespace velka {

namespace {

struct Feature {
    const char16_t* name;
    // Bits of the versions the feature answers for: XML with 3 covers "1.0" and "2.0", but not
    // "3.0".
    int versions;
};

// Versions by bit: 1 "1.0", 2 "2.0", 4 "3.0".
constexpr Feature kFeatures[] = {
    {u"CORE", 2},     {u"XML", 3},         {u"HTML", 3},       {u"EVENTS", 2},
    {u"UIEVENTS", 2}, {u"MOUSEEVENTS", 2}, {u"HTMLEVENTS", 2}, {u"VIEWS", 2},
};

// The second name must already be in upper case. Only a to z of text are folded, so a lower-case
// letter in upper could never match.
bool SameIgnoringCase(const char16_t* text, const char16_t* upper) {
    for (; *text && *upper; ++text, ++upper) {
        const char16_t c =
            *text >= u'a' && *text <= u'z' ? static_cast<char16_t>(*text - u'a' + u'A') : *text;
        if (c != *upper) return false;
    }
    // Both strings must end together: "XM" against "XML" leaves the L unread and fails, and so
    // does "XMLX".
    return !*text && !*upper;
}

// The ids travel through the method table into the method parameter of CallImplementationMethod.
// kCreateDocument has no case of its own there; the default branch serves it, so a new id without
// a case would create a document too.
enum ImplementationMethod : int32_t {
    kHasFeature = 0,
    kCreateDocument = 1,
    kCreateDocumentType = 2,
    kCreateHtmlDocument = 3,
};

// A new HTML document with its own tree: html holding head (with a title
// holding the text) and body.
unsigned CreateHtmlDocument(DomImplementation* implementation, HostValue* arguments, int32_t count,
                            HostValue* result, ScriptGlobalContext* runtime) {
    if (!DomCheckArguments("s", count, arguments)) return kCallValue;
    DomDocument* document = nullptr;
    if (const int status = DomDocument::Create(implementation, true, document); status < 0)
        return DomStatusToCallFlags(status);
    struct Part {
        const char16_t* name;
        int parent;  // the index of the part it goes into; -1 the document
    };
    // A parent must stand before its children, because the loop looks it up in made[]. The title
    // at index 2 has parent 1, the head made one pass earlier; the body has parent 0, the html
    // element.
    constexpr Part kParts[] = {{u"html", -1}, {u"head", 0}, {u"title", 1}, {u"body", 0}};
    DomNode* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const unsigned flags = DomCreateElementIn(document, nullptr, kParts[i].name, false, result, runtime);
        // The flags can be kCallValue while result holds no object, so both are tested before the
        // element is taken from result.
        if (flags != kCallValue || result->type != kHostObject) return flags;
        made[i] = DomNodeOf(*result);
        DomNode* parent = kParts[i].parent < 0 ? document : made[kParts[i].parent];
        if (!made[i]) return kCallValue;
        if (const int status = parent->InsertSubtree(made[i], nullptr); status < 0) return DomStatusToCallFlags(status);
    }
    DomText* text = nullptr;
    // made[2] is the title. Changing the order of kParts means changing this index as well.
    if (const int status = DomText::Create(made[2], arguments[0].payload.string, text); status < 0)
        return DomStatusToCallFlags(status);
    if (const int status = made[2]->InsertSubtree(text, nullptr); status < 0) return DomStatusToCallFlags(status);
    // Until here result holds the body, the last element made in the loop. Without this line the
    // script would receive that instead of the document.
    DomSetReturnObject(result, document);
    return kCallValue;
}

// Shared entry of the four functions. The result becomes undefined first, so that an early return
// on unsuitable arguments still leaves a defined answer.
unsigned CallImplementationMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                  ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    // The cast below holds only for this type; the function may have been called on some other
    // object.
    if (!DomIsOfType(self, kDomImplementation)) return kCallValue;
    auto* implementation = static_cast<DomImplementation*>(self);
    switch (method) {
        case kCreateHtmlDocument:
            return CreateHtmlDocument(implementation, arguments, count, result, runtime);
        case kHasFeature: {
            if (!DomCheckArguments("s", count, arguments)) return kCallValue;
            // The version is optional. A missing or non-string second argument goes on as null,
            // which DomHasFeature takes as any version: "XML" alone gives true, "XML" with "3.0"
            // gives false.
            const bool versioned = count >= 2 && arguments[1].type == kHostString;
            DomSetReturnBoolean(result, DomHasFeature(arguments[0].payload.string,
                                                      versioned ? arguments[1].payload.string : nullptr));
            return kCallValue;
        }
        case kCreateDocumentType: {
            if (!DomCheckArguments("sss", count, arguments)) return kCallValue;
            DomDocumentType* type = nullptr;
            const int status =
                DomDocumentType::Create(implementation->Runtime(), arguments[0].payload.string,
                                        arguments[1].payload.string, arguments[2].payload.string, type);
            if (status < 0) return DomStatusToCallFlags(status);
            DomSetReturnObject(result, type);
            return kCallValue;
        }
        default: {
            // Serves createDocument. The arguments are checked in full before anything is made, so
            // a third argument of the wrong type ends the call without a document having been
            // created.
            if (!DomCheckArguments("SsO", count, arguments)) return kCallValue;
            DomNode* type = nullptr;
            if (arguments[2].type == kHostObject) {
                DomObject* object = DomHostObjectOf(arguments[2].payload.object);
                // Both later casts, to DomNode here and to DomDocumentType before EnsureDoctype,
                // rest on this check.
                if (!DomIsOfType(object, kDomDocumentType)) return kCallValue;
                type = static_cast<DomNode*>(object);
            }
            DomDocument* document = nullptr;
            if (const int status = DomDocument::Create(implementation, false, document); status < 0)
                return DomStatusToCallFlags(status);
            // The payload may be read as text only when the argument is a string; otherwise the
            // root element is made with a null URI.
            const char16_t* uri = arguments[0].type == kHostString ? arguments[0].payload.string : nullptr;
            const unsigned flags =
                DomCreateElementIn(document, uri, arguments[1].payload.string, true, result, runtime);
            if (flags != kCallValue || result->type != kHostObject) return flags;
            DomNode* element = DomNodeOf(*result);
            if (!element) return kCallValue;
            if (const int status = document->InsertSubtree(element, nullptr); status < 0)
                return DomStatusToCallFlags(status);
            // A null type means that no document type was passed, and the document is returned
            // without this step. A negative status here is reported as lack of memory.
            if (type && document->EnsureDoctype(static_cast<DomDocumentType*>(type)) < 0)
                return kCallNoMemory;
            DomSetReturnObject(result, document);
            return kCallValue;
        }
    }
}

constexpr DomValuedMethodRow kImplementationMethods[] = {
    {CallImplementationMethod, kHasFeature, "hasFeature", "s-"},
    {CallImplementationMethod, kCreateDocument, "createDocument", "-s-"},
    {CallImplementationMethod, kCreateDocumentType, "createDocumentType", "sss-"},
    {CallImplementationMethod, kCreateHtmlDocument, "createHTMLDocument", "s"},
};

}  // namespace

// Turns the version into a mask over the bits in kFeatures; no version gives 255, which lets any
// bit pass. For XML with "2.0", 3 & 2 is 2, so true; with "3.0", 3 & 4 is 0, so false. As no row
// has bit 4, "3.0" is false for every feature.
bool DomHasFeature(const char16_t* feature, const char16_t* version) {
    int mask = 255;
    if (version) {
        const std::u16string text(version);
        if (text == u"1.0") {
            mask = 1;
        } else if (text == u"2.0") {
            mask = 2;
        } else if (text == u"3.0") {
            mask = 4;
        } else {
            // Versions are compared exactly, so "2" is refused before the feature is even looked
            // up.
            return false;
        }
    }
    // A null feature matches no row and ends in false, like an unknown name.
    for (const Feature& row : kFeatures)
        if (feature && SameIgnoringCase(feature, row.name)) return (row.versions & mask) != 0;
    return false;
}

void DomImplementation::Init(ScriptGlobalContext*) {
    for (const DomValuedMethodRow& row : kImplementationMethods) DomFunction::CreateValued(this, row);
}

int DomImplementation::Create(ScriptGlobalContext* runtime, DomImplementation*& out) {
    out = nullptr;
    auto* implementation = new (std::nothrow) DomImplementation;
    if (!implementation) return kStatusOutOfMemory;
    if (!runtime || !runtime->global_object ||
        implementation->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype),
                             "DOMImplementation", true) < 0) {
        // After a failed Bind the object is deleted here only while no engine object is attached
        // to it; a null runtime also ends here, with nothing attached.
        if (!implementation->EngineObject()) delete implementation;
        return kStatusOutOfMemory;
    }
    out = implementation;
    return kStatusOk;
}

}  // namespace velka
