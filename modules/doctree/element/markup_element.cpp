/*
 * Manages what an element owns: its text record or attribute array, its hint entries and its count
 * of namespace use. One content pointer serves both text nodes and other elements, so the type in
 * the packed word decides how it is read and freed. Memory accounting follows the same pairs: what
 * is added when text is finished is subtracted when it is freed. Whole subtrees are deleted
 * without recursion, unless a script still holds one of their elements.
 */
#include "doctree/element/markup_element.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/document_memory.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/document/document_tree.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_table.h"

namespace velka {

MarkupElement::~MarkupElement() {
    // Runs before FreeContent, which frees the attribute array that holds an element's stored
    // values.
    if (!IsTextNode()) DeleteStoredFormFieldObject();
    DetachChildren();
    FreeHintEntries();
    FreeContent();
}

// Overwrites the tree links and owned pointers as well and frees nothing, so the element must not
// own anything or be linked when this is called.
void MarkupElement::Clear() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Replaces the whole packed word, so the inserted-by kind, attribute count and marks must be set
// afterwards. Type 300 in namespace 2 gives 300 + 2 * 512 = 1324. The use counted here is dropped
// in FreeContent.
void MarkupElement::SetTypeAndNamespace(int type, int namespace_index) {
    packed_ = static_cast<std::uint32_t>(type & 0x1FF) | static_cast<std::uint32_t>(namespace_index & 0xFF) << 9;
    if (GlobalNamespaceTable) GlobalNamespaceTable->AddUse(namespace_index);
}

int MarkupElement::GetNamespaceType() const { return EffectiveNamespaceType(NamespaceIndex()); }

bool MarkupElement::IsHtml() const { return GetNamespaceType() == kNamespaceHtml; }

void MarkupElement::SetLinkedElement(MarkupElement* target) {
    linked_element_ = target;
    if (target) target->SetPackedBit(kLinkTargetBit, true);
}

const char16_t* MarkupElement::Text() const {
    if (!IsTextNode() || !content_) return nullptr;
    return static_cast<const ElementTextRecord*>(content_)->text;
}

bool MarkupElement::IsCdata() const {
    return IsTextNode() && content_ &&
           (static_cast<const ElementTextRecord*>(content_)->length_word & ElementTextRecord::kCdataBit);
}

void MarkupElement::SetCdata() {
    if (IsTextNode() && content_) static_cast<ElementTextRecord*>(content_)->length_word |= ElementTextRecord::kCdataBit;
}

// Overwrites content_ without freeing it, so earlier content must be released or kept by the
// caller. FinishText has to follow, as it sets the length and counts the memory.
char16_t* MarkupElement::AllocateText(DocumentTree* tree, int length) {
    auto* record = static_cast<ElementTextRecord*>(AllocateOrNull(sizeof(ElementTextRecord)));
    auto* text = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(length) + 1) * sizeof(char16_t)));
    if (!record || !text) {
        Deallocate(record);
        Deallocate(text);
        ReportBuildFailure(tree);
        return nullptr;
    }
    text[0] = 0;
    record->text = text;
    record->length_word = 0;
    content_ = record;
    return text;
}

void MarkupElement::FinishText(int length, std::uint16_t cdata_bit) {
    auto* record = static_cast<ElementTextRecord*>(content_);
    record->text[length] = 0;
    // The length must fit in 15 bits, or it would run into the CDATA bit: five CDATA characters
    // give 0x8005.
    record->length_word = static_cast<std::uint16_t>(length | cdata_bit);
    AddDocumentMemory(sizeof(ElementTextRecord) + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
}

int MarkupElement::StoreText(DocumentTree* tree, const char16_t* text, int length, std::uint16_t cdata_bit) {
    char16_t* copy = AllocateText(tree, length);
    if (!copy) return kStatusOutOfMemory;
    if (length) std::memcpy(copy, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    FinishText(length, cdata_bit);
    return kStatusOk;
}

void MarkupElement::FreeTextRecord(ElementTextRecord* record) {
    SubtractDocumentMemory(sizeof(ElementTextRecord) + (static_cast<std::size_t>(record->Length()) + 1) * sizeof(char16_t));
    Deallocate(record->text);
    Deallocate(record);
}

void MarkupElement::FreeContent() {
    // Comes before the content test because an element without attributes has counted a namespace
    // use too.
    if (GlobalNamespaceTable) GlobalNamespaceTable->DropUse(NamespaceIndex());
    if (!content_) return;
    if (IsTextNode()) {
        FreeTextRecord(static_cast<ElementTextRecord*>(content_));
    } else {
        const int count = AttrCount();
        for (int i = 0; i < count; ++i) FreeAttrValue(i);
        Deallocate(content_);
        SubtractDocumentMemory(static_cast<std::size_t>(count) * sizeof(AttributeEntry));
        SetAttrCount(0);
    }
    content_ = nullptr;
}

void MarkupElement::SetHintEntries(void* entries, int count, bool interned) {
    // Must come first: releasing the old array needs the old count and interned flag, which the
    // next lines overwrite. The count has seven bits, so 127 is the most it can hold.
    FreeHintEntries();
    hint_entries_ = entries;
    flags_ = (flags_ & ~0x7Fu) | static_cast<std::uint32_t>(count & 0x7F);
    if (interned) flags_ |= kInternedHintsFlag;
}

void MarkupElement::FreeHintEntries() {
    if (hint_entries_) {
        if (flags_ & kInternedHintsFlag) {
            // The cache finds the array by contents and size, so the count must be the one it was
            // interned with; three entries make 48 bytes. Without a cache the array went with it,
            // and only the pointer is dropped.
            if (GlobalHintEntryCache) GlobalHintEntryCache->Release(hint_entries_, HintCount() * kHintEntryBytes);
        } else {
            Deallocate(hint_entries_);
        }
    }
    hint_entries_ = nullptr;
    flags_ &= ~(0x7Fu | kInternedHintsFlag);
}

void MarkupElement::ResetHintEntries() {
    if (!hint_entries_ || (flags_ & kInternedHintsFlag)) FreeHintEntries();
}

int DeleteElementSubtree(MarkupElement* element) {
    if (!element) return 0;
    // Taken before unlinking, while the element still leads to what follows its subtree. The scan
    // finishes before anything is deleted, so a held subtree stays whole.
    const TreeNode* end = element->NextSkipChildren();
    for (const TreeNode* node = element; node && node != end; node = node->Next()) {
        if (static_cast<const MarkupElement*>(node)->ScriptNode()) {
            element->Unlink();
            return 0;
        }
    }
    element->Unlink();
    // Deepest last child first: each node is deleted once it has no children.
    TreeNode* node = element->LastLeaf();
    // Parent and previous sibling are read before the node goes. For children A (with a1, a2) and
    // B the order is B, a2, a1, A, and the element itself last.
    while (node != element) {
        TreeNode* parent = node->Parent();
        TreeNode* previous = node->PrevSibling();
        node->Unlink();
        delete static_cast<MarkupElement*>(node);
        node = previous ? previous->LastLeaf() : parent;
    }
    delete element;
    return 1;
}

}  // namespace velka
