#include "doctree/document/document_tree.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/services/tree_layout_hooks.h"
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"

namespace velka {

namespace {

// A number written in decimal after optional white space and one sign.
int DecimalValue(const char16_t* text, int length) {
    int i = 0;
    while (i < length && IsMarkupSpace(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 100000000) value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

bool IsAllSpace(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i)
        if (!IsMarkupSpace(text[i])) return false;
    return true;
}

bool HasHtmlAncestorOfType(const MarkupElement* element, int type) {
    for (; element; element = element->ParentElement())
        if (element->IsHtmlType(type)) return true;
    return false;
}

}  // namespace

int ReportBuildFailure(DocumentTree* tree) {
    if (tree) tree->SetError(1);
    MemoryManager::ReportStatus(kStatusOutOfMemory);
    return kStatusOutOfMemory;
}

DocumentTree::~DocumentTree() {
    while (namespace_scopes_) {
        NamespaceRef* next = namespace_scopes_->Next();
        delete namespace_scopes_;
        namespace_scopes_ = next;
    }
}

void DocumentTree::SetError(int value) {
    error_ = value;
    if (value == 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

void DocumentTree::SetBaseFontSize(int size) { base_font_size_ = size < 1 ? 1 : size > 7 ? 7 : size; }

int DocumentTree::StartForm() {
    form_control_count_ = 0;
    return ++form_count_;
}

int DocumentTree::PushNamespaceScope(int namespace_index) {
    auto* scope = new (std::nothrow) NamespaceRef(namespace_index, namespace_depth_);
    if (!scope) return ReportBuildFailure(this);
    scope->SetNext(namespace_scopes_);
    namespace_scopes_ = scope;
    return kStatusOk;
}

void DocumentTree::PopNamespaceScope() {
    while (namespace_scopes_ && namespace_scopes_->Value() >= namespace_depth_) {
        NamespaceRef* next = namespace_scopes_->Next();
        delete namespace_scopes_;
        namespace_scopes_ = next;
    }
    if (namespace_depth_ > 0) --namespace_depth_;
}

int DocumentTree::LookupNamespace(const char16_t* prefix, int prefix_length, const char16_t* uri, int uri_length) {
    const int wanted = prefix ? NamespaceTable::kPrefixMatches | (uri ? NamespaceTable::kUriMatches : 0)
                              : NamespaceTable::kUriMatches;
    for (NamespaceRef* scope = namespace_scopes_; scope; scope = scope->Next())
        if ((scope->Matches(uri, uri_length, prefix, prefix_length) & wanted) == wanted) return scope->Index();
    if (!g_namespace_table) return kNsHtml;
    const int index = g_namespace_table->Resolve(uri, uri_length, prefix, prefix_length);
    return index < 0 ? kNsHtml : index;
}

int DocumentTree::GetUnprefixedNamespace(int index) {
    if (!g_namespace_table) return index;
    const int unprefixed = g_namespace_table->GetUnprefixedIndex(index);
    return unprefixed < 0 ? kNsHtml : unprefixed;
}

int DocumentTree::CheckElementBeforeInsert(MarkupElement* parent, int type, const TokenAttribute* attributes,
                                           bool& skip) {
    skip = false;
    switch (type) {
    case kTagForm: skip = current_form_ != nullptr; break;
    case kTagButton:
        if (HasHtmlAncestorOfType(parent, kTagButton)) return 1;
        break;
    case kTagBasefont: {
        const char16_t* size = nullptr;
        int length = 0;
        if (attributes && FindTokenAttribute(kAttrSize, attributes, size, length) && size)
            SetBaseFontSize(DecimalValue(size, length));
        break;
    }
    default: break;
    }
    return 0;
}

int DocumentTree::InsertParsedNode(MarkupElement* parent, MarkupElement* node) {
    if (!parent || !node) return kStatusFailed;
    MarkupElement* last = parent->LastChildElement();
    if (last && last->PseudoElementKind() == 2) {
        node->InsertBefore(last);
    } else {
        node->AppendTo(parent);
    }
    int result = 0;
    const int type = node->Type();
    const bool element_or_text = type <= kElementText || type >= 254;
    if (element_or_text && parent == root_ && !document_element_) {
        document_element_ = node;
        if (scripting_) result = scripting_->DocumentElementSet(node);
    }
    if (scripting_ && root_ && root_->IsAncestorOf(node) && result >= 0)
        result = scripting_->NodeInserted(node, node->InsertedBy() == kInsertedWhileScriptPending);
    if (result < 0) return error_ ? kStatusOutOfMemory : result;
    if (!element_or_text) return 5;
    if (node->IsTextNode()) {
        if (!body_content_seen_ && !parent->IsHtmlType(kTagTitle) && !IsAllSpace(node->Text(), node->TextLength()))
            body_content_seen_ = true;
    } else if (node->IsHtml()) {
        switch (type) {
        case kTagA: inside_anchor_ = true; break;
        case kTagBody:
            if (!body_) body_ = node;
            break;
        case kTagHtml:
            if (!document_element_) document_element_ = node;
            break;
        default: break;
        }
    }
    if (layout_) {
        result = layout_->LayoutInsertedNode(node);
        if (result == 1 || result < 0) return result;
    }
    return error_ ? kStatusOutOfMemory : result;
}

int DocumentTree::ElementClosed(MarkupElement* element) {
    if (!element->IsHtml()) return 0;
    switch (element->Type()) {
    case kTagA: inside_anchor_ = false; break;
    case kTagForm:
        current_form_ = nullptr;
        form_ended_ = true;
        break;
    default: break;
    }
    return 0;
}

}  // namespace velka
