#include "dom/window/dom_window.h"

#include <string>
#include <string_view>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_thread.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_events.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/window/window_constructors.h"
#include "dom/window/window_methods.h"
#include "ecmascript/embedding/property_attributes.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The listener methods of the window register with its document.
const DomValuedMethodRow kWindowListenerMethods[] = {
    {DomCallEventTargetMethod, kAddEventListener, "addEventListener", "s-b-"},
    {DomCallEventTargetMethod, kRemoveEventListener, "removeEventListener", "s-b-"},
    {DomCallEventTargetMethod, kAttachEvent, "attachEvent", "s-"},
    {DomCallEventTargetMethod, kDetachEvent, "detachEvent", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

// Whether the name is an on<type> handler property other than onerror,
// which stays the window's own.
bool IsHandlerName(const char16_t* name) {
    return name && name[0] == u'o' && name[1] == u'n' && std::u16string_view(name) != u"onerror";
}

int ReturnText(HostValue* out, const char16_t* text) {
    DomSetReturnString(out, text ? text : u"");
    return kGetFound;
}

}  // namespace

void DomWindow::Init(ScriptGlobalContext* runtime) {
    for (const DomValuedMethodRow* row = kWindowListenerMethods; row->function; ++row)
        DomFunction::CreateValued(this, *row);
    for (const DomValuedMethodRow* row = kWindowMethods; row->function; ++row) DomFunction::CreateValued(this, *row);
    DefineWindowConstructors(this, AsDomRuntime(runtime));
}

int DomWindow::DefineProperties(DomObject* document) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontDelete;
    const HostValue self = HostValue::Object(EngineObject());
    if (PutEngineProperty(u"window", self, kFixed) < 0 || PutEngineProperty(u"self", self, kFixed) < 0 ||
        PutEngineProperty(u"document", HostValue::Object(document->EngineObject()), kFixed) < 0)
        return kStatusOutOfMemory;
    return kStatusOk;
}

DocumentScripting* DomWindow::Environment() const {
    DomGlobalContext* runtime = GetDomRuntime();
    return runtime ? runtime->GetEnvironment() : nullptr;
}

BrowserWindow* DomWindow::GetBrowserWindow() const {
    DocumentScripting* environment = Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    return document ? static_cast<DocumentBase*>(document)->GetWindow() : nullptr;
}

int DomWindow::GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // Handler values written through the window, and the methods every
    // window reaches, come first and without an access check.
    if (DomGetHolderProperty(this, name, out)) return kGetFound;
    const int found = DomObject::GetName(name, out, origin, runtime);
    if (found != kGetNotFound) return found;
    DocumentScripting* environment = Environment();
    DomObject* document = environment ? environment->GetDocumentObject() : nullptr;
    if (IsHandlerName(name) && document) {
        const int handler = document->GetName(name, out, origin, runtime);
        if (handler != kGetNotFound) return handler;
    }
    return kGetNotFound;
}

int DomWindow::PutName(const char16_t* name, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = Environment();
    DomObject* document = environment ? environment->GetDocumentObject() : nullptr;
    if (IsHandlerName(name) && DomIsOfType(document, kDomNode)) {
        if (const int type = DomHandlerPropertyType(name); type >= 0)
            return static_cast<DomNode*>(document)->SetHandlerProperty(type, name, value, this, runtime);
    }
    return DomObject::PutName(name, value, origin, runtime);
}

int DomWindow::SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) {
    if (!value) return 1;
    if (atom != kAtomDefaultStatus && atom != kAtomName && atom != kAtomStatus) return 1;
    if (DomCheckSameOrigin(Runtime(), runtime)) return 1;
    // A window that shows nothing yet may be named and given status texts
    // by its opener.
    DocumentScripting* environment = Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    if (!document || document->Url().IsEmpty()) return 1;
    const char16_t* address = document->Url().Record()->Name().GetUniName(kUrlNameMaskedPassword);
    return address && std::u16string_view(address) == u"about:blank" ? 1 : 0;
}

int DomWindow::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    if (!document) return kGetNotFound;
    BrowserWindow* window = static_cast<DocumentBase*>(document)->GetWindow();
    auto* base = static_cast<DocumentBase*>(document);
    switch (atom) {
        case kAtomClosed:
            DomSetReturnBoolean(out, false);
            return kGetFound;
        case kAtomDocument:
            DomSetReturnObject(out, environment->GetDocumentObject());
            return kGetFound;
        case kAtomSelf:
        case kAtomWindow:
        case kAtomParent:
        case kAtomTop:
            // Frames have no window objects of their own yet: every window
            // is its own parent and top.
            DomSetReturnObject(out, this);
            return kGetFound;
        case kAtomOpener:
            if (out) *out = HostValue::Null();
            return kGetFound;
        case kAtomStatus:
            return ReturnText(out, window ? window->ScriptStatusText() : nullptr);
        case kAtomDefaultStatus:
            return ReturnText(out, window ? window->DefaultStatusText() : nullptr);
        case kAtomName:
            return ReturnText(out, window ? window->GetName() : nullptr);
        case kAtomLength:
            DomSetReturnNumber(out, 0);
            return kGetFound;
        case kAtomInnerWidth:
        case kAtomInnerHeight: {
            DrawingDevice* device = base->GetDrawingDevice();
            const int size =
                device ? (atom == kAtomInnerWidth ? device->GetVisibleWidth() : device->GetVisibleHeight()) : 0;
            DomSetReturnNumber(out, size);
            return kGetFound;
        }
        case kAtomPageXOffset:
            DomSetReturnNumber(out, base->ScrollX());
            return kGetFound;
        case kAtomPageYOffset:
            DomSetReturnNumber(out, base->ScrollY());
            return kGetFound;
        case kAtomEvent: {
            if (!out) return kGetFound;
            *out = HostValue::Null();
            if (AsDomRuntime(runtime) != GetDomRuntime() || !environment->GetScheduler()) return kGetFound;
            for (ScriptThread* thread = environment->GetScheduler()->GetCurrentThread(); thread;
                 thread = thread->GetOriginThread()) {
                if (thread->GetType() != ScriptThreadType::kEvent) continue;
                DomSetReturnObject(out, static_cast<DomEventThread*>(thread)->Event());
                break;
            }
            return kGetFound;
        }
        default:
            return kGetNotFound;
    }
}

int DomWindow::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    BrowserWindow* window = GetBrowserWindow();
    switch (atom) {
        case kAtomEvent:
            return kPutDone;
        case kAtomStatus:
        case kAtomDefaultStatus:
        case kAtomName:
            if (value->type != kHostString) return kPutNeedsString;
            if (!window) return kPutDone;
            if (atom == kAtomStatus) {
                window->SetStatusText(value->payload.string);
            } else if (atom == kAtomDefaultStatus) {
                window->SetDefaultStatusText(value->payload.string);
            } else if (window->SetName(value->payload.string) < 0) {
                return kPutNoMemory;
            }
            return kPutDone;
        default:
            return kPutNotHandled;
    }
}

}  // namespace velka
