/*
 * Builds an element in place from a token, from another element or from plain text. Each way
 * resets the links and flags, sets type and namespace, and then allocates storage for the
 * attributes or the text. Construct must work out the number of entries first, because the array
 * is allocated once and then filled in order: parsed attributes, then internal values, both moving
 * the same write index. ConstructCopy instead keeps each entry at its source index and duplicates
 * the values that an entry owns. Running out of memory is reported through the returned status.
 */
#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/document_memory.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/text/character_classes.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/services/style_services.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_references.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/attribute_value_parser.h"
#include "doctree/values/url_value.h"
#include "doctree/values/value_parsers.h"

namespace velka {

namespace {

constexpr char16_t kVerticalTab = 11;

// Entries reserved beyond the attributes for the internal values an HTML
// element of a type receives later.
int ReservedEntries(int type, const DocumentTree* tree) {
    // These counts must cover what WriteInternalValues writes for the type, since entries past the
    // capacity are dropped there. A LABEL reserves 1 for its form number; an IMG needs its entry
    // only while a form is open, the same test used when writing.
    switch (type) {
    case kTagImg: return tree && tree->CurrentForm() ? 1 : 0;
    case kTagStyle: case kTagSelect: case kTagKeygen: return 3;
    case kTagLink: return 4;
    case kTagInput: case kTagScript: case kTagButton: case kTagTextarea: case kTagEmbed: case kTagObject:
    case kTagApplet:
        return 2;
    case kTagForm: case kTagLabel: case kTagLegend: case kTagFieldset: return 1;
    default: return 0;
    }
}

// Tells whether an element of this type makes the tree count as having content. IMG and BODY do so
// only when they came from the markup, and an INPUT only when it is not hidden.
bool SetsContentFlag(int type, int inserted_by, int input_type) {
    switch (type) {
    case kTagImg: case kTagBody: return inserted_by == kInsertedByMarkup;
    case kTagHr: case kTagTable: case kTagEmbed: case kTagApplet: case kTagSelect: case kTagKeygen:
    case kTagButton: case kTagTextarea:
        return true;
    case kTagInput: return input_type != kInputHidden;
    default: return false;
    }
}

// Copies length + 1 units so that the terminator comes along, which means text[length] must be
// readable. A length of 5 takes 12 bytes. The caller owns the result, which is null when
// allocation fails.
char16_t* CopyWhole(const char16_t* text, int length) {
    auto* copy = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(length) + 1) * sizeof(char16_t)));
    if (copy) std::memcpy(copy, text, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
    return copy;
}

// A copy of an owned structured value for ConstructCopy; 0 when the type is
// not copied, -2 when out of memory.
int CopyValue(const AttributeEntry& entry, std::intptr_t& value) {
    // The caller passes in a variable that still holds the source's pointer. Clearing it first
    // keeps that pointer from being taken for a copy on the paths that make none.
    value = 0;
    switch (entry.ValueType()) {
    case kValueText: {
        const char16_t* text = entry.Text();
        if (!text) return 0;
        int length = TerminatedLength(text);
        // Under this key the value is two terminated strings, one right after the other, and both
        // must be copied. With lengths 2 and 3, length becomes 2 + 1 + 3 = 6, and CopyWhole adds
        // the last terminator.
        if (entry.Key() == kAttrUnknownName) length += 1 + TerminatedLength(text + length + 1);
        char16_t* copy = CopyWhole(text, length);
        if (!copy) return kStatusOutOfMemory;
        value = reinterpret_cast<std::intptr_t>(copy);
        return 1;
    }
    case kValueUrl:
        // An entry with a zero URL value is still copied, as zero. The test must come first,
        // because a zero from CopyUrlValue below means out of memory.
        if (!entry.value) return 1;
        value = CopyUrlValue(entry.value);
        return value ? 1 : kStatusOutOfMemory;
    case kValueDeclarations: {
        // Without style services the declarations are left out of the copy, which is not treated
        // as a failure.
        if (!GlobalStyleServices) return 0;
        CssDeclarationList* copy = GlobalStyleServices->CopyDeclarationList(reinterpret_cast<CssDeclarationList*>(entry.value));
        if (!copy) return kStatusOutOfMemory;
        value = reinterpret_cast<std::intptr_t>(copy);
        return 1;
    }
    case kValueContentPieces: {
        // The copy gets a new, empty list; the pieces of the source are not carried over.
        auto* list = new (std::nothrow) ContentPieceList;
        if (!list) return kStatusOutOfMemory;
        value = reinterpret_cast<std::intptr_t>(list);
        return 1;
    }
    case kValueCoordinates: {
        const auto* source = reinterpret_cast<const CoordinateList*>(entry.value);
        auto* list = new (std::nothrow) CoordinateList;
        if (!list) return kStatusOutOfMemory;
        // The extra 4 bytes keep the request above zero for an empty list, so null can be read as
        // out of memory. A count of 3 asks for 16 bytes, of which 12 are filled below.
        list->values = static_cast<std::int32_t*>(AllocateOrNull(static_cast<std::size_t>(source->count) * 4 + 4));
        if (!list->values) {
            delete list;
            return kStatusOutOfMemory;
        }
        std::memcpy(list->values, source->values, static_cast<std::size_t>(source->count) * 4);
        list->count = source->count;
        AddDocumentMemory(sizeof(CoordinateList));
        value = reinterpret_cast<std::intptr_t>(list);
        return 1;
    }
    case kValueParameters: {
        const auto* source = reinterpret_cast<const ParameterList*>(entry.value);
        ParameterList* list = ParameterList::Create(source->capacity);
        if (!list) return kStatusOutOfMemory;
        for (int i = 0; i < source->count; ++i) {
            const char16_t* name = source->names[i];
            const char16_t* text = source->values[i];
            // A name or a value may be null on its own and stays null in the copy. Only a null
            // copy of a non-null text counts as a failure.
            list->names[i] = name ? CopyWhole(name, TerminatedLength(name)) : nullptr;
            list->values[i] = text ? CopyWhole(text, TerminatedLength(text)) : nullptr;
            if ((name && !list->names[i]) || (text && !list->values[i])) {
                delete list;
                return kStatusOutOfMemory;
            }
        }
        list->count = source->count;
        AddDocumentMemory(sizeof(ParameterList));
        value = reinterpret_cast<std::intptr_t>(list);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

// Appends the entries that do not come from the token to those Construct has already written. The
// index is shared by reference, so it must arrive pointing at the first free entry.
int MarkupElement::WriteInternalValues(DocumentTree* tree, int type, const TokenAttribute* attributes, int inserted_by,
                                       int& written, int capacity) {
    auto write = [&](int key, int value_type, std::intptr_t value, bool owned) {
        // With the array full no entry can take over an owned value, so it is released here; a
        // plain number is just dropped.
        if (written >= capacity) {
            if (owned) ReleaseAttributeValue(value_type, value);
            return;
        }
        SetAttrEntry(written++, key, value_type, value, kNsHtml, owned, false);
    };
    const bool form_open = tree && tree->CurrentForm();
    // A control outside an open form, or one inserted by script, gets -1. ReactAsFormControl tests
    // for that number to tell controls without a form.
    const int form_number = form_open && inserted_by != kInsertedByScript ? tree->FormCount() : -1;
    switch (type) {
    case kTagForm:
        if (!tree) break;
        // A form inserted by layout takes the current form count as its index, while any other
        // form calls StartForm(). Both then become the current form, so controls built afterwards
        // are numbered as belonging to it.
        write(kAttrFormIndex, kValueNumber, inserted_by == kInsertedByLayout ? tree->FormCount() : tree->StartForm(),
              false);
        tree->SetCurrentForm(this);
        tree->SetFormEnded(false);
        break;
    case kTagInput: case kTagSelect: case kTagKeygen: case kTagTextarea: case kTagButton:
        write(kAttrFormIndex, kValueNumber, tree ? tree->NextFormControlIndex() : 0, false);
        write(kAttrFormNumber, kValueNumber, form_number, false);
        break;
    case kTagLabel: case kTagLegend: case kTagFieldset: write(kAttrFormNumber, kValueNumber, form_number, false); break;
    case kTagImg:
        if (form_open) write(kAttrFormNumber, kValueNumber, form_number, false);
        break;
    case kTagEmbed: case kTagObject: case kTagApplet: {
        // Without a token there is no parameter list, and no object number is used up.
        if (!attributes) break;
        ParameterList* list = MakeParameterList(tree, type, AttrCount() > 0 ? AttrCount() - 1 : 0, attributes);
        if (!list) return kStatusOutOfMemory;
        write(kAttrParameterList, kValueParameters, reinterpret_cast<std::intptr_t>(list), true);
        write(kAttrFormIndex, kValueNumber, tree ? tree->NextObjectNumber() : 0, false);
        break;
    }
    default: break;
    }
    // The list starts empty and belongs to its entry. For a SCRIPT it is the one DomGetTextContent
    // reads its source from.
    if (type == kTagScript || type == kTagStyle || type == kTagLink) {
        auto* pieces = new (std::nothrow) ContentPieceList;
        if (!pieces) return kStatusOutOfMemory;
        write(kAttrContentPieces, kValueContentPieces, reinterpret_cast<std::intptr_t>(pieces), true);
    }
    return kStatusOk;
}

int MarkupElement::Construct(DocumentTree* tree, int namespace_index, int type, const TokenAttribute* attributes,
                             int inserted_by) {
    layout_box_ = nullptr;
    linked_element_ = nullptr;
    flags_ = 0;
    hint_entries_ = nullptr;
    SetTypeAndNamespace(type, namespace_index);
    const bool html = EffectiveNamespaceType(namespace_index) == kNamespaceHtml;
    int reserved = 0;
    if (inserted_by != kInsertedByMarkup) {
        SetInsertedBy(inserted_by);
        ++reserved;
    }
    int attribute_count = 0;
    for (const TokenAttribute* token = attributes; token && token->key; ++token) {
        ++attribute_count;
        // An HTML FACE counts twice because a second entry, the font number, may be written after
        // it. FACE and two other attributes therefore make 4. The token array ends at the first
        // zero key.
        if (token->key == kAttrFace && EffectiveNamespaceType(token->namespace_index) == kNamespaceHtml)
            ++attribute_count;
    }
    if (html) reserved += ReservedEntries(type, tree);
    // Capacity is capped at kMaxAttrCount. Beyond that the later attributes and internal values
    // find no room and are not kept.
    const int capacity = attribute_count + reserved > kMaxAttrCount ? kMaxAttrCount : attribute_count + reserved;
    if (AllocateAttributes(tree, capacity) < 0) return kStatusOutOfMemory;
    int written = 0;
    auto write = [&](int key, int value_type, std::intptr_t value, int entry_namespace, bool owned, bool id) {
        if (written < capacity) {
            SetAttrEntry(written++, key, value_type, value, entry_namespace, owned, id);
            return true;
        }
        return false;
    };
    // Decoding is turned off only for an XML tree; having no tree counts as not XML.
    const bool decode = !(tree && tree->IsXml());
    for (const TokenAttribute* token = attributes; token && token->key; ++token) {
        ParsedAttribute parsed;
        const int status = ParseAttributeValue(this, tree, *token, parsed, decode, attributes);
        // Only out of memory stops construction. After any other status the value type decides,
        // and kValueNone is skipped without moving the write index, so no gap is left in the
        // array.
        if (status == kStatusOutOfMemory) return ReportBuildFailure(tree);
        if (parsed.value_type == kValueNone) continue;
        if (!write(parsed.key, parsed.value_type, parsed.value, parsed.namespace_index, parsed.owned, parsed.id)) {
            // No room left in a full array: the value is not kept.
            if (parsed.owned) ReleaseAttributeValue(parsed.value_type, parsed.value);
            continue;
        }
        if (parsed.key == kAttrFace && parsed.value_type == kValueText &&
            EffectiveNamespaceType(parsed.namespace_index) == kNamespaceHtml) {
            const char16_t* face = reinterpret_cast<const char16_t*>(parsed.value);
            const int font = FontNumberFromFaceList(face, TerminatedLength(face));
            // A negative result from the face list adds no entry, and the second one counted for
            // FACE stays unused.
            if (font >= 0) write(kAttrFontNumber, kValueNumber, font, kNsHtml, false, false);
        }
    }
    if (html) {
        if (WriteInternalValues(tree, type, attributes, inserted_by, written, capacity) < 0)
            return ReportBuildFailure(tree);
        // TYPE is read back from the entries just stored, so this has to follow the attribute
        // loop. An INPUT without TYPE defaults to text and therefore counts as content.
        const int input_type = type == kTagInput ? static_cast<int>(GetAttr(kAttrType, kValueNumber, kInputText, kNsHtml))
                                                 : 0;
        if (tree && !tree->HasContent() && SetsContentFlag(type, inserted_by, input_type)) tree->SetHasContent();
    }
    return kStatusOk;
}

// Makes this element a copy of the source with its own values. With no_registration set, handler
// texts are copied but not registered with the scripting side.
int MarkupElement::ConstructCopy(DocumentTree* tree, const MarkupElement& source, bool no_registration) {
    layout_box_ = nullptr;
    linked_element_ = nullptr;
    flags_ = 0;
    hint_entries_ = nullptr;
    SetTypeAndNamespace(source.Type(), source.NamespaceIndex());
    SetInsertedBy(source.InsertedBy());
    if (source.IsTextNode()) {
        // A text node without a record gives a copy without one; otherwise the CDATA bit is passed
        // on separately from the length.
        if (!source.content_) return kStatusOk;
        const auto* record = static_cast<const ElementTextRecord*>(source.content_);
        return StoreText(tree, record->text, record->Length(),
                         static_cast<std::uint16_t>(record->length_word & ElementTextRecord::kCdataBit));
    }
    const int count = source.AttrCount();
    if (AllocateAttributes(tree, count) < 0) return kStatusOutOfMemory;
    // Entries are written at the index they have in the source. One that is empty or not copied
    // leaves its place unwritten, and the later ones do not move up.
    for (int i = 0; i < count; ++i) {
        if (tree && tree->ErrorState()) return kStatusOutOfMemory;
        const AttributeEntry& entry = source.Attributes()[i];
        if (entry.IsEmpty()) continue;
        const int type = entry.ValueType();
        std::intptr_t value = entry.value;
        if (type == kValueBoolean || type == kValueNumber) {
            // The form object entry is left out, so the copy does not take over the one that
            // belongs to the source.
            if (entry.Key() == kAttrFormObject) continue;
            SetAttrEntry(i, entry.Key(), type, value, entry.NamespaceIndex(), false, entry.IsId());
            continue;
        }
        const int copied = CopyValue(entry, value);
        if (copied < 0) return ReportBuildFailure(tree);
        // No copy was made, so there is nothing to store. The entry below is marked as owned, and
        // storing the source's pointer there would give one value two owners.
        if (copied == 0) continue;
        SetAttrEntry(i, entry.Key(), type, value, entry.NamespaceIndex(), true, entry.IsId());
        const int event_type = EventTypeOfKey(entry.Key());
        if (type == kValueText && event_type != 32 && !no_registration && tree &&
            EffectiveNamespaceType(entry.NamespaceIndex()) == kNamespaceHtml && tree->ScriptingForHandlers()) {
            const auto* text = reinterpret_cast<const char16_t*>(value);
            // The copy's own text is registered, not the source's. Only out of memory fails the
            // copy; after any other failure the attribute simply stays in place.
            if (tree->Scripting()->RegisterEventHandler(this, event_type, text, TerminatedLength(text)) == kStatusOutOfMemory)
                return ReportBuildFailure(tree);
        }
    }
    return kStatusOk;
}

int MarkupElement::ConstructText(DocumentTree* tree, const char16_t* text, int length, bool no_decode) {
    return ConstructTextEx(tree, text, length, no_decode, false, false);
}

// Builds a text node from length units of text. The copy may be shortened by CopyText and by
// decoding, so stored, not length, is the size from there on.
int MarkupElement::ConstructTextEx(DocumentTree* tree, const char16_t* text, int length, bool no_decode,
                                   bool collapse, bool newline) {
    layout_box_ = nullptr;
    linked_element_ = nullptr;
    flags_ = 0;
    hint_entries_ = nullptr;
    SetTypeAndNamespace(kElementText, kNsHtml);
    if (length > kMaxTextLength) length = kMaxTextLength;
    // Null text or a negative length becomes an empty text, which still gets its storage.
    if (length < 0 || !text) length = 0;
    char16_t* copy = AllocateText(tree, length);
    if (!copy) return kStatusOutOfMemory;
    int stored = CopyText(text, length, copy, collapse, false);
    // Decoding works in place on the copy: "a&lt;b" goes from 6 units to 3. It follows CopyText,
    // so spaces written as references come too late to be collapsed.
    if (!no_decode) stored = DecodeCharacterReferences(copy, stored, ReferenceMode::kLenient, false, false);
    // This runs after decoding so that line feeds written as references are turned into vertical
    // tabs too.
    if (newline)
        for (int i = 0; i < stored; ++i)
            if (copy[i] == '\n') copy[i] = kVerticalTab;
    FinishText(stored, 0);
    return kStatusOk;
}

}  // namespace velka
