/*
 * Carries one event along its path through the document and then performs its default action.
 * BindEvent must come first; Execute builds the path on its first run and may then run several
 * times, visiting one entry after another. entries_ is ordered from the lowest node up, and
 * position_ walks it as a signed number: negative while capturing, zero and above for the target
 * and bubbling. Listener calls are queued ahead of the thread, which steps aside and later resumes
 * from position_. done_ keeps the default action to one attempt, whether the path ends or the
 * thread is cancelled.
 */
#include "dom/events/dom_event_thread.h"

#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_listener.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_objects.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/scheduler/script_scheduler.h"

namespace velka {

namespace {

void Unprotect(DomObject* object) {
    if (object && object->EngineObject() && GlobalScriptEngineManager)
        GlobalScriptEngineManager->Unprotect(object->EngineObject());
}

// Null for an object that is not a node; callers take null as having no listeners.
DomEventTarget* TargetOf(DomObject* object) {
    return object && object->IsOfType(kDomNode) ? static_cast<DomNode*>(object)->GetEventTarget(false) : nullptr;
}

bool IsForm(DomObject* object) {
    if (!object || !object->IsOfType(kDomElement)) return false;
    MarkupElement* element = static_cast<DomNode*>(object)->GetMarkupElement();
    return element && element->IsHtmlType(kTagForm);
}

}  // namespace

// Gives back the protections taken in BindEvent and AddEntry, one for the event and one for each
// entry.
DomEventThread::~DomEventThread() {
    if (event_) {
        Unprotect(event_);
        // The event may name another thread by now, and that link must stay.
        if (event_->DispatchingThread() == this) event_->SetDispatchingThread(nullptr);
    }
    for (DomObject* entry : entries_) Unprotect(entry);
}

// event_ is stored only once the protection holds, because the destructor releases whatever event_
// points to.
int DomEventThread::BindEvent(DomEvent* event, DocumentScripting* environment) {
    if (!GlobalScriptEngineManager || !GlobalScriptEngineManager->Protect(event->EngineObject()))
        return kStatusOutOfMemory;
    event_ = event;
    environment_ = environment;
    event->SetDispatchingThread(this);
    return kStatusOk;
}

// Keeps the rule that each object in entries_ holds one protection. The push comes first as it can
// be undone simply; a failed protection takes the entry out again, so the destructor does not
// release it.
int DomEventThread::AddEntry(DomObject* node) {
    try {
        entries_.push_back(node);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    if (!GlobalScriptEngineManager->Protect(node->EngineObject())) {
        entries_.pop_back();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int DomEventThread::ComputePath() {
    // Set before the work, so later runs of Execute do not append the path a second time.
    path_computed_ = true;
    DomObject* target = event_->Target();
    if (!target) return kStatusOk;
    if (!target->IsOfType(kDomNode)) return AddEntry(target);
    auto* target_node = static_cast<DomNode*>(target);
    const int type = event_->Type();
    const std::u16string& name = event_->CustomName();
    const bool bubbles = event_->Bubbles();
    MarkupElement* lowest = target_node->GetMarkupElement();
    MarkupElement* highest_capture = nullptr;
    MarkupElement* first = nullptr;
    MarkupElement* walk = lowest;
    // Looks for the ends of the path without creating node objects: an element that has none
    // cannot have listeners. The path starts at the lowest element that hears the event, and
    // highest_capture ends up as the topmost capturing ancestor.
    for (; walk && walk->Type() != kElementRoot; walk = walk->ParentActual()) {
        DomNode* wrapper = walk->ScriptNode();
        DomEventTarget* listeners = wrapper ? wrapper->GetEventTarget(false) : nullptr;
        if (!listeners) continue;
        if (wrapper != target && listeners->HasListener(type, name, kCapturingPhase)) {
            highest_capture = walk;
            // A capturing path has to start at the target's own element, since index 0 is where
            // capturing ends and the target phase begins.
            first = lowest;
        } else if (!first && ((walk == lowest && listeners->HasListener(type, name, kAtTarget)) ||
                              (bubbles && listeners->HasListener(type, name, kBubblingPhase)))) {
            first = walk;
        }
    }
    DomNode* container = nullptr;
    // The container is the top of the path: the target itself when it has no element, else the
    // root's node or, failing that, the owner document. A tree that does not reach a root has no
    // container.
    if (!lowest) {
        container = target_node;
    } else if (walk) {
        container = walk->ScriptNode();
        if (!container) container = target_node->OwnerDocument();
    }
    bool container_captures = false;
    bool container_marked = false;
    if (DomEventTarget* listeners = container ? container->GetEventTarget(false) : nullptr) {
        if (container != target && listeners->HasListener(type, name, kCapturingPhase)) {
            container_captures = true;
            // The container lies above the elements, so capturing starts there and a start found
            // lower down no longer matters.
            highest_capture = nullptr;
            first = lowest;
        }
        container_marked = (container == target && listeners->HasListener(type, name, kAtTarget)) ||
                           (bubbles && listeners->HasListener(type, name, kBubblingPhase));
    }
    int32_t capture_index = -1;
    for (MarkupElement* entry = first; entry && entry->Type() != kElementRoot; entry = entry->ParentActual()) {
        DomNode* wrapper = nullptr;
        // Now each element on the path needs a node object, even one without listeners, so that
        // indexes match the steps of the walk.
        if (const int status = DomGetNodeObject(target_node->OwnerDocument(), entry, wrapper); status < 0)
            return status == kStatusOutOfMemory ? status : kStatusOk;
        if (entry == highest_capture) capture_index = static_cast<int32_t>(entries_.size());
        if (const int status = AddEntry(wrapper); status < 0) return status;
    }
    element_count_ = entries_.size();
    // A bubbling event takes the container along whenever an element is on the path, even if the
    // container has no listener; otherwise it needs a listener that hears the event.
    const bool container_entry = container && ((container == target && container_marked) || container_captures ||
                                               (bubbles && (element_count_ > 0 || container_marked)));
    if (container_entry) {
        if (const int status = AddEntry(container); status < 0) return status;
    }
    const auto total = static_cast<int32_t>(entries_.size());
    // Capturing starts at the negated index of its highest entry. With target, parent and
    // container listed and the container capturing, total is 3 and position_ starts at -2.
    if (container_captures) {
        position_ = 1 - total;
    } else if (capture_index >= 0) {
        position_ = -capture_index;
    } else {
        position_ = 0;
    }
    return kStatusOk;
}

// Gives the next stop and its phase, or null at the end. From -2 on a path of three, entries 2 and
// 1 are capturing, entry 0 is the target, then 1 and 2 bubble; an event that does not bubble ends
// at position 1.
DomObject* DomEventThread::NextTarget(int& phase) {
    DomObject* target = event_->Target();
    if (target && !target->IsOfType(kDomNode)) {
        // A target that is not a node is visited once, at position 0.
        if (position_++ != 0 || entries_.empty()) return nullptr;
        phase = kAtTarget;
        return entries_[0];
    }
    const auto total = static_cast<int32_t>(entries_.size());
    // Stopping propagation ends the walk but not the dispatch: Execute goes on to FinishDispatch.
    if (event_->IsPropagationStopped() || total == 0 || position_ >= total) return nullptr;
    const int32_t at = position_ < 0 ? -position_ : position_;
    DomObject* entry = entries_[static_cast<std::size_t>(at)];
    if (position_ < 0) {
        phase = kCapturingPhase;
    } else if (entry == target) {
        phase = kAtTarget;
    } else if (event_->Bubbles()) {
        phase = kBubblingPhase;
    } else {
        return nullptr;
    }
    ++position_;
    return entry;
}

int DomEventThread::FinishDispatch() {
    event_->SetCurrentTarget(nullptr);
    // Set before the thread is marked finished, so that SignalListeners cannot perform the default
    // action again.
    done_ = true;
    MarkFinished(false);
    return event_->PerformDefaultAction();
}

int DomEventThread::Execute(int32_t*) {
    if (!event_) {
        MarkFinished(true);
        return kStatusFailed;
    }
    if (!path_computed_) {
        if (const int status = ComputePath(); status < 0) return status;
    }
    if (done_) {
        MarkFinished(false);
        return kStatusOk;
    }
    DomObject* target = event_->Target();
    // Left as soon as something stands ahead of this thread, such as the listener calls just
    // queued; the next Execute continues with the entry after the current one.
    while (!IsBlockedOrNotFirst()) {
        int phase = kAtTarget;
        DomObject* node = NextTarget(phase);
        if (!node) return FinishDispatch();
        // A submit event aimed at one form passes over other forms on its path, so their submit
        // listeners do not hear it.
        if (event_->Type() == kDomEventSubmit && node != target && IsForm(node) && IsForm(target)) continue;
        event_->SetCurrentTarget(node);
        event_->SetPhase(phase);
        DomEventTarget* listeners = TargetOf(node);
        if (!listeners) continue;
        if (const int status = listeners->FireListeners(event_, this); status < 0) {
            // Returned without marking the thread finished, unlike the other failures below.
            if (status == kStatusOutOfMemory) return status;
            event_->SetCurrentTarget(nullptr);
            MarkFinished(true);
            break;
        }
    }
    return kStatusOk;
}

ThreadOriginInfo DomEventThread::GetInfo() const {
    ThreadOriginInfo info;
    info.type = static_cast<int32_t>(ScriptThreadType::kEvent);
    if (!event_) return info;
    const int type = event_->Type();
    info.words[0] = type;
    // The type code alone does not prove the object's class, so each cast waits for IsOfType. The
    // key test relies on the key types lying between the key press and key up codes.
    if ((type == kDomEventClick || type == kDomEventMouseDown || type == kDomEventMouseUp) &&
        event_->IsOfType(kDomMouseEvent)) {
        info.words[1] = static_cast<DomMouseEvent*>(event_)->Button();
    } else if (type >= kDomEventKeyPress && type <= kDomEventKeyUp && event_->IsOfType(kDomKeyEvent)) {
        info.words[1] = static_cast<int32_t>(static_cast<DomKeyEvent*>(event_)->KeyCode());
    }
    return info;
}

std::u16string DomEventThread::GetName() const {
    std::u16string name = u"Event thread: ";
    if (!event_) return name;
    if (event_->Type() == kEventTypeCustom) return name + event_->CustomName();
    if (const char* table = EventTypeName(event_->Type())) {
        for (; *table; ++table) name.push_back(static_cast<char16_t>(*table));
    }
    return name;
}

// A thread cancelled before its dispatch was done still performs the default action, though the
// remaining listeners are not visited. A closing scheduler suppresses this.
int DomEventThread::SignalListeners(int status) {
    int answer = ScriptThread::SignalListeners(status);
    if (status != kSignalCancelled || done_ || !event_) return answer;
    ScriptScheduler* scheduler = GetScheduler();
    if (!scheduler || scheduler->IsClosing()) return answer;
    done_ = true;
    event_->SetCurrentTarget(nullptr);
    // Only running out of memory replaces the base class's answer; other failures of the action
    // are dropped.
    if (event_->PerformDefaultAction() == kStatusOutOfMemory) answer = kStatusOutOfMemory;
    return answer;
}

}  // namespace velka
