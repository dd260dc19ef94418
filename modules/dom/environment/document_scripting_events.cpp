// The events of a document for its scripts: document events turned into
// event objects and dispatched, the handlers of event attributes, and the
// questions the document asks about listeners.

#include <new>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "documents/document/top_level_document.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_listener.h"
#include "dom/events/dom_event_thread.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_global_context.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/scheduler/script_scheduler.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The ceiling of a movement count. AddHandlerCount stops here, since a count that wrapped to 0
// would make MayHaveHandlers deny handlers that exist.
constexpr uint16_t kMostHandlers = 65535;

// The index of a pointer-movement type in the counts, -1 for others.
int MovementIndex(int type) {
    // The difference serves as the array index, so the types from mouse-over to mouse-out must
    // keep consecutive numbers, and movement_handlers_ needs a slot for each.
    return type >= kDomEventMouseOver && type <= kDomEventMouseOut ? type - kDomEventMouseOver : -1;
}

bool Listens(DomNode* node, int type, int phase) {
    static const std::u16string kNoName;
    DomEventTarget* target = node ? node->GetEventTarget(false) : nullptr;
    return target && target->HasListener(type, kNoName, phase);
}

// Picks the event class by ranges of type numbers, so reordering the types changes what gets
// built. A submit event is made as a mouse event, and a type that fits no test becomes a plain
// event.
DomEventClass ClassOfType(int type) {
    if ((type >= kDomEventClick && type <= kDomEventMouseOut) || type == kDomEventSubmit ||
        type == kDomEventDblClick)
        return DomEventClass::kMouseEvent;
    if (type >= kDomEventKeyPress && type <= kDomEventKeyUp) return DomEventClass::kKeyEvent;
    if (type >= kDomEventFocusIn && type <= kDomEventActivate) return DomEventClass::kUiEvent;
    return DomEventClass::kEvent;
}

// Platform buttons (0 left, 1 middle, 2 right) in the numbering of
// scripts (0 left, 1 middle, 2 right as 0, 2, 1 from the platform's).
int ScriptButton(int button) {
    // Swaps 1 and 2: a platform 1 gives 2 and a platform 2 gives 1. DomMouseEvent::FillActionData
    // swaps them back for the default action, so the two must change together.
    return button == 0 ? 0 : button == 1 ? 2 : 1;
}

}  // namespace

void DocumentScripting::AddHandlerCount(int type) {
    const int index = MovementIndex(type);
    if (index >= 0 && movement_handlers_[index] < kMostHandlers) ++movement_handlers_[index];
}

void DocumentScripting::RemoveHandlerCount(int type) {
    const int index = MovementIndex(type);
    if (index >= 0 && movement_handlers_[index] > 0) --movement_handlers_[index];
}

bool DocumentScripting::MayHaveHandlers(int type) const {
    const int index = MovementIndex(type);
    // Types outside the movement range are not counted and get true, which only means that the
    // caller has to ask the nodes. For a counted type, 0 lets QueueEvent and HasEventHandler skip
    // the walk up the tree.
    return index < 0 || movement_handlers_[index] != 0;
}

void DocumentScripting::ReportScriptError(const char16_t* message) {
    if (!GlobalScriptEngineManager) return;
    std::u16string address;
    if (document_ && !document_->Url().IsEmpty()) {
        try {
            // The name is taken with its password masked, so the error report does not show it. If
            // making the name throws, the address is emptied and the error is still reported.
            const char16_t* name = document_->Url().Record()->Name().GetUniName(kUrlNameMaskedPassword);
            address = name ? name : u"";
        } catch (...) {
            address.clear();
        }
    }
    GlobalScriptEngineManager->ReportScriptError(runtime_, message, address.c_str());
}

int DocumentScripting::RegisterEventHandler(MarkupElement* element, int event_type, const char16_t* text,
                                            int length) {
    // Input that cannot become a handler is passed over with kStatusOk; out of memory is the one
    // failure a caller sees. The type must be from 0 to kEventTypeCount - 1.
    if (!element || !text || !document_object_ || event_type < 0 || event_type >= kEventTypeCount) return kStatusOk;
    DocumentTree* tree = GetDocumentTree();
    if (element->Type() == kElementUnknown && !(tree && tree->IsXml())) return kStatusOk;
    DomNode* wrapper = nullptr;
    if (const int status = DomGetNodeObject(static_cast<DomDocument*>(document_object_), element, wrapper); status < 0)
        return status == kStatusOutOfMemory ? status : kStatusOk;
    DomEventTarget* target = wrapper->GetEventTarget(true);
    if (!target) return kStatusOutOfMemory;
    ScriptObject* existing = nullptr;
    // A handler from the markup never displaces one that is there; one a
    // script sets through the attribute does.
    if (!attribute_set_by_script_ && target->GetHandler(event_type, nullptr, existing) == 3) return kStatusOk;
    auto* listener = new (std::nothrow) DomEventListener;
    if (!listener) return kStatusOutOfMemory;
    if (listener->InitFromSource(event_type, text, length, nullptr) < 0) {
        delete listener;
        return kStatusOutOfMemory;
    }
    target->AddListener(listener, this);
    return kStatusOk;
}

// Asks the element for listeners at the target, then its ancestors for the bubbling phase if the
// type bubbles, else for the capturing phase. The walk ends at the root element, whose place the
// document object takes.
bool DocumentScripting::NodeListens(MarkupElement* element, int type) {
    const int ancestor_phase = EventTypeBubbles(type) ? kBubblingPhase : kCapturingPhase;
    MarkupElement* walk = element;
    for (; walk && walk->Type() != kElementRoot; walk = walk->ParentActual()) {
        if (Listens(walk->ScriptNode(), type, walk == element ? kAtTarget : ancestor_phase)) return true;
    }
    auto* document = static_cast<DomNode*>(document_object_);
    // A null walk means the parents ran out before a root was met, as with an element outside the
    // tree or a null element; the document is then not asked.
    return walk && Listens(document, type, ancestor_phase);
}

bool DocumentScripting::HasEventHandler(MarkupElement* element, int type) {
    return document_object_ && MayHaveHandlers(type) && NodeListens(element, type);
}

int DocumentScripting::MakeEvent(const DomEventInfo& info, DomNode* target, DomNode* related, DomEvent*& out) {
    const DomEventClass kind = ClassOfType(info.type);
    if (const int status = DomMakeEvent(runtime_, kind, out); status < 0) return status;
    out->InitFromType(info.type, target);
    out->SetActionNumbers(info.numbers);
    // A key event leaves before the cast to DomUiEvent: its attributes fall back to DomEvent,
    // which has no view or detail.
    if (kind == DomEventClass::kKeyEvent) {
        static_cast<DomKeyEvent*>(out)->SetFields(info.modifiers, info.key);
        return kStatusOk;
    }
    if (kind == DomEventClass::kEvent) return kStatusOk;
    static_cast<DomUiEvent*>(out)->SetViewAndDetail(window_, info.detail);
    if (kind == DomEventClass::kMouseEvent) {
        MouseEventFields fields;
        fields.screen_x = info.screen_x;
        fields.screen_y = info.screen_y;
        fields.client_x = info.client_x;
        fields.client_y = info.client_y;
        fields.modifiers = info.modifiers;
        fields.button = ScriptButton(info.button);
        fields.related = related;
        static_cast<DomMouseEvent*>(out)->SetFields(fields);
    }
    return kStatusOk;
}

int DocumentScripting::HandleEvent(const DomEventInfo& info) {
    return QueueEvent(info, nullptr);
}

int DocumentScripting::FireUnloadEvent(ScriptThread* waiting) {
    if (unload_fired_) return kScriptEventNotHandled;
    // Set before the target is looked up or anything is queued, so even a failed attempt uses up
    // the one unload.
    unload_fired_ = true;
    DomEventInfo info;
    info.type = kDomEventUnload;
    info.target = document_ ? document_->DocumentEventTarget() : nullptr;
    return info.target ? QueueEvent(info, waiting) : kScriptEventNotHandled;
}

int DocumentScripting::RunUnloadHandlers() {
    if (unload_fired_ || !scheduler_ || ScriptScheduler::IsAnyRunning()) return kStatusOk;
    // What the page had queued or set for later ends here; a page whose
    // loading the navigation stopped still hears its unload.
    scheduler_->CancelAll();
    // Has to come after CancelAll and before the unload is queued, so that the scheduler takes the
    // unload thread, which RunFinalThreads then runs.
    if (const int reopened = scheduler_->Resume(); reopened < 0) return reopened;
    const int queued = FireUnloadEvent(nullptr);
    if (queued != kScriptEventQueued) return queued == kStatusOutOfMemory ? queued : kStatusOk;
    return scheduler_->RunFinalThreads() == kStatusOutOfMemory ? kStatusOutOfMemory : kStatusOk;
}

int DocumentScripting::QueueEvent(const DomEventInfo& info, ScriptThread* interrupted) {
    if (!IsScriptingEnabled() || !document_object_ || !scheduler_ || !MayHaveHandlers(info.type))
        return kScriptEventNotHandled;
    auto* document = static_cast<DomDocument*>(document_object_);
    // Besides listeners for its own type, a mouse-over counts as heard if the related element's
    // chain hears mouse-out, and a mouse-up if the target's chain hears mouse-down. A custom event
    // passes without being looked up.
    const bool heard = info.type == kEventTypeCustom || NodeListens(info.target, info.type) ||
                       (info.type == kDomEventMouseOver && info.related &&
                        NodeListens(info.related, kDomEventMouseOut)) ||
                       (info.type == kDomEventMouseUp && NodeListens(info.target, kDomEventMouseDown));
    DomNode* target = nullptr;
    DomNode* related = nullptr;
    // Node objects are made only for an event that counts as heard, so the others create none.
    if (heard && info.target) {
        if (const int status = DomGetNodeObject(document, info.target, target); status < 0) return status;
        if (info.related) {
            if (const int status = DomGetNodeObject(document, info.related, related); status < 0) return status;
        }
    } else if (info.offer_to_document && Listens(document, info.type, kBubblingPhase)) {
        target = document;
    } else {
        return kScriptEventNotHandled;
    }
    DomEvent* event = nullptr;
    if (const int status = MakeEvent(info, target, related, event); status < 0) return status;
    return DispatchEvent(event, interrupted);
}

int DocumentScripting::DispatchEvent(DomEvent* event, ScriptThread* interrupted) {
    if (!scheduler_) return kThreadRefused;
    auto* thread = new (std::nothrow) DomEventThread;
    if (!thread) return kStatusOutOfMemory;
    // On failure only the thread is deleted; an event from DomMakeEvent is bound to an engine
    // object and goes with it. Once AddThread has the thread, this method no longer touches it.
    if (thread->BindEvent(event, this) < 0) {
        delete thread;
        return kStatusOutOfMemory;
    }
    return scheduler_->AddThread(thread, interrupted);
}

}  // namespace velka
