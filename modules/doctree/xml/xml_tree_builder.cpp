/*
 * Turns expat's parse events into nodes of a DocumentTree. Character data is first collected in
 * text_ and moved into the tree when a tag, a comment, a stylesheet instruction or a CDATA
 * boundary comes, so text lands before whatever follows it. The tree's insertion element is the
 * shared cursor: StartElement moves it down to the new element, EndElement moves it back up. The
 * caller runs Parse for each slice and then Finish for the text left over. A callback that runs
 * out of memory goes through Fail, which stops expat, so that the Parse call under way returns
 * false.
 */
#include "doctree/xml/xml_tree_builder.h"

#include <cstring>
#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/files/folder_table.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/script_elements.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/wml/wml_context.h"
#include "doctree/xml/xml_text.h"

namespace velka {

namespace {

// Pseudo-attributes read of an xml-stylesheet instruction, and the longest
// data looked at.
constexpr int kMaxStyleSheetPseudoAttributes = 8;
// Counted in bytes of UTF-8 without the closing null: data of 1021 bytes is still read, data of
// 1022 is ignored whole.
constexpr std::size_t kMaxStyleSheetData = 1021;

// Entity expansions may make at most this many times the bytes the
// document gave, checked once this many bytes were made: a document that
// nests entities to multiply its text ends early with an error instead of
// spending seconds and memory on text nobody wrote.
constexpr float kMaxEntityAmplification = 100.0F;
constexpr unsigned long long kAmplificationCheckedFrom = 64ULL * 1024;

XmlTreeBuilder* BuilderOf(void* user) {
    return static_cast<XmlTreeBuilder*>(user);
}

// A MEDIA list naming the handheld medium.
bool NamesHandheld(const std::u16string& media) {
    return ContainsIgnoringAsciiCase(media, "handheld");
}

// name="value" or name='value' pairs of processing-instruction data; a
// pair without quotes ends the list.
struct PseudoAttribute {
    std::u16string name;
    std::u16string value;
};

// Needs null-terminated data and returns the number of pairs stored, at most capacity. For
// href="a.css" media=print it returns 1: the value of media has no quote, so the loop ends there.
// A value whose closing quote is absent is dropped in the same way, while the pairs before it
// stay.
int ParsePseudoAttributes(const char* data, PseudoAttribute* out, int capacity) {
    int count = 0;
    const char* p = data;
    while (count < capacity) {
        while (IsSpaceTabOrNewline(*p)) ++p;
        const char* name = p;
        while (*p && *p != '=' && !IsSpaceTabOrNewline(*p)) ++p;
        const char* name_end = p;
        while (IsSpaceTabOrNewline(*p)) ++p;
        // An empty name also covers the end of the data, where no characters are left to scan.
        if (name == name_end || *p != '=') break;
        ++p;
        while (IsSpaceTabOrNewline(*p)) ++p;
        const char quote = *p;
        if (quote != '"' && quote != '\'') break;
        const char* value = ++p;
        while (*p && *p != quote) ++p;
        if (!*p) break;
        out[count].name = XmlTextToUtf16(name, static_cast<int>(name_end - name));
        out[count].value = XmlTextToUtf16(value, static_cast<int>(p - value));
        ++count;
        ++p;
    }
    return count;
}

}  // namespace

// The caller owns the builder put in out; on failure out is null. The tree is only pointed to and
// has to outlive the builder's parsing.
int XmlTreeBuilder::Create(DocumentTree* tree, bool wml, XmlTreeBuilder*& out) {
    out = new (std::nothrow) XmlTreeBuilder(tree, wml);
    if (!out) return kStatusOutOfMemory;
    out->parser_ = XML_ParserCreate("UTF-16");
    if (!out->parser_) {
        // The destructor copes with the null parser_ here.
        delete out;
        out = nullptr;
        return kStatusOutOfMemory;
    }
    out->InstallHandlers();
    return kStatusOk;
}

XmlTreeBuilder::~XmlTreeBuilder() {
    if (parser_) XML_ParserFree(parser_);
}

void XmlTreeBuilder::InstallHandlers() {
    // Expat hands this pointer to the callbacks as their user argument, so the builder must stay
    // at its address while the parser lives.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &OnStartElement, &OnEndElement);
    XML_SetCharacterDataHandler(parser_, &OnCharacterData);
    XML_SetDoctypeDeclHandler(parser_, &OnStartDoctype, &OnEndDoctype);
    XML_SetProcessingInstructionHandler(parser_, &OnProcessingInstruction);
    XML_SetCommentHandler(parser_, &OnComment);
    XML_SetCdataSectionHandler(parser_, &OnStartCdata, &OnEndCdata);
    XML_SetExternalEntityRefHandler(parser_, &OnExternalEntityRef);
    // The Expand variant keeps expat replacing internal entities by their text; the plain default
    // handler would turn that off and pass the references through instead.
    XML_SetDefaultHandlerExpand(parser_, &OnDefault);
    // Without this expat would not offer the DOCTYPE's external subset to OnExternalEntityRef, and
    // the entity declarations would not be read.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
    // The factor compares all bytes processed with those the document gave directly. From 1,000
    // direct bytes, a total above 100,000 breaks the limit. A total of 50,000 from 100 bytes
    // passes despite its factor of 500, as it is below the 65,536 bytes from which the check
    // starts.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, kMaxEntityAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, kAmplificationCheckedFrom);
}

void XmlTreeBuilder::Finish() {
    // Text held when an expansion broke the limit is the expansion's own:
    // the error report takes its place.
    if (XML_GetErrorCode(parser_) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH) text_.clear();
    FlushText(false);
}

bool XmlTreeBuilder::Parse(const char16_t* text, int count, bool final) {
    // Expat counts bytes, two for each code unit: 100 units are 200 bytes. A count of zero or less
    // feeds nothing, which together with final just ends the document.
    const int bytes = count > 0 ? count * 2 : 0;
    return XML_Parse(parser_, reinterpret_cast<const char*>(text), bytes, final ? 1 : 0) == XML_STATUS_OK;
}

int XmlTreeBuilder::ErrorCode() const {
    return static_cast<int>(XML_GetErrorCode(parser_));
}

int XmlTreeBuilder::ErrorLine() const {
    // Expat counts lines from 1 but columns from 0.
    return static_cast<int>(XML_GetCurrentLineNumber(parser_));
}

int XmlTreeBuilder::ErrorColumn() const {
    return static_cast<int>(XML_GetCurrentColumnNumber(parser_));
}

long XmlTreeBuilder::ErrorByteIndex() const {
    // This counts bytes of the UTF-16 input, so half of it is the index of the code unit.
    return static_cast<long>(XML_GetCurrentByteIndex(parser_));
}

// The stop cannot be resumed. It takes effect once the running callback has returned, so callers
// return straight after calling this.
void XmlTreeBuilder::Fail() {
    ReportBuildFailure(tree_);
    XML_StopParser(parser_, XML_FALSE);
}

// Expat may deliver one run of text in several calls; appending them makes it one text again.
// Exceptions are caught here, as in the other callbacks, because they must not travel through
// expat's C code.
void XmlTreeBuilder::AppendText(const char* text, int length) {
    try {
        text_ += XmlTextToUtf16(text, length);
    } catch (const std::bad_alloc&) {
        Fail();
    }
}

// Takes over the node: after false it is already deleted, and the caller must not touch it again.
bool XmlTreeBuilder::Insert(MarkupElement* node) {
    for (MarkupElement* parent = tree_->InsertionElement(); parent; parent = parent->ParentElement()) {
        const int result = tree_->InsertParsedNode(parent, node);
        // A result of 1 means this parent refused the node. It is unlinked before the next
        // ancestor is tried; other results from 0 up count as placed, and a negative one ends the
        // search.
        if (result == 1) {
            node->Unlink();
            continue;
        }
        if (result >= 0) return true;
        if (node->Parent()) node->Unlink();
        break;
    }
    DeleteElementSubtree(node);
    return false;
}

bool XmlTreeBuilder::SubstituteWmlVariables() {
    DocumentHooks* document = tree_->Document();
    WmlHolderPort* holder = document ? document->GetWmlHolder() : nullptr;
    WmlContext* context = holder ? holder->GetWmlContext() : nullptr;
    // Text without a "$" names no variable, so the common case costs no second buffer.
    if (!context || text_.find(u'$') == std::u16string::npos) return true;
    try {
        // The buffer grows until the values fit: a text is never cut.
        std::u16string substituted;
        // A text of 10 units starts with a capacity of 84, and a doubling makes it 168.
        for (std::size_t capacity = 2 * text_.size() + 64;; capacity *= 2) {
            substituted.resize(capacity);
            // Each text is whole: no "$" of an earlier text continues here.
            context->ClearFlags(WmlContext::kDollarPendingFlag);
            const int written = context->SubstituteVariables(text_.data(), static_cast<int>(text_.size()),
                                                             substituted.data(), static_cast<int>(capacity), false);
            // A result that reaches the last unit of the buffer may have been cut, so it is
            // accepted only when room is left over: with 84 units, up to 82 written pass, and 83
            // or more cause another round.
            if (static_cast<std::size_t>(written) + 1 < capacity) {
                substituted.resize(static_cast<std::size_t>(written));
                break;
            }
        }
        text_.swap(substituted);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void XmlTreeBuilder::FlushText(bool cdata) {
    if (!cdata && wml_ && !SubstituteWmlVariables()) return Fail();
    const char16_t* text = text_.data();
    int left = static_cast<int>(text_.size());
    // Text longer than kMaxTextLength is split over sibling nodes: two and a half times the limit
    // makes three nodes. Without an insertion element the text is dropped.
    while (left > 0 && tree_->InsertionElement()) {
        const int piece = left > MarkupElement::kMaxTextLength ? MarkupElement::kMaxTextLength : left;
        auto* node = new (std::nothrow) MarkupElement;
        if (!node) return Fail();
        if (node->ConstructTextEx(tree_, text, piece, true, false, false) < 0) {
            DeleteElementSubtree(node);
            return Fail();
        }
        if (cdata) node->SetCdata();
        // No delete here, unlike above: Insert has already deleted a node it could not place.
        if (!Insert(node)) return Fail();
        text += piece;
        left -= piece;
    }
    text_.clear();
}

void XmlTreeBuilder::StartElement(const char* name, const char** attributes) {
    // Text before the tag belongs to the current insertion element, so it must go in before that
    // element changes.
    FlushText(false);
    MarkupElement* parent = tree_->InsertionElement();
    if (!parent || tree_->ErrorState()) return;
    // The 500th nested element still gets in; the 501st makes depth_ 501 and stops the parse.
    if (++depth_ > kMaxDepth) {
        XML_StopParser(parser_, XML_FALSE);
        return;
    }
    MarkupElement* element = CreateElement(name, attributes, parent);
    if (!element) return Fail();
    if (!Insert(element)) return Fail();
    tree_->SetInsertionElement(element);
}

void XmlTreeBuilder::EndElement() {
    MarkupElement* element = tree_->InsertionElement();
    // Expat can still deliver the end of an empty element after a stop in its start callback; a
    // tree in error ignores it here.
    if (!element || tree_->ErrorState()) return;
    --depth_;
    element->SetComplete();
    // A STYLE's remaining text goes straight into its source instead of becoming a text node
    // first.
    if (element->IsHtmlType(kTagStyle)) {
        TakeStyleSource(element);
    } else {
        FlushText(false);
    }
    if (tree_->ElementClosed(element) < 0) return Fail();
    // The script starts only after its last text was flushed and ElementClosed has succeeded.
    if (element->IsHtmlType(kTagScript)) StartParsedScript(element);
    tree_->PopNamespaceScope();
    MarkupElement* parent = element->ParentElement();
    while (parent && parent->InsertedBy() == kInsertedByLayout) parent = parent->ParentElement();
    tree_->SetInsertionElement(parent);
}

// A SCRIPT runs once all its text is in, as in an HTML page, so that the
// handlers of the page find the functions it declares. The XML parser does
// not stop for a script: an external source runs when its load ends.
void XmlTreeBuilder::StartParsedScript(MarkupElement* script) {
    if (IsInertScript(script, tree_)) return;
    if (StartScript(script, tree_, tree_->SourcePosition(nullptr)) < 0) Fail();
}

// For a{}, then b{} in a CDATA section, then c{}, the first two are already text nodes, flushed at
// the CDATA boundaries, and c{} is still in text_. Joined in that order the source is a{}b{}c{}.
// Children other than text stay in the tree.
void XmlTreeBuilder::TakeStyleSource(MarkupElement* style) {
    std::u16string source;
    try {
        for (MarkupElement* child = style->FirstChildElement(); child;) {
            // Read before the child is deleted, since its sibling link goes with it.
            MarkupElement* next = child->NextSiblingElement();
            if (child->IsTextNode()) {
                source.append(child->Text(), static_cast<std::size_t>(child->TextLength()));
                child->DeleteSubtree(tree_);
            }
            child = next;
        }
        source += text_;
    } catch (const std::bad_alloc&) {
        return Fail();
    }
    text_.clear();
    auto* list =
        reinterpret_cast<ContentPieceList*>(style->GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
    if (source.empty() || !list) return;
    ContentPiece* piece = ContentPiece::Create(source.data(), static_cast<int>(source.size()));
    if (!piece) return Fail();
    piece->AppendTo(list);
    if (tree_->StyleElementComplete(style) == kStatusOutOfMemory) Fail();
}

void XmlTreeBuilder::InsertComment(const char* text) {
    // The parser for the entity declarations inherits these callbacks, so comments in that file
    // would otherwise become nodes of the document.
    if (reading_dtd_ || !tree_->InsertionElement()) return;
    FlushText(false);
    std::u16string content;
    try {
        content = XmlTextToUtf16(text);
    } catch (const std::bad_alloc&) {
        return Fail();
    }
    TokenAttribute list[2];
    list[0] = {kAttrContent, kNsHtml, 0, content.data(), static_cast<int>(content.size()), nullptr, 0};
    auto* node = new (std::nothrow) MarkupElement;
    if (!node) return Fail();
    if (node->Construct(tree_, kNsHtml, kElementComment, list, kInsertedByMarkup) < 0) {
        DeleteElementSubtree(node);
        return Fail();
    }
    if (!Insert(node)) Fail();
}

void XmlTreeBuilder::InsertStyleSheetLink(const char* data) {
    if (!data || !*data || std::strlen(data) > kMaxStyleSheetData || !tree_->InsertionElement()) return;
    PseudoAttribute pseudo[kMaxStyleSheetPseudoAttributes];
    // Two entries more than the pairs read: one for rel and one for the empty entry that ends the
    // list.
    TokenAttribute list[kMaxStyleSheetPseudoAttributes + 2];
    int used = 0;
    bool alternate = false;
    try {
        const int count = ParsePseudoAttributes(data, pseudo, kMaxStyleSheetPseudoAttributes);
        for (int i = 0; i < count; ++i) {
            const std::u16string& name = pseudo[i].name;
            if (name == u"alternate") {
                alternate = pseudo[i].value == u"yes";
                continue;
            }
            const int key = LookupAttrKey(name.data(), static_cast<int>(name.size()), true);
            // The entry points into pseudo, and the rel entry below into a local string, so both
            // have to live until Construct has returned.
            list[used++] = {key, kNsHtml, 0, pseudo[i].value.data(), static_cast<int>(pseudo[i].value.size()),
                            name.data(), static_cast<int>(name.size())};
            if (key == kAttrMedia && NamesHandheld(pseudo[i].value)) tree_->SetMobileProfileMode(1);
        }
    } catch (const std::bad_alloc&) {
        return Fail();
    }
    const std::u16string rel = alternate ? u"alternate stylesheet" : u"stylesheet";
    list[used++] = {kAttrRel, kNsHtml, 0, rel.data(), static_cast<int>(rel.size()), nullptr, 0};
    list[used] = TokenAttribute{};
    auto* link = new (std::nothrow) MarkupElement;
    if (!link) return Fail();
    if (link->Construct(tree_, kNsHtml, kTagLink, list, kInsertedByMarkup) < 0) {
        DeleteElementSubtree(link);
        return Fail();
    }
    // Earlier text has to enter the tree before the link to keep document order.
    FlushText(false);
    if (!Insert(link)) Fail();
}

// A failure here is not reported: the parse goes on without the declarations, and OnDefault still
// covers two of the entities.
void XmlTreeBuilder::ReadEntityDeclarations(XML_Parser parser, const char* context) {
    const Folder* styles = GetFolder(kFolderStyles);
    if (!styles || !styles->IsSet()) return;
    DiskFile file;
    UniString path;
    if (path.Set(styles->GetPath()) < 0 || path.AppendText(kEntityDtdName) < 0) return;
    file.SetPath(path.Text());
    if (file.Open(kFileKindText, kFileModeRead, 0, 0) < 0) return;
    XML_Parser entities = XML_ExternalEntityParserCreate(parser, context, "UTF-8");
    if (!entities) {
        file.Close();
        return;
    }
    // Guards against comments and further external references while the file is parsed, and must
    // be cleared before the document's own parsing goes on.
    reading_dtd_ = true;
    char block[4096];
    bool ok = true;
    while (ok && file.Read(block, sizeof block))
        ok = XML_Parse(entities, block, file.BytesRead(), 0) == XML_STATUS_OK;
    // The empty final call tells expat that the entity is complete.
    if (ok) XML_Parse(entities, block, 0, 1);
    reading_dtd_ = false;
    XML_ParserFree(entities);
    file.Close();
}

void XMLCALL XmlTreeBuilder::OnStartElement(void* user, const XML_Char* name, const XML_Char** attributes) {
    BuilderOf(user)->StartElement(name, attributes);
}

void XMLCALL XmlTreeBuilder::OnEndElement(void* user, const XML_Char*) {
    BuilderOf(user)->EndElement();
}

void XMLCALL XmlTreeBuilder::OnCharacterData(void* user, const XML_Char* text, int length) {
    BuilderOf(user)->AppendText(text, length);
}

void XMLCALL XmlTreeBuilder::OnStartDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    XmlTreeBuilder* builder = BuilderOf(user);
    // Drops what was collected earlier, so that OnEndDoctype sees only text from here on.
    builder->text_.clear();
    builder->in_doctype_ = true;
}

void XMLCALL XmlTreeBuilder::OnEndDoctype(void* user) {
    XmlTreeBuilder* builder = BuilderOf(user);
    // The declaration's text after the word DOCTYPE, without the closing
    // ">".
    std::u16string& text = builder->text_;
    // If the collected text is <!DOCTYPE html>, start is 2, from is 9 and to is 14, so the five
    // units " html" are passed on. Without the word the text is taken from its beginning, and
    // without a later ">" up to its end.
    const std::size_t start = text.find(u"DOCTYPE");
    std::size_t from = start == std::u16string::npos ? 0 : start + 7;
    std::size_t to = text.rfind(u'>');
    if (to == std::u16string::npos || to < from) to = text.size();
    builder->tree_->ParseDoctype(text.data() + from, static_cast<int>(to - from));
    builder->in_doctype_ = false;
    text.clear();
}

void XMLCALL XmlTreeBuilder::OnComment(void* user, const XML_Char* text) {
    BuilderOf(user)->InsertComment(text);
}

void XMLCALL XmlTreeBuilder::OnStartCdata(void* user) {
    // Text before the section becomes ordinary nodes, so that the flush at its end marks only the
    // section's own text as CDATA.
    BuilderOf(user)->FlushText(false);
}

void XMLCALL XmlTreeBuilder::OnEndCdata(void* user) {
    BuilderOf(user)->FlushText(true);
}

void XMLCALL XmlTreeBuilder::OnProcessingInstruction(void* user, const XML_Char* target, const XML_Char* data) {
    if (target && std::strcmp(target, "xml-stylesheet") == 0) BuilderOf(user)->InsertStyleSheetLink(data);
}

int XMLCALL XmlTreeBuilder::OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                                const XML_Char*, const XML_Char* public_id) {
    // Only the system's own declarations are ever read: the identifiers of
    // the document name no file or address that is opened.
    auto* builder = static_cast<XmlTreeBuilder*>(XML_GetUserData(parser));
    if (builder && !builder->reading_dtd_ && public_id && ContainsIgnoringAsciiCase(public_id, "XHTML"))
        builder->ReadEntityDeclarations(parser, context);
    // Success is returned even when nothing was read; any other answer would make expat end the
    // document with an error.
    return XML_STATUS_OK;
}

void XMLCALL XmlTreeBuilder::OnDefault(void* user, const XML_Char* text, int length) {
    XmlTreeBuilder* builder = BuilderOf(user);
    if (builder->in_doctype_) return builder->AppendText(text, length);
    if (length < 1 || text[0] != '&') return;
    // References that expat could not expand (their declarations were not
    // read): the two that pages rely on most are kept.
    if (length == 5 && std::strncmp(text + 1, "shy", 3) == 0) builder->AppendText("\xC2\xAD", 2);
    if (length == 6 && std::strncmp(text + 1, "nbsp", 4) == 0) builder->AppendText("\xC2\xA0", 2);
}

}  // namespace velka
