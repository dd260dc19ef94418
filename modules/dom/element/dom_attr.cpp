/*
 * Implements attribute objects whose value has two homes. While owner_ is set, reads and writes go
 * to the element; without an owner, value_ is the value. Attach and Detach move an object between
 * these states and, with Unlink, maintain the singly linked list that starts at the element's
 * first Attr. On leaving, the value has to be copied while owner_ is still set, because GetValue
 * reads through it. GetAtom and PutAtom offer the same operations as script properties.
 */
#include "dom/element/dom_attr.h"

#include <new>
#include <string_view>
#include <utility>

#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "dom/element/dom_element.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// MatchesName asks for an exact comparison in XML; otherwise case is ignored for ASCII letters.
// The other name must not be null, since a string view is built from it.
bool SameName(const std::u16string& own, const char16_t* other, bool exact) {
    const std::u16string_view theirs(other);
    return exact ? own == theirs : EqualIgnoringAsciiCase(own, theirs);
}

}  // namespace

DomAttr::~DomAttr() {
    // Out of the owner's list without a snapshot: the Attr goes.
    Unlink();
}

void DomAttr::Unlink() {
    if (!owner_) return;
    // The head has no predecessor, so the owner's pointer moves instead. Otherwise the walk finds
    // the Attr that points here: in a list A, B, C, unlinking B sets A's next to C.
    if (owner_->FirstAttr() == this) {
        owner_->SetFirstAttr(next_);
    } else {
        for (DomAttr* attr = owner_->FirstAttr(); attr; attr = attr->Next()) {
            if (attr->Next() == this) {
                attr->SetNext(next_);
                break;
            }
        }
    }
    // Cleared last, since both branches above still read the two members.
    owner_ = nullptr;
    next_ = nullptr;
}

int DomAttr::Create(DomNode* context, const char16_t* name, const char16_t* uri, const char16_t* prefix,
                    DomAttr*& out) {
    out = nullptr;
    DomGlobalContext* runtime = context->GetDomRuntime();
    if (!runtime) return kStatusFailed;
    auto* attr = new (std::nothrow) DomAttr;
    if (!attr) return kStatusOutOfMemory;
    try {
        attr->name_ = name ? name : u"";
        // An empty URI or prefix counts as absent, just like null. The flag records this, so that
        // Uri() and Prefix() give null rather than an empty string.
        attr->has_uri_ = uri && *uri;
        if (attr->has_uri_) attr->uri_ = uri;
        attr->has_prefix_ = prefix && *prefix;
        if (attr->has_prefix_) attr->prefix_ = prefix;
    } catch (const std::bad_alloc&) {
        // Bind has not run yet, so no engine object refers to the Attr and it can be deleted
        // directly.
        delete attr;
        return kStatusOutOfMemory;
    }
    ScriptObject* prototype = runtime->GetPrototype(kProtoNode);
    if (!prototype || attr->Bind(runtime, prototype, "Attr", true) < 0) {
        if (!attr->EngineObject()) delete attr;
        return kStatusOutOfMemory;
    }
    attr->SetOwnerDocument(context->OwnerDocument());
    out = attr;
    return kStatusOk;
}

// The value is read first, from the element if there is one, and then placed in the copy's own
// value_, as the copy has no owner to read from.
int DomAttr::Clone(DomNode* context, DomAttr*& out) {
    std::u16string value;
    if (GetValue(value) < 0) return kStatusOutOfMemory;
    if (const int status = Create(context, name_.c_str(), Uri(), Prefix(), out); status < 0) return status;
    try {
        out->value_ = std::move(value);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Frees the own value by swapping it with an empty string. Nothing is written to the element, so a
// value still wanted must be stored there beforehand. The Attr must not be in another list,
// because next_ is overwritten.
void DomAttr::Attach(DomElement* element) {
    std::u16string().swap(value_);
    owner_ = element;
    next_ = element->FirstAttr();
    element->SetFirstAttr(this);
}

void DomAttr::Detach() {
    if (!owner_) return;
    // Has to come before Unlink: with owner_ gone, GetValue would return the value_ emptied by
    // Attach instead of the element's value.
    Snapshot();
    Unlink();
}

// Reads into a local string, so that value_ is replaced only when the read succeeded.
void DomAttr::Snapshot() {
    if (!owner_) return;
    std::u16string value;
    if (GetValue(value) < 0) return;
    value_.swap(value);
}

// The value -2 marks the lack of a namespace; DomElement::GetAttrNode tests for the same number.
int DomAttr::NamespaceIndex() const {
    return has_uri_ ? MarkupElement::DomLookupNamespace(uri_.c_str(), Prefix()) : -2;
}

int DomAttr::GetValue(std::u16string& out) const {
    MarkupElement* element = owner_ ? owner_->GetMarkupElement() : nullptr;
    try {
        if (!element) {
            out = value_;
            return kStatusOk;
        }
        UniString text;
        const char16_t* value = element->DomGetAttribute(name_.c_str(), NamespaceIndex(), IsXml(), text);
        // An attribute that the element does not have reads as an empty string, not as an error.
        out = value ? value : u"";
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// With an owner the write takes the route of DomElement::SetAttribute, including its handler flag
// and name index. The text must not be null: there it would mean removal, and without an owner it
// is assigned to value_.
int DomAttr::SetValue(const char16_t* text) {
    if (owner_) return owner_->SetAttribute(name_.c_str(), NamespaceIndex(), text);
    try {
        value_ = text;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

bool DomAttr::MatchesName(const char16_t* name, const char16_t* uri, bool xml) const {
    if (!SameName(name_, name, xml)) return false;
    // An Attr without a URI matches on its name alone, whatever URI is asked for; one with a URI
    // never matches a null one.
    return !has_uri_ || (uri && uri_ == uri);
}

std::u16string DomAttr::QualifiedName() const {
    return has_prefix_ ? prefix_ + u":" + name_ : name_;
}

int DomAttr::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // The strings built below may throw; the handler at the end turns that into kGetNoMemory
    // instead of letting the exception reach the script engine.
    try {
        switch (atom) {
            case kAtomName:
            case kAtomNodeName:
            case kAtomLocalName:
                DomSetReturnText(out, QualifiedName());
                return kGetFound;
            case kAtomNamespaceURI:
            case kAtomPrefix: {
                const char16_t* text = atom == kAtomPrefix ? Prefix() : Uri();
                // A null out is allowed and merely reports the property as found.
                if (out) *out = text ? HostValue::String(text) : HostValue::Null();
                return kGetFound;
            }
            case kAtomValue:
            case kAtomNodeValue: {
                std::u16string value;
                if (GetValue(value) < 0) return kGetNoMemory;
                DomSetReturnText(out, std::move(value));
                return kGetFound;
            }
            case kAtomOwnerElement:
                DomSetReturnObject(out, owner_);
                return kGetFound;
            case kAtomSpecified: {
                MarkupElement* element = owner_ ? owner_->GetMarkupElement() : nullptr;
                // Without an owner, or when the owner has no markup element, the answer is true.
                DomSetReturnBoolean(out, !element || element->DomHasAttribute(name_.c_str(), NamespaceIndex(),
                                                                              true, IsXml()) != 0);
                return kGetFound;
            }
            default:
                return DomNode::GetAtom(atom, out, origin, runtime);
        }
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
}

int DomAttr::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomName:
        case kAtomOwnerElement:
        case kAtomSpecified:
            return DomRefuseReadOnlyPut(this, value);
        case kAtomValue:
        case kAtomNodeValue: {
            if (value->type != kHostString) return kPutNeedsString;
            const int status = SetValue(value->payload.string);
            // Lack of memory is kept apart from other failures, which are reported as a put that
            // was not handled.
            if (status == kStatusOutOfMemory) return kPutNoMemory;
            return status < 0 ? kPutNotHandled : kPutDone;
        }
        default:
            return DomNode::PutAtom(atom, value, origin, runtime);
    }
}

void DomAttr::GcTrace() {
    DomNode::GcTrace();
    // owner_ is a bare pointer through which values are read, so the element must live as long as
    // the Attr is reachable. DomElement::GcTrace marks the opposite direction, so reaching either
    // keeps both.
    if (owner_) (void)owner_->MarkEngineObject();
}

}  // namespace velka
