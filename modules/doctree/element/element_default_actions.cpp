/*
 * Carries out what an event does by default: following links, submitting and resetting forms,
 * activating labels, running WML tasks and passing keys on. HandleEvent climbs from an element
 * towards the root and asks React at each step; an empty reaction moves on to the parent, while
 * any answer ends the walk. Submitting takes two rounds: the click on a button dispatches a submit
 * event to the form, and the form's reaction to that event builds the URL and follows it. Negative
 * answers are failure statuses.
 */
#include "doctree/element/element_default_actions.h"

#include <optional>

#include "core/status.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_actions.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/wml/wml_context.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// The message shown when a WML form action is refused.
constexpr int kRefusedWmlInputMessage = 13047;

// What a reaction answers: nothing (the walk goes on to the parent), or
// the answer of the event.
using Reaction = std::optional<int>;

// PassKey lets these keys through even when the default was prevented. Both ranges include their
// ends; 0xE01E and 0xE01F lie between them and do not count.
bool IsSpecialKey(unsigned key) { return (key >= 0xE001 && key <= 0xE01D) || (key >= 0xE020 && key <= 0xE227); }

bool IsKeyEvent(int type) { return type == kEventKeyPress || type == kEventKeyDown || type == kEventKeyUp; }

// Tells the document about the two memory failures only, and hands every status back unchanged so
// that callers can return it directly.
int ReportFailure(DocumentActions* document, int status) {
    if (status == kStatusOutOfMemory || status == kStatusSoftAllocationFailure) document->ReportError(status);
    return status;
}

const char16_t* NonEmpty(const char16_t* text) { return text && *text ? text : nullptr; }

const char16_t* TargetOrDefault(const MarkupElement* element) {
    if (const char16_t* target = NonEmpty(element->GetAttrText(kAttrTarget, kNsHtml, false, nullptr))) return target;
    return element->GetDefaultTarget();
}

// The TITLE shown with a link: of the event's target or its nearest
// ancestor with one, up to the link.
const char16_t* LinkTitle(const MarkupElement* from, const MarkupElement* link) {
    for (const MarkupElement* element = from ? from : link; element; element = element->ParentElement()) {
        if (const char16_t* title = NonEmpty(element->GetAttrText(kAttrTitle, kNsHtml, false, nullptr))) return title;
        // The link itself is still asked for its title before the climb stops, and so is any A on
        // the way. A title set outside the link is never shown for it.
        if (element == link || element->IsHtmlType(kTagA)) break;
    }
    return nullptr;
}

// Passes the URL to the document along with the event type, which tells a click from a mere mouse
// over. Only a click has to ask MayNavigate() first, and a title is looked up only for a mouse
// over. Success becomes 1, which ends the walk in HandleEvent.
int Follow(const ElementEvent& event, const UrlHandle& url, const char16_t* target, const MarkupElement* link) {
    DocumentActions* document = event.document;
    if (event.type == kEventClick && !document->MayNavigate()) return 0;
    const char16_t* title = event.type == kEventMouseOver ? LinkTitle(event.target, link) : nullptr;
    const int status = document->FollowLink(url, target, event.type, event.modifiers & ElementEvent::kFirstModifier,
                                            event.modifiers & ElementEvent::kSecondModifier, title);
    return status < 0 ? ReportFailure(document, status) : 1;
}

void ShowRefusedWmlInput() { ShowInfoMessageBox(nullptr, nullptr, kRefusedWmlInputMessage, nullptr, nullptr); }

int Dispatch(DocumentActions* document, MarkupElement* element, int type, MarkupElement* related,
             const int numbers[4]) {
    // A failure is returned without being reported here, unlike in Follow.
    const int status = document->DispatchEvent(element, type, related, numbers);
    return status < 0 ? status : 1;
}

int PassKey(const ElementEvent& event) {
    if ((event.default_prevented && !IsSpecialKey(event.key)) || !GlobalInputRouter) return 0;
    switch (event.type) {
    case kEventKeyPress: return GlobalInputRouter->OnKeyPress(event.key, event.modifiers, 0);
    case kEventKeyDown: return GlobalInputRouter->OnKeyDown(event.key, event.modifiers, 0);
    // Key up can be the default case because HandleEvent calls this only after IsKeyEvent has
    // accepted the type.
    default: return GlobalInputRouter->OnKeyUp(event.key, event.modifiers, 0);
    }
}

int SubmitForm(MarkupElement* form, const ElementEvent& event) {
    DocumentActions* document = event.document;
    WmlContext* context = document->GetWmlContext();
    // The flag refuses one submission. It is cleared after the message, so the next attempt goes
    // through unless the flag has been set again, and the answer 1 keeps the event from climbing
    // further.
    if (context && (context->Flags() & WmlContext::kInvalidInputFlag)) {
        ShowRefusedWmlInput();
        context->ClearFlags(WmlContext::kInvalidInputFlag);
        return 1;
    }
    UrlHandle url;
    // The related element is the control that ReactAsFormControl dispatched the submit event with;
    // it is null when the event came straight from a text field.
    const int status = document->GetSubmissionUrl(form, event.related, event.value, event.numbers, url);
    if (status < 0) return ReportFailure(document, status);
    return Follow(event, url, TargetOrDefault(form), form);
}

// A control's text goes into its WML variable; a text its FORMAT refuses
// is reported.
Reaction StoreWmlValue(MarkupElement* control, DocumentActions* document) {
    WmlContext* context = document->GetWmlContext();
    FormFieldObject* widget = control->GetFormFieldObject();
    // With no WML context or no widget there is nothing to store, and the walk goes on. A refused
    // text still answers 1, since the event has been dealt with.
    if (!context || !widget) return std::nullopt;
    if (!control->StoreWmlControlValue(widget, context)) ShowRefusedWmlInput();
    return 1;
}

Reaction ReactAsFormControl(MarkupElement* control, const ElementEvent& event) {
    DocumentActions* document = event.document;
    // A control outside any form can only store its WML value. A click on a submit button there
    // gets no reaction and climbs on to the parent.
    if (control->GetFormNumber() == -1) {
        if (control->IsHtmlType(kTagInput) && event.type == kEventChange && document->IsWmlDocument())
            return StoreWmlValue(control, document);
        return std::nullopt;
    }
    // The answer 0 is not the same as no reaction: it ends the walk, so a click on a disabled
    // control does not set off a link around it.
    if (event.type == kEventClick && control->HasAttr(kAttrDisabled, kNsHtml)) return 0;
    const int input_type = control->GetInputType();
    if (input_type == kInputText || input_type == kInputPassword) {
        if (event.type == kEventKeyPress && event.key == kKeyEnter && event.modifiers == 0)
            return SubmitFromTextField(control, document);
        if (control->IsHtmlType(kTagInput) && event.type == kEventChange && document->IsWmlDocument())
            return StoreWmlValue(control, document);
        return std::nullopt;
    }
    if (event.type != kEventClick) return std::nullopt;
    MarkupElement* form = control->FindFormElement();
    // The control goes along as the related element so that the submission can tell which button
    // was used. A reset has no need of it and passes null.
    if ((input_type == kInputSubmit || input_type == kInputImage) && form)
        return Dispatch(document, form, kEventSubmit, control, event.numbers);
    if (input_type == kInputReset && form) return Dispatch(document, form, kEventReset, nullptr, event.numbers);
    return std::nullopt;
}

// The control of a LABEL: the element whose ID is the FOR text, inside the
// nearest FORM (or the whole tree), else the first control inside it.
MarkupElement* LabelledControl(const MarkupElement* label) {
    // A non-empty FOR decides alone. If FindById finds nothing the result is null, with no
    // fallback to the controls inside the label.
    if (const char16_t* id = NonEmpty(label->GetAttrText(kAttrFor, kNsHtml, false, nullptr))) {
        const MarkupElement* scope = label;
        while (scope->ParentElement() && !scope->IsHtmlType(kTagForm)) scope = scope->ParentElement();
        return scope->FindById(id);
    }
    for (MarkupElement* child = label->FirstChildElement(); child; child = child->NextSiblingElement())
        if (MarkupElement* control = child->FindFirstFormControl()) return control;
    return nullptr;
}

// Sends focus to the label, hands focus to its control, and ends with blur on the label. Blur is
// sent even when there is no control or the control has no field object, but a failed focus event
// returns before any of that.
int ActivateLabel(MarkupElement* label, const ElementEvent& event) {
    DocumentActions* document = event.document;
    VELKA_RETURN_IF_FAILED(document->DispatchEvent(label, kEventFocus, nullptr, event.numbers));
    if (MarkupElement* control = LabelledControl(label)) {
        if (FormFieldObject* object = control->GetFormFieldObject()) {
            object->SetFocus(kFocusReasonHighlight);
            const int input_type = control->GetInputType();
            // When the event started on a form field, that field already receives the click
            // itself. Clicking again from here would switch a checkbox on and straight back off.
            const bool on_control = event.target && IsFormFieldType(event.target);
            if (!on_control && control->IsHtmlType(kTagInput) &&
                (input_type == kInputCheckbox || input_type == kInputRadio))
                object->Click();
        }
    }
    return Dispatch(document, label, kEventBlur, nullptr, event.numbers);
}

Reaction ReactAsAnchor(MarkupElement* anchor, const ElementEvent& event) {
    if (event.type != kEventClick && event.type != kEventMouseOver) return std::nullopt;
    // Closed out of order: a target beyond the A's end is not inside it.
    if (const MarkupElement* linked = anchor->LinkedElement(); linked && event.target && linked->Precedes(event.target))
        return 1;
    UrlHandle url;
    anchor->ResolveWmlHref(url, event.document->GetWmlContext());
    // An A without a usable URL does not react, so an element around it may still do so.
    if (url.IsEmpty()) return std::nullopt;
    const char16_t* target = NonEmpty(anchor->GetAnchorTarget());
    // Only a click falls back to the default target; a mouse over passes null when the anchor
    // names none.
    if (!target && event.type == kEventClick) target = anchor->GetDefaultTarget();
    return Follow(event, url, target, anchor);
}

// Picks the reaction by element type. A type not listed, or an event its type does not handle,
// gives the empty reaction, and the event goes on to the parent.
Reaction ReactAsHtmlElement(MarkupElement* element, const ElementEvent& event) {
    DocumentActions* document = event.document;
    switch (element->Type()) {
    case kTagForm:
    case kTagIsindex:
        if (event.type == kEventSubmit) return SubmitForm(element, event);
        if (event.type == kEventReset) {
            document->ResetForm(element->GetFormNumber());
            return 1;
        }
        return std::nullopt;
    case kTagInput:
    case kTagButton: return ReactAsFormControl(element, event);
    case kTagLabel: return event.type == kEventClick ? Reaction(ActivateLabel(element, event)) : std::nullopt;
    case kTagSelect:
        // Outside a WML context a change of a SELECT gets no reaction here and climbs on.
        if (event.type == kEventChange && document->GetWmlContext())
            return ProcessWmlSelectChange(element, nullptr, document);
        return std::nullopt;
    case kTagOption:
        if (event.type == kEventClick && document->GetWmlContext())
            return ProcessWmlSelectChange(nullptr, element, document);
        return std::nullopt;
    case kTagArea: {
        // An AREA reacts to clicks only, so a mouse over climbs on to the MAP, from where
        // HandleEvent can move to the related element.
        if (event.type != kEventClick) return std::nullopt;
        const auto* url = reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml));
        return url ? Reaction(Follow(event, *url, TargetOrDefault(element), element)) : std::nullopt;
    }
    case kTagA: return ReactAsAnchor(element, event);
    case kElementUnknown: {
        if (event.type != kEventClick && event.type != kEventMouseOver) return std::nullopt;
        // An unknown element can act as a link through this entry. It has no target of its own, so
        // null is passed.
        const auto* url = reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrLinkUrl, kValueUrl, 0, kNsHtml));
        return url && !url->IsEmpty() ? Reaction(Follow(event, *url, nullptr, element)) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// DO and ANCHOR run their task: a click takes its values, a GO adds its
// flags and is followed, a PREV goes back; other pointer events only show
// where the task leads.
Reaction ReactAsWmlTask(MarkupElement* element, const ElementEvent& event) {
    DocumentActions* document = event.document;
    WmlContext* context = document->GetWmlContext();
    if (!context) return std::nullopt;
    const bool click = event.type == kEventClick;
    if (!click && event.type != kEventMouseOver && event.type != kEventMouseMove) return std::nullopt;
    if (click) {
        // Only a click collects values, and it must do so before the task is resolved below. A
        // failure here means the task is not run at all.
        const int status = context->CollectTaskValues(context->FindBoundElement(element));
        if (status < 0) return ReportFailure(document, status);
    }
    UrlHandle url;
    std::uint32_t task_flags = 0;
    context->ResolveTask(url, element, &task_flags, kWmlNoEvent);
    // A task without a URL still answers 1, so the event does not climb on to a link around the
    // element.
    if (url.IsEmpty()) return 1;
    if (click && (task_flags & WmlContext::kPrevFlag)) {
        context->SetFlags(WmlContext::kPrevFlag);
        document->GoBack();
        return 1;
    }
    // All flags of the task are set, not just the GO flag, and this happens before the URL is
    // followed.
    if (click && (task_flags & WmlContext::kGoFlag)) context->SetFlags(task_flags);
    return Follow(event, url, nullptr, element);
}

Reaction React(MarkupElement* element, const ElementEvent& event) {
    if (element->IsHtml()) return ReactAsHtmlElement(element, event);
    if (element->GetNamespaceType() == kNamespaceWml &&
        (element->Type() == kWmlDo || element->Type() == kWmlAnchor))
        return ReactAsWmlTask(element, event);
    return std::nullopt;
}

// Whether the element is the map or lies inside it.
bool IsInside(const MarkupElement* element, const MarkupElement* map) {
    for (; element; element = element->ParentElement())
        if (element == map) return true;
    return false;
}

}  // namespace

// Runs the default action for an event, starting at this element. It returns 0 when nothing
// reacted or the default was prevented, otherwise the answer of the first element that reacted.
// The root element itself is never asked.
int MarkupElement::HandleEvent(const ElementEvent& event) {
    if (!event.document) return 0;
    // From a MAP the walk goes on at the related element (the image that
    // uses the map), once, and not when it lies inside the map: such a
    // related element would lead back to a map for ever.
    bool left_map = false;
    for (MarkupElement* element = this; element && element->Type() != kElementRoot;) {
        // Keys are passed on only at the event's own target, so they reach the router once and not
        // again for each ancestor.
        if (IsKeyEvent(event.type) && element == event.target && !event.no_default) {
            const int answer = PassKey(event);
            const bool own_reaction =
                event.type == kEventKeyPress && event.key == kKeyEnter &&
                (element->IsHtmlType(kTagInput) || element->IsHtmlType(kTagButton)) &&
                (event.modifiers == 0 || (event.modifiers & ElementEvent::kSecondModifier));
            // Enter on an INPUT or BUTTON goes on to the element's own reaction, such as
            // submitting the form, and the router's answer is ignored. With modifiers this holds
            // only if the second modifier is among them; all other keys end here.
            if (!own_reaction) return answer;
        }
        // This follows the key step, so a special key has already reached the router although its
        // default was prevented. Mouse up is the one event that goes on from here in spite of
        // that.
        if (event.default_prevented) {
            if (event.type == kEventMouseDown) {
                event.document->DropActivePointer();
                return 0;
            }
            if (event.type != kEventMouseUp) return 0;
        }
        // Generated content acts as the element it belongs to.
        if (element->PseudoElementKind() != 0 && element->ParentElement()) element = element->ParentElement();
        // This tests whether there is an answer, not its value: a 0 from a disabled control ends
        // the walk as well.
        if (const Reaction reaction = React(element, event)) return *reaction;
        if (element->IsHtmlType(kTagMap) && event.related && !left_map && !IsInside(event.related, element)) {
            left_map = true;
            element = event.related;
        } else {
            element = element->ParentElement();
        }
    }
    return 0;
}

// Submits as if the default button had been clicked, so that the button's own click handling takes
// part. Without such a button the submit event goes straight to the form, and with no form either
// the result is 0.
int SubmitFromTextField(MarkupElement* field, DocumentActions* document) {
    static constexpr int kNoNumbers[4] = {};
    if (FormFieldObject* object = field->GetFormFieldObject())
        if (MarkupElement* button = object->DefaultSubmitButton())
            return Dispatch(document, button, kEventClick, nullptr, kNoNumbers);
    MarkupElement* form = field->FindFormElement();
    return form ? Dispatch(document, form, kEventSubmit, nullptr, kNoNumbers) : 0;
}

// Called with either the SELECT, after a change, or the OPTION, after a click; the other one is
// null and is worked out here. The selection is processed before the task bound to the option
// runs.
int ProcessWmlSelectChange(MarkupElement* select, MarkupElement* option, DocumentActions* document) {
    WmlContext* context = document ? document->GetWmlContext() : nullptr;
    if (!context) return 0;
    if (!select && option)
        for (select = option->ParentElement(); select && !select->IsHtmlType(kTagSelect);)
            select = select->ParentElement();
    // The cast gives null both for a missing field object and for one that is not a select field,
    // and either way the result is 0.
    auto* list = select ? dynamic_cast<SelectFieldObject*>(select->GetFormFieldObject()) : nullptr;
    if (!list) return 0;
    if (context->ProcessSelectElement(select, list, false) < 0) return ReportFailure(document, kStatusOutOfMemory);
    // After a change the option is the one now selected. An option with no bound element has no
    // task to run, and the result is still 1.
    if (!option) option = select->GetOptionByIndex(list->SelectedIndex());
    WmlBoundElement* bound = option ? context->FindBoundElement(option) : nullptr;
    if (bound && context->PerformTask(bound, kWmlOnPick) != kStatusOk)
        return ReportFailure(document, kStatusOutOfMemory);
    return 1;
}

// Without a document the answer is 0, the same as for having no handler.
int CallDocumentHook(MarkupElement* node, DocumentActions* document, int event_type, int flag) {
    return document ? document->HasEventHandler(node, event_type, flag) : 0;
}

// Here a missing document is a failure status instead of 0, so callers can tell the two apart.
int QueryDocumentHandler(MarkupElement* node, DocumentActions* document) {
    return document ? document->GetNodeObject(node) : kStatusFailed;
}

}  // namespace velka
