/*
 * Answers and stores the properties that scripts see on an HTML element object. A get or put is
 * tried in turn against the common attribute names, the markup and text properties, the table of
 * what the element's class reflects, and finally DomElement. Content puts go through
 * DomInsertAdjacent, whose positive status is an exception code, while other statuses are folded
 * into a put result by PutResultOfStatus. Attribute and content reads work on a missing element
 * too and then give an empty, zero or false answer.
 */
#include "dom/html/dom_html_element.h"

#include <cmath>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "documents/document/top_level_document.h"
#include "dom/collections/dom_collection_filters.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/html/html_content_replacement.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The common properties that reflect an attribute as a string.
int CommonAttributeKey(int atom) {
    switch (atom) {
        case kAtomClassName:
            return kAttrClass;
        case kAtomDir:
            return kAttrDir;
        case kAtomId:
            return kAttrId;
        case kAtomLang:
            return kAttrLang;
        case kAtomTitle:
            return kAttrTitle;
        default:
            return kAttrNone;
    }
}

// A number written to an attribute: truncated, within the range of an int.
int AttributeNumber(double number) {
    // NaN and the infinities must be caught before the cast, because converting a double that an
    // int can't hold is undefined behaviour.
    if (!std::isfinite(number)) return 0;
    const double truncated = std::trunc(number);
    // Both limits are compared as doubles, before any conversion: 12.9 gives 12, -12.9 gives -12
    // and 3e9 gives 2147483647.
    if (truncated >= 2147483647.0) return 2147483647;
    // The lowest int is written as a subtraction because the literal 2147483648 doesn't fit an
    // int, even with a minus sign before it.
    if (truncated <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(truncated);
}

// Only exhausted memory is reported as a failed put. Any other status, negative ones included,
// counts as done, so exception codes have to be sorted out before this is called.
int PutResultOfStatus(int status) {
    if (status == kStatusOutOfMemory) return kPutNoMemory;
    return kPutDone;
}

}  // namespace

// The result is never null: a missing element and an attribute without text both end in the static
// empty literal, so callers can pass it straight on.
const char16_t* DomReflectedText(MarkupElement* element, int key) {
    const char16_t* text = element ? element->DomGetReflectedAttribute(key) : nullptr;
    return text ? text : u"";
}

TopLevelDocument* DomHtmlElement::ShownDocument() const {
    DocumentScripting* environment = Environment();
    return environment ? environment->GetDocument() : nullptr;
}

// With a null out the property is reported as found and no text is built. An allocation failure
// becomes kGetNoMemory here, so the exception doesn't reach the caller.
int DomHtmlElement::ReturnBuiltText(HostValue* out, const char16_t* text, std::size_t length) {
    if (!out) return kGetFound;
    try {
        // The length counts only together with a real text. For a null text it is forced to 0,
        // since the empty literal has no characters to copy.
        DomSetReturnText(out, std::u16string(text ? text : u"", text ? length : 0));
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
    return kGetFound;
}

int DomHtmlElement::GetTextContent(HostValue* out) {
    if (!out) return kGetFound;
    TextBuffer buffer;
    if (MarkupElement* element = GetMarkupElement(); element && element->DomGetTextContent(buffer) < 0)
        return kGetNoMemory;
    return ReturnBuiltText(out, buffer.Storage(), buffer.Length());
}

// The value has to be a string already; kPutNeedsString tells the caller so and nothing is
// changed. The sign of the status is tested before PutResultOfStatus, which would take an
// exception code for success.
int DomHtmlElement::ReplaceText(HostValue* value) {
    if (value->type != kHostString) return kPutNeedsString;
    const int status = DomInsertAdjacent(this, DomAdjacentPlace::kContent, value->payload.string, false);
    if (status > 0) return DomThrowExceptionForPut(this, static_cast<DomExceptionCode>(status), value);
    return PutResultOfStatus(status);
}

// The property's type picks the answer's type, and a missing element gives an empty text, 0 or
// false. Types other than string and number are answered as booleans.
int DomHtmlElement::GetReflected(const DomReflectedProperty& property, HostValue* out) {
    if (!out) return kGetFound;
    MarkupElement* element = GetMarkupElement();
    switch (property.type) {
        case DomReflectedType::kString:
            DomSetReturnString(out, DomReflectedText(element, property.key));
            return kGetFound;
        case DomReflectedType::kNumber:
            DomSetReturnNumber(out, element ? element->DomGetImageSize(Tree(), property.key) : 0);
            return kGetFound;
        default:
            DomSetReturnBoolean(out, element && element->DomGetBooleanAttribute(property.key));
            return kGetFound;
    }
}

// The value's type is checked before the element, so a wrong type is reported even when there is
// no element to write to. The payload member is read only after the type has matched it.
int DomHtmlElement::PutReflected(const DomReflectedProperty& property, HostValue* value) {
    MarkupElement* element = GetMarkupElement();
    switch (property.type) {
        case DomReflectedType::kString:
            if (value->type != kHostString) return kPutNeedsString;
            if (!element) return kPutDone;
            return PutResultOfStatus(element->DomSetReflectedAttribute(Tree(), property.key, value->payload.string));
        case DomReflectedType::kNumber:
            if (value->type != kHostNumber) return kPutNeedsNumber;
            if (!element) return kPutDone;
            return PutResultOfStatus(
                element->DomSetNumericAttribute(Tree(), property.key, AttributeNumber(value->payload.number)));
        default:
            if (value->type != kHostBoolean) return kPutNeedsBoolean;
            if (!element) return kPutDone;
            return PutResultOfStatus(
                element->DomSetBooleanAttribute(Tree(), property.key, value->payload.boolean != 0));
    }
}

int DomHtmlElement::GetMarkup(bool text_only, bool outer, HostValue* out) {
    if (!out) return kGetFound;
    TextBuffer buffer;
    MarkupElement* element = GetMarkupElement();
    if (element && element->SerializeMarkup(buffer, text_only, outer) < 0) return kGetNoMemory;
    return ReturnBuiltText(out, buffer.Storage(), buffer.Length());
}

int DomHtmlElement::GetSourceIndex(HostValue* out) {
    if (!out) return kGetFound;
    DomDocument* document = OwnerDocument();
    MarkupElement* element = GetMarkupElement();
    MarkupElement* container = document ? document->GetContainer() : nullptr;
    // This stays the answer when the element lies outside the container, or when the document is
    // not an HTML one.
    int index = -1;
    if (element && container && document->IsOfType(kDomHtmlDocument) && container->IsAncestorOf(element)) {
        // The position in the document's all collection: the listed nodes
        // before it in document order.
        const DomElementClassFilter filter(kClassAllElements);
        index = 0;
        // The walk starts after the container, which is therefore not counted. If the nodes before
        // the element are HTML, HEAD and TITLE and the filter includes all three, the answer is 3.
        // Each read walks again from the start, so its cost grows with the element's position.
        for (MarkupElement* walk = container->NextActual(); walk && walk != element; walk = walk->NextActual()) {
            bool include = false;
            bool descend = true;
            filter.Test(walk, include, descend);
            if (include) ++index;
        }
    }
    DomSetReturnNumber(out, index);
    return kGetFound;
}

int DomHtmlElement::GetParentElement(HostValue* out) {
    if (!out) return kGetFound;
    DomNode* parent = nullptr;
    if (GetParentNode(parent) == kStatusOutOfMemory) return kGetNoMemory;
    // The parent node may be something other than an element, such as the document above the root
    // element; the answer is then null.
    DomSetReturnObject(out, parent && parent->NodeType() == kElementNode ? parent : nullptr);
    return kGetFound;
}

int DomHtmlElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (const int key = CommonAttributeKey(atom); key != kAttrNone) {
        DomSetReturnString(out, DomReflectedText(GetMarkupElement(), key));
        return kGetFound;
    }
    switch (atom) {
        case kAtomInnerHTML:
            return GetMarkup(false, false, out);
        case kAtomOuterHTML:
            return GetMarkup(false, true, out);
        case kAtomInnerText:
            return GetMarkup(true, false, out);
        case kAtomOuterText:
            return GetMarkup(true, true, out);
        case kAtomParentElement:
            return GetParentElement(out);
        case kAtomSourceIndex:
            return GetSourceIndex(out);
        default:
            break;
    }
    // The class table is asked only after the fixed names above, so an entry for one of those
    // would have no effect on reads.
    if (const DomReflectedProperty* property = FindReflectedProperty(class_index_, atom))
        return GetReflected(*property, out);
    return DomElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    int key = CommonAttributeKey(atom);
    // Style is added on the put side only. GetAtom doesn't find it among the common keys and hands
    // a read on to the class table or DomElement.
    if (atom == kAtomStyle) key = kAttrStyle;
    if (key != kAttrNone) {
        if (value->type != kHostString) return kPutNeedsString;
        MarkupElement* element = GetMarkupElement();
        if (!element) return kPutDone;
        return PutResultOfStatus(element->DomSetReflectedAttribute(Tree(), key, value->payload.string));
    }
    // These starting values are innerHTML's. The outer names change the place to the whole element
    // and the text names turn parsing off, so outerText changes both.
    DomAdjacentPlace place = DomAdjacentPlace::kContent;
    bool markup = true;
    switch (atom) {
        case kAtomInnerHTML:
            break;
        case kAtomOuterHTML:
            place = DomAdjacentPlace::kWhole;
            break;
        case kAtomInnerText:
            markup = false;
            break;
        case kAtomOuterText:
            place = DomAdjacentPlace::kWhole;
            markup = false;
            break;
        case kAtomSourceIndex:
            return DomRefuseReadOnlyPut(this, value);
        default:
            if (const DomReflectedProperty* property = FindReflectedProperty(class_index_, atom))
                return PutReflected(*property, value);
            return DomElement::PutAtom(atom, value, origin, runtime);
    }
    // Only the four content properties get here; the other cases have returned from the switch.
    if (value->type != kHostString) return kPutNeedsString;
    const int status = DomInsertAdjacent(this, place, value->payload.string, markup);
    if (status > 0) return DomThrowExceptionForPut(this, static_cast<DomExceptionCode>(status), value);
    return PutResultOfStatus(status);
}

}  // namespace velka
