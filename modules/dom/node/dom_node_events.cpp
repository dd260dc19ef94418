/*
 * Carries out the listener methods and dispatchEvent for nodes and the window. A call is checked
 * for origin and arguments, led to the node that holds the listeners, and then either changes that
 * node's event target or hands the event to the environment. A dispatch that runs scripts suspends
 * the caller: the event is left in the result, and the same entry point is called again with a
 * count of -1 to turn it into the boolean answer.
 */
#include "dom/node/dom_node_events.h"

#include <new>
#include <string>

#include "core/status.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_listener.h"
#include "dom/node/dom_node.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// EventException codes.
constexpr int kUnspecifiedEventType = 0;
constexpr int kDispatchRequest = 1;

// The node whose listeners a call of the object reaches: the node itself,
// or for the window its document.
DomNode* ListenerNode(DomObject* self) {
    if (DomIsOfType(self, kDomWindow)) {
        DomGlobalContext* runtime = self->GetDomRuntime();
        DocumentScripting* environment = runtime ? runtime->GetEnvironment() : nullptr;
        // Without an environment self becomes null, no node is found, and the call answers
        // undefined.
        self = environment ? environment->GetDocumentObject() : nullptr;
    }
    return DomIsOfType(self, kDomNode) ? static_cast<DomNode*>(self) : nullptr;
}

// Adding and removing share one path: both build a listener from the arguments, and removal uses
// it just as the pattern to look for. Expects arguments already checked by
// DomCallEventTargetMethod.
unsigned ChangeListener(DomNode* node, HostValue* arguments, HostValue* result, int32_t method) {
    const bool attach = method == kAttachEvent || method == kDetachEvent;
    const bool add = method == kAddEventListener || method == kAttachEvent;
    const char16_t* name = arguments[0].payload.string;
    // attachEvent("onclick") registers "click", with the prefix in either case; addEventListener
    // keeps the name whole, so "onclick" there stays "onclick".
    if (attach && (name[0] == u'o' || name[0] == u'O') && (name[1] == u'n' || name[1] == u'N')) name += 2;
    // The attach forms are checked for two arguments only, so arguments[2] must not be read for
    // them.
    const bool capture = !attach && arguments[2].payload.boolean != 0;
    DomEventTarget* target = node->GetEventTarget(true);
    if (!target) return kCallNoMemory;
    int type = LookupEventType(name, EventNameMode::kName);
    // Unknown names share one custom type; the name given to Init is what can tell them apart.
    if (type == kEventTypeNone) type = kEventTypeCustom;
    auto* listener = new (std::nothrow) DomEventListener;
    if (!listener) return kCallNoMemory;
    if (listener->Init(type, name, capture, false, nullptr, arguments[1].payload.object) < 0) {
        delete listener;
        return kCallNoMemory;
    }
    *result = HostValue::Undefined();
    if (add) {
        // The target now owns the listener; in the other branch it was a mere pattern and is
        // deleted here.
        target->AddListener(listener, node->Environment());
    } else {
        target->RemoveListener(listener, node->Environment());
        delete listener;
    }
    return kCallValue;
}

unsigned DispatchEvent(DomNode* node, HostValue* arguments, HostValue* result, ScriptGlobalContext* runtime) {
    DomObject* object = arguments[0].type == kHostObject ? DomHostObjectOf(arguments[0].payload.object) : nullptr;
    if (!object || !object->IsOfType(kDomEvent)) return kCallValue;
    if (!node->SecurityCheck(runtime)) return kCallSecurityError;
    auto* event = static_cast<DomEvent*>(object);
    // An event without a type can't be matched to listeners, so it is refused before its target is
    // changed.
    if (event->Type() == kEventTypeNone)
        return DomThrowEventExceptionForCall(node, kUnspecifiedEventType, result);
    // An event still under way would have its target overwritten by a second dispatch.
    if (event->DispatchingThread()) return DomThrowEventExceptionForCall(node, kDispatchRequest, result);
    DocumentScripting* environment = node->Environment();
    if (!environment) return kCallValue;
    event->SetTarget(node);
    event->SetMadeByScript();
    const int status = environment->DispatchEvent(event, DomGetRunningThread(runtime));
    // Status 3 means that the dispatch goes on in the thread. The event keeps its target and
    // travels in the result to the second call.
    if (status == 3) {
        DomSetReturnObject(result, event);
        // The calling script waits for the dispatch and is called again.
        return kCallSuspend | kCallYield;
    }
    event->SetTarget(nullptr);
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

}  // namespace

unsigned DomCallEventTargetMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                  ScriptGlobalContext* runtime, int32_t method) {
    // The second call of a suspended dispatch. It must come before the result is reset to
    // undefined, as the result holds the event: with preventDefault called the answer is false,
    // otherwise true.
    if (method == kDispatchEvent && count == -1) {
        // The dispatch ended: the answer is whether the default action ran.
        DomObject* event = result->type == kHostObject ? DomHostObjectOf(result->payload.object) : nullptr;
        const bool prevented = DomIsOfType(event, kDomEvent) && static_cast<DomEvent*>(event)->IsDefaultPrevented();
        DomSetReturnBoolean(result, !prevented);
        return kCallValue;
    }
    *result = HostValue::Undefined();
    if (!self) return kCallValue;
    // dispatchEvent is left out because DispatchEvent does its own check, after it has seen that
    // the argument is an event.
    if (method != kDispatchEvent && !self->SecurityCheck(runtime)) return kCallSecurityError;
    // dispatchEvent takes nodes only, so on the window it answers undefined; the listener methods
    // lead the window to its document.
    DomNode* node = method == kDispatchEvent ? (DomIsOfType(self, kDomNode) ? static_cast<DomNode*>(self) : nullptr)
                                             : ListenerNode(self);
    if (!node) return kCallValue;
    if (method == kDispatchEvent) return DomCheckArguments("o", count, arguments) ? DispatchEvent(node, arguments, result, runtime) : kCallValue;
    // The third letter is the capture flag, which ChangeListener reads for the add and remove
    // forms alone.
    const char* required = method == kAttachEvent || method == kDetachEvent ? "so" : "sob";
    if (!DomCheckArguments(required, count, arguments)) return kCallValue;
    return ChangeListener(node, arguments, result, method);
}

}  // namespace velka
