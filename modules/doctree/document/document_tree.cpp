/*
 * Keeps the state of one document while its tree is being built: the elements it has to find
 * again, its URLs, namespace scopes, form counts and queued scripts. InsertParsedNode is the main
 * path: it links a node into the tree, tells scripting, applies the effects the element has on the
 * whole document and passes the node to layout. ElementClosed handles the end of an element. The
 * noted elements are plain pointers, so ForgetElement has to run before one of them goes away. The
 * error flag carries failures out of setters that return nothing.
 */
#include "doctree/document/document_tree.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/meta_element.h"
#include "doctree/document/pending_script.h"
#include "doctree/element/isindex_expansion.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/tree_layout_hooks.h"
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/values/attr_keywords.h"
#include "encodings/names/charset_names.h"
#include "url/records/url_allocated.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// A number written in decimal after optional white space and one sign.
int DecimalValue(const char16_t* text, int length) {
    int i = 0;
    while (i < length && IsMarkupSpace(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    // Digits are dropped once the value has nine of them, so it stays below 1000000000 and fits an
    // int. "-2px" gives -2, and text without digits gives 0.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 100000000) value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// Empty text counts as all space.
bool IsAllSpace(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i)
        if (!IsMarkupSpace(text[i])) return false;
    return true;
}

// The search begins with the element itself, so a caller passing the parent of a new node has that
// parent tested too.
bool HasHtmlAncestorOfType(const MarkupElement* element, int type) {
    for (; element; element = element->ParentElement())
        if (element->IsHtmlType(type)) return true;
    return false;
}

// Copies a URL into an owned handle, made on first use; false when out of
// memory (the old value stays).
bool CopyUrl(UrlHandle*& field, const UrlHandle& url) {
    if (!field) {
        field = NewOrNull<UrlHandle>(url);
        return field != nullptr;
    }
    *field = url;
    return true;
}

void FreeUrl(UrlHandle*& field) {
    delete field;
    field = nullptr;
}

bool IsFramesEnabled() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefFrames) != 0;
}

// The VALUE of text, submit, reset and button inputs and of buttons, in
// place: white space other than the ideographic space becomes a space,
// except that text inputs drop carriage returns and line feeds.
void NormalizeInputValue(MarkupElement* node) {
    // A negative type means text for an input and a push button for a button element. Values of
    // other input types are left as written.
    const int input_type = static_cast<int>(node->GetAttr(kAttrType, kValueNumber, -1, kNsHtml));
    const bool input = node->IsHtmlType(kTagInput);
    const bool text = input && (input_type == kInputText || input_type < 0);
    const bool button = (!input && input_type < 0) || input_type == kInputSubmit || input_type == kInputReset ||
                        input_type == kInputButton;
    if (!text && !button) return;
    auto* value = const_cast<char16_t*>(node->GetAttrText(kAttrValue, kNsHtml, false, nullptr));
    if (!value) return;
    // The result is never longer than the source, so writing over the same buffer cannot overtake
    // the reading. A carriage return and line feed between "a" and "b" vanish in a text input
    // ("ab") and become two spaces on a button.
    char16_t* out = value;
    for (const char16_t* in = value; *in; ++in) {
        if (text && (*in == u'\r' || *in == u'\n')) continue;
        *out++ = IsMarkupSpace(*in) ? u' ' : *in;
    }
    *out = 0;
}

}  // namespace

// The tree may be null, in which case only the memory manager is told. The returned status lets a
// caller report and fail in one statement, while the flag set on the tree makes InsertParsedNode
// answer out of memory later.
int ReportBuildFailure(DocumentTree* tree) {
    if (tree) tree->SetError(1);
    MemoryManager::ReportStatus(kStatusOutOfMemory);
    return kStatusOutOfMemory;
}

// Answers 3 for Japanese, 2 for traditional Chinese, 1 for simplified Chinese and 0 for other
// names or null; ApplyCharsetClass takes 0 as no change.
int GetCharsetClass(const char* name) {
    if (!name) return 0;
    for (const char* japanese : {"iso-2022-jp", "euc-jp", "AUTODETECT-JP", "shift_jis"})
        if (CharsetNameEquals(name, japanese)) return 3;
    for (const char* traditional : {"big5", "big5-hkscs", "euc-tw"})
        if (CharsetNameEquals(name, traditional)) return 2;
    for (const char* simplified : {"x-gbk", "gbk", "gb18030", "gb2312"})
        if (CharsetNameEquals(name, simplified)) return 1;
    return 0;
}

// Frees the URLs, the queued scripts and the namespace scopes; the noted elements are not deleted
// here.
DocumentTree::~DocumentTree() {
    ReleaseUrls();
    pending_scripts_.DeleteAll();
    while (namespace_scopes_) {
        NamespaceRef* next = namespace_scopes_->Next();
        delete namespace_scopes_;
        namespace_scopes_ = next;
    }
}

bool DocumentTree::Holds(const MarkupElement& element) const { return root_ && root_->IsAncestorOf(&element); }

void DocumentTree::SetError(int value) {
    error_ = value;
    if (value == 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

void DocumentTree::SetBaseUrl(const UrlHandle& url) {
    if (!CopyUrl(base_url_, url)) ReportBuildFailure(this);
}

void DocumentTree::SetDocumentUrl(const UrlHandle& url) {
    if (!CopyUrl(document_url_, url)) ReportBuildFailure(this);
}

void DocumentTree::SetRefresh(const UrlHandle& url, int delay) {
    // On failure the delay is left alone too, so the old address and the old delay stay together.
    if (!CopyUrl(refresh_url_, url)) {
        ReportBuildFailure(this);
        return;
    }
    refresh_delay_ = delay;
}

void DocumentTree::ReleaseUrls() {
    FreeUrl(base_url_);
    FreeUrl(document_url_);
    FreeUrl(refresh_url_);
}

void DocumentTree::SetBaseTarget(const char16_t* text) {
    if (base_target_.SetText(text) < 0) ReportBuildFailure(this);
}

int DocumentTree::SetDescription(const char16_t* text) {
    return description_.SetText(text);
}

int DocumentTree::SetCharset(const char* name) {
    if (const int status = charset_.SetText(name); status < 0) return ReportBuildFailure(this);
    ApplyCharsetClass(name);
    return kStatusOk;
}

// A charset without a class keeps the earlier one: after "euc-jp" sets 3, "utf-8" leaves it at 3.
void DocumentTree::ApplyCharsetClass(const char* name) {
    if (const int charset_class = GetCharsetClass(name)) charset_class_ = charset_class;
}

// A later body replaces the noted one unless that one has a BACKGROUND attribute.
void DocumentTree::SetBodyElement(MarkupElement* element) {
    if (!body_ || !body_->HasAttr(kAttrBackground, kNsHtml)) body_ = element;
}

// Only drops the pointers and deletes no element. Queued scripts and namespace scopes are not
// touched.
void DocumentTree::DetachRoot() {
    root_ = nullptr;
    document_element_ = nullptr;
    body_ = nullptr;
    insertion_element_ = nullptr;
    current_form_ = nullptr;
    background_sound_ = nullptr;
    wml_card_ = nullptr;
    wml_first_card_ = nullptr;
}

// Clears each pointer noted here that names the element. A queued script whose resume level goes
// away stays queued without one, while the entry of a script that itself goes away is deleted.
void DocumentTree::ForgetElement(const MarkupElement* element) {
    if (element == root_) DetachRoot();
    if (element == document_element_) document_element_ = nullptr;
    if (element == body_) body_ = nullptr;
    if (element == current_form_) current_form_ = nullptr;
    if (element == background_sound_) background_sound_ = nullptr;
    if (element == wml_card_) wml_card_ = nullptr;
    if (element == wml_first_card_) wml_first_card_ = nullptr;
    if (element == insertion_element_) insertion_element_ = nullptr;
    for (ListLink* link = pending_scripts_.First(); link;) {
        auto* entry = static_cast<PendingScript*>(link);
        // The next link is taken first, because the entry may be deleted below.
        link = link->Next();
        if (entry->resume_level == element) entry->resume_level = nullptr;
        if (entry->script == element) DeletePendingScript(entry);
    }
    std::erase_if(awaited_scripts_, [&](const AwaitedScript& awaited) { return awaited.script == element; });
}

// Answers 0 only when the element is an ancestor of the saved insertion element; a null element or
// a missing insertion point counts as outside.
bool DocumentTree::IsOutsideParsePoint(const MarkupElement* element) const {
    return element && insertion_element_ && element->IsAncestorOf(insertion_element_) ? 0 : 1;
}

// Limits the size to 1 through 7: a BASEFONT size of 12 is stored as 7, and one without digits,
// read as 0, as 1.
void DocumentTree::SetBaseFontSize(int size) { base_font_size_ = size < 1 ? 1 : size > 7 ? 7 : size; }

// The control count restarts with each form, and the answer is the form count with the new form
// included.
int DocumentTree::StartForm() {
    form_control_count_ = 0;
    return ++form_count_;
}

// Puts the scope at the head of the list, marked with the current depth. The depth itself does not
// change, so several declarations can share one level.
int DocumentTree::PushNamespaceScope(int namespace_index) {
    auto* scope = new (std::nothrow) NamespaceRef(namespace_index, namespace_depth_);
    if (!scope) return ReportBuildFailure(this);
    scope->SetNext(namespace_scopes_);
    namespace_scopes_ = scope;
    return kStatusOk;
}

// Drops the scopes of the level being left, then goes up one level. At depth 3 the scopes marked 3
// go, those marked 2 stay, and the depth becomes 2; it never falls below 0.
void DocumentTree::PopNamespaceScope() {
    while (namespace_scopes_ && namespace_scopes_->Value() >= namespace_depth_) {
        NamespaceRef* next = namespace_scopes_->Next();
        delete namespace_scopes_;
        namespace_scopes_ = next;
    }
    if (namespace_depth_ > 0) --namespace_depth_;
}

int DocumentTree::LookupNamespace(const char16_t* prefix, int prefix_length, const char16_t* uri, int uri_length) {
    // A given prefix must match, together with the URI when there is one; without a prefix the URI
    // alone decides. The list runs from the newest scope outwards, so an inner declaration hides
    // an outer one, and the global table is asked last.
    const int wanted = prefix ? NamespaceTable::kPrefixMatches | (uri ? NamespaceTable::kUriMatches : 0)
                              : NamespaceTable::kUriMatches;
    for (NamespaceRef* scope = namespace_scopes_; scope; scope = scope->Next())
        if ((scope->Matches(uri, uri_length, prefix, prefix_length) & wanted) == wanted) return scope->Index();
    if (!GlobalNamespaceTable) return kNsHtml;
    const int index = GlobalNamespaceTable->Resolve(uri, uri_length, prefix, prefix_length);
    return index < 0 ? kNsHtml : index;
}

// Without a global table the index comes back unchanged; a failed lookup gives the HTML namespace.
int DocumentTree::GetUnprefixedNamespace(int index) {
    if (!GlobalNamespaceTable) return index;
    const int unprefixed = GlobalNamespaceTable->GetUnprefixedIndex(index);
    return unprefixed < 0 ? kNsHtml : unprefixed;
}

// Judges a new element before it enters the tree, in two separate ways: skip is set for a form
// while another is open, and the answer is 1 for a button anywhere inside a button. BASEFONT takes
// effect already here, and only if SIZE has a value.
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

namespace {

// The elements that may register WML bindings: those of a deck, and the
// HTML elements that take WML event attributes.
bool CarriesWmlBindings(const MarkupElement& element) {
    return element.GetNamespaceType() == kNamespaceWml || element.IsHtmlType(kTagHtml) ||
           element.IsHtmlType(kTagBody) || element.IsHtmlType(kTagOption);
}

}  // namespace

int DocumentTree::InsertParsedNode(MarkupElement* parent, MarkupElement* node) {
    if (!parent || !node) return kStatusFailed;
    // A pseudo-element of kind 2 has to remain the last child, so parsed content goes in front of
    // it.
    MarkupElement* last = parent->LastChildElement();
    if (last && last->PseudoElementKind() == 2) {
        node->InsertBefore(last);
    } else {
        node->AppendTo(parent);
    }
    // What is parsed behind a queued script may be read again (not in XML,
    // which is never re-read).
    if (resume_requested_ && !xml_ && node->InsertedBy() <= kInsertedByBuilder)
        node->SetInsertedBy(kInsertedWhileScriptPending);
    int result = 0;
    const int type = node->Type();
    // Types between kElementText and 254 are still reported to scripting, but leave with answer 5
    // before the element effects and layout.
    const bool element_or_text = type <= kElementText || type >= 254;
    // The pointer is set before scripting is told, so the hook already finds the document element
    // in place.
    if (element_or_text && parent == root_ && !document_element_) {
        document_element_ = node;
        if (scripting_) result = scripting_->DocumentElementSet(node);
    }
    // Nodes of a tree that does not hang below the root are not reported.
    if (scripting_ && root_ && root_->IsAncestorOf(node) && result >= 0)
        result = scripting_->NodeInserted(node, node->InsertedBy() == kInsertedWhileScriptPending);
    if (result < 0) return error_ ? kStatusOutOfMemory : result;
    if (!element_or_text) return 5;
    if (node->IsTextNode()) {
        // Visible text outside a TITLE rules out a later frameset, see ReactToHtmlElement; white
        // space between tags does not count.
        if (!body_content_seen_ && !parent->IsHtmlType(kTagTitle) && !IsAllSpace(node->Text(), node->TextLength()))
            body_content_seen_ = true;
    } else {
        if (node->IsHtml()) result = ReactToHtmlElement(parent, node);
        if (!wml_first_card_ && node->GetNamespaceType() == kNamespaceWml && node->Type() == kWmlCard)
            wml_first_card_ = node;
        if (result == 0 && CarriesWmlBindings(*node)) result = RegisterWmlBindingsOf(node);
    }
    // A frameset document skips layout here, and so does a node with a nonzero result, such as the
    // 2 of a restart. From layout, 1 and failures are returned at once, ahead of the error flag.
    if (result == 0 && !frameset_ && layout_) {
        result = layout_->LayoutInsertedNode(node);
        if (result == 1 || result < 0) return result;
    } else if (!layout_ && parent->GetLayoutBox()) {
        // The page is laid out in passes: a node parsed into an element
        // that a pass laid out already (the parser waited for a script
        // meanwhile) is laid out by the next one.
        node->MarkForRestyle(this, 0);
    }
    // SetBaseUrl and SetBaseTarget return nothing, so a failure in them shows only in the flag
    // tested here.
    return error_ ? kStatusOutOfMemory : result;
}

int DocumentTree::ReactToHtmlElement(MarkupElement* parent, MarkupElement* node) {
    switch (node->Type()) {
    case kTagA: inside_anchor_ = true; break;
    case kTagMeta:
        // A zero from ProcessMetaElement asks for a restart. Answering 2 keeps the caller from
        // registering bindings or laying out the node.
        if (ProcessMetaElement(node, this, parent) == 0) {
            if (document_) document_->RequestRestart();
            return 2;
        }
        break;
    case kTagBody:
        // The first BODY wins here, unlike in SetBodyElement, which may replace it.
        if (!body_) body_ = node;
        break;
    case kTagBase:
        // The default of 0 becomes a null pointer, so a BASE without HREF leaves the base URL
        // alone; a later BASE with one replaces it.
        if (auto* href = reinterpret_cast<const UrlHandle*>(node->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml)))
            SetBaseUrl(*href);
        if (const char16_t* target = node->GetAttrText(kAttrTarget, kNsHtml, false, nullptr)) SetBaseTarget(target);
        break;
    case kTagHtml:
        if (!document_element_) document_element_ = node;
        break;
    case kTagInput:
    case kTagButton: NormalizeInputValue(node); break;
    case kTagLink:
        // A stylesheet link starts loading its sheet; only running out of
        // memory stops the parse.
        if (AddStyleSheetElement(node) == kStatusOutOfMemory) return kStatusOutOfMemory;
        break;
    case kTagBgsound:
        if (!background_sound_) background_sound_ = node;
        break;
    case kTagIsindex:
        // The search form it stands for: rules around the prompt and a
        // text field.
        if (ExpandIsindex(node, this, node->GetAttrText(kAttrPrompt, kNsHtml, false, nullptr)) < 0 || error_)
            return kStatusOutOfMemory;
        break;
    case kTagFrameset:
        // The document becomes a frameset only if no text was seen, frames are enabled and the
        // parent is not itself a frameset. Below a BODY it also needs that body to be marked
        // kInsertedByBuilder; one marked otherwise keeps the page an ordinary document.
        if (!body_content_seen_ && IsFramesEnabled() && !parent->IsHtmlType(kTagFrameset) &&
            !(parent->IsHtmlType(kTagBody) && parent->InsertedBy() != kInsertedByBuilder))
            frameset_ = true;
        break;
    default: break;
    }
    return 0;
}

// Undoes what an open element set. Clearing the current form lets CheckElementBeforeInsert accept
// the next one, and the title is updated only now because its text is complete at the end tag.
int DocumentTree::ElementClosed(MarkupElement* element) {
    if (!element->IsHtml()) return 0;
    switch (element->Type()) {
    case kTagA: inside_anchor_ = false; break;
    case kTagForm:
        current_form_ = nullptr;
        form_ended_ = true;
        break;
    case kTagTitle:
        if (document_) document_->UpdateTitle();
        break;
    default: break;
    }
    return 0;
}

}  // namespace velka
