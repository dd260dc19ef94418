/*
 * Gives scripts the properties, indexes and methods of forms, selects, options and the other form
 * controls. Reads and writes arrive by atom, name or index; each class answers its own and hands
 * the rest to its base class. Forms and selects work through a collection of their controls or
 * options that is built on first use and cached on the object, so indexes, counts and names come
 * from one place. The options collection passes its writes back to its select. The method tables
 * at the end lead calls to shared functions, which check the object's type and the script's access
 * before acting.
 */
#include "dom/forms/dom_form_elements.h"
#include "dom/forms/form_element_methods.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/top_level_document.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_thread.h"
#include "dom/events/event_types.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The largest option list a script may ask for.
constexpr double kLongestOptionList = 10000;

// Controls of one form: those whose form number is the form's, after a
// base filter.
class FormNumberFilter final : public DomNodeCollectionFilter {
public:
    // Takes ownership of the base filter, which may be null.
    FormNumberFilter(std::unique_ptr<DomNodeCollectionFilter> base, int form_number)
        : base_(std::move(base)), form_number_(form_number) {}

    // The form number only narrows what is included. Whether to descend is left to the base
    // filter, so a node of another form does not hide the controls below it.
    void Test(const MarkupElement* node, bool& include, bool& descend) const override {
        include = true;
        descend = true;
        if (base_) base_->Test(node, include, descend);
        include = include && node->GetFormNumber() == form_number_;
    }
    [[nodiscard]] std::unique_ptr<DomNodeCollectionFilter> Clone() const override {
        std::unique_ptr<DomNodeCollectionFilter> base = base_ ? base_->Clone() : nullptr;
        // A base that could not be cloned must fail the whole clone: a filter without its base
        // would accept any element with the form's number.
        if (base_ && !base) return nullptr;
        return std::unique_ptr<DomNodeCollectionFilter>(new (std::nothrow) FormNumberFilter(std::move(base), form_number_));
    }
    // Without a base the whole tree is walked.
    bool IsShallow() const override { return base_ && base_->IsShallow(); }

private:
    std::unique_ptr<DomNodeCollectionFilter> base_;
    int form_number_;
};

// The SELECT an OPTION belongs to: its nearest SELECT ancestor.
MarkupElement* SelectOf(const MarkupElement* option) {
    // The search starts at the parent and climbs past anything in between, such as an option
    // group. A null option gives null.
    for (MarkupElement* up = option ? option->ParentActual() : nullptr; up; up = up->ParentActual())
        if (up->IsHtmlType(kTagSelect)) return up;
    return nullptr;
}

// The form of a control (of an option's select); null when none.
MarkupElement* FormOf(const MarkupElement* element) {
    if (!element) return nullptr;
    if (element->IsHtmlType(kTagOption)) element = SelectOf(element);
    // Also catches an option outside any select, for which SelectOf gave null. A negative number
    // marks a control that belongs to no form.
    if (!element || element->GetFormNumber() < 0) return nullptr;
    return element->FindFormElement();
}

// The options of a select in document order, and the index of one.
int OptionIndexOf(const MarkupElement* select, const MarkupElement* option) {
    int index = 0;
    // The first node after the whole subtree of the select ends the walk; it is null when nothing
    // follows, and then the walk runs to the end of the document.
    const MarkupElement* end = select->NextSiblingOrAncestorSibling();
    for (const MarkupElement* node = select->NextActual(); node && node != end; node = node->NextActual()) {
        // The comparison comes before the count, so the index is the number of options ahead of
        // this one: for A, B, C the answer for C is 2. Options nested in groups count alike.
        if (node == option) return index;
        if (node->IsHtmlType(kTagOption)) ++index;
    }
    // The option does not lie inside this select.
    return -1;
}

// Only a lack of memory is reported to the script; any other failure counts as a finished put.
int StatusAsPut(int status) {
    return status == kStatusOutOfMemory ? kPutNoMemory : kPutDone;
}

// The control's current value (what the user typed), answered; a get
// result.
int FormValueResult(DomNode* object, HostValue* out) {
    // Without a place for the answer the property is reported as found and the value is not read.
    if (!out) return kGetFound;
    TextBuffer buffer;
    MarkupElement* element = object->GetMarkupElement();
    // Any failed read is answered as a lack of memory. A missing element is no failure: the buffer
    // just stays as it was made.
    if (element && element->DomGetFormValue(object->Tree(), buffer) < 0) return kGetNoMemory;
    try {
        DomSetReturnText(out, std::u16string(buffer.Storage() ? buffer.Storage() : u"", buffer.Length()));
    } catch (const std::bad_alloc&) {
        // The exception ends here and becomes a get result, as in the other getters.
        return kGetNoMemory;
    }
    return kGetFound;
}

// Folds ASCII letters only and turns null into an empty string. It may throw std::bad_alloc, which
// the caller has to catch.
std::u16string LowerCase(const char16_t* text) {
    std::u16string lower(text ? text : u"");
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

}  // namespace

// FORM

DomHtmlCollection* DomHtmlFormElement::Elements() {
    // Later calls return the same collection object, so a script that keeps form.elements sees one
    // identity.
    if (ScriptObject* cached = CachedObject(kCachedFormElements))
        return static_cast<DomHtmlCollection*>(DomHostObjectOf(cached));
    MarkupElement* form = GetMarkupElement();
    DomDocument* owner = OwnerDocument();
    // A null result covers every failure here; the callers mostly answer it as a lack of memory.
    if (!form || !owner) return nullptr;
    DomHtmlCollection* collection = nullptr;
    if (DomHtmlCollection::Create(Runtime(), "HTMLCollection", collection) < 0) return nullptr;
    // The controls of a parsed form may lie anywhere in the document: the
    // walk goes through all of it and keeps those of the form's number. A
    // form made by a script has no number: its controls are those inside.
    const int number = form->GetFormNumber();
    // A numbered form whose document has no container is still walked from the form itself, and
    // the number filter below applies all the same.
    collection->SetRoot(number >= 0 && owner->GetContainer() ? static_cast<DomNode*>(owner) : this, false);
    try {
        auto controls = std::make_unique<DomElementClassFilter>(kClassFormControls);
        if (number >= 0) {
            // The class filter picks out form controls first, then the number filter drops those
            // of other forms.
            collection->SetFilter(std::make_unique<FormNumberFilter>(std::move(controls), number));
        } else {
            collection->SetFilter(std::move(controls));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    collection->EnableNamedSubcollections();
    // Caching comes last, so later calls cannot be handed a collection that still lacks its root
    // or filter.
    if (CacheObject(kCachedFormElements, collection) < 0) return nullptr;
    return collection;
}

int DomHtmlFormElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom != kAtomElements && atom != kAtomLength) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    // A mere test for the property does not build the collection.
    if (!out) return kGetFound;
    DomHtmlCollection* elements = Elements();
    if (!elements) return kGetNoMemory;
    if (atom == kAtomElements) {
        DomSetReturnObject(out, elements);
    } else {
        // The length of a form is the number of its controls.
        DomSetReturnNumber(out, elements->Count());
    }
    return kGetFound;
}

int DomHtmlFormElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // Both values follow from the controls in the document, so there is nothing to store.
    if (atom == kAtomElements || atom == kAtomLength) return DomRefuseReadOnlyPut(this, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlFormElement::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                                ScriptGlobalContext* runtime) {
    // Controls come first, also under the names of properties (a control
    // named size or action).
    DomHtmlCollection* elements = Elements();
    if (!elements) return kGetNoMemory;
    // This call only tests for a match; the collection's own GetName then makes the answer, which
    // may cover several controls of one name.
    if (elements->FindNamed(-1, name, nullptr)) return elements->GetName(name, out, origin, runtime);
    // A control renamed by a script is found under its former name too.
    HostValue kept;
    // Looked up after the current names, so a control that now bears the name wins over one that
    // gave it up. KeepFormerName stores these properties.
    if (DomGetHolderProperty(this, name, &kept)) {
        // The kept object is handed out right here and not through another getter, so the script's
        // access is checked first.
        if (!SecurityCheck(runtime)) return kGetSecurityError;
        if (out) *out = kept;
        return kGetFound;
    }
    return DomHtmlElement::GetName(name, out, origin, runtime);
}

// An index on the form is an index into its controls: form[0] is form.elements[0].
int DomHtmlFormElement::GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DomHtmlCollection* elements = Elements();
    return elements ? elements->GetIndex(index, out, origin, runtime) : kGetNoMemory;
}

// A collection that cannot be built counts as empty; the call itself still succeeds.
int DomHtmlFormElement::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    DomHtmlCollection* elements = Elements();
    *count = elements ? static_cast<uint32_t>(elements->Count()) : 0;
    return kStatusOk;
}

// SELECT

DomHtmlCollection* DomHtmlSelectElement::Options() {
    // Built once and cached, in the same order of steps as the form's Elements.
    if (ScriptObject* cached = CachedObject(kCachedOptions))
        return static_cast<DomHtmlCollection*>(DomHostObjectOf(cached));
    // A class of its own is needed here because writes through the collection have to reach the
    // select.
    auto* collection = new (std::nothrow) DomHtmlOptionsCollection;
    if (DomHtmlCollection::BindMade(Runtime(), "HTMLOptionsCollection", collection) < 0) return nullptr;
    // Rooted at the select, so options inside groups are found as well.
    collection->SetRoot(this, false);
    try {
        collection->SetFilter(std::make_unique<DomElementClassFilter>(kClassOptions));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    collection->EnableNamedSubcollections();
    if (CacheObject(kCachedOptions, collection) < 0) return nullptr;
    return collection;
}

// An option in a group of this select is owned; one whose nearest select is another is not. Null
// and nodes that are not options give false.
bool DomHtmlSelectElement::OwnsOption(DomNode* option) {
    MarkupElement* element = option ? option->GetMarkupElement() : nullptr;
    return element && element->IsHtmlType(kTagOption) && SelectOf(element) == GetMarkupElement();
}

// The option must have an OPTION element; Add, PutIndex and so PutOption make sure of it. The
// reference is null or an option of this select.
int DomHtmlSelectElement::InsertOption(DomNode* option, DomNode* reference) {
    // An option that already sits somewhere, in this select or another, is moved: it has to leave
    // its old parent before it can be inserted.
    if (option->GetMarkupElement()->ParentActual()) {
        if (const int status = option->RemoveFromParent(); status < 0) return status;
    }
    DomNode* parent = this;
    // The reference may lie in a group, and then the option must go into that group, next to it.
    // With no reference the select itself is the parent.
    if (reference && reference->GetParentNode(parent) < 0) return kStatusOutOfMemory;
    if (const int status = (parent ? parent : this)->InsertSubtree(option, reference); status < 0) return status;
    // An option made selected (new Option with selected true) becomes the
    // selection of a single select.
    MarkupElement* select = GetMarkupElement();
    // The index is worked out only after the insertion, since it depends on where the option ended
    // up. A multiple select is left alone, because there the option's own attribute does not push
    // out the others.
    MarkupElement* added = option->GetMarkupElement();
    if (!added->DomGetBooleanAttribute(kAttrSelected) || select->DomGetBooleanAttribute(kAttrMultiple))
        return kStatusOk;
    return select->DomSetSelectedIndex(OptionIndexOf(select, added));
}

// Grows or shrinks the select to the given number of options. Callers pass zero or more, and bound
// the number, since each missing option is created one by one.
int DomHtmlSelectElement::SetLength(int length, ScriptGlobalContext* runtime) {
    DomHtmlCollection* options = Options();
    DomDocument* owner = OwnerDocument();
    if (!options || !owner) return kStatusOutOfMemory;
    // The count is read anew on every pass and rises with each insertion: from 2 options to a
    // length of 5 the loop runs three times.
    while (options->Count() < length) {
        HostValue made;
        const unsigned flags = DomCreateElementIn(owner, nullptr, u"option", false, &made, runtime);
        DomNode* option = DomNodeOf(made);
        // Both the flags and the object are checked, as a call may come back without a usable
        // node.
        if (!(flags & kCallValue) || !option) return kStatusOutOfMemory;
        if (const int status = InsertSubtree(option, nullptr); status < 0) return status;
    }
    // Options go from the end, so those that stay keep their indexes.
    while (options->Count() > length) {
        MarkupElement* last = options->Item(options->Count() - 1);
        DomNode* wrapper = nullptr;
        if (!last || DomGetNodeObject(owner, last, wrapper) < 0 || !wrapper) return kStatusOutOfMemory;
        // The wrapper leaves its own parent, which may be a group and not the select.
        if (const int status = wrapper->RemoveFromParent(); status < 0) return status;
    }
    return kStatusOk;
}

// Puts an option at an index, replacing what is there. The caller bounds the index, because a gap
// before it is filled with empty options.
int DomHtmlSelectElement::PutOption(int index, DomNode* option, ScriptGlobalContext* runtime) {
    DomHtmlCollection* options = Options();
    DomDocument* owner = OwnerDocument();
    if (!options || !owner) return kStatusOutOfMemory;
    // With 2 options and index 5, SetLength adds options 2, 3 and 4; Item(5) then finds nothing
    // and the option is inserted as number 5. An index equal to the count needs no filling.
    if (index > options->Count()) {
        if (const int status = SetLength(index, runtime); status < 0) return status;
    }
    MarkupElement* old = options->Item(index);
    if (!old) return InsertOption(option, nullptr);
    DomNode* replaced = nullptr;
    if (const int status = DomGetNodeObject(owner, old, replaced); status < 0 || !replaced) return kStatusOutOfMemory;
    // Without this test, putting an option onto its own place would go on to remove it.
    if (replaced == option) return kStatusOk;
    MarkupElement* select = GetMarkupElement();
    // Remembered now because both the insertion and the removal below can change the selection.
    const int selected = select->DomGetSelectedIndex();
    // The new option goes in before the old one leaves, since the old one serves as the reference
    // for the place.
    if (const int status = InsertOption(option, replaced); status < 0) return status;
    if (const int status = replaced->RemoveFromParent(); status < 0) return status;
    // Selection goes by index here, so an option coming from outside takes over the state of the
    // one it replaces, even if InsertOption had just selected it.
    return select->DomSetSelectedIndex(selected);
}

// The second argument chooses the place: a number is an index, an object must be an option of this
// select, and null, undefined or nothing means no reference. Calls with other kinds of argument do
// nothing and raise no exception.
unsigned DomHtmlSelectElement::Add(HostValue* arguments, int32_t count, HostValue* result, ScriptGlobalContext*) {
    DomNode* option = count >= 1 ? DomNodeOf(arguments[0]) : nullptr;
    if (!option || !option->GetMarkupElement() || !option->GetMarkupElement()->IsHtmlType(kTagOption))
        return kCallValue;
    DomNode* reference = nullptr;
    if (count >= 2 && arguments[1].type == kHostNumber) {
        // Written as a negated comparison so that NaN is turned away along with negative numbers.
        if (!(arguments[1].payload.number >= 0)) return kCallValue;
        DomHtmlCollection* options = Options();
        if (!options) return kCallNoMemory;
        MarkupElement* at = options->Item(DomIntegerOf(arguments[1].payload.number));
        // An index past the last option leaves the reference null, and the option is then inserted
        // without one.
        if (at && DomGetNodeObject(OwnerDocument(), at, reference) < 0) return kCallNoMemory;
    } else if (count >= 2 && arguments[1].type == kHostObject) {
        reference = DomNodeOf(arguments[1]);
        if (!reference) return kCallValue;
        // A node from elsewhere would put the option into a foreign parent, because InsertOption
        // inserts where the reference lives.
        if (!OwnsOption(reference)) return DomThrowExceptionForCall(this, DomExceptionCode::kNotFound, result);
    } else if (count >= 2 && arguments[1].type != kHostUndefined && arguments[1].type != kHostNull) {
        return kCallValue;
    }
    return DomStatusToCallFlags(InsertOption(option, reference));
}

// Takes an index or an option object. A bad index or a missing argument does nothing, while an
// object that is not an option of this select raises the not-found exception.
unsigned DomHtmlSelectElement::Remove(HostValue* arguments, int32_t count, HostValue* result) {
    DomNode* option = nullptr;
    if (count >= 1 && arguments[0].type == kHostNumber) {
        if (!(arguments[0].payload.number >= 0)) return kCallValue;
        DomHtmlCollection* options = Options();
        if (!options) return kCallNoMemory;
        MarkupElement* at = options->Item(DomIntegerOf(arguments[0].payload.number));
        // There is no option at this index, so the call ends without an error. PutIndex relies on
        // this when a script writes null past the end.
        if (!at) return kCallValue;
        if (DomGetNodeObject(OwnerDocument(), at, option) < 0 || !option) return kCallNoMemory;
    } else if (count >= 1 && arguments[0].type == kHostObject) {
        option = DomNodeOf(arguments[0]);
        if (!option) return kCallValue;
        if (!OwnsOption(option)) return DomThrowExceptionForCall(this, DomExceptionCode::kNotFound, result);
    } else {
        return kCallValue;
    }
    // The option is taken from its direct parent, so one inside a group is removed correctly too.
    return DomStatusToCallFlags(option->RemoveFromParent());
}

int DomHtmlSelectElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* select = GetMarkupElement();
    // Without an element there is nothing to ask, so the base class answers for every atom.
    if (!select) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    switch (atom) {
        case kAtomLength:
        case kAtomOptions: {
            if (!out) return kGetFound;
            DomHtmlCollection* options = Options();
            if (!options) return kGetNoMemory;
            if (atom == kAtomOptions) {
                DomSetReturnObject(out, options);
            } else {
                DomSetReturnNumber(out, options->Count());
            }
            return kGetFound;
        }
        case kAtomSelectedIndex:
            DomSetReturnNumber(out, select->DomGetSelectedIndex());
            return kGetFound;
        case kAtomValue: {
            if (!out) return kGetFound;
            DomHtmlCollection* options = Options();
            if (!options) return kGetNoMemory;
            // The value of a select is that of its selected option. When no option is found the
            // answer is an empty string.
            MarkupElement* option = options->Item(select->DomGetSelectedIndex());
            const char16_t* value = option ? option->DomGetReflectedAttribute(kAttrValue) : nullptr;
            // An option without a VALUE attribute answers with its text; one whose attribute is
            // present but empty keeps the empty value.
            if (option && !value) value = option->GetTitleText(option);
            DomSetReturnString(out, value ? value : u"");
            return kGetFound;
        }
        case kAtomType:
            // The type is not stored but follows from the MULTIPLE attribute.
            DomSetReturnString(out, select->DomGetBooleanAttribute(kAttrMultiple) ? u"select-multiple" : u"select-one");
            return kGetFound;
        case kAtomForm:
            return SetElementResult(out, FormOf(select));
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlSelectElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* select = GetMarkupElement();
    if (!select) return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    switch (atom) {
        case kAtomLength:
            if (value->type != kHostNumber) return kPutNeedsNumber;
            // NaN and negative lengths are ignored without an error.
            if (!(value->payload.number >= 0)) return kPutDone;
            // The limit is applied before the conversion to int: a length of 1e9, or infinity,
            // becomes 10000, whereas converting such a number directly would be undefined.
            return StatusAsPut(
                SetLength(static_cast<int>(std::fmin(value->payload.number, kLongestOptionList)), runtime));
        case kAtomSelectedIndex:
            if (value->type != kHostNumber) return kPutNeedsNumber;
            // NaN and the infinities leave the selection as it is.
            if (!std::isfinite(value->payload.number)) return kPutDone;
            // Every negative number is brought to -1, the value that stands for no selection: -5
            // becomes -1.
            return StatusAsPut(
                select->DomSetSelectedIndex(std::max(-1, DomIntegerOf(value->payload.number))));
        case kAtomValue: {
            if (value->type != kHostString) return kPutNeedsString;
            DomHtmlCollection* options = Options();
            if (!options) return kPutNoMemory;
            int found = -1;
            const std::u16string_view wanted(value->payload.string);
            // The first option whose VALUE attribute equals the text exactly wins; options without
            // the attribute are passed over. With no match found stays -1 and the selection is
            // cleared.
            for (int i = 0; found < 0 && i < options->Count(); ++i) {
                const char16_t* text = options->Item(i)->DomGetReflectedAttribute(kAttrValue);
                if (text && wanted == text) found = i;
            }
            return StatusAsPut(select->DomSetSelectedIndex(found));
        }
        case kAtomOptions:
        case kAtomType:
        case kAtomForm:
            return DomRefuseReadOnlyPut(this, value);
        default:
            return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    }
}

int DomHtmlSelectElement::GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DomHtmlCollection* options = Options();
    return options ? options->GetIndex(index, out, origin, runtime) : kGetNoMemory;
}

int DomHtmlSelectElement::PutIndex(uint32_t index, HostValue* value, ScriptObject*, ScriptGlobalContext* runtime) {
    // Keeps the filling in PutOption bounded and makes the conversion to int below fit. Index
    // 10000 itself is still accepted.
    if (index > kLongestOptionList) return kPutDone;
    // Writing null or undefined removes the option at this index, so options[2] = null shortens
    // the list by one and later options move up.
    if (value->type == kHostNull || value->type == kHostUndefined) {
        HostValue argument = HostValue::Number(index);
        HostValue ignored;
        return DomCallFlagsToPutResult(Remove(&argument, 1, &ignored));
    }
    DomNode* option = DomNodeOf(*value);
    // Any other value that is not an option is dropped without an error.
    if (!option || !option->GetMarkupElement() || !option->GetMarkupElement()->IsHtmlType(kTagOption))
        return kPutDone;
    return StatusAsPut(PutOption(static_cast<int>(index), option, runtime));
}

// As with forms, a missing collection counts as empty.
int DomHtmlSelectElement::GetIndexCount(uint32_t* count, ScriptGlobalContext*) {
    DomHtmlCollection* options = Options();
    *count = options ? static_cast<uint32_t>(options->Count()) : 0;
    return kStatusOk;
}

// The options collection

DomHtmlSelectElement* DomHtmlOptionsCollection::Select() const {
    // The type is checked before the cast, so a collection with another root gives null and the
    // callers fall back.
    DomNode* root = Root();
    return DomIsOfType(root, kDomSelectElement) ? static_cast<DomHtmlSelectElement*>(root) : nullptr;
}

// The selection and value belong to the select, so reads of them go there. The length is read by
// the base class, which can count the options itself.
int DomHtmlOptionsCollection::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DomHtmlSelectElement* select = Select();
    if (select && (atom == kAtomSelectedIndex || atom == kAtomValue))
        return select->GetAtom(atom, out, origin, runtime);
    return DomHtmlCollection::GetAtom(atom, out, origin, runtime);
}

// Unlike a read, a write of the length goes to the select, because it has to create or remove
// options.
int DomHtmlOptionsCollection::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    DomHtmlSelectElement* select = Select();
    if (select && (atom == kAtomLength || atom == kAtomSelectedIndex || atom == kAtomValue))
        return select->PutAtom(atom, value, origin, runtime);
    return DomHtmlCollection::PutAtom(atom, value, origin, runtime);
}

int DomHtmlOptionsCollection::PutIndex(uint32_t index, HostValue* value, ScriptObject* origin,
                                       ScriptGlobalContext* runtime) {
    DomHtmlSelectElement* select = Select();
    // Without a select there is nowhere to put the option, and the put is left unhandled.
    return select ? select->PutIndex(index, value, origin, runtime) : kPutNotHandled;
}

// OPTION

int DomHtmlOptionElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* option = GetMarkupElement();
    MarkupElement* select = SelectOf(option);
    switch (atom) {
        case kAtomIndex:
            // An option outside any select answers 0, not -1.
            DomSetReturnNumber(out, select ? OptionIndexOf(select, option) : 0);
            return kGetFound;
        case kAtomSelected: {
            bool selected = false;
            if (select) {
                const int index = OptionIndexOf(select, option);
                // With a form field object the select is asked about this very option. Without one
                // only the selected index is known, so just the option at that index answers true.
                selected = select->GetFormFieldObject() ? select->DomIsOptionSelected(index) != 0
                                                        : select->DomGetSelectedIndex() == index;
            } else if (option) {
                // Outside a select only the SELECTED attribute can tell.
                selected = option->DomGetBooleanAttribute(kAttrSelected) != 0;
            }
            DomSetReturnBoolean(out, selected);
            return kGetFound;
        }
        case kAtomText:
            return GetTextContent(out);
        case kAtomForm:
            return SetElementResult(out, FormOf(option));
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlOptionElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* option = GetMarkupElement();
    MarkupElement* select = SelectOf(option);
    switch (atom) {
        case kAtomIndex:
        case kAtomForm:
            return DomRefuseReadOnlyPut(this, value);
        case kAtomText:
            return ReplaceText(value);
        case kAtomSelected: {
            if (value->type != kHostBoolean) return kPutNeedsBoolean;
            const bool on = value->payload.boolean != 0;
            // Kept in the attribute until the option joins a select, where InsertOption reads it
            // and makes the option the selection.
            if (!select) return StatusAsPut(option ? option->DomSetBooleanAttribute(Tree(), kAttrSelected, on) : 0);
            const int index = OptionIndexOf(select, option);
            if (select->GetFormFieldObject()) return StatusAsPut(select->DomSetOptionSelected(index, on));
            if (on) return StatusAsPut(select->DomSetSelectedIndex(index));
            // Turning an option off clears the selection only if it is the selected one: with
            // option 2 selected, a false written to option 1 changes nothing.
            return select->DomGetSelectedIndex() == index ? StatusAsPut(select->DomSetSelectedIndex(-1)) : kPutDone;
        }
        default:
            return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    }
}

// INPUT, TEXTAREA, BUTTON and the form parts

int DomHtmlControlElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // The tests below run in order, and each returns its answer at once. The narrow cases for
    // value must stay ahead of the one for any INPUT.
    MarkupElement* element = GetMarkupElement();
    if (!element) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    const bool input = element->IsHtmlType(kTagInput);
    const bool text_area = element->IsHtmlType(kTagTextarea);
    const int input_type = input ? element->GetInputType() : 0;
    const bool checkable = input_type == kInputCheckbox || input_type == kInputRadio;
    if (atom == kAtomForm) return SetElementResult(out, FormOf(element));
    if (atom == kAtomChecked && input) {
        // An INPUT that is neither a check box nor a radio button still has the property, and it
        // is false.
        DomSetReturnBoolean(out, checkable ? element->DomGetChecked() != 0 : false);
        return kGetFound;
    }
    if (atom == kAtomType && (input || element->IsHtmlType(kTagButton))) {
        if (!out) return kGetFound;
        const char16_t* type = element->DomGetReflectedAttribute(kAttrType);
        try {
            // A missing TYPE answers the default, text for an INPUT and submit for a BUTTON. The
            // attribute is given in lower case, so CheckBox reads as checkbox.
            DomSetReturnText(out, LowerCase(type ? type : (input ? u"text" : u"submit")));
        } catch (const std::bad_alloc&) {
            return kGetNoMemory;
        }
        return kGetFound;
    }
    if (atom == kAtomType && text_area) {
        DomSetReturnString(out, u"textarea");
        return kGetFound;
    }
    // The default value of a text area is its content in the document, not what was typed into it.
    if (atom == kAtomDefaultValue && text_area) return GetTextContent(out);
    // These controls hold a value that can differ from the VALUE attribute, so it is read from the
    // control.
    if (atom == kAtomValue && (text_area || input_type == kInputText || input_type == kInputPassword ||
                               input_type == kInputFile))
        return FormValueResult(this, out);
    if (atom == kAtomValue && input) {
        const char16_t* value = element->DomGetReflectedAttribute(kAttrValue);
        // A check box or radio button with a missing or empty VALUE answers on.
        DomSetReturnString(out, (!value || !*value) && checkable ? u"on" : value);
        return kGetFound;
    }
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

// Leaves this control on its form's object as a property under the present name, where the form's
// GetName finds it after a renaming. It has to run before the NAME attribute changes, because it
// reads the old name from there.
int DomHtmlControlElement::KeepFormerName(MarkupElement* element) {
    MarkupElement* form = FormOf(element);
    const char16_t* former = element->DomGetReflectedAttribute(kAttrName);
    // Without a form or a former name there is nothing to keep, and that is no failure.
    if (!form || !former || !*former || !OwnerDocument()) return kStatusOk;
    DomNode* form_object = nullptr;
    VELKA_RETURN_IF_FAILED(DomGetNodeObject(OwnerDocument(), form, form_object));
    return DomPutHolderProperty(form_object, former, HostValue::Object(EngineObject()));
}

int DomHtmlControlElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* element = GetMarkupElement();
    if (!element) return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    const bool input = element->IsHtmlType(kTagInput);
    const bool text_area = element->IsHtmlType(kTagTextarea);
    const int input_type = input ? element->GetInputType() : 0;
    if (atom == kAtomForm) return DomRefuseReadOnlyPut(this, value);
    if (atom == kAtomName && input) {
        if (value->type != kHostString) return kPutNeedsString;
        // There is no return on success: the write goes on to the base class at the end, which
        // handles the new name. If the old name cannot be kept, the renaming is given up.
        if (const int kept = KeepFormerName(element); kept < 0) return kPutNoMemory;
    }
    // A write of checked to any other kind of INPUT is not caught here and ends up in the base
    // class.
    if (atom == kAtomChecked && input && (input_type == kInputCheckbox || input_type == kInputRadio)) {
        if (value->type != kHostBoolean) return kPutNeedsBoolean;
        return StatusAsPut(element->DomSetChecked(value->payload.boolean != 0));
    }
    // An INPUT is not included, so a write of its type goes on to the base class.
    if (atom == kAtomType && (text_area || element->IsHtmlType(kTagButton)))
        return DomRefuseReadOnlyPut(this, value);
    if (atom == kAtomDefaultValue && text_area) return ReplaceText(value);
    // A script cannot choose the file: the write is dropped without an error.
    if (atom == kAtomValue && input_type == kInputFile) return kPutDone;
    // Changes the control's current value and not its VALUE attribute, in step with the read
    // through FormValueResult.
    if (atom == kAtomValue && (text_area || input_type == kInputText || input_type == kInputPassword)) {
        if (value->type != kHostString) return kPutNeedsString;
        return StatusAsPut(element->DomSetFormValue(Tree(), value->payload.string));
    }
    // The value of any other INPUT is its VALUE: what a hidden field, a
    // check box or a radio button sends and what a push button shows.
    if (atom == kAtomValue && input) {
        if (value->type != kHostString) return kPutNeedsString;
        return StatusAsPut(element->DomSetReflectedAttribute(Tree(), kAttrValue, value->payload.string));
    }
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

// Methods

namespace {

// The method tables below carry these codes, and the shared functions branch on them. The item and
// namedItem codes serve forms and selects alike.
enum FormMethod : int32_t {
    kSubmit = 0,
    kReset = 1,
    kFormItem = 2,
    kFormNamedItem = 3,
    kAdd = 4,
    kRemove = 5,
    kSelectText = 6,
};

// The submit button whose click the calling script handles (the click may
// be where the calling thread came from); null when none.
MarkupElement* ClickedSubmitButton(ScriptGlobalContext* runtime) {
    // Starts at the running thread and follows the origins outwards, so a submit called from code
    // that the click handler started still finds the button. The nearest matching click wins.
    for (ScriptThread* thread = DomGetRunningThread(runtime); thread; thread = thread->GetOriginThread()) {
        // The cast below is valid only for threads of this type.
        if (thread->GetType() != ScriptThreadType::kEvent) continue;
        DomEvent* event = static_cast<DomEventThread*>(thread)->Event();
        if (!event || event->Type() != kDomEventClick || !DomIsOfType(event->Target(), kDomNode)) continue;
        MarkupElement* target = static_cast<DomNode*>(event->Target())->GetMarkupElement();
        // Other targets do not end the search; it goes on with the thread's origin.
        if (target && target->IsHtmlType(kTagInput) && target->GetInputType() == kInputSubmit) return target;
    }
    return nullptr;
}

unsigned CallFormMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                        ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    // The method may be called on any object; on one that is not a form it does nothing and gives
    // undefined.
    if (!DomIsOfType(self, kDomFormElement)) return kCallValue;
    auto* form = static_cast<DomHtmlFormElement*>(self);
    if (!form->SecurityCheck(runtime)) return kCallSecurityError;
    MarkupElement* element = form->GetMarkupElement();
    DocumentScripting* environment = form->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    // These lookups need only the collection, so they come before the test for a document and also
    // work on a form that is not in one.
    if (method == kFormItem || method == kFormNamedItem) {
        DomHtmlCollection* elements = form->Elements();
        if (!elements) return kCallNoMemory;
        if (!DomCheckArguments("s", count, arguments)) return kCallValue;
        const int found = method == kFormItem
                              ? elements->GetByNameOrIndex(arguments[0].payload.string, result, runtime)
                              : elements->GetName(arguments[0].payload.string, result, nullptr, runtime);
        // A name that is not found gives null, while the result was preset to undefined.
        if (found == kGetNotFound) *result = HostValue::Null();
        return DomGetResultToCallFlags(found);
    }
    // Submit and reset need a live document around the form; otherwise the call does nothing.
    if (!element || !document || !form->IsInDocument()) return kCallValue;
    int numbers[4] = {};
    if (method == kReset) {
        // Unlike submit below, a reset is dispatched through the document.
        return DomStatusToCallFlags(document->DispatchEvent(element, kEventReset, nullptr, numbers));
    }
    // A script's submit sends the form at once: its submit handlers do
    // not run.
    ElementEvent event;
    event.type = kEventSubmit;
    event.document = document;
    event.target = element;
    // The button travels with the event as its related element; it is null when the submit does
    // not stem from a click on one.
    event.related = ClickedSubmitButton(runtime);
    (void)element->HandleEvent(event);
    // The outcome of the submit is not reported: the script gets undefined, and the flags also ask
    // for a yield.
    return kCallValue | kCallYield;
}

unsigned CallSelectMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    DomObject* select = self;
    // The options collection passes its calls to its select.
    if (DomIsOfType(self, kDomNodeList) && !DomIsOfType(self, kDomSelectElement)) {
        // A collection with some other root, such as form.elements, fails the type test that
        // follows.
        DomNode* root = static_cast<DomHtmlCollection*>(self)->Root();
        select = root;
    }
    if (!DomIsOfType(select, kDomSelectElement)) return kCallValue;
    // Access is checked on the select itself, also when the call came through its collection.
    if (!select->SecurityCheck(runtime)) return kCallSecurityError;
    auto* object = static_cast<DomHtmlSelectElement*>(select);
    // Add and Remove sort out their arguments themselves, as they accept both numbers and objects.
    if (method == kAdd) return object->Add(arguments, count, result, runtime);
    if (method == kRemove) return object->Remove(arguments, count, result);
    DomHtmlCollection* options = object->Options();
    if (!options) return kCallNoMemory;
    if (method == kFormItem) {
        // Exactly this shape is required: a missing, negative or NaN index gives undefined,
        // whereas a valid index past the end gives null below.
        if (!DomCheckArguments("n", count, arguments) || !(arguments[0].payload.number >= 0)) return kCallValue;
        const auto index = static_cast<uint32_t>(DomIntegerOf(arguments[0].payload.number));
        const int found = options->GetIndex(index, result, nullptr, runtime);
        if (found == kGetNotFound) *result = HostValue::Null();
        return DomGetResultToCallFlags(found);
    }
    if (!DomCheckArguments("s", count, arguments)) return kCallValue;
    // The same lookup as options.namedItem, with null for a name that is not found.
    const int found = options->GetName(arguments[0].payload.string, result, nullptr, runtime);
    if (found == kGetNotFound) *result = HostValue::Null();
    return DomGetResultToCallFlags(found);
}

}  // namespace

unsigned DomSelectControlText(DomObject* self, HostValue*, int32_t, HostValue* result, ScriptGlobalContext* runtime,
                              int32_t) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomHtmlElement)) return kCallValue;
    auto* object = static_cast<DomHtmlElement*>(self);
    if (!object->SecurityCheck(runtime)) return kCallSecurityError;
    MarkupElement* element = object->GetMarkupElement();
    // Only text areas and text or password fields have text to select; on other elements the call
    // does nothing.
    const bool text = element && (element->IsHtmlType(kTagTextarea) ||
                                  (element->IsHtmlType(kTagInput) && (element->GetInputType() == kInputText ||
                                                                      element->GetInputType() == kInputPassword)));
    if (!text) return kCallValue;
    // If the selection fails, the select event is not sent.
    if (const int status = element->DomFormFieldObjectAction(object->Tree()); status < 0)
        return DomStatusToCallFlags(status);
    // Then the element hears that its text was selected.
    DocumentScripting* environment = object->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    int numbers[4] = {};
    // A control outside the document is still acted on, but no event is dispatched for it.
    return document && object->IsInDocument()
               ? DomStatusToCallFlags(document->DispatchEvent(element, kEventSelect, nullptr, numbers))
               : kCallValue;
}

// Each row ties a script name to a function and the code passed to it as its method. The row of
// nulls ends the table and must stay last.
const DomValuedMethodRow kFormMethods[] = {
    {CallFormMethod, kSubmit, "submit", "-"},
    {CallFormMethod, kReset, "reset", "-"},
    {CallFormMethod, kFormItem, "item", "s-"},
    {CallFormMethod, kFormNamedItem, "namedItem", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

// Uses the same function as the options collection, so both ways of calling add and remove behave
// alike.
const DomValuedMethodRow kSelectMethods[] = {
    {CallSelectMethod, kAdd, "add", "-"},
    {CallSelectMethod, kRemove, "remove", "-"},
    {CallSelectMethod, kFormItem, "item", "n-"},
    {CallSelectMethod, kFormNamedItem, "namedItem", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

// Calls made through these rows arrive with the collection as self, and CallSelectMethod turns to
// the select at its root.
const DomValuedMethodRow kOptionsCollectionMethods[] = {
    {CallSelectMethod, kAdd, "add", "-"},
    {CallSelectMethod, kRemove, "remove", "-"},
    {nullptr, 0, nullptr, nullptr},
};

// The code in this row is not read, since DomSelectControlText does a single job.
const DomValuedMethodRow kTextControlMethods[] = {
    {DomSelectControlText, kSelectText, "select", "-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
