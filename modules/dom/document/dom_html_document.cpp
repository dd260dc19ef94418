#include "dom/document/dom_html_document.h"

#include <string>

#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_global_context.h"
#include "dom/tracker/document_script_tracker.h"

namespace velka {

namespace {

enum WriteMethod : int32_t {
    kWrite = 0,
    kWriteLine = 1,
    kOpen = 2,
    kClose = 3,
};

// The tracker of the document the object stands for, while its tree is
// read; null otherwise.
DocumentScriptTracker* TrackerOf(DomObject* document_object) {
    DomGlobalContext* runtime = document_object->GetDomRuntime();
    DocumentScripting* environment = runtime ? runtime->GetEnvironment() : nullptr;
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    ParserDriver* driver = document ? document->GetParserDriver() : nullptr;
    DocumentTree* tree = driver ? driver->GetDocumentTree() : nullptr;
    return tree ? dynamic_cast<DocumentScriptTracker*>(tree->ScriptTracker()) : nullptr;
}

// write and writeln put the text of their arguments into the document
// while it is read (after loading, a document replaced by written text is
// not built: the text is dropped); open writes into the running parse and
// close has nothing to end there.
unsigned WriteToDocument(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                         ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomHtmlDocument) || (method != kWrite && method != kWriteLine)) return kCallValue;
    DocumentScriptTracker* tracker = TrackerOf(self);
    ScriptThread* writer = DomGetRunningThread(runtime);
    if (!tracker || !writer || !tracker->AcceptsWrites()) return kCallValue;
    std::u16string text;
    try {
        for (int32_t i = 0; i < count; ++i)
            if (arguments[i].type == kHostString) text += arguments[i].payload.string;
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    const int status =
        tracker->DocumentWrite(writer, text.data(), static_cast<int>(text.size()), method == kWriteLine);
    return status < 0 ? kCallNoMemory : kCallValue;
}

}  // namespace

const DomValuedMethodRow kHtmlDocumentMethods[] = {
    {WriteToDocument, kWrite, "write", "s"}, {WriteToDocument, kWriteLine, "writeln", "s"},
    {WriteToDocument, kOpen, "open", ""},    {WriteToDocument, kClose, "close", ""},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
