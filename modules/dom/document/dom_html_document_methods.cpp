// The methods of the HTMLDocument prototype: writing into the document
// (write, writeln, open, close), getElementsByName and those that do
// nothing here.

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/document/dom_html_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/tracker/document_script_tracker.h"
#include "dom/window/window_access.h"

namespace velka {

namespace {

// These values sit in the rows of kHtmlDocumentMethods and come back as the last argument of
// CallHtmlDocumentMethod, which tells the methods apart by them.
enum HtmlDocumentMethod : int32_t {
    kWrite = 0,
    kWriteLine = 1,
    kOpen = 2,
    kClose = 3,
    kGetElementsByName = 4,
    kNothing = 5,
    kElementFromPoint = 6,
};

// The tracker of the document the object stands for while its tree is
// read and takes written text; null otherwise.
DocumentScriptTracker* ParsingTracker(DomHtmlDocument* document_object) {
    // Follows the chain from environment to page, parser, tree and tracker; a missing link at any
    // step gives null, which callers take as "not being parsed".
    DocumentScripting* environment = document_object->Environment();
    TopLevelDocument* document =
        environment && document_object->IsEnvironmentDocument() ? environment->GetDocument() : nullptr;
    ParserDriver* driver = document ? document->GetParserDriver() : nullptr;
    DocumentTree* tree = driver ? driver->GetDocumentTree() : nullptr;
    // The tree knows its tracker by a more general type, so the cast also filters out a tracker of
    // another kind.
    auto* tracker = tree ? dynamic_cast<DocumentScriptTracker*>(tree->ScriptTracker()) : nullptr;
    return tracker && tracker->AcceptsWrites() ? tracker : nullptr;
}

// Whether the caller may write into the document: the same origin, or any
// caller while the page shows no address or about:blank.
bool MayWrite(DomHtmlDocument* document_object, ScriptGlobalContext* runtime) {
    if (DomCheckSameOrigin(document_object->Runtime(), runtime)) return true;
    DocumentScripting* environment = document_object->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    return !document || IsBlankAddress(document->Url());
}

unsigned Write(DomHtmlDocument* self, HostValue* arguments, int32_t count, ScriptGlobalContext* runtime,
               bool line) {
    // A lone argument that is not a string writes nothing, not even the line feed of writeln. In a
    // longer list such arguments are skipped and the strings joined. With no arguments, write does
    // nothing and writeln writes a single line feed.
    if (count == 1 && arguments[0].type != kHostString) return kCallValue;
    std::u16string text;
    try {
        for (int32_t i = 0; i < count; ++i)
            if (arguments[i].type == kHostString) text += arguments[i].payload.string;
        if (line) text += u'\n';
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    if (text.empty()) return kCallValue;
    // Once a writing is open, later text has to join it, so the parser is not even looked for.
    // Otherwise the pieces of one text could end up in two documents.
    DocumentScriptTracker* tracker = self->IsWriting() ? nullptr : ParsingTracker(self);
    ScriptThread* writer = DomGetRunningThread(runtime);
    if (tracker && writer) {
        // The line feed of writeln is the tracker's to add.
        const int length = static_cast<int>(text.size()) - (line ? 1 : 0);
        return tracker->DocumentWrite(writer, text.data(), length, line) < 0 ? kCallNoMemory : kCallValue;
    }
    // The order matters: AppendWriting opens the writing, and WatchWriter would do nothing before
    // that. This path also takes writes made without a running script thread while the page is
    // still parsed.
    if (self->AppendWriting(text) < 0 || self->WatchWriter(writer) < 0) return kCallNoMemory;
    return kCallValue;
}

unsigned GetElementsByName(DomHtmlDocument* self, HostValue* arguments, int32_t count, HostValue* result,
                           ScriptGlobalContext* runtime) {
    if (!DomCheckSameOrigin(self->Runtime(), runtime)) return kCallSecurityError;
    // Arguments that do not fit are no error: the result stays the undefined value set by
    // CallHtmlDocumentMethod.
    if (!DomCheckArguments("s", count, arguments)) return kCallValue;
    DomHtmlCollection* list = nullptr;
    if (DomHtmlCollection::Create(self->Runtime(), "NodeList", list) < 0) return kCallNoMemory;
    // The list is made anew for each call and not cached, unlike those of GetCollection, since it
    // depends on the name asked for. Its root is the document object itself, so it does not need a
    // document element to exist.
    list->SetRoot(self, false);
    try {
        list->SetFilter(std::make_unique<DomNamedItemFilter>(std::make_unique<DomElementClassFilter>(kClassAllElements),
                                                             arguments[0].payload.string, true, false));
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    DomSetReturnObject(result, list);
    return kCallValue;
}

// The element whose box lies at the point of the page (a text's element
// for a text); null when none.
unsigned ElementFromPoint(DomHtmlDocument* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime) {
    if (!DomCheckSameOrigin(self->Runtime(), runtime)) return kCallSecurityError;
    *result = HostValue::Null();
    // The result is already null here, so wrong arguments, a missing page and a point without an
    // element all read as null.
    if (!DomCheckArguments("nn", count, arguments)) return kCallValue;
    ContentDocument* content = self->IsEnvironmentDocument() ? DomContentDocument(self->Environment()) : nullptr;
    MarkupElement* hit = content ? content->ElementAtPoint(DomIntegerOf(arguments[0].payload.number),
                                                           DomIntegerOf(arguments[1].payload.number))
                                 : nullptr;
    while (hit && hit->IsTextNode()) hit = hit->ParentActual();
    if (!hit) return kCallValue;
    // SetElementResult answers with the code of a property read, which has to be translated into
    // the flags of a method call.
    return DomGetResultToCallFlags(self->SetElementResult(result, hit));
}

// Serves every row of the method table. The object's type is checked before the cast, because a
// script can call a method on an object of another kind; the result is undefined then. The two
// lookups check the origin themselves, while the four writing methods share the MayWrite check.
unsigned CallHtmlDocumentMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomHtmlDocument)) return kCallValue;
    auto* document = static_cast<DomHtmlDocument*>(self);
    if (method == kGetElementsByName) return GetElementsByName(document, arguments, count, result, runtime);
    if (method == kNothing) return kCallValue;
    if (method == kElementFromPoint) return ElementFromPoint(document, arguments, count, result, runtime);
    if (!MayWrite(document, runtime)) return kCallSecurityError;
    switch (method) {
        case kWrite:
        case kWriteLine:
            return Write(document, arguments, count, runtime, method == kWriteLine);
        case kOpen:
            // While the page is read, later writes go into it.
            if (ParsingTracker(document)) return kCallValue;
            // Opening again while a writing is open starts over: the text so far is dropped, and a
            // listener already set stays in use.
            document->OpenWriting();
            return document->WatchWriter(DomGetRunningThread(runtime)) < 0 ? kCallNoMemory : kCallValue;
        // Only kClose is left at this point, as the other methods have been handled above.
        default:
            return document->CloseWriting() < 0 ? kCallNoMemory : kCallValue;
    }
}

}  // namespace

// The table carries no length, so the row of nulls has to stay last. The names that share kNothing
// can be called without an error; the call checks the object's type and gives undefined.
const DomValuedMethodRow kHtmlDocumentMethods[] = {
    {CallHtmlDocumentMethod, kWrite, "write", "s"},
    {CallHtmlDocumentMethod, kWriteLine, "writeln", "s"},
    {CallHtmlDocumentMethod, kOpen, "open", "ss-"},
    {CallHtmlDocumentMethod, kClose, "close", ""},
    {CallHtmlDocumentMethod, kGetElementsByName, "getElementsByName", "s-"},
    {CallHtmlDocumentMethod, kElementFromPoint, "elementFromPoint", "nn-"},
    {CallHtmlDocumentMethod, kNothing, "clear", ""},
    {CallHtmlDocumentMethod, kNothing, "captureEvents", "n-"},
    {CallHtmlDocumentMethod, kNothing, "releaseEvents", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
