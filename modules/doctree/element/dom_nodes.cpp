#include <new>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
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
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/tokenizer/token_pushback.h"

namespace velka {

namespace {

// An anonymous element that layout put around children of the page.
bool IsLayoutWrapper(const MarkupElement* element) {
    return element->InsertedBy() == kInsertedByLayout && !element->PseudoElementKind() && !element->IsTextNode();
}

// Comments and texts of white space only, which no anonymous table ends at.
bool IsNeutralNode(const MarkupElement* node) {
    return node->Type() == kElementComment || (node->IsTextNode() && node->IsWhitespaceText());
}

// The nearest sibling on one side that is no neutral node, when it is a
// wrapper of layout.
MarkupElement* WrapperBeside(const MarkupElement* node, bool after) {
    MarkupElement* at = after ? node->NextSiblingElement() : node->PrevSiblingElement();
    while (at && IsNeutralNode(at)) at = after ? at->NextSiblingElement() : at->PrevSiblingElement();
    return at && IsLayoutWrapper(at) ? at : nullptr;
}

// The anonymous wrappers of layout around and beside a node that comes or
// goes are made anew with the parent's children: a table part next to an
// anonymous table joins it, and the two tables around a node that left
// become one.
void RestyleWrappersAround(const MarkupElement* node, DocumentTree* tree) {
    MarkupElement* parent = node->ParentElement();
    if (parent && IsLayoutWrapper(parent)) parent->MarkForRestyle(tree, 0);
    for (bool after : {false, true})
        if (MarkupElement* wrapper = WrapperBeside(node, after)) wrapper->MarkForRestyle(tree, 0);
}

// The node that a child given to the parent goes before: the reference,
// also when layout has put it into an anonymous wrapper (a table part
// standing outside its table), else the after pseudo-element that layout
// keeps last, found through such wrappers as the content before it. Null
// to append.
MarkupElement* InsertionPlace(const MarkupElement& parent, MarkupElement* before) {
    if (before && (before->Parent() == &parent || before->ParentActual() == &parent)) return before;
    MarkupElement* last = parent.LastChildElement();
    while (last && IsLayoutWrapper(last) && last->LastChildElement()) last = last->LastChildElement();
    return last && last->PseudoElementKind() == kAfterPseudoKind ? last : nullptr;
}

// A new element built from a construction step; deleted again when the step
// fails. 0 or -2.
template <typename Build>
int MakeNode(MarkupElement*& out, Build build) {
    out = nullptr;
    auto* node = new (std::nothrow) MarkupElement;
    if (!node) return kStatusOutOfMemory;
    if (build(*node) < 0) {
        DeleteElementSubtree(node);
        return kStatusOutOfMemory;
    }
    node->SetComplete();
    out = node;
    return kStatusOk;
}

// The copy of a subtree's children below copy, each marked as made by a
// script; 0 or -2.
int CopyChildren(DocumentTree* tree, const MarkupElement& source, MarkupElement* copy) {
    for (const MarkupElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement()) {
        MarkupElement* child_copy = nullptr;
        const int status = MakeNode(child_copy, [&](MarkupElement& node) {
            return child->IsTextNode() ? node.ConstructText(tree, child->Text(), child->TextLength(), true)
                                       : node.ConstructCopy(tree, *child, false);
        });
        if (status < 0) return status;
        child_copy->SetInsertedBy(kInsertedByScript);
        child_copy->AppendTo(copy);
        if (CopyChildren(tree, *child, child_copy) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// An OPTION's text changed: the list of its SELECT's form object shows the
// new text.
int OptionTextChanged(MarkupElement* option) {
    MarkupElement* select = option->ParentElement();
    while (select && !select->IsHtmlType(kTagSelect)) select = select->ParentElement();
    auto* list = select ? dynamic_cast<SelectFieldObject*>(select->GetFormFieldObject()) : nullptr;
    if (!list) return kStatusOk;
    // The option's index: the OPTION elements before it in the SELECT.
    int index = 0;
    for (TreeNode* node = select->Next(); node && node != option; node = node->Next())
        if (static_cast<MarkupElement*>(node)->IsHtmlType(kTagOption)) ++index;
    TextBuffer text;
    VELKA_RETURN_IF_FAILED(option->DomGetTextContent(text));
    return list->SetOptionText(index, text.Storage() ? text.Storage() : u"");
}

// The SELECT whose list an OPTION or OPTGROUP makes up (as its child, or
// as an option of its group), null for any other element.
MarkupElement* ListingSelect(const MarkupElement* element) {
    const bool option = element->IsHtmlType(kTagOption);
    if (!option && !element->IsHtmlType(kTagOptgroup)) return nullptr;
    MarkupElement* parent = element->ParentElement();
    if (option && parent && parent->IsHtmlType(kTagOptgroup)) parent = parent->ParentElement();
    return parent && parent->IsHtmlType(kTagSelect) ? parent : nullptr;
}

// An option or a group came into a SELECT or is leaving it: the list of
// the SELECT's form object follows at once (a script may select the new
// option next), and the SELECT is laid out again when the list changed.
void OptionsChanged(MarkupElement* element, DocumentTree* tree, bool leaving) {
    MarkupElement* select = ListingSelect(element);
    auto* list = select ? dynamic_cast<SelectFieldObject*>(select->GetFormFieldObject()) : nullptr;
    if (list && list->OptionsChanged(leaving ? element : nullptr) > 0 && tree) select->MarkDirty(tree, true, true);
}

}  // namespace

int MarkupElement::DomCreateElement(DocumentTree* tree, const char16_t* name, int namespace_index,
                                    MarkupElement*& out) {
    out = nullptr;
    if (!tree || !name) return kStatusFailed;
    const int length = TerminatedLength(name);
    const bool xml = tree->IsXml();
    if (xml && !tree->IsXhtml() && namespace_index == kNsHtml && tree->GetDocumentElement())
        namespace_index = tree->GetDocumentElement()->NamespaceIndex();
    const int namespace_type = NamespaceTypeOf(namespace_index);
    int type = LookupTagType(name, length, namespace_type == kNamespaceUnknown ? kNamespaceHtml : namespace_type);
    if (xml && namespace_type != 0 && namespace_type != kNamespaceUnknown)
        for (int i = 0; i < length; ++i)
            if (name[i] < u'a' || name[i] > u'z') type = kElementUnknown;
    // The name as written stays with unknown elements and those of XML
    // documents.
    TokenAttribute attributes[2];
    if (type == kElementUnknown || xml) {
        attributes[0].key = kAttrTagName;
        attributes[0].value = name;
        attributes[0].value_length = length;
    }
    return MakeNode(out, [&](MarkupElement& node) {
        return node.Construct(tree, namespace_index, type, attributes, kInsertedByScript);
    });
}

int MarkupElement::DomCreateTextOrComment(DocumentTree* tree, const char16_t* text, bool comment, bool cdata,
                                          MarkupElement*& out) {
    if (!text) text = u"";
    const int length = TerminatedLength(text);
    if (comment) {
        TokenAttribute attributes[2];
        attributes[0] = {kAttrContent, kNsHtml, 0, text, length, nullptr, 0};
        return MakeNode(out, [&](MarkupElement& node) {
            return node.Construct(tree, kNsHtml, kElementComment, attributes, kInsertedByScript);
        });
    }
    const int status = MakeNode(out, [&](MarkupElement& node) {
        return node.ConstructText(tree, text, length > kMaxTextLength ? kMaxTextLength : length, true);
    });
    if (status < 0) return status;
    out->SetInsertedBy(kInsertedByScript);
    if (cdata) out->SetCdata();
    return kStatusOk;
}

int MarkupElement::DomCreateProcessingInstruction(DocumentTree* tree, const char16_t* target, const char16_t* content,
                                                  MarkupElement*& out) {
    TokenAttribute attributes[3];
    attributes[0] = {kAttrTarget, kNsHtml, 0, target ? target : u"", target ? TerminatedLength(target) : 0,
                     nullptr, 0};
    attributes[1] = {kAttrContent, kNsHtml, 0, content ? content : u"", content ? TerminatedLength(content) : 0,
                     nullptr, 0};
    return MakeNode(out, [&](MarkupElement& node) {
        return node.Construct(tree, kNsHtml, kElementProcessingInstruction, attributes, kInsertedByScript);
    });
}

int MarkupElement::DomCloneElement(DocumentTree* tree, bool deep, MarkupElement*& out) const {
    const int status = MakeNode(out, [&](MarkupElement& node) {
        return IsTextNode() ? node.ConstructText(tree, Text(), TextLength(), true) : node.ConstructCopy(tree, *this, false);
    });
    if (status < 0) return status;
    out->SetInsertedBy(kInsertedByScript);
    if (deep && CopyChildren(tree, *this, out) < 0) {
        DeleteElementSubtree(out);
        out = nullptr;
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int MarkupElement::DomInsertChild(DocumentTree* tree, MarkupElement* node, MarkupElement* before) {
    if (!node || node == this || node->IsAncestorOf(this)) return kStatusFailed;
    const TreeNode* end = node->NextSkipChildren();
    for (TreeNode* walk = node; walk && walk != end; walk = walk->Next())
        static_cast<MarkupElement*>(walk)->SetInsertedBy(kInsertedByScript);
    if (node->Parent()) {
        OptionsChanged(node, tree, true);
        node->Unlink();
    }
    if (MarkupElement* place = InsertionPlace(*this, before)) {
        node->InsertBefore(place);
    } else {
        node->AppendTo(this);
    }
    OptionsChanged(node, tree, false);
    if (!tree) return kStatusOk;
    const bool inside = tree && tree->Holds(*this);
    if (inside && !tree->BodyElement() && (this == tree->GetRootElement() || IsHtmlType(kTagHtml))) {
        MarkupElement* body = node->IsHtmlType(kTagBody) ? node : node->FindDescendantOfType(kTagBody);
        if (body) tree->SetBodyElement(body);
    }
    if (node->Flags() & kRebuildFlag) {
        MarkDirty(tree, false, false);
    } else {
        node->MarkForRestyle(tree, 0);
    }
    RestyleWrappersAround(node, tree);
    if (!inside) return kStatusOk;
    if (tree->Scripting() && tree->Scripting()->NodeInserted(node, false) < 0) return kStatusOutOfMemory;
    return node->DomSubtreeReactions(tree, true);
}

int MarkupElement::DomSubtreeReactions(DocumentTree* tree, bool inserted) {
    bool has_text = false;
    const TreeNode* end = NextSkipChildren();
    for (TreeNode* walk = this; walk && walk != end;) {
        auto* element = static_cast<MarkupElement*>(walk);
        if (element->IsTextNode() || element->Type() == kElementComment) has_text = true;
        if (element->IsHtmlType(kTagTitle) || element->IsHtmlType(kTagStyle)) {
            if (const int status = element->DomContentChanged(tree, inserted); status < 0) return status;
        }
        if (inserted && element->IsHtmlType(kTagLink)) {
            if (const int status = tree->OnElementInserted(element); status < 0) return status;
        }
        if (inserted && element->IsHtmlType(kTagIframe)) {
            walk = element->NextSkipChildren();
            if (DocumentHooks* document = tree->Document();
                document &&
                document->GetOrCreateInlineFrame(element, DocumentHooks::kInlineFrameWidth,
                                                 DocumentHooks::kInlineFrameHeight) == kStatusOutOfMemory)
                return kStatusOutOfMemory;
            continue;
        }
        if (inserted && element->IsHtmlType(kTagScript)) {
            walk = element->NextSkipChildren();
            if (StartScript(element, tree, tree->SourcePosition(nullptr)) < 0) return kStatusOutOfMemory;
            continue;
        }
        walk = walk->Next();
    }
    return has_text && ParentElement() ? ParentElement()->DomContentChanged(tree, inserted) : kStatusOk;
}

int MarkupElement::DomContentChanged(DocumentTree* tree, bool inserted) {
    MarkupElement* element = this;
    while (element && !(element->IsHtmlType(kTagTitle) || element->IsHtmlType(kTagStyle) ||
                        element->IsHtmlType(kTagOption) || element->IsHtmlType(kTagScript)))
        element = element->ParentElement();
    if (!element || !tree) return kStatusOk;
    switch (element->Type()) {
    case kTagTitle:
        if (tree->Document()) tree->Document()->UpdateTitle();
        return kStatusOk;
    case kTagStyle: {
        if (element->RefreshStyleText() < 0) return kStatusOutOfMemory;
        const int status = element->BuildStyleSheet(tree, true);
        if (tree->GetRootElement()) tree->GetRootElement()->MarkForRestyle(tree, 0);
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }
    case kTagOption: return OptionTextChanged(element);
    default:
        // A SCRIPT without SRC whose content a script changed runs again.
        if (!inserted || IsExternalScript(element)) return kStatusOk;
        return StartScript(element, tree, tree->SourcePosition(nullptr)) < 0 ? kStatusOutOfMemory : kStatusOk;
    }
}

int MarkupElement::DomRemoveFromParent(DocumentTree* tree) {
    MarkupElement* parent = ParentElement();
    if (!parent) return kStatusOk;
    OptionsChanged(this, tree, true);
    parent->MarkDirty(tree, false, false);
    RestyleWrappersAround(this, tree);
    const TreeNode* end = NextSkipChildren();
    int status = kStatusOk;
    for (TreeNode* walk = this; walk && walk != end; walk = walk->Next()) {
        auto* element = static_cast<MarkupElement*>(walk);
        // A control's value waits for its next box (a script may put the
        // element back).
        if (element->KeepFormValue() < 0) status = kStatusOutOfMemory;
        if (element->GetLayoutBox() && GlobalLayoutBoxQueries) GlobalLayoutBoxQueries->DeleteBox(element->GetLayoutBox());
        element->SetLayoutBox(nullptr);
    }
    if (!tree || !tree->Holds(*this)) {
        Unlink();
        return status;
    }
    MarkupElement* body = tree->BodyElement();
    FixLinksOnRemove(tree, nullptr);
    // The document forgets the elements that left; a script may keep them.
    CleanSubtree(tree, false);
    if (body && IsAncestorOf(body)) {
        MarkupElement* html = tree->GetDocumentElement();
        MarkupElement* next = html ? html->FindDescendantOfType(kTagBody) : nullptr;
        if (next) tree->SetBodyElement(next);
    }
    return status < 0 ? status : parent->DomContentChanged(tree, false);
}

int MarkupElement::DomRemoveChildren(DocumentTree* tree) {
    while (MarkupElement* child = FirstChildElement()) {
        if (const int status = child->DomRemoveFromParent(tree); status < 0) return status;
        if (child->Parent()) child->Unlink();
        child->DomFreeElement(tree);
    }
    return kStatusOk;
}

void MarkupElement::DomFreeElement(DocumentTree* tree) {
    if (Parent()) return;
    if (CleanSubtree(tree, false)) DeleteElementSubtree(this);
}

int MarkupElement::DomSetTextContent(DocumentTree* tree, const char16_t* text) {
    if (!text) text = u"";
    const int length = TerminatedLength(text);
    if (Type() == kElementComment || Type() == kElementProcessingInstruction) {
        return StoreAttrText(kAttrContent, text, false);
    }
    if (IsHtmlType(kTagScript)) {
        auto* list = ContentPieces();
        if (!list) return kStatusOk;
        list->DeleteAll();
        ContentPiece* piece = ContentPiece::Create(text, length);
        if (!piece) return kStatusOutOfMemory;
        piece->AppendTo(list);
        return tree && StartScript(this, tree, tree->SourcePosition(nullptr)) < 0 ? kStatusOutOfMemory : kStatusOk;
    }
    if (IsTextNode()) {
        if (SetText(text, length > kMaxTextLength ? kMaxTextLength : length) < 0) return kStatusOutOfMemory;
        if (!tree) return kStatusOk;
        DropFirstLetterOfText(this, tree);
        MarkDirty(tree, true, true);
        return ParentElement() ? ParentElement()->DomContentChanged(tree, true) : kStatusOk;
    }
    // An element: its children give way to one text.
    if (const int status = DomRemoveChildren(tree); status < 0) return status;
    if (length == 0) return kStatusOk;
    MarkupElement* node = nullptr;
    if (DomCreateTextOrComment(tree, text, false, false, node) < 0) return kStatusOutOfMemory;
    return DomInsertChild(tree, node, nullptr);
}

int MarkupElement::ParseMarkupInto(DocumentTree* tree, const char16_t* markup, int length) {
    if (!tree || !markup) return kStatusFailed;
    MarkupElement* insertion = tree->InsertionElement();
    // The page's own parsing goes on inside the element: its content is not
    // the script's to replace.
    if (insertion && insertion != this && IsAncestorOf(insertion)) return kStatusFailed;
    // Where the old content was drawn is drawn again afterwards.
    ElementRectangle old_area;
    const bool measured = tree->GetRootElement() && tree->GetRootElement()->IsAncestorOf(this) &&
                          GetBoxRectangle(tree, BoxRectangleKind::kBounds, old_area);
    VELKA_RETURN_IF_FAILED(DomRemoveChildren(tree));
    SourceSlice slice{markup, markup + length, false};
    const int result = ParseHtmlInto(this, tree, slice, nullptr);
    GlobalTokenPushback.Clear();
    tree->SetInsertionElement(insertion);
    // What was parsed counts as made by the script.
    for (TreeNode* walk = FirstChild(); walk && IsAncestorOf(walk); walk = walk->Next())
        static_cast<MarkupElement*>(walk)->SetInsertedBy(kInsertedByScript);
    if (measured && tree->Document())
        tree->Document()->InvalidateArea(old_area.left, old_area.top, old_area.right, old_area.bottom);
    // The new content has no boxes yet: the element's own box is told.
    MarkDirty(tree, true, true);
    return result == kBuilderOutOfMemory || tree->ErrorState() ? kStatusOutOfMemory : kStatusOk;
}

int MarkupElement::DomSetInnerMarkup(DocumentTree* tree, const char16_t* markup) {
    if (const int status = ParseMarkupInto(tree, markup, markup ? TerminatedLength(markup) : 0); status < 0)
        return status;
    for (MarkupElement* child = FirstChildElement(); child; child = child->NextSiblingElement())
        if (const int status = child->DomSubtreeReactions(tree, true); status < 0) return status;
    return kStatusOk;
}

}  // namespace velka
