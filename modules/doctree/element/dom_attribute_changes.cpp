/*
 * Carries out attribute changes made through the DOM, together with their effects on the live
 * document. A setter finds the key, asks DomRefusesAttribute and passes the text to
 * DomStoreAttribute, which parses and stores it; removals meet in DomRemoveAttributeEntry. Both
 * then call DomAttributeChanged, which brings images, frames, widgets, scripts and style sheets up
 * to date. The entry must be changed before that call, because the new state is read back from the
 * element. Where a call is allowed without a tree, only the entry changes and no effects follow.
 */
#include <algorithm>
#include <new>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/meta_element.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/layout_made_content.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/script_elements.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/form_field_object.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/attribute_value_parser.h"
#include "doctree/values/value_parsers.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// Gives -1 when no TYPE number is stored.
int InputTypeOf(const MarkupElement& element) {
    return static_cast<int>(element.GetAttr(kAttrType, kValueNumber, -1, kNsHtml));
}

bool IsImageSource(const MarkupElement& element, int key) {
    return key == kAttrSrc && (element.IsHtmlType(kTagImg) ||
                               (element.IsHtmlType(kTagInput) && InputTypeOf(element) == kInputImage));
}

// The INPUT types whose value is neither what the user typed nor what the
// control shows.
bool KeepsOwnValue(int input_type) {
    return input_type == kInputCheckbox || input_type == kInputRadio || input_type == kInputHidden ||
           input_type == kInputImage;
}

// A submit or reset button without VALUE shows its own label.
bool HasOwnLabel(int input_type) {
    return input_type == kInputSubmit || input_type == kInputReset;
}

bool IsBodyColour(int key) {
    return key == kAttrText || key == kAttrLink || key == kAttrVlink || key == kAttrAlink || key == kAttrBgcolor;
}

// The attributes of a FRAME, IFRAME or OBJECT that the frame it shows
// takes.
bool IsFrameAttribute(int type, int key) {
    const bool frame = type == kTagFrame || type == kTagIframe;
    switch (key) {
    case kAttrMarginwidth: case kAttrMarginheight: case kAttrSrc: return frame;
    case kAttrName: case kAttrNoresize: return frame || type == kTagObject;
    case kAttrData: return type == kTagObject;
    default: return false;
    }
}

// The attributes whose change makes a form control's widget anew.
bool ChangesWidget(int type, int key) {
    return (type == kTagInput && key == kAttrType) ||
           (type == kTagSelect && (key == kAttrSize || key == kAttrMultiple)) ||
           (type == kTagTextarea && (key == kAttrCols || key == kAttrRows));
}

// The frame of the element takes the change; a document that has no frame
// for it yet lays out first, which makes the frames of its elements.
int TellFrame(MarkupElement* element, DocumentTree* tree, int key) {
    DocumentHooks* document = tree->Document();
    if (!document) return kStatusOk;
    int status = document->FrameAttributeChanged(element, key);
    // A failed first try is taken to mean that the frame does not exist yet, so a layout runs and
    // the change is sent exactly once more.
    if (status == kStatusFailed) {
        if (document->RunPendingLayout() == kStatusOutOfMemory) return kStatusOutOfMemory;
        status = document->FrameAttributeChanged(element, key);
    }
    // Any failure other than lack of memory is dropped, as the attribute itself is already stored.
    return status == kStatusOutOfMemory ? status : kStatusOk;
}

}  // namespace

// Stores the text as it is, without parsing it by key. Null text is stored as an empty string.
int MarkupElement::StoreAttrText(int key, const char16_t* text, bool id) {
    if (!text) text = u"";
    char16_t* copy = MakeAttributeText(text, TerminatedLength(text), false, ReferenceMode::kLenient, false);
    if (!copy) return kStatusOutOfMemory;
    if (SetAttr(key, kValueText, reinterpret_cast<std::intptr_t>(copy), true, kNsHtml, id) < 0) {
        // The element owns the copy only once SetAttr succeeds; before that it has to be freed
        // here.
        ReleaseAttributeValue(kValueText, reinterpret_cast<std::intptr_t>(copy));
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// True only for the VALUE of a file input, which scripts may not set. It also has a side effect on
// image sources, so it must run before the new value is stored.
bool MarkupElement::DomRefusesAttribute(int key) {
    if (key == kAttrValue && IsFileInput(this)) return true;
    // The present image URL is kept as the previous one before SRC
    // changes.
    if (IsImageSource(*this, key)) {
        if (const auto* src = reinterpret_cast<const UrlHandle*>(GetAttr(kAttrSrc, kValueUrl, 0, kNsHtml))) {
            // The copy is needed because the original URL belongs to the SRC entry and goes when
            // that is replaced. Lack of memory here is not reported: the change goes on without a
            // previous URL.
            auto* copy = new (std::nothrow) UrlHandle(*src);
            if (copy && SetAttr(kAttrSrcCopy, kValueUrl, reinterpret_cast<std::intptr_t>(copy), true, kNsHtml,
                                false) < 0)
                delete copy;
        }
    }
    return false;
}

int MarkupElement::DomStoreAttribute(DocumentTree* tree, int key, int namespace_index, const char16_t* name,
                                     const char16_t* text) {
    TokenAttribute token;
    token.key = key;
    token.namespace_index = namespace_index;
    token.value = text ? text : u"";
    token.value_length = TerminatedLength(token.value);
    token.name = name;
    token.name_length = name ? TerminatedLength(name) : 0;
    ParsedAttribute parsed;
    const int status = ParseAttributeValue(this, tree, token, parsed, !tree->IsXml(), nullptr);
    if (status == kStatusOutOfMemory) return status;
    // Text that cannot be parsed for this key removes the attribute, so the old value does not
    // linger after a failed change.
    if (status < 0 || parsed.value_type == kValueNone) return DomRemoveAttributeEntry(tree, key, namespace_index, name);
    if (SetAttr(parsed.key, parsed.value_type, parsed.value, parsed.owned, parsed.namespace_index, parsed.id) < 0) {
        // Only owned values are released; for the others the number is the value itself or belongs
        // elsewhere.
        if (parsed.owned) ReleaseAttributeValue(parsed.value_type, parsed.value);
        return kStatusOutOfMemory;
    }
    MarkForRestyle(tree, tree->GetMaxSheetValue());
    DropGeneratedContent(this, tree);
    return DomAttributeChanged(tree, parsed.key, false);
}

int MarkupElement::DomSetReflectedAttribute(DocumentTree* tree, int key, const char16_t* text) {
    // Without a tree there is nothing to parse against, so the plain text is stored and no effects
    // run.
    if (!tree) return StoreAttrText(key, text, key == kAttrId);
    // A refused change is dropped quietly, and the caller still gets kStatusOk.
    if (DomRefusesAttribute(key)) return kStatusOk;
    return DomStoreAttribute(tree, key, kNsHtml, nullptr, text);
}

// The number goes through the text path, so 12 is parsed as "12" just as if it had been written in
// markup, with the same checks and effects.
int MarkupElement::DomSetNumericAttribute(DocumentTree* tree, int key, int number) {
    const std::u16string text = [number] {
        std::u16string out;
        for (char c : std::to_string(number)) out += static_cast<char16_t>(c);
        return out;
    }();
    return DomSetReflectedAttribute(tree, key, text.c_str());
}

int MarkupElement::DomSetBooleanAttribute(DocumentTree* tree, int key, bool value) {
    // Setting the state the attribute already has ends here, so none of the effects run twice.
    if (DomGetBooleanAttribute(key) == (value ? 1 : 0)) return kStatusOk;
    // False is kept as absence, since the mere presence of the attribute reads as true.
    if (!value) return DomRemoveAttributeEntry(tree, key, kNsHtml, nullptr);
    if (SetAttr(key, kValueBoolean, 1, false, kNsHtml, false) < 0) return kStatusOutOfMemory;
    return tree ? DomAttributeChanged(tree, key, false) : kStatusOk;
}

int MarkupElement::DomSetAttribute(DocumentTree* tree, const char16_t* name, int namespace_index,
                                   const char16_t* text) {
    if (!tree || !name) return kStatusOk;
    const bool xml = tree->IsXml();
    int key = kAttrUnknownName;
    const int index = FindAttrIndex(kAttrUnknownName, name, namespace_index, xml);
    if (index >= 0) {
        // An attribute that is already there keeps its key and namespace, so its entry is replaced
        // and no second one is added.
        key = Attributes()[index].Key();
        namespace_index = Attributes()[index].NamespaceIndex();
    } else {
        // For -2 the namespace comes from the element, in its unprefixed form; whatever stays
        // negative falls back to HTML.
        if (namespace_index == -2)
            namespace_index = GlobalNamespaceTable ? GlobalNamespaceTable->GetUnprefixedIndex(NamespaceIndex()) : kNsHtml;
        if (namespace_index < 0) namespace_index = kNsHtml;
        const int type = NamespaceTypeOf(namespace_index);
        key = LookupAttrKeyByNs(name, TerminatedLength(name), type == kNamespaceUnknown ? kNamespaceHtml : type,
                                xml);
    }
    // Only HTML attributes can be refused; the same key number in another namespace means
    // something else.
    if (NamespaceTypeOf(namespace_index) == kNamespaceHtml && DomRefusesAttribute(key)) return kStatusOk;
    // The name goes along only for an unknown key, as a known key already identifies the
    // attribute.
    return DomStoreAttribute(tree, key, namespace_index, key == kAttrUnknownName ? name : nullptr, text);
}

int MarkupElement::DomRemoveAttribute(DocumentTree* tree, const char16_t* name, int namespace_index) {
    if (!name) return kStatusOk;
    const int index = FindAttrIndex(kAttrUnknownName, name, namespace_index, tree && tree->IsXml());
    if (index < 0) return kStatusOk;
    // Copied, because the removal moves entries about and a reference would then show a different
    // one.
    const AttributeEntry entry = Attributes()[index];
    return DomRemoveAttributeEntry(tree, entry.Key(), entry.NamespaceIndex(),
                                   entry.Key() == kAttrUnknownName ? name : nullptr);
}

// A missing attribute is a success without effects. Removal does not keep the order: taking A out
// of A, B, C leaves C, B.
int MarkupElement::DomRemoveAttributeEntry(DocumentTree* tree, int key, int namespace_index, const char16_t* name) {
    const int index = FindAttrIndex(key == kAttrUnknownName ? kAttrUnknownName : key,
                                    key == kAttrUnknownName ? name : nullptr, namespace_index,
                                    tree && tree->IsXml());
    if (index < 0) return kStatusOk;
    AttributeEntry* entries = Attributes();
    // Slots at the end may be empty, so the last used one is searched for from the back.
    int last = AttrCount() - 1;
    while (last > index && entries[last].IsEmpty()) --last;
    // The value must be freed before the slot is overwritten, or its pointer would be lost.
    FreeAttrValue(index);
    // The last used entry fills the place.
    entries[index] = entries[last];
    // The moved value now belongs to the filled slot, so the old slot is cleared without freeing
    // it. When the removed entry was itself the last, this is what empties its slot.
    entries[last] = AttributeEntry();
    // Nothing is keyed to an unknown name, so its removal has no effects to run.
    if (!tree || key == kAttrUnknownName) return kStatusOk;
    MarkForRestyle(tree, tree->GetMaxSheetValue());
    DropGeneratedContent(this, tree);
    return DomAttributeChanged(tree, key, true);
}

// First drops the loaded mark, passing no tree so that this removal sets off no effects, then
// requests the image at the present SRC.
int MarkupElement::DomReloadImage(DocumentTree* tree) {
    (void)DomRemoveAttributeEntry(nullptr, kAttrImageLoaded, kNsHtml, nullptr);
    const auto* src = reinterpret_cast<const UrlHandle*>(GetAttr(kAttrSrc, kValueUrl, 0, kNsHtml));
    DocumentHooks* document = tree->Document();
    // A missing or empty SRC is not an error; there is simply nothing to load.
    if (!src || src->IsEmpty() || !document) return kStatusOk;
    const int status = document->LoadInlineResource(*src, kImageResource);
    if (status >= 0) return kStatusOk;
    document->ReportLoadError(this);
    return status;
}

// Runs after the entry has changed. The first steps apply even to an element outside the tree, the
// rest only once the tree holds it. A removed flag of true means the attribute has just gone.
int MarkupElement::DomAttributeChanged(DocumentTree* tree, int key, bool removed) {
    if (!IsHtml()) return kStatusOk;
    const int type = Type();
    // Wherever the element is.
    if (key == kAttrType && IsFileInput(this)) {
        // The element has just become a file input, so a value it got under another type must not
        // stay. StoreAttrText is used directly because DomRefusesAttribute would now refuse the
        // change.
        if (StoreAttrText(kAttrValue, u"", false) < 0 || StoreAttrText(kAttrFormValue, u"", false) < 0)
            return kStatusOutOfMemory;
    }
    // Done before the test for being in the tree, so an image that a script made but has not
    // inserted yet starts loading too.
    if (IsImageSource(*this, key)) VELKA_RETURN_IF_FAILED(DomReloadImage(tree));
    if (!tree->Holds(*this)) return kStatusOk;
    if (IsFrameAttribute(type, key)) VELKA_RETURN_IF_FAILED(TellFrame(this, tree, key));
    // The control's widget is made anew (its value kept) when it is laid
    // out next.
    if (ChangesWidget(type, key) && layout_box_ && GlobalLayoutBoxQueries &&
        GlobalLayoutBoxQueries->RebuildWidget(layout_box_) == kStatusOk)
        MarkDirty(tree, true, true);
    // The page's colours: the base font state takes them at once, and the
    // whole view is drawn again.
    if (type == kTagBody && IsBodyColour(key)) {
        if (tree->UpdateBaseFontState(this) == kStatusOutOfMemory) return kStatusOutOfMemory;
        if (tree->Document()) tree->Document()->InvalidateView();
    }
    switch (key) {
    case kAttrId: case kAttrName: {
        const int status = tree->Scripting() ? tree->Scripting()->NamedElementChanged(this) : kStatusOk;
        if (status < 0) return status;
        // META is handled again whenever one of its parts changes, since a script may set NAME and
        // CONTENT in either order.
        if (key == kAttrName && type == kTagMeta) ProcessMetaElement(this, tree, ParentElement());
        break;
    }
    case kAttrSrc:
        // A negative result of any kind is reported as lack of memory, and the script case ends
        // here.
        if (type == kTagScript) return StartScript(this, tree, tree->SourcePosition(nullptr)) < 0 ? kStatusOutOfMemory
                                                                                                  : kStatusOk;
        break;
    case kAttrHref:
        if (type == kTagLink) {
            if (const int status = tree->OnElementChanged(this); status < 0) return status;
            return tree->AddStyleSheetElement(this);
        }
        break;
    case kAttrRel:
        tree->LinkRelationChanged(this);
        break;
    case kAttrCharset:
        if (type == kTagLink) return tree->LinkCharsetChanged(this);
        break;
    case kAttrFace:
        if (const char16_t* face = GetAttrText(kAttrFace, kNsHtml, false, nullptr)) {
            // The face list is resolved to a font number kept under a key of its own; at most 1023
            // units of the list are looked at.
            const int font = FontNumberFromFaceList(face, std::min(TerminatedLength(face), 1023));
            if (font >= 0 && SetAttr(kAttrFontNumber, kValueNumber, font, false, kNsHtml, false) < 0)
                return kStatusOutOfMemory;
        }
        break;
    case kAttrDisabled:
        // DISABLED works by its presence, so taking it away is what enables the sheets or the
        // control. That is why removed is passed unchanged as the enabled state.
        if (type == kTagLink || type == kTagStyle) return tree->EnableStyleSheetsOf(this, removed);
        if (type == kTagInput || type == kTagSelect || type == kTagTextarea) {
            if (FormFieldObject* object = GetFormFieldObject()) object->SetEnabled(removed);
        }
        break;
    case kAttrReadonly:
        if (type == kTagInput || type == kTagTextarea) {
            // The opposite sense of DISABLED: the control is read-only while the attribute is
            // there, so the flag is turned round.
            if (FormFieldObject* object = GetFormFieldObject()) object->SetReadOnly(!removed);
        }
        break;
    case kAttrChecked:
        // Only checkboxes and radio buttons have a checked state to follow the attribute.
        if (type == kTagInput && (InputTypeOf(*this) == kInputCheckbox || InputTypeOf(*this) == kInputRadio))
            return DomSetChecked(!removed);
        break;
    case kAttrMedia:
        if (type == kTagLink || type == kTagStyle) {
            // A STYLE element has its text refreshed before its sheet is built again; LINK needs
            // no such step.
            if (type == kTagStyle && RefreshStyleText() < 0) return kStatusOutOfMemory;
            const int status = BuildStyleSheet(tree, true);
            // Rules for another medium may touch any element, so the restyle starts at the root,
            // even if the sheet could not be built.
            if (tree->GetRootElement()) tree->GetRootElement()->MarkForRestyle(tree, 0);
            return status == kStatusOutOfMemory ? status : kStatusOk;
        }
        break;
    case kAttrValue:
        // A PARAM has its effect through the element that contains it, so the parent is restyled.
        if (type == kTagParam && ParentElement()) ParentElement()->MarkForRestyle(tree, 0);
        // For the remaining input types the form value follows VALUE and is emptied when VALUE
        // goes. Removing it from a submit or reset button is left out, so that the button can show
        // its own label and not an empty one.
        if (type == kTagInput && !KeepsOwnValue(InputTypeOf(*this)) && !IsFileInput(this) &&
            !(removed && HasOwnLabel(InputTypeOf(*this))))
            return StoreFormValue(removed ? u"" : GetAttrText(kAttrValue, kNsHtml, false, nullptr));
        break;
    case kAttrScheme: case kAttrContent: case kAttrHttpEquiv:
        if (type == kTagMeta) ProcessMetaElement(this, tree, ParentElement());
        break;
    default: break;
    }
    // Several calls above return nothing, so an error noted in the tree is turned into a status
    // here. Cases that return early do not reach this check.
    return tree->ErrorState() ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace velka
