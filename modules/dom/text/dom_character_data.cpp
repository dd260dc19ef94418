/*
 * Gives scripts the text of text, CDATA, comment and processing instruction nodes, with the
 * editing methods and splitText. The text lives in the wrapped tree element and not in the script
 * object: each read copies it out through GetData, and each change writes the whole new text back
 * through SetData. Code that changes the text from a script value asks Holds first, so a text that
 * is too long is refused before the node is touched. The tree may drop its element while the
 * script object lives on, so element_ can be null in the accessors.
 */
#include "dom/text/dom_character_data.h"

#include <cmath>
#include <new>
#include <utility>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "dom/document/dom_document.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// These values index kSignatures and come from the rows of kCharacterDataMethods, so the orders
// must agree.
enum CharacterDataMethod : int32_t {
    kSubstringData = 0,
    kAppendData = 1,
    kInsertData = 2,
    kDeleteData = 3,
    kReplaceData = 4,
};

// One string for each method, with n for a number argument and s for a string. EditData reads
// arguments by position without further checks and relies on these.
constexpr const char* kSignatures[] = {"nn", "s", "ns", "nn", "nns"};

// The edited text as the node's data; a text longer than the node can
// hold is refused whole (DOMSTRING_SIZE_ERR) rather than cut.
unsigned StoreData(DomCharacterData* node, const std::u16string& data, HostValue* result) {
    if (!node->Holds(data.size()))
        return DomThrowExceptionForCall(node, DomExceptionCode::kDomStringSize, result);
    // Only a lack of memory is passed on; another failure of SetData leaves the script with
    // undefined.
    return node->SetData(data) == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

// Works on a copy of the text: reads it, edits it and stores it back whole. An exception or a lack
// of memory before the store leaves the node as it was, and substringData returns without storing.
unsigned EditData(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomCharacterData) || !DomCheckArguments(kSignatures[method], count, arguments))
        return kCallValue;
    if (!self->SecurityCheck(runtime)) return kCallSecurityError;
    auto* node = static_cast<DomCharacterData*>(self);
    std::u16string data;
    if (node->GetData(data) < 0) return kCallNoMemory;
    // Kept as a double so that offsets are compared before they are cast; a huge or negative
    // number could not be cast to a size.
    const double length = static_cast<double>(data.size());
    if (method == kAppendData) {
        try {
            data += arguments[0].payload.string;
        } catch (const std::bad_alloc&) {
            return kCallNoMemory;
        }
        return StoreData(node, data, result);
    }
    const double offset = arguments[0].payload.number;
    const bool counted = method != kInsertData;
    const double count_number = counted ? arguments[1].payload.number : 0;
    // Written as negated ranges so that NaN is refused too. An offset equal to the length is
    // allowed and means the end of the text. insertData has no count, so none is tested for it.
    if (!(offset >= 0 && offset <= length) || (counted && !(count_number >= 0)))
        return DomThrowExceptionForCall(self, DomExceptionCode::kIndexSize, result);
    const auto at = static_cast<std::size_t>(offset);
    // Counts past the end stop there (and infinite ones too).
    const auto units = static_cast<std::size_t>(std::min(count_number, length - static_cast<double>(at)));
    try {
        switch (method) {
            case kSubstringData: {
                DomSetReturnText(result, data.substr(at, units));
                return kCallValue;
            }
            case kInsertData:
                data.insert(at, arguments[1].payload.string);
                break;
            case kDeleteData:
                data.erase(at, units);
                break;
            // The remaining method is replaceData, whose new text is the third argument.
            default:
                data.replace(at, units, arguments[2].payload.string);
                break;
        }
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    return StoreData(node, data, result);
}

// splitText: the text from the offset on moves into a new text node put
// after this one (when it has a parent).
unsigned SplitText(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                   ScriptGlobalContext* runtime, int32_t) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomText) || !DomCheckArguments("n", count, arguments)) return kCallValue;
    if (!self->SecurityCheck(runtime)) return kCallSecurityError;
    auto* node = static_cast<DomText*>(self);
    // Truncated before the range test, so -0.5 becomes zero and splits at the start, while
    // EditData refuses the same offset.
    const double offset = std::trunc(arguments[0].payload.number);
    std::u16string data;
    if (node->GetData(data) < 0) return kCallNoMemory;
    if (!(offset >= 0 && offset <= static_cast<double>(data.size())))
        return DomThrowExceptionForCall(self, DomExceptionCode::kIndexSize, result);
    const auto at = static_cast<std::size_t>(offset);
    DomText* split = nullptr;
    std::u16string head;
    try {
        // With "Hello world" and offset 5, head is "Hello" and the new node gets " world". Both
        // parts are made before the tree changes, so a failure here leaves this node alone.
        head = data.substr(0, at);
        const int status = DomText::Create(node, data.c_str() + at, split);
        if (status < 0) return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    DomNode* parent = nullptr;
    if (node->GetParentNode(parent) < 0) return kCallNoMemory;
    if (parent) {
        // The new node goes in front of the next sibling. When there is none, reference stays null
        // and the node becomes the parent's last child.
        MarkupElement* next = node->GetMarkupElement()->NextSiblingActual();
        DomNode* reference = nullptr;
        if (next && DomGetNodeObject(node->OwnerDocument(), next, reference) < 0) return kCallNoMemory;
        const int status = parent->InsertSubtree(split, reference);
        if (status == kStatusOutOfMemory) return kCallNoMemory;
        if (status < 0) return kCallValue;
    }
    // This node is cut down last, so a failed insertion above leaves its text whole.
    if (node->SetData(head) == kStatusOutOfMemory) return kCallNoMemory;
    DomSetReturnObject(result, split);
    return kCallValue;
}

}  // namespace

// The second column reaches EditData as its method; the null row ends the table.
const DomValuedMethodRow kCharacterDataMethods[] = {
    {EditData, kSubstringData, "substringData", "nn-"}, {EditData, kAppendData, "appendData", "s-"},
    {EditData, kInsertData, "insertData", "ns-"},       {EditData, kDeleteData, "deleteData", "nn-"},
    {EditData, kReplaceData, "replaceData", "nns-"},    {nullptr, 0, nullptr, nullptr},
};

const DomValuedMethodRow kTextMethods[] = {
    {SplitText, 0, "splitText", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

// element_ is cleared before the release, so while the tree node is let go GetMarkupElement
// already answers null.
DomCharacterData::~DomCharacterData() {
    MarkupElement* element = element_;
    element_ = nullptr;
    DomReleaseTreeNode(this, element);
}

// A node whose tree element is gone reads as empty text with success, not as an error. Every
// failure is reported as a lack of memory.
int DomCharacterData::GetData(std::u16string& out) const {
    out.clear();
    if (!element_) return kStatusOk;
    TextBuffer buffer;
    if (element_->DomGetTextContent(buffer) < 0) return kStatusOutOfMemory;
    try {
        if (buffer.Storage()) out.assign(buffer.Storage(), buffer.Length());
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// The limit applies to text nodes alone; comments and processing instructions, or a node without
// an element, accept any length here.
bool DomCharacterData::Holds(std::size_t length) const {
    return !element_ || !element_->IsTextNode() ||
           length <= static_cast<std::size_t>(MarkupElement::kMaxTextLength);
}

// Does not check the length itself; callers ask Holds first where the text could have grown.
int DomCharacterData::SetData(const std::u16string& text) {
    if (!element_) return kStatusFailed;
    return element_->DomSetTextContent(Tree(), text.c_str());
}

int DomCharacterData::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomData:
        case kAtomNodeValue:
        case kAtomLength: {
            // A null out asks only whether the name exists, so the text is not copied for it.
            if (!out) return kGetFound;
            std::u16string data;
            if (GetData(data) < 0) return kGetNoMemory;
            if (atom == kAtomLength) {
                // Counts UTF-16 units: a character outside the basic plane counts as 2.
                DomSetReturnNumber(out, static_cast<double>(data.size()));
            } else {
                DomSetReturnText(out, std::move(data));
            }
            return kGetFound;
        }
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

int DomCharacterData::PutAtom(int atom, HostValue* value, ScriptObject* origin,
                              ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomData:
        case kAtomNodeValue: {
            if (value->type != kHostString) return kPutNeedsString;
            std::u16string text;
            try {
                text = value->payload.string;
            } catch (const std::bad_alloc&) {
                return kPutNoMemory;
            }
            // Tested before SetData, so a refused text leaves the old one in place.
            if (!Holds(text.size()))
                return DomThrowExceptionForPut(this, DomExceptionCode::kDomStringSize, value);
            const int status = SetData(text);
            if (status == kStatusOutOfMemory) return kPutNoMemory;
            // This is where a node without a tree element ends up: SetData fails and the put is
            // not handled.
            return status < 0 ? kPutNotHandled : kPutDone;
        }
        case kAtomLength:
            return DomRefuseReadOnlyPut(this, value);
        default:
            return DomNode::PutAtom(atom, value, origin, runtime);
    }
}

void DomCharacterData::GcTrace() {
    DomNode::GcTrace();
    DomMarkTreeOf(this, element_);
}

int DomText::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomNodeName) {
        // CDATA sections share this method, since DomCdataSection derives from DomText and differs
        // by its node type.
        DomSetReturnString(out, NodeType() == kCdataSectionNode ? u"#cdata-section" : u"#text");
        return kGetFound;
    }
    return DomCharacterData::GetAtom(atom, out, origin, runtime);
}

// Makes the tree node first and then its script object. The context supplies the tree and the
// owner document; the new node is not inserted anywhere.
int DomText::Create(DomNode* context, const char16_t* text, DomText*& out) {
    out = nullptr;
    MarkupElement* node = nullptr;
    const int status = MarkupElement::DomCreateTextOrComment(context->Tree(), text, false, false, node);
    if (status < 0) return status;
    DomNode* wrapper = nullptr;
    if (const int wrapped = DomGetNodeObject(context->OwnerDocument(), node, wrapper); wrapped < 0) {
        // No tree holds the new node yet, so it has to be deleted here.
        DeleteElementSubtree(node);
        return wrapped;
    }
    out = static_cast<DomText*>(wrapper);
    return kStatusOk;
}

int DomComment::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomNodeName) {
        DomSetReturnString(out, u"#comment");
        return kGetFound;
    }
    return DomCharacterData::GetAtom(atom, out, origin, runtime);
}

// Data and node value use the character data code, while other names, length among them, go
// straight to DomNode and so skip the length that DomCharacterData would answer.
int DomProcessingInstruction::GetAtom(int atom, HostValue* out, ScriptObject* origin,
                                      ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomNodeName:
        case kAtomTarget: {
            // The target is kept as an attribute of the tree element; without an element a null
            // string is returned.
            MarkupElement* element = GetMarkupElement();
            DomSetReturnString(
                out, element ? element->GetAttrText(kAttrTarget, kNsHtml, false, nullptr) : nullptr);
            return kGetFound;
        }
        case kAtomData:
        case kAtomNodeValue:
            return DomCharacterData::GetAtom(atom, out, origin, runtime);
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

// Mirrors GetAtom: length is passed to DomNode here and not refused as read-only.
int DomProcessingInstruction::PutAtom(int atom, HostValue* value, ScriptObject* origin,
                                      ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomTarget:
            return DomRefuseReadOnlyPut(this, value);
        case kAtomData:
        case kAtomNodeValue:
            return DomCharacterData::PutAtom(atom, value, origin, runtime);
        default:
            return DomNode::PutAtom(atom, value, origin, runtime);
    }
}

}  // namespace velka
