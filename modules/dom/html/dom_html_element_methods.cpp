// The methods of HTML element objects: focus and blur through the page's
// highlight, click, toString, removeNode and the insertAdjacent methods.

#include <cmath>
#include <string>

#include "core/status.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/form_field_object.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_thread.h"
#include "dom/forms/form_element_methods.h"
#include "dom/html/dom_html_element.h"
#include "dom/html/html_content_replacement.h"
#include "dom/html/html_element_methods.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "platform/input/focus_target.h"

namespace velka {

namespace {

// The method tables below pass these numbers to CallHtmlElementMethod. The two insertAdjacent text
// forms have no case of their own there and share its default branch, so a new number without a
// case would be run as an insertion of text.
enum HtmlElementMethod : int32_t {
    kFocus = 0,
    kBlur = 1,
    kToString = 2,
    kRemoveNode = 3,
    kInsertAdjacentElement = 4,
    kInsertAdjacentHtml = 5,
    kInsertAdjacentText = 6,
    kClick = 7,
};

// Input types of MarkupElement::GetInputType that click changes.
constexpr int kInputCheckbox = 2;
constexpr int kInputRadio = 3;

// The content document that shows the element's page, null when none.
ContentDocument* ContentOf(DomHtmlElement* element) {
    return DomContentDocument(element->Environment());
}

// Dispatches a focus or blur event to the node ahead of the calling
// script; 0 or a negative status.
int DispatchFocusEvent(DomNode* node, int type, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = node->Environment();
    DomEvent* event = nullptr;
    if (!environment) return kStatusOk;
    VELKA_RETURN_IF_FAILED(DomMakeEvent(node->GetDomRuntime(), DomEventClass::kUiEvent, event));
    event->InitFromType(type, node);
    static_cast<DomUiEvent*>(event)->SetViewAndDetail(environment->GetWindow(), 0);
    const int status = environment->DispatchEvent(event, DomGetRunningThread(runtime));
    // Only exhausted memory is passed on. Other outcomes of the dispatch, a pending one included,
    // read as success, because FocusOrBlur yields to the events in any case.
    return status == kStatusOutOfMemory ? status : kStatusOk;
}

// Moves the highlight to the element or takes it away, then queues blur for the old holder and
// focus for the new one. Script objects are fetched before the highlight moves and events are sent
// after it.
unsigned FocusOrBlur(DomHtmlElement* object, bool focus, ScriptGlobalContext* runtime) {
    ContentDocument* content = ContentOf(object);
    MarkupElement* element = object->GetMarkupElement();
    if (!content || !element) return kCallValue;
    // The highlight needs the element's box: the document is formatted
    // first when a layout is pending.
    if (object->Environment()->GetDocument()->RunPendingLayout() == kStatusOutOfMemory) return kCallNoMemory;
    // A focused element takes precedence; the highlighted one counts as the holder only when
    // nothing is focused.
    MarkupElement* holder = content->GetFocusedElement() ? content->GetFocusedElement()
                                                           : content->GetHighlightedElement();
    // One comparison covers both calls that have nothing to do: focus on the element that already
    // is the holder (true == true), and blur on one that isn't (false == false).
    if (focus == (holder == element)) return kCallValue;
    // The highlight moves without events of its own; the element that had
    // it hears blur and the new one focus, before the calling script goes
    // on.
    DomNode* blurred = nullptr;
    // Done before the highlight moves, so running out of memory here leaves the highlight where it
    // was and sends no event.
    if (holder && DomGetNodeObject(object->OwnerDocument(), holder, blurred) == kStatusOutOfMemory)
        return kCallNoMemory;
    if (!focus) {
        content->RefreshHighlight(0, 1);
    } else {
        // A control that holds the keyboard gives it up: keys go where the
        // highlight goes.
        if (FormFieldObject* control = holder ? holder->GetFormFieldObject() : nullptr)
            control->ReleaseFocus(kFocusReasonRelease);
        // When the highlight can't be moved, the call ends without blur or focus events.
        if (!content->HighlightElement(element, 0, 1, 1, 1)) return kCallValue;
    }
    // For a blur call the old holder is the element itself, as the comparison above has let only
    // that case through. Blur is sent ahead of focus.
    if (blurred && DispatchFocusEvent(blurred, kEventBlur, runtime) < 0) return kCallNoMemory;
    if (focus && DispatchFocusEvent(object, kEventFocus, runtime) < 0) return kCallNoMemory;
    // The element hears blur when the user moves the highlight on.
    if (focus) content->NoteFocusHeard(element);
    return kCallValue | kCallYield;
}

// Whether a thread on the caller's chain dispatches a click inside the
// element: a click from a click handler of an enclosing element does
// nothing.
bool InsideClickDispatch(DomHtmlElement* object, ScriptGlobalContext* runtime) {
    // The running thread is followed back through the threads it originated from, so the click is
    // found even when the handler that called click was itself reached through further threads.
    for (ScriptThread* thread = DomGetRunningThread(runtime); thread; thread = thread->GetOriginThread()) {
        if (thread->GetType() != ScriptThreadType::kEvent) continue;
        DomEvent* event = static_cast<DomEventThread*>(thread)->Event();
        DomObject* target = event ? event->Target() : nullptr;
        // The target's type is tested before the cast, since an event's target need not be a node.
        if (event && event->Type() == kDomEventClick && DomIsOfType(target, kDomNode) &&
            object->Contains(static_cast<DomNode*>(target)))
            return true;
    }
    return false;
}

// Changes the checked state first and dispatches afterwards, so handlers already see the new
// state.
unsigned Click(DomHtmlElement* object, ScriptGlobalContext* runtime) {
    MarkupElement* element = object->GetMarkupElement();
    DocumentScripting* environment = object->Environment();
    if (!element || !environment) return kCallValue;
    if (element->IsHtmlType(kTagInput)) {
        const int type = element->GetInputType();
        // A checkbox is toggled: unchecked becomes checked and the reverse. A radio button enters
        // only while unchecked and is then set, so clicking a checked one leaves it checked.
        if (type == kInputCheckbox || (type == kInputRadio && !element->DomGetChecked())) {
            if (element->DomSetChecked(type == kInputRadio || !element->DomGetChecked()) == kStatusOutOfMemory)
                return kCallNoMemory;
        }
    }
    // A BUTTON takes the click through the element's own event handling, whose result is ignored.
    // It returns before the nested-click test and the script event below.
    if (element->IsHtmlType(kTagButton)) {
        ElementEvent event;
        event.type = kEventClick;
        event.target = element;
        (void)element->HandleEvent(event);
        return kCallValue;
    }
    if (InsideClickDispatch(object, runtime)) return kCallValue;
    DomEvent* event = nullptr;
    if (DomMakeEvent(object->GetDomRuntime(), DomEventClass::kMouseEvent, event) < 0) return kCallNoMemory;
    event->InitFromType(kDomEventClick, object);
    static_cast<DomUiEvent*>(event)->SetViewAndDetail(environment->GetWindow(), 1);
    // Marked before the dispatch, because handlers may look at the event as soon as it is sent.
    event->SetMadeByScript();
    const int status = environment->DispatchEvent(event, DomGetRunningThread(runtime));
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    // The calling script waits for the dispatch and is called again.
    if (status == 3) return kCallSuspend | kCallYield;
    return kCallValue;
}

// With deep the element leaves the tree together with its children. Without it the children are
// first moved up in front of the element, which is then removed empty. An element without parent
// or tree is left alone.
unsigned RemoveNode(DomHtmlElement* object, bool deep) {
    MarkupElement* element = object->GetMarkupElement();
    MarkupElement* parent = element ? element->ParentActual() : nullptr;
    DocumentTree* tree = object->Tree();
    if (!parent || !tree) return kCallValue;
    if (!deep) {
        // The children take the element's place, in order.
        while (MarkupElement* child = element->FirstChildActual()) {
            // A child that has a script object is removed through that object; one without is
            // removed from the tree directly.
            DomNode* wrapper = child->ScriptNode();
            if (wrapper && wrapper->RemoveFromParent() == kStatusOutOfMemory) return kCallNoMemory;
            if (!wrapper) {
                if (child->DomRemoveFromParent(tree) == kStatusOutOfMemory) return kCallNoMemory;
                // The loop takes the first child each time, so every pass has to detach it; a
                // child left in place would be found again without end.
                if (child->Parent()) child->Unlink();
            }
            // Inserting each child just before the element keeps their order: from E with children
            // A and B, the parent holds A E after the first pass and A B E after the second.
            const int status = parent->DomInsertChild(tree, child, element);
            if (DocumentScripting* environment = object->Environment()) environment->CountChange();
            if (wrapper) wrapper->SetInDocument(object->IsInDocument(), true);
            // A failure stops the move halfway. Children moved earlier stay in the parent, and the
            // element itself is not removed.
            if (status < 0) return DomStatusToCallFlags(status);
        }
    }
    return DomStatusToCallFlags(object->RemoveFromParent());
}

// Turns the place word into a container and the sibling to insert before, then leaves the work to
// DomInsertNodeBefore. A null sibling means appending at the container's end.
unsigned InsertAdjacentElement(DomHtmlElement* object, const char16_t* where, HostValue* argument,
                               HostValue* result) {
    DomAdjacentPlace place = DomAdjacentPlace::kContent;
    DomNode* node = DomNodeOf(*argument);
    // An unknown place word or an argument that is no node ends the call quietly; the caller has
    // already set the result to undefined.
    if (!DomAdjacentPlaceOf(where, place) || !node) return kCallValue;
    MarkupElement* element = object->GetMarkupElement();
    DomNode* container = nullptr;
    MarkupElement* before = nullptr;
    switch (place) {
        case DomAdjacentPlace::kBeforeBegin:
        case DomAdjacentPlace::kAfterEnd:
            if (object->GetParentNode(container) == kStatusOutOfMemory) return kCallNoMemory;
            // After the last child of a parent there is no next sibling, so afterEnd then appends
            // to the parent.
            before = place == DomAdjacentPlace::kBeforeBegin ? element : element->NextSiblingActual();
            break;
        case DomAdjacentPlace::kAfterBegin:
            container = object;
            before = element->FirstChildActual();
            break;
        // This is the place before the element's end: the sibling stays null and the node becomes
        // the last child.
        default:
            container = object;
            break;
    }
    // An element without a parent has no room before or after it, so nothing is inserted.
    if (!container) return kCallValue;
    // The insertion is insertBefore's, with its checks and answer.
    DomNode* reference = nullptr;
    if (before && DomGetNodeObject(object->OwnerDocument(), before, reference) == kStatusOutOfMemory)
        return kCallNoMemory;
    return DomInsertNodeBefore(container, node, reference, result);
}

// The shared entry of the method tables below; the method number in the row selects the work.
unsigned CallHtmlElementMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                               ScriptGlobalContext* runtime, int32_t method) {
    // This second call comes after a suspended click. It must return without running the method
    // again, which would dispatch another click, and without touching the arguments.
    if (count == -1) {
        // A click's dispatch ended.
        *result = HostValue::Undefined();
        return kCallValue;
    }
    *result = HostValue::Undefined();
    // A script can call a method on an object of another kind, so the type is tested before the
    // cast.
    if (!DomIsOfType(self, kDomHtmlElement)) return kCallValue;
    auto* object = static_cast<DomHtmlElement*>(self);
    if (!object->SecurityCheck(runtime)) return kCallSecurityError;
    switch (method) {
        case kFocus:
        case kBlur:
            return FocusOrBlur(object, method == kFocus, runtime);
        case kClick:
            return Click(object, runtime);
        case kToString: {
            MarkupElement* element = object->GetMarkupElement();
            // A link turns into its address as text: the reflected href, or the empty text when
            // there is none.
            if (element && (element->IsHtmlType(kTagA) || element->IsHtmlType(kTagArea))) {
                DomSetReturnString(result, DomReflectedText(element, kAttrHref));
                return kCallValue;
            }
            try {
                // The class name is a plain char string and is widened character by character,
                // giving for example "[object HTMLDivElement]".
                DomSetReturnText(result, u"[object " +
                                             std::u16string(object->ClassName(),
                                                            object->ClassName() +
                                                                std::char_traits<char>::length(object->ClassName())) +
                                             u"]");
            } catch (const std::bad_alloc&) {
                return kCallNoMemory;
            }
            return kCallValue;
        }
        case kRemoveNode:
            // A missing or non-boolean argument counts as false, so removeNode() keeps the
            // children in the document.
            return RemoveNode(object, count >= 1 && arguments[0].type == kHostBoolean && arguments[0].payload.boolean);
        case kInsertAdjacentElement:
            if (!DomCheckArguments("so", count, arguments)) return kCallValue;
            return InsertAdjacentElement(object, arguments[0].payload.string, &arguments[1], result);
        default: {
            if (!DomCheckArguments("ss", count, arguments)) return kCallValue;
            DomAdjacentPlace place = DomAdjacentPlace::kContent;
            if (!DomAdjacentPlaceOf(arguments[0].payload.string, place)) return kCallValue;
            // The last argument decides whether the string is parsed as markup or inserted as
            // plain text.
            const int status =
                DomInsertAdjacent(object, place, arguments[1].payload.string, method == kInsertAdjacentHtml);
            if (status > 0) return DomThrowExceptionForCall(object, static_cast<DomExceptionCode>(status), result);
            return DomStatusToCallFlags(status);
        }
    }
}

}  // namespace

// The null row ends the list. click isn't offered here, only in the two tables below.
const DomValuedMethodRow kHtmlElementMethods[] = {
    {CallHtmlElementMethod, kBlur, "blur", "-"},
    {CallHtmlElementMethod, kToString, "toString", "-"},
    {CallHtmlElementMethod, kRemoveNode, "removeNode", "b-"},
    {CallHtmlElementMethod, kFocus, "focus", "-"},
    {CallHtmlElementMethod, kInsertAdjacentElement, "insertAdjacentElement", "s-"},
    {CallHtmlElementMethod, kInsertAdjacentHtml, "insertAdjacentHTML", "ss-"},
    {CallHtmlElementMethod, kInsertAdjacentText, "insertAdjacentText", "ss-"},
    {nullptr, 0, nullptr, nullptr},
};

const DomValuedMethodRow kClickableElementMethods[] = {
    {CallHtmlElementMethod, kFocus, "focus", "-"},
    {CallHtmlElementMethod, kBlur, "blur", "-"},
    {CallHtmlElementMethod, kClick, "click", "-"},
    {nullptr, 0, nullptr, nullptr},
};

// select goes to a function of its own, so the 0 in its row has nothing to do with kFocus.
const DomValuedMethodRow kInputElementMethods[] = {
    {CallHtmlElementMethod, kFocus, "focus", "-"},
    {CallHtmlElementMethod, kBlur, "blur", "-"},
    {CallHtmlElementMethod, kClick, "click", "-"},
    {DomSelectControlText, 0, "select", "-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
