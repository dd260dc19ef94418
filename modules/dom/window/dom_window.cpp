/*
 * Answers what scripts read from and write to the window object of a top-level document. Init puts
 * the methods, constructors and companion objects in place; after that, lookups arrive by name, by
 * index or by atom. Almost nothing is stored here: each call goes from the runtime to its script
 * environment, from there to the document, and on to the browser window, frames or drawing device,
 * and each of these steps may be missing. Names the window does not have itself fall through to
 * frames and to the document's event handlers. Access depends on comparing the window's own
 * runtime with that of the calling script.
 */
#include "dom/window/dom_window.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/companions/dom_history.h"
#include "dom/companions/dom_location.h"
#include "dom/companions/dom_navigator.h"
#include "dom/companions/element_constructors.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_thread.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_events.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/window/dom_window_proxy.h"
#include "dom/window/window_access.h"
#include "dom/window/window_constructors.h"
#include "dom/window/window_methods.h"
#include "ecmascript/embedding/property_attributes.h"
#include "platform/windows/window_listeners.h"
#include "render/device/drawing_device.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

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
    // The tests stop at the first mismatch, so a one-letter name is not read past its terminator.
    // Names such as "once" pass too; callers must still find out whether a real handler type is
    // behind the name.
    return name && name[0] == u'o' && name[1] == u'n' && std::u16string_view(name) != u"onerror";
}

// A missing text becomes the empty string, so scripts get a string even when there is no browser
// window to ask.
int ReturnText(HostValue* out, const char16_t* text) {
    DomSetReturnString(out, text ? text : u"");
    return kGetFound;
}

// Engine indexes where the window keeps the objects made with it.
constexpr uint32_t kHistoryIndex = 28;
constexpr uint32_t kLocationIndex = 35;
constexpr uint32_t kNavigatorIndex = 42;
constexpr uint32_t kScreenIndex = 61;

// Makes an object of the window and keeps it at the index. Throws -2.
template <typename Object>
Object* Keep(DomWindow* window, uint32_t index) {
    Object* made = nullptr;
    // The object counts as made only when the window's engine index holds it as well; either
    // failure leaves by the same throw, so callers need no null check.
    if (Object::Create(window, made) < 0 ||
        window->PutEngineIndexObject(index, made->EngineObject()) == IndexPutAnswer::kNoMemory)
        throw kStatusOutOfMemory;
    return made;
}

// What scripts hold of the window of a top-level document, else null.
DomObject* WindowOfDocument(DocumentBase* document) {
    // The kind is tested because only top-level documents have a window object to hand out here;
    // callers choose their own fallback for null.
    if (!document || document->GetKind() != DocumentBase::kKindTopLevel) return nullptr;
    return WindowObjectOfHolder(document->Holder());
}

// The element of the parent document that shows the document in a frame,
// as an object of the parent's scripts; a get result.
int FrameElementResult(TopLevelDocument* document, HostValue* out) {
    if (!out) return kGetFound;
    *out = HostValue::Null();
    // The result is already null at this point, so each early return below means "no frame
    // element" and not an error. Only running out of memory is reported as a failure.
    FrameNode* frame = FrameNodeOf(document);
    MarkupElement* element = frame ? frame->FindFrameElement() : nullptr;
    TopLevelDocument* parent = frame ? frame->Owner() : nullptr;
    // The parent page may have had no scripts so far, so its environment is constructed before its
    // document object is asked for.
    if (!element || !parent || parent->ConstructScriptEnvironment() < 0) return kGetFound;
    auto* environment = static_cast<DocumentScripting*>(parent->GetScriptEnvironment());
    DomObject* owner = environment ? environment->GetDocumentObject() : nullptr;
    if (!DomIsOfType(owner, kDomDocument)) return kGetFound;
    DomNode* wrapper = nullptr;
    const int status = DomGetNodeObject(static_cast<DomDocument*>(owner), element, wrapper);
    if (status == kStatusOutOfMemory) return kGetNoMemory;
    // With another negative status the result stays null.
    if (status >= 0) DomSetReturnObject(out, wrapper);
    return kGetFound;
}

// The window methods of the history and location.
const DomValuedMethodRow kWindowMoveMethods[] = {
    {DomMoveInHistory, -1, "back", ""},
    {DomMoveInHistory, 1, "forward", ""},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

void DomWindow::Init(ScriptGlobalContext* runtime) {
    // Each table ends with a row whose function is null; a new row must go before it, or the loop
    // will not reach it.
    for (const DomValuedMethodRow* row = kWindowListenerMethods; row->function; ++row)
        DomFunction::CreateValued(this, *row);
    for (const DomValuedMethodRow* row = kWindowMethods; row->function; ++row) DomFunction::CreateValued(this, *row);
    for (const DomValuedMethodRow* row = kWindowMoveMethods; row->function; ++row)
        DomFunction::CreateValued(this, *row);
    DefineWindowConstructors(this, AsDomRuntime(runtime));
    DefineElementConstructors(this);
    MakeCompanions();
}

void DomWindow::MakeCompanions() {
    // A throw from Keep leaves the remaining members as they were, which is why the order matters
    // to anything that runs after a failed Init.
    location_ = Keep<DomLocation>(this, kLocationIndex);
    history_ = Keep<DomHistory>(this, kHistoryIndex);
    navigator_ = Keep<DomNavigator>(this, kNavigatorIndex);
    screen_ = Keep<DomScreen>(this, kScreenIndex);
}

TopLevelDocument* DomWindow::Document() const {
    DocumentScripting* environment = Environment();
    return environment ? environment->GetDocument() : nullptr;
}

// Besides scripts of the same origin, those that share the origin of the opener's document are let
// in. If a page of one site opens a window that shows another site, its scripts still pass here.
// PutOuterPair uses the same rule for moving and resizing.
bool DomWindow::MayBeClosedBy(ScriptGlobalContext* runtime) const {
    if (DomCheckSameOrigin(Runtime(), runtime)) return true;
    BrowserWindow* window = GetBrowserWindow();
    DocumentBase* opener = window ? window->GetOpenerDocument() : nullptr;
    // The kind must be tested before the cast to TopLevelDocument below.
    if (!opener || opener->GetKind() != DocumentBase::kKindTopLevel) return false;
    auto* environment = static_cast<DocumentScripting*>(static_cast<TopLevelDocument*>(opener)->GetScriptEnvironment());
    return environment && DomCheckSameOrigin(environment->GetRuntime(), runtime);
}

int DomWindow::DefineProperties(DomObject* document) {
    // Scripts can neither replace nor delete the document property.
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontDelete;
    return PutEngineProperty(u"document", HostValue::Object(document->EngineObject()), kFixed) < 0
               ? kStatusOutOfMemory
               : kStatusOk;
}

DomObject* DomWindow::Reference() {
    TopLevelDocument* document = Document();
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    // The proxy belongs to the holder, not to one page. Once the holder shows another document, a
    // script of the old one gets its own window object here instead of the holder's proxy.
    if (!holder || holder->GetCurrentTopLevelDocument() != document) return this;
    DomWindowProxy* proxy = WindowProxyOfHolder(holder);
    return proxy ? static_cast<DomObject*>(proxy) : this;
}

DocumentScripting* DomWindow::Environment() const {
    // Null without a runtime; the callers in this class test the result and treat the window as
    // having no document.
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
    // The window's own properties win over frames: a script variable called "menu" hides a frame
    // of that name. Any answer but not found, errors included, ends the search.
    const int found = DomObject::GetName(name, out, origin, runtime);
    if (found != kGetNotFound) return found;
    DocumentScripting* environment = Environment();
    DomObject* document = environment ? environment->GetDocumentObject() : nullptr;
    if (TopLevelDocument* shown = Document()) {
        // The check comes before the frame lookup, so a refused script gets the same security
        // error whether or not a frame has the name.
        if (CheckNavigationAccess(Runtime(), runtime) == NavigationAccess::kRefused) return kGetSecurityError;
        if (FrameNode* frame = DocumentFrameNamed(shown, name)) return FrameWindowResult(frame, out);
    }
    if (IsHandlerName(name) && document) {
        // Handlers set on the document are visible through the window, but only after properties
        // and frames had their turn.
        const int handler = document->GetName(name, out, origin, runtime);
        if (handler != kGetNotFound) return handler;
    }
    return kGetNotFound;
}

int DomWindow::GetIndex(uint32_t index, HostValue* out, ScriptObject*, ScriptGlobalContext* runtime) {
    TopLevelDocument* document = Document();
    if (!document) return kGetNotFound;
    if (CheckNavigationAccess(Runtime(), runtime) == NavigationAccess::kRefused) return kGetSecurityError;
    // The frame lookup takes an int, so indexes from 0x7FFFFFFF up are answered as not found
    // instead of being cast.
    FrameNode* frame = index < 0x7FFFFFFF ? DocumentFrameAt(document, static_cast<int>(index)) : nullptr;
    return frame ? FrameWindowResult(frame, out) : kGetNotFound;
}

int DomWindow::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    TopLevelDocument* document = Document();
    *count = document ? static_cast<uint32_t>(CountDocumentFrames(document)) : 0;
    return kStatusOk;
}

int DomWindow::EnumerateAtoms(ScriptGlobalContext* runtime) {
    // The inherited names come first, then the names of the frames are added.
    if (const int status = DomObject::EnumerateAtoms(runtime); status < 0) return status;
    TopLevelDocument* document = Document();
    const int frames = document ? CountDocumentFrames(document) : 0;
    for (int i = 0; i < frames; ++i) {
        const char16_t* name = DocumentFrameAt(document, i)->Name();
        // A frame without a name has nothing to enumerate; it can still be reached through
        // GetIndex.
        if (!name || !*name) continue;
        const std::u16string wide(name);
        std::string narrow;
        // Enumerated names are narrow, so each UTF-16 unit from 0x80 up turns into a question
        // mark: "menü" is listed as "men?".
        for (const char16_t c : wide) narrow += c < 0x80 ? static_cast<char>(c) : '?';
        if (AddEnumeratedName(narrow.c_str()) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int DomWindow::PutName(const char16_t* name, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = Environment();
    DomObject* document = environment ? environment->GetDocumentObject() : nullptr;
    if (IsHandlerName(name) && DomIsOfType(document, kDomNode)) {
        // Only names with a known handler type are stored with the document. Others that merely
        // begin with "on", and onerror, go on to DomObject::PutName and become properties of the
        // window.
        if (const int type = DomHandlerPropertyType(name); type >= 0)
            return static_cast<DomNode*>(document)->SetHandlerProperty(type, name, value, this, runtime);
    }
    return DomObject::PutName(name, value, origin, runtime);
}

// Answers 1 to allow and 0 to refuse. Only the two status texts and the name are judged here;
// other atoms pass, and the outer size and position are guarded in PutOuterPair.
int DomWindow::SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) {
    if (!value) return 1;
    if (atom != kAtomDefaultStatus && atom != kAtomName && atom != kAtomStatus) return 1;
    if (DomCheckSameOrigin(Runtime(), runtime)) return 1;
    // A window that shows nothing yet may be named and given status texts
    // by its opener.
    DocumentScripting* environment = Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    // A script of another origin may set these while the window has no document, no address or
    // about:blank. With any other address, or when no name can be had for it, the answer is 0.
    if (!document || document->Url().IsEmpty()) return 1;
    const char16_t* address = document->Url().Record()->Name().GetUniName(kUrlNameMaskedPassword);
    return address && std::u16string_view(address) == u"about:blank" ? 1 : 0;
}

int DomWindow::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    // Without a document none of the atoms below exists, so the cases can use document and
    // environment without testing them. The browser window may still be null.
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
        case kAtomFrames:
            // Reference gives the proxy where there is one, so self, window and frames are the
            // same object that other windows get for this one.
            if (out) DomSetReturnObject(out, Reference());
            return kGetFound;
        case kAtomParent: {
            DomObject* parent = out ? WindowOfDocument(base->GetParentDocument()) : nullptr;
            // A document without a parent is its own parent, as scripts expect when they compare
            // parent with self.
            if (out) DomSetReturnObject(out, parent ? parent : Reference());
            return kGetFound;
        }
        case kAtomTop: {
            DocumentBase* top = base->GetTopDocument();
            // When this document is the top one, no lookup is made and Reference answers, just as
            // for self.
            DomObject* top_window = out && top != base ? WindowOfDocument(top) : nullptr;
            if (out) DomSetReturnObject(out, top_window ? top_window : Reference());
            return kGetFound;
        }
        case kAtomOpener:
            if (out) *out = HostValue::Null();
            // Only a window's outermost document has an opener; inside a frame the value stays
            // null.
            if (out && window && !base->GetParentDocument())
                DomSetReturnObject(out, WindowOfDocument(window->GetOpenerDocument()));
            return kGetFound;
        case kAtomFrameElement:
            return FrameElementResult(document, out);
        case kAtomLocation:
            DomSetReturnObject(out, location_);
            return kGetFound;
        case kAtomHistory:
            DomSetReturnObject(out, history_);
            return kGetFound;
        case kAtomNavigator:
            DomSetReturnObject(out, navigator_);
            return kGetFound;
        case kAtomScreen:
            DomSetReturnObject(out, screen_);
            return kGetFound;
        case kAtomStatus:
            return ReturnText(out, window ? window->ScriptStatusText() : nullptr);
        case kAtomDefaultStatus:
            return ReturnText(out, window ? window->DefaultStatusText() : nullptr);
        case kAtomName:
            // In a frame, the name is the frame's, not that of the browser window around it.
            // PutAtom makes the same choice, so a written name is read back from the same place.
            if (FrameNode* frame = FrameNodeOf(document)) return ReturnText(out, frame->Name());
            return ReturnText(out, window ? window->GetName() : nullptr);
        case kAtomLength:
            DomSetReturnNumber(out, CountDocumentFrames(document));
            return kGetFound;
        case kAtomInnerWidth:
        case kAtomInnerHeight: {
            DrawingDevice* device = base->GetDrawingDevice();
            const int size =
                device ? (atom == kAtomInnerWidth ? device->GetVisibleWidth() : device->GetVisibleHeight()) : 0;
            DomSetReturnNumber(out, size);
            return kGetFound;
        }
        case kAtomOuterWidth:
        case kAtomOuterHeight:
        case kAtomScreenX:
        case kAtomScreenY: {
            int x = 0;
            int y = 0;
            GetOuterPair(atom, x, y);
            // GetOuterPair fills x and y with either the size or the position, depending on the
            // atom. For outerHeight the pair is width and height, so y is the answer.
            DomSetReturnNumber(out, atom == kAtomOuterWidth || atom == kAtomScreenX ? x : y);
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
            // A script running in another window's runtime reads null, since the event belongs to
            // the threads of this environment.
            if (AsDomRuntime(runtime) != GetDomRuntime() || !environment->GetScheduler()) return kGetFound;
            // The search goes from the running thread up through the threads that started it and
            // stops at the nearest event thread. Code started by a click handler therefore still
            // sees the click's event.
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

void DomWindow::GetOuterPair(int atom, int& x, int& y) const {
    // The zeros are the answer when no window or listener is there.
    x = y = 0;
    BrowserWindow* window = GetBrowserWindow();
    WindowUiListener* ui = window ? window->UiListener() : nullptr;
    if (!ui) return;
    if (atom == kAtomOuterWidth || atom == kAtomOuterHeight) {
        ui->GetOuterSize(window->Controller(), x, y);
    } else {
        ui->GetOuterPosition(window->Controller(), x, y);
    }
}

int DomWindow::PutOuterPair(int atom, double number, ScriptGlobalContext* runtime) {
    // Access is tested first, so a refused script gets the error even when there is nothing to
    // move.
    if (!MayBeClosedBy(runtime)) return kPutSecurityError;
    BrowserWindow* window = GetBrowserWindow();
    WindowUiListener* ui = window ? window->UiListener() : nullptr;
    // NaN and infinities are accepted and ignored; they must not reach the conversion to int
    // below.
    if (!ui || !std::isfinite(number)) return kPutDone;
    // The fraction is cut off and the value clamped before the cast, which would be undefined out
    // of range: -3.7 becomes -3 and 1e12 becomes 2147483647.
    const int value = static_cast<int>(std::fmax(-2147483647.0, std::fmin(2147483647.0, std::trunc(number))));
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    // The listener takes whole pairs, so both are read, one of the four numbers is replaced, and
    // all go back. For a window at 10, 20 sized 800 by 600, outerWidth = 500 sets 10, 20 again and
    // then 500 by 600.
    ui->GetOuterSize(window->Controller(), width, height);
    ui->GetOuterPosition(window->Controller(), x, y);
    (atom == kAtomOuterWidth ? width : atom == kAtomOuterHeight ? height : atom == kAtomScreenX ? x : y) = value;
    ui->SetOuterPosition(window->Controller(), x, y);
    ui->SetOuterSize(window->Controller(), width, height);
    return kPutDone;
}

// The type is tested before anything changes: a value of the wrong type is answered with the type
// needed. Apart from event, each handled case reads the value, so it must not be null.
int DomWindow::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext* runtime) {
    BrowserWindow* window = GetBrowserWindow();
    switch (atom) {
        case kAtomEvent:
            // Writing event is accepted without effect, so no script variable of that name hides
            // the real one.
            return kPutDone;
        case kAtomLocation:
            if (value->type != kHostString) return kPutNeedsString;
            // Assigning to location keeps the object and hands the text to it as a new href.
            return location_ ? location_->Assign(kAtomHref, value->payload.string, runtime,
                                                 LocationAssignment::kProperty)
                             : kPutDone;
        case kAtomOuterWidth:
        case kAtomOuterHeight:
        case kAtomScreenX:
        case kAtomScreenY:
            if (value->type != kHostNumber) return kPutNeedsNumber;
            return PutOuterPair(atom, value->payload.number, runtime);
        case kAtomStatus:
        case kAtomDefaultStatus:
        case kAtomName:
            if (value->type != kHostString) return kPutNeedsString;
            // A browser window is found only through a document, so past this test Document() is
            // not null either.
            if (!window) return kPutDone;
            if (atom == kAtomStatus) {
                window->SetStatusText(value->payload.string);
            } else if (atom == kAtomDefaultStatus) {
                window->SetDefaultStatusText(value->payload.string);
            } else if (FrameNode* frame = FrameNodeOf(Document())) {
                if (frame->SetName(value->payload.string) < 0) return kPutNoMemory;
            } else if (window->SetName(value->payload.string) < 0) {
                return kPutNoMemory;
            }
            return kPutDone;
        default:
            return kPutNotHandled;
    }
}

}  // namespace velka
