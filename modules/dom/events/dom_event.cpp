/*
 * Builds the event objects that scripts see and answers their attributes and methods. DomMakeEvent
 * picks the class and binds the object to a prototype; the program then fills it through
 * InitFromType and the field setters, while a script fills it through the init methods in
 * CallEventMethod. Reads go to GetAtom, where a class answers its own atoms and passes the rest to
 * its base. What a script prevents is kept as a flag until PerformDefaultAction turns the event
 * into an ElementEvent for the target element, with FillActionData supplying the numbers, key and
 * modifiers.
 */
#include "dom/events/dom_event.h"

#include <cmath>
#include <new>

#include "core/status.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "dom/events/dom_event_thread.h"
#include "dom/node/dom_node.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/window/dom_window.h"

namespace velka {

namespace {

// The first and last code of the program's private key range that keyCode
// maps, and the function keys in it.
constexpr uint32_t kFirstPrivateKey = 0xE001;
// A code up to here that has no mapping gives 0 instead of passing for a character; 0xE01A is one.
constexpr uint32_t kLastPrivateKey = 0xE227;
constexpr uint32_t kFirstFunctionKey = 0xE001;
constexpr uint32_t kLastFunctionKey = 0xE00C;
// Moves the function keys to 112 through 123: 0xE001 is 57345, less 57233 gives 112, and 0xE00C
// gives 123.
constexpr uint32_t kFunctionKeyOffset = 57233;

struct KeyMapping {
    uint32_t key;
    uint32_t code;
};

constexpr KeyMapping kKeyMappings[] = {
    {0xE00F, 33}, {0xE010, 34}, {0xE011, 38}, {0xE012, 40}, {0xE013, 37}, {0xE014, 39},
    {0xE015, 27}, {0xE016, 47}, {0xE017, 42}, {0xE018, 43}, {0xE019, 45}, {0xE01C, 8},
    {0xE01D, 9},  {0xE01E, 32}, {0xE01F, 13}, {0xE020, 18}, {0xE021, 16}, {0xE022, 17},
};

// The code of a private key; 0 for the codes keyCode does not show.
uint32_t MapPrivateKey(uint32_t key) {
    if (key >= kFirstFunctionKey && key <= kLastFunctionKey) return key - kFunctionKeyOffset;
    for (const KeyMapping& mapping : kKeyMappings) {
        if (mapping.key == key) return mapping.code;
    }
    return 0;
}

int ReturnObject(HostValue* out, DomObject* object) {
    if (out) DomSetReturnObject(out, object);
    return kGetFound;
}

int ReturnNumber(HostValue* out, double value) {
    DomSetReturnNumber(out, value);
    return kGetFound;
}

int ReturnBoolean(HostValue* out, bool value) {
    DomSetReturnBoolean(out, value);
    return kGetFound;
}

bool IsModifierAtom(int atom) {
    return atom == kAtomCtrlKey || atom == kAtomAltKey || atom == kAtomShiftKey || atom == kAtomMetaKey;
}

// Any other atom comes out as the meta key, so callers test IsModifierAtom first.
int ModifierOfAtom(int atom) {
    switch (atom) {
        case kAtomCtrlKey:
            return kModifierCtrl;
        case kAtomAltKey:
            return kModifierAlt;
        case kAtomShiftKey:
            return kModifierShift;
        default:
            return kModifierMeta;
    }
}

// Drops the fraction, so -3.7 gives -3. NaN, infinities and magnitudes from 2147483648 up give 0
// before the cast, whose result would be undefined for numbers out of range. The value must
// already hold a number, as its type is not looked at.
int32_t Truncated(const HostValue& value) {
    const double number = value.payload.number;
    if (!std::isfinite(number) || std::fabs(number) >= 2147483648.0) return 0;
    return static_cast<int32_t>(number);
}

// The values index kRequired and kMethodClass, and the order counts too: CallEventMethod treats
// everything from kInitUiEvent up as having a view and detail.
enum EventMethod : int32_t {
    kPreventDefault = 0,
    kStopPropagation = 1,
    kInitEvent = 2,
    kInitUiEvent = 3,
    kInitMouseEvent = 4,
};

// A letter for each argument, in order. In the mouse row, counting from 0, 3 is the view, 4 the
// detail, 5 to 8 the coordinates, 9 to 12 the modifiers, 13 the button and 14 the related node;
// CallEventMethod reads them by these positions.
constexpr const char* kRequired[] = {"", "", "sbb", "sbbOn", "sbbOnnnnnbbbbnO"};
constexpr int32_t kMethodClass[] = {kDomEvent, kDomEvent, kDomEvent, kDomUiEvent, kDomMouseEvent};

// Serves all five script methods. The class and argument checks come before the cast and before
// any argument is read; if either fails, the event stays as it was and the result is undefined.
unsigned CallEventMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                         ScriptGlobalContext*, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kMethodClass[method]) || !DomCheckArguments(kRequired[method], count, arguments))
        return kCallValue;
    auto* event = static_cast<DomEvent*>(self);
    switch (method) {
        case kPreventDefault:
            event->PreventDefault();
            return kCallValue;
        case kStopPropagation:
            event->StopPropagation();
            return kCallValue;
        default:
            break;
    }
    if (method == kInitMouseEvent) {
        auto* mouse = static_cast<DomMouseEvent*>(event);
        MouseEventFields& fields = mouse->Fields();
        fields.screen_x = Truncated(arguments[5]);
        fields.screen_y = Truncated(arguments[6]);
        fields.client_x = Truncated(arguments[7]);
        fields.client_y = Truncated(arguments[8]);
        fields.modifiers = (arguments[9].payload.boolean ? kModifierCtrl : 0) |
                           (arguments[10].payload.boolean ? kModifierAlt : 0) |
                           (arguments[11].payload.boolean ? kModifierShift : 0) |
                           (arguments[12].payload.boolean ? kModifierMeta : 0);
        fields.button = Truncated(arguments[13]);
        if (arguments[14].type == kHostObject) {
            DomNode* related = DomNodeOf(arguments[14]);
            if (!related) return kCallValue;
            fields.related = related;
        } else {
            fields.related = nullptr;
        }
    }
    // Also taken by initMouseEvent, whose arguments 3 and 4 are the same view and detail. A view
    // that is no window leaves the earlier one in place.
    if (method >= kInitUiEvent) {
        auto* ui = static_cast<DomUiEvent*>(event);
        DomObject* view = ui->View();
        if (arguments[3].type == kHostObject) {
            DomObject* given = DomHostObjectOf(arguments[3].payload.object);
            if (given && given->IsOfType(kDomWindow)) view = given;
        }
        ui->SetViewAndDetail(view, Truncated(arguments[4]));
    }
    if (event->InitByName(arguments[0].payload.string, arguments[1].payload.boolean != 0,
                          arguments[2].payload.boolean != 0) < 0)
        return kCallNoMemory;
    return kCallValue;
}

}  // namespace

int DomMakeEvent(DomGlobalContext* runtime, DomEventClass kind, DomEvent*& out) {
    out = nullptr;
    DomEvent* event = nullptr;
    int row = kProtoEvent;
    const char* class_name = "Event";
    switch (kind) {
        case DomEventClass::kUiEvent:
            event = new (std::nothrow) DomUiEvent;
            row = kProtoUiEvent;
            class_name = "UIEvent";
            break;
        case DomEventClass::kMouseEvent:
            event = new (std::nothrow) DomMouseEvent;
            row = kProtoMouseEvent;
            class_name = "MouseEvent";
            break;
        // The row stays kProtoEvent, so a key event shares the prototype of a plain event under a
        // class name of its own.
        case DomEventClass::kKeyEvent:
            event = new (std::nothrow) DomKeyEvent;
            class_name = "KeyEvent";
            break;
        default:
            event = new (std::nothrow) DomEvent;
            break;
    }
    if (!event) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime ? runtime->GetPrototype(row) : nullptr;
    if (!prototype || event->Bind(runtime, prototype, class_name, true) < 0) {
        // A bound object goes with its engine object.
        if (!event->EngineObject()) delete event;
        return kStatusOutOfMemory;
    }
    out = event;
    return kStatusOk;
}

// Codes of script-made events pass through unchanged. For others a letter from a to z reads as its
// capital except in a key press: 97 gives 65 on key down but stays 97 on key press.
uint32_t DomMapKeyCode(uint32_t key, int type, bool made_by_script, bool which) {
    if (made_by_script) return key;
    if (key >= kFirstPrivateKey && key <= kLastPrivateKey) {
        // In a key press, which is 0 for a private key while keyCode is still mapped: 0xE01F gives
        // 0 for the one and 13 for the other.
        if (which && type == kDomEventKeyPress) return 0;
        return MapPrivateKey(key);
    }
    if (key >= u'a' && key <= u'z' && type != kDomEventKeyPress) return key - (u'a' - u'A');
    return key;
}

void DomEvent::InitFromType(int type, DomObject* target) {
    type_ = type;
    flags_ &= ~(kBubblesBit | kCancelableBit);
    if (EventTypeBubbles(type)) flags_ |= kBubblesBit;
    if (EventTypeCancelable(type)) flags_ |= kCancelableBit;
    target_ = target;
}

int DomEvent::SetCustomName(const char16_t* name) {
    try {
        custom_name_.assign(name ? name : u"");
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// A name that LookupEventType does not know makes a custom event, with the name kept for HasType
// and the type attribute. Here the caller chooses bubbling and cancelling, even for a known type,
// unlike InitFromType.
int DomEvent::InitByName(const char16_t* type, bool bubbles, bool cancelable) {
    type_ = LookupEventType(type, EventNameMode::kName);
    if (type_ == kEventTypeNone) {
        type_ = kEventTypeCustom;
        if (SetCustomName(type) < 0) return kStatusOutOfMemory;
    }
    flags_ = bubbles ? flags_ | kBubblesBit : flags_ & ~kBubblesBit;
    flags_ = cancelable ? flags_ | kCancelableBit : flags_ & ~kCancelableBit;
    return kStatusOk;
}

// The name matters only for custom events. ASCII capitals are folded by adding 32, so Ping matches
// pING, while letters outside ASCII must match exactly.
bool DomEvent::HasType(int type, const std::u16string& name) const {
    if (type_ != type) return false;
    if (type != kEventTypeCustom) return true;
    if (name.size() != custom_name_.size()) return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        char16_t a = name[at];
        char16_t b = custom_name_[at];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
        if (a != b) return false;
    }
    return true;
}

void DomEvent::SetActionNumbers(const int numbers[4]) {
    for (int i = 0; i < 4; ++i) action_numbers_[i] = numbers[i];
}

void DomEvent::FillActionData(ActionData& data) const {
    for (int i = 0; i < 4; ++i) data.numbers[i] = action_numbers_[i];
}

// Hands the event to the target element as an ElementEvent. It needs a known type, an element as
// target, and a thread whose scheduler has a document; lacking one, it does nothing and returns
// kStatusOk.
int DomEvent::PerformDefaultAction() {
    if (type_ == kEventTypeCustom || type_ == kEventTypeNone) return kStatusOk;
    auto* node = target_ && target_->IsOfType(kDomElement) ? static_cast<DomNode*>(target_) : nullptr;
    MarkupElement* element = node ? node->GetMarkupElement() : nullptr;
    ScriptScheduler* scheduler = thread_ ? thread_->GetScheduler() : nullptr;
    TopLevelDocument* document = scheduler ? scheduler->GetDocument() : nullptr;
    if (!element || !document) return kStatusOk;
    ActionData data;
    FillActionData(data);
    ElementEvent event;
    event.type = type_;
    event.document = document;
    event.target = element;
    event.related = data.related ? data.related->GetMarkupElement() : nullptr;
    for (int i = 0; i < 4; ++i) event.numbers[i] = data.numbers[i];
    event.key = data.key;
    event.modifiers = data.modifiers;
    // A script can set the prevented bit through returnValue even on an event that cannot be
    // cancelled, so the bit counts only together with IsCancelable.
    event.default_prevented = IsCancelable() && IsDefaultPrevented();
    event.no_default = IsMadeByScript();
    const int status = element->HandleEvent(event);
    return status == kStatusOutOfMemory ? status : kStatusOk;
}

int DomEvent::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    switch (atom) {
        case kAtomType:
            if (!out) return kGetFound;
            if (type_ == kEventTypeNone) {
                *out = HostValue::Null();
            } else if (type_ == kEventTypeCustom) {
                DomSetReturnString(out, custom_name_.c_str());
            } else {
                const char* name = EventTypeName(type_);
                DomSetReturnText(out, std::u16string(name, name + std::char_traits<char>::length(name)));
            }
            return kGetFound;
        case kAtomBubbles:
            return ReturnBoolean(out, Bubbles());
        case kAtomCancelable:
            return ReturnBoolean(out, IsCancelable());
        case kAtomCancelBubble:
            return ReturnBoolean(out, IsPropagationStopped());
        case kAtomReturnValue:
            return ReturnBoolean(out, !IsDefaultPrevented());
        case kAtomEventPhase:
            return ReturnNumber(out, phase_);
        case kAtomTarget:
        case kAtomSrcElement:
            return ReturnObject(out, target_);
        case kAtomCurrentTarget:
            return ReturnObject(out, current_target_);
        case kAtomTimeStamp:
            return ReturnNumber(out, 0);
        default:
            return kGetNotFound;
    }
}

int DomEvent::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomReturnValue || atom == kAtomCancelBubble) {
        if (value->type != kHostBoolean) return kPutNeedsBoolean;
        const uint32_t bit = atom == kAtomReturnValue ? kPreventedBit : kStoppedBit;
        // returnValue is stored inverted: false sets the prevented bit and true clears it, undoing
        // an earlier prevention. cancelBubble is stored as given.
        const bool set = atom == kAtomReturnValue ? value->payload.boolean == 0 : value->payload.boolean != 0;
        flags_ = set ? flags_ | bit : flags_ & ~bit;
        return kPutDone;
    }
    // Asks GetAtom with a null out, just to learn whether the attribute exists: one that can be
    // read is refused as read-only, an unknown one is left to the caller.
    if (GetAtom(atom, nullptr, origin, runtime) == kGetFound) return DomRefuseReadOnlyPut(this, value);
    return kPutNotHandled;
}

// The event holds plain pointers, so it has to mark their engine objects or the collector could
// free them while the event lives. A subclass with more pointers marks those and calls its base.
void DomEvent::GcTrace() {
    if (target_) (void)target_->MarkEngineObject();
    if (current_target_) (void)current_target_->MarkEngineObject();
}

int DomUiEvent::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomView:
            // A window reads as its scripts hold it.
            if (out && DomIsOfType(view_, kDomWindow))
                return ReturnObject(out, static_cast<DomWindow*>(view_)->Reference());
            return ReturnObject(out, view_);
        case kAtomDetail:
            return ReturnNumber(out, detail_);
        default:
            return DomEvent::GetAtom(atom, out, origin, runtime);
    }
}

void DomUiEvent::GcTrace() {
    DomEvent::GcTrace();
    if (view_) (void)view_->MarkEngineObject();
}

int DomMouseEvent::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (IsModifierAtom(atom)) return ReturnBoolean(out, (fields_.modifiers & ModifierOfAtom(atom)) != 0);
    switch (atom) {
        case kAtomScreenX:
            return ReturnNumber(out, fields_.screen_x);
        case kAtomScreenY:
            return ReturnNumber(out, fields_.screen_y);
        case kAtomClientX:
            return ReturnNumber(out, fields_.client_x);
        case kAtomClientY:
            return ReturnNumber(out, fields_.client_y);
        case kAtomOffsetX:
            return ReturnNumber(out, fields_.offset_x);
        case kAtomOffsetY:
            return ReturnNumber(out, fields_.offset_y);
        case kAtomPageX:
        case kAtomPageY: {
            // Client position plus the document's scroll: 10 with a scroll of 200 reads 210.
            // Without a document it reads 0.
            DomGlobalContext* own = GetDomRuntime();
            TopLevelDocument* document = own ? own->document : nullptr;
            if (!document) return ReturnNumber(out, 0);
            const auto* base = static_cast<const DocumentBase*>(document);
            return ReturnNumber(out, atom == kAtomPageX ? fields_.client_x + base->ScrollX()
                                                        : fields_.client_y + base->ScrollY());
        }
        case kAtomX:
        case kAtomY: {
            DomObject* target = Target();
            auto* node = target && target->IsOfType(kDomElement) ? static_cast<DomNode*>(target) : nullptr;
            MarkupElement* element = node ? node->GetMarkupElement() : nullptr;
            if (!element) return ReturnNumber(out, 0);
            int x = 0;
            int y = 0;
            bool found = false;
            // When the element's metrics are found, x and y are the offset plus those numbers, so
            // 5 and 40 read 45; otherwise the client position is used. A target that is no element
            // has already given 0.
            if (element->DomGetScrollMetrics(node->Tree(), x, y, found) >= 0 && found) {
                return ReturnNumber(out, atom == kAtomX ? fields_.offset_x + x : fields_.offset_y + y);
            }
            return ReturnNumber(out, atom == kAtomX ? fields_.client_x : fields_.client_y);
        }
        case kAtomButton:
            return ReturnNumber(out, fields_.button);
        case kAtomWhich:
            return ReturnNumber(out, fields_.button + 1);
        case kAtomKeyCode:
            return ReturnNumber(out, 0);
        case kAtomRelatedTarget:
            return ReturnObject(out, fields_.related);
        case kAtomToElement:
        case kAtomFromElement: {
            const bool over = Type() == kDomEventMouseOver;
            if (!over && Type() != kDomEventMouseOut) return kGetNotFound;
            // On mouse-over the target is the element moved to and the related node the one left;
            // on mouse-out they trade places. So fromElement of a mouse-out is the target.
            const bool target_side = (atom == kAtomToElement) == over;
            return ReturnObject(out, target_side ? Target() : fields_.related);
        }
        default:
            return DomUiEvent::GetAtom(atom, out, origin, runtime);
    }
}

void DomMouseEvent::GcTrace() {
    DomUiEvent::GcTrace();
    if (fields_.related) (void)fields_.related->MarkEngineObject();
}

void DomMouseEvent::FillActionData(ActionData& data) const {
    DomEvent::FillActionData(data);
    data.related = fields_.related;
    // For a script-made event the client and offset positions replace the four numbers stored by
    // SetActionNumbers.
    if (IsMadeByScript()) {
        data.numbers[0] = fields_.client_x;
        data.numbers[1] = fields_.client_y;
        data.numbers[2] = fields_.offset_x;
        data.numbers[3] = fields_.offset_y;
    }
    // Turns ScriptButton around: 2 gives 1 and other nonzero values give 2, so a platform 2 stored
    // as 1 comes back as 2.
    data.key = fields_.button == 0 ? 0 : fields_.button == 2 ? 1 : 2;
    data.modifiers = fields_.modifiers;
}

int DomKeyEvent::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (IsModifierAtom(atom)) return ReturnBoolean(out, (modifiers_ & ModifierOfAtom(atom)) != 0);
    if (atom == kAtomKeyCode || atom == kAtomWhich)
        return ReturnNumber(out, DomMapKeyCode(key_code_, Type(), IsMadeByScript(), atom == kAtomWhich));
    return DomEvent::GetAtom(atom, out, origin, runtime);
}

void DomKeyEvent::FillActionData(ActionData& data) const {
    DomEvent::FillActionData(data);
    // The default action gets the stored code as it is, not the one DomMapKeyCode makes for
    // scripts.
    data.key = key_code_;
    data.modifiers = modifiers_;
}

// The number in a row picks the EventMethod in CallEventMethod, so a new method needs its entries
// in kRequired and kMethodClass too. A null row ends the table.
const DomValuedMethodRow kEventMethods[] = {
    {CallEventMethod, kPreventDefault, "preventDefault", "-"},
    {CallEventMethod, kStopPropagation, "stopPropagation", "-"},
    {CallEventMethod, kInitEvent, "initEvent", "sbb-"},
    {nullptr, 0, nullptr, nullptr},
};

const DomValuedMethodRow kUiEventMethods[] = {
    {CallEventMethod, kInitUiEvent, "initUIEvent", "sbb-n-"},
    {nullptr, 0, nullptr, nullptr},
};

// The shared function turns away an object that is no mouse event, since it writes fields that it
// reaches through a cast to DomMouseEvent.
const DomValuedMethodRow kMouseEventMethods[] = {
    {CallEventMethod, kInitMouseEvent, "initMouseEvent", "sbb-nnnnnbbbbn-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
